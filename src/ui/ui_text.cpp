// The default texts of the interface and the reader of language files, which pair a default text with its
// translation on the line after it.
#include "ui/ui_text.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/osd.h"

namespace {

// The texts by index, then a null entry that ends the table.
constexpr std::array<const char*, UI_TEXT_COUNT + 1> ui_default_strings = {
    "VORN",
    "Usage of emulators in conjunction with ROMs you don't own is forbidden by copyright law.",
    "IF YOU ARE NOT LEGALLY ENTITLED TO PLAY \"%s\" ON THIS EMULATOR, PRESS ESC.",
    "Otherwise, type OK to continue",
    "Return to Main Menu",
    "Return to Prior Menu",
    "Press Any Key",
    "On",
    "Off",
    "NA",
    "OK",
    "INVALID",
    "(none)",
    "CPU",
    "Address",
    "Value",
    "Sound",
    "sound",
    "stereo",
    "Vector Game",
    "Screen Resolution",
    "Text",
    "Volume",
    "Relative",
    "ALL CHANNELS",
    "Brightness",
    "Gamma",
    "Vector Flicker",
    "Vector Intensity",
    "Overclock",
    "ALL CPUS",
    "History not available",
    "\x11",
    "\x10",
    "\x18",
    "\x19",
    "\x1a",
    "\x1b",
    "There are known problems with this game:",
    "The colors aren't 100% accurate.",
    "The colors are completely wrong.",
    "The video emulation isn't 100% accurate.",
    "The sound emulation isn't 100% accurate.",
    "The game lacks sound.",
    "Screen flipping in cocktail mode is not supported.",
    "THIS GAME DOESN'T WORK PROPERLY",
    "",
    "There are working clones of this game. They are:",
    "Type OK to continue",
    "Input (general)",
    "Dip Switches",
    "Analog Controls",
    "Calibrate Joysticks",
    "Bookkeeping Info",
    "Input (this game)",
    "Game Information",
    "Game History",
    "Reset Game",
    "Return to Game",
    "Cheat",
    "Memory Card",
    "Key/Joy Speed",
    "Reverse",
    "Sensitivity",
    "Tickets dispensed",
    "Coin",
    "(locked)",
    "Load Memory Card",
    "Eject Memory Card",
    "Create Memory Card",
    "Call Memory Card Manager (RESET)",
    "Failed To Load Memory Card!",
    "Load OK!",
    "Memory Card Ejected!",
    "Memory Card Created OK!",
    "Failed To Create Memory Card!",
    "(It already exists ?)",
    "DAMN!! Internal Error!",
    "Enable/Disable a Cheat",
    "Add/Edit a Cheat",
    "Start a New Cheat Search",
    "Continue Search",
    "View Last Results",
    "Restore Previous Results",
    "Configure Watchpoints",
    "General Help",
    "Options",
    "Reload Database",
    "Watchpoint",
    "Disabled",
    "Cheats",
    "Watchpoints",
    "More Info",
    "More Info for",
    "Name",
    "Description",
    "Activation Key",
    "Code",
    "Max",
    "Set",
    "Cheat conflict found: disabling",
    "Help not available yet",
    "Number of bytes",
    "Display Type",
    "Label Type",
    "Label",
    "X Position",
    "Y Position",
    "Watch",
    "Hex",
    "Decimal",
    "Binary",
    "Lives (or another value)",
    "Timers (+/- some value)",
    "Energy (greater or less)",
    "Status (bits or flags)",
    "Slow But Sure (changed or not)",
    "Default Search Speed",
    "Fast",
    "Medium",
    "Slow",
    "Very Slow",
    "All Memory",
    "Select Memory Areas",
    "Matches found",
    "Search not initialized",
    "No previous values saved",
    "Previous values already restored",
    "Restoration successful",
    "Select a value",
    "All values saved",
    "One match found - added to list",
    nullptr,
};

// A language file is read in pieces of at most this many bytes; a longer line arrives as several lines.
constexpr int LINE_PIECE = 255;

// A slot without a value means the default text stands; a slot holding an empty string still
// counts as a translation and hides the default. The slots use the same indices as
// ui_default_strings, including the end entry, which no lookup reaches.
struct TextState {
    std::array<std::optional<std::string>, UI_TEXT_COUNT + 1> ui_translations;
    LanguageInfo info;
};

// The state is built on the first call, so a caller that runs during static initialisation in
// another source file still finds it ready.
TextState& texts() {
    static TextState state;
    return state;
}

// The result keeps its line end, so callers strip it where it matters. No value means that the
// read gave nothing more, which ends the loop in uisting_init.
std::optional<std::string> next_line(FakeFileHandle* file) {
    char buffer[LINE_PIECE + 1];
    if (!osd_file_gets(buffer, sizeof buffer, file)) return std::nullopt;
    return std::string(buffer);
}

// A line without its line end, which may be a carriage return and a line feed.
std::string_view without_line_feed(std::string_view line) {
    // The line feed has to go first, since the carriage return is looked for at the very end:
    // "Font=x\r\n" becomes "Font=x\r", then "Font=x".
    const size_t end = line.find('\n');
    if (end != std::string_view::npos) line = line.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Keys must match exactly, in case and blanks: "Font =x" gives the key "Font ", which sets
// nothing. The split is at the first equals sign, so "Author=a=b" stores "a=b". A repeated key
// overwrites the earlier value.
void read_language_info(std::string_view line) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string_view key = line.substr(0, equals);
    // A real string is needed here, because strtol reads up to a terminator and a view has none of
    // its own.
    const std::string value(without_line_feed(line.substr(equals + 1)));
    LanguageInfo& info = texts().info;
    if (key == "Version")
        info.version = static_cast<s32>(std::strtol(value.c_str(), nullptr, 10));
    else if (key == "Language")
        info.language = value;
    else if (key == "Author")
        info.author = value;
    else if (key == "Font")
        info.font = value;
}

// A line equal to a default text is followed by that text's translation.
void read_translation(std::string_view line, FakeFileHandle* file) {
    // This view points into the caller's line, which stays alive while the translation is read
    // into a string of its own.
    const std::string_view text = without_line_feed(line);
    // The bound leaves out the null end entry, which must not be compared with a string view.
    for (int n = 0; n < UI_TEXT_COUNT; ++n) {
        // Case counts: "Sound" is text 16 and "sound" is text 17. When nothing matches, no further
        // line is read here and uisting_init goes on with the next one.
        if (text != ui_default_strings[size_t(n)]) continue;
        // The next line is taken whatever it holds, so a translation may begin with "[" or ";"
        // without being read as a section or a remark. At the end of the file the default stays in
        // use.
        std::optional<std::string> translation = next_line(file);
        if (translation) texts().ui_translations[size_t(n)] = std::string(without_line_feed(*translation));
        return;
    }
}

} // namespace

// Old translations and language details go first, so a null file leaves plain defaults. The file
// is read from its current position and is not closed here.
int uisting_init(FakeFileHandle* language_file) {
    ui_text_free();
    texts().info = LanguageInfo{};
    if (!language_file) return 0;
    // Lines ahead of the first section header match neither section name and are passed over.
    std::string section;
    while (std::optional<std::string> line = next_line(language_file)) {
        // The emptiness test must come first, as it guarantees a character for the tests on the
        // first one.
        if (without_line_feed(*line).empty() || (*line)[0] == ';') continue;
        if ((*line)[0] == '[') {
            // A section line without its "]" names the section up to the line's end.
            const std::string_view name = without_line_feed(std::string_view(*line).substr(1));
            // The name is copied because the line it points into is replaced on the next turn of
            // the loop.
            section = std::string(name.substr(0, name.find(']')));
            continue;
        }
        if (section == "LangInfo")
            read_language_info(*line);
        else if (section == "Strings")
            read_translation(*line, language_file);
    }
    return 0;
}

// A returned translation points into the stored string, so it must not be kept across ui_text_free
// or uisting_init; a default text lasts for the whole run.
const char* ui_text_get(int n) {
    if (n < 0 || n >= UI_TEXT_COUNT) return "";
    const std::optional<std::string>& translation = texts().ui_translations[size_t(n)];
    return translation ? translation->c_str() : ui_default_strings[size_t(n)];
}

// Lookups fall back to the defaults from here on, while the language details stay as the last
// uisting_init left them.
void ui_text_free() {
    for (std::optional<std::string>& slot : texts().ui_translations) slot.reset();
}

// The reference stays valid, but a later uisting_init changes what is seen through it.
const LanguageInfo& ui_language_info() { return texts().info; }
