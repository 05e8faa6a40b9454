// The game information page: the game, its CPUs and sound chips with their clocks, and its screen. Shown in
// the setup menu and once before the game starts.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/cpu_interface.h"
#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "soundchips/sound_interface.h"
#include "ui/ui_draw.h"
#include "ui/ui_screens.h"
#include "ui/ui_text.h"
#include "video/png.h"

namespace {

constexpr int MEGAHERTZ = 1000000;
constexpr int KILOHERTZ = 1000;

void append(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats twice: once without a buffer to learn the length, then into the grown string, so no text
// is cut off.
void append(std::string& text, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The measuring pass uses up its argument list, so it gets a copy and the original remains for
    // the writing pass.
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A negative length reports a formatting error; the text then stays as it was.
    if (length > 0) {
        const size_t at = text.size();
        // The extra byte is room for the terminating zero that vsnprintf writes; the second resize
        // removes it.
        text.resize(at + size_t(length) + 1);
        std::vsnprintf(text.data() + at, size_t(length) + 1, format, arguments);
        text.resize(at + size_t(length));
    }
    va_end(arguments);
}

// Keeps null names away from "%s" and from std::string, neither of which accepts them.
const char* or_empty(const char* text) { return text ? text : ""; }

// " 12.000000 MHz" or " 999.999 kHz".
void append_clock(std::string& text, int hz) {
    // Whole units and remainder are printed as integers, the remainder padded with zeros to keep
    // its place: 3579545 gives " 3.579545 MHz", and 12000500 gives " 12.000500 MHz".
    if (hz >= MEGAHERTZ)
        append(text, " %d.%06d MHz", hz / MEGAHERTZ, hz % MEGAHERTZ);
    else
        append(text, " %d.%03d kHz", hz / KILOHERTZ, hz % KILOHERTZ);
}

// __DATE__ is the day this source was compiled, not the current day.
std::string version_text() { return std::string(VORN_VERSION_TEXT) + " (" + __DATE__ + ")"; }

// The tab centres the line in the message window. The page text already ends with a line feed, so
// the one here leaves an empty row.
std::string menu_footer() {
    return std::string("\n\t") + ui_text_get(UI_TEXT_RIGHT_ARROW) + " " +
           ui_text_get(UI_TEXT_RETURN_TO_MAIN) + " " + ui_text_get(UI_TEXT_LEFT_ARROW);
}

} // namespace

// Empty when there is no game or no machine spec; otherwise the text ends with a line feed, which
// the callers' additions build on.
std::string ui_gameinfo_text() {
    std::string text;
    const GameEntry* game = Machine->game_entry;
    const MachineSpec* spec = Machine->machine_spec;
    if (!game || !spec) return text;
    append(text, "%s\n%s %s\n\n%s:\n", or_empty(game->full_name), or_empty(game->year), or_empty(game->maker),
           ui_text_get(UI_TEXT_CPU));
    for (int i = 0; i < machine_cpu_count(*spec); ++i) {
        const CpuSpec& cpu = spec->cpu[size_t(i)];
        text += or_empty(cputype_name(cpu_type_of(cpu.cpu_type)));
        append_clock(text, cpu.cpu_clock);
        if (cpu.cpu_type & CPU_IS_AUDIO) append(text, " (%s)", ui_text_get(UI_TEXT_SOUND_LOWER));
        text += "\n";
    }
    append(text, "\n%s", ui_text_get(UI_TEXT_SOUND));
    if (spec->sound_flags & SOUND_STEREO) append(text, " (%s)", ui_text_get(UI_TEXT_STEREO));
    text += ":\n";
    // The list ends at the first chip type 0 or at the full table; the index is tested first so
    // that a full table is not read past its end.
    for (int i = 0; i < MAX_SOUND_CHIPS && spec->sound[size_t(i)].chip_type != 0; ++i) {
        const SoundChipSpec& chip = spec->sound[size_t(i)];
        const int count = sound_chip_count_of(chip);
        // A count or clock of 0 is left out rather than printed.
        if (count != 0) append(text, "%dx", count);
        text += or_empty(sound_chip_name_of(chip));
        const int clock = sound_chip_clock_of(chip);
        if (clock != 0) append_clock(text, clock);
        text += "\n";
    }
    if (spec->video_flags & VIDEO_VECTOR_SCREEN) {
        append(text, "\n%s\n", ui_text_get(UI_TEXT_VECTOR_GAME));
    } else {
        // The screen as the game describes it: the rotation options turn the picture, not the game.
        const ClipRect& area = Machine->visible_rect;
        append(text, "\n%s:\n", ui_text_get(UI_TEXT_RESOLUTION));
        // The bounds are inclusive, so 0..319 prints as 320.
        append(text, "%d x %d (%s) %f Hz\n", area.max_x - area.min_x + 1, area.max_y - area.min_y + 1,
               (game->flags & ORIENT_SWAP_XY) ? "V" : "H", double(spec->frame_rate));
    }
    return text;
}

// State 0 is the showing before the game, which returns 1 while it waits and 0 once a key is
// pressed. Any other state follows the menu's protocol: 0 goes back, -1 closes the menu, and the
// unchanged state keeps the page open.
int ui_page_gameinfo(PixelBitmap* bitmap, int state) {
    std::string text = ui_gameinfo_text();
    if (state == 0) {
        append(text, "\n\t%s %s\n\t%s", ui_text_get(UI_TEXT_PROGRAM), version_text().c_str(),
               ui_text_get(UI_TEXT_PRESS_ANY_KEY));
        // Covers the whole area first, so that only the message window shows.
        ui_draw_box(bitmap, 0, 0, Machine->ui_width, Machine->ui_height);
        ui_message_window(bitmap, text);
        return code_first_new_press() != CODE_EMPTY ? 0 : 1;
    }
    ui_message_window(bitmap, text + menu_footer());
    // Leaving asks for a full redraw, as the window's picture would otherwise remain on screen.
    if (ui_control_pressed(IPT_UI_SELECT) || ui_control_pressed(IPT_UI_CANCEL)) {
        request_full_redraw();
        return 0;
    }
    if (ui_control_pressed(IPT_UI_CONFIGURE)) {
        request_full_redraw();
        return -1;
    }
    return state;
}
