// The front-end commands: the options that select them, the help text, the game-name pattern and the sort
// orders; the lists and checks they select are carried out by frontend_lists.cpp.
#include "host/frontend.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "core/machine.h"
#include "drivers/game_list.h"
#include "host/frontend_lists.h"
#include "host/game_records.h"
#include "host/option_registry.h"
#include "video/png.h"

namespace {

// The one selection the program works with. The option table below holds the addresses of its
// members, frontend_options() hands out the same object, and frontend_commands() passes it on;
// frontend_run() looks just at the options it is given, so another caller can bring its own.
FrontendOptions options;

constexpr const char* USAGE = "Usage:  VORN gamename [options]\n\n"
                              "        VORN -list         for a brief list of supported games\n"
                              "        VORN -listfull     for a full list of supported games\n"
                              "        VORN -showusage    for a brief list of options\n"
                              "        VORN -showconfig   for a list of configuration options\n"
                              "        VORN -createconfig to create a vorn.ini\n\n"
                              "See README.md for a complete list of options.\n";

// Commands that read ROM lists fit the board's lists to the sets on the ROM path first.
bool reads_rom_lists(const FrontendOptions& o) {
    // Mode 0 gives true because verifying and identifying run with no list mode. A mode numbered
    // above LIST_SOURCE_FILE is also taken to read ROM lists, so the numeric order of the LIST_
    // constants matters here.
    switch (o.list_mode) {
    case LIST_INFO:
    case LIST_ROMS:
    case LIST_MISSING:
    case LIST_CRC:
    case LIST_DUPLICATE_CRC:
    case LIST_WRONG_MERGE:
    case LIST_ROM_SIZE: return true;
    default: return o.list_mode == 0 || o.list_mode > LIST_SOURCE_FILE;
    }
}

} // namespace

// For RC_SET entries the sixth column is the value the option stands for. The list options share
// one field, which holds a single mode, whereas verify values combine bits: -verifysets stands for
// 1 | 4 | 8 = 13, which names good sets and mutes the problem lines, and -vset for 5, which keeps
// those lines.
rc_entry frontend_option_table[] = {
    {"Frontend Related", nullptr, RC_SECTION},
    {"help", "h", RC_SET, &options.help, nullptr, 1, 0, nullptr, "show help message"},
    {"?", nullptr, RC_SET, &options.help, nullptr, 1, 0, nullptr, "show help message"},
    {"list", "ls", RC_SET, &options.list_mode, nullptr, LIST_NAMES, 0, nullptr,
     "List supported games matching gamename, or all, gamename may contain * and ? wildcards"},
    {"listfull", "ll", RC_SET, &options.list_mode, nullptr, LIST_FULL, 0, nullptr, "short name, full name"},
    {"listgames", nullptr, RC_SET, &options.list_mode, nullptr, LIST_GAMES, 0, nullptr,
     "year, manufacturer and full name"},
    {"listdetails", nullptr, RC_SET, &options.list_mode, nullptr, LIST_DETAILS, 0, nullptr, "detailed info"},
    {"gamelist", nullptr, RC_SET, &options.list_mode, nullptr, LIST_GAMELIST, 0, nullptr,
     "output gamelist.txt main body"},
    {"listsourcefile", nullptr, RC_SET, &options.list_mode, nullptr, LIST_SOURCE_FILE, 0, nullptr,
     "driver sourcefile"},
    {"listinfo", "li", RC_SET, &options.list_mode, nullptr, LIST_INFO, 0, nullptr,
     "all available info on driver"},
    {"listclones", "lc", RC_SET, &options.list_mode, nullptr, LIST_CLONES, 0, nullptr, "show clones"},
    {"listsamdir", nullptr, RC_SET, &options.list_mode, nullptr, LIST_SAMPLE_DIRS, 0, nullptr,
     "shared sample directory"},
    {"listcrc", nullptr, RC_SET, &options.list_mode, nullptr, LIST_CRC, 0, nullptr, "checksums"},
    {"listdupcrc", nullptr, RC_SET, &options.list_mode, nullptr, LIST_DUPLICATE_CRC, 0, nullptr,
     "duplicate crc's"},
    {"listwrongmerge", "lwm", RC_SET, &options.list_mode, nullptr, LIST_WRONG_MERGE, 0, nullptr,
     "wrong merge attempts"},
    {"listromsize", "lrs", RC_SET, &options.list_mode, nullptr, LIST_ROM_SIZE, 0, nullptr, "rom size"},
    {"listpalettesize", "lps", RC_SET, &options.list_mode, nullptr, LIST_PALETTE_SIZE, 0, nullptr,
     "palette size"},
    {"listcpu", nullptr, RC_SET, &options.list_mode, nullptr, LIST_CPU, 0, nullptr, "cpu's used"},
    {"wrongorientation", nullptr, RC_SET, &options.list_mode, nullptr, LIST_WRONG_ORIENTATION, 0, nullptr,
     "wrong orientation"},
    {"wrongfps", nullptr, RC_SET, &options.list_mode, nullptr, LIST_WRONG_FPS, 0, nullptr, "wrong fps"},
    {"clones", nullptr, RC_BOOL, &options.clones, "1", 0, 0, nullptr, "enable/disable clones"},
    {"listroms", nullptr, RC_SET, &options.list_mode, nullptr, LIST_ROMS, 0, nullptr, nullptr},
    {"listsamples", nullptr, RC_SET, &options.list_mode, nullptr, LIST_SAMPLES, 0, nullptr, nullptr},
    {"verifyroms", nullptr, RC_SET, &options.verify_bits, nullptr, VERIFY_ROMS, 0, nullptr, nullptr},
    {"verifysets", nullptr, RC_SET, &options.verify_bits, nullptr,
     VERIFY_ROMS | VERIFY_REPORT_GOOD | VERIFY_QUIET, 0, nullptr, nullptr},
    {"vset", nullptr, RC_SET, &options.verify_bits, nullptr, VERIFY_ROMS | VERIFY_REPORT_GOOD, 0, nullptr,
     nullptr},
    {"verifysamples", nullptr, RC_SET, &options.verify_bits, nullptr, VERIFY_SAMPLES | VERIFY_REPORT_GOOD, 0,
     nullptr, nullptr},
    {"vsam", nullptr, RC_SET, &options.list_mode, nullptr, LIST_SAMPLES, 0, nullptr, nullptr},
    {"romident", nullptr, RC_SET, &options.identify_mode, nullptr, 1, 0, nullptr, nullptr},
    {"isknown", nullptr, RC_SET, &options.identify_mode, nullptr, 2, 0, nullptr, nullptr},
    {"sortname", nullptr, RC_SET, &options.sort_mode, nullptr, 1, 0, nullptr, "sort by descriptive name"},
    {"sortdriver", nullptr, RC_SET, &options.sort_mode, nullptr, 2, 0, nullptr, "sort by driver"},
    {nullptr, nullptr, RC_END},
};

FrontendOptions& frontend_options() { return options; }

// Works on two 8-character copies in which wildcards are filled in from the other side, so either
// text may contain them. A null or empty text counts as "*" and therefore matches anything.
int gamename_wildcard_compare(const char* pattern, const char* name) {
    constexpr int WIDTH = 8;
    char a[WIDTH + 1] = {}, b[WIDTH + 1] = {};
    auto prepare = [](const char* text, char(&out)[WIDTH + 1]) {
        std::strncpy(out, text && *text ? text : "*", WIDTH);
        out[WIDTH] = 0;
        if (char* star = std::strchr(out, '*'))
            for (char* p = star; p < out + WIDTH; ++p) *p = '?';
    };
    prepare(pattern, a);
    prepare(name, b);
    for (int i = 0; i < WIDTH; ++i) {
        if (a[i] == '?' && b[i] != '?')
            a[i] = b[i];
        else if (b[i] == '?' && a[i] != '?')
            b[i] = a[i];
    }
    // A "?" that took the end of the other text cuts this one there too.
    return equal_nocase(a, b) ? 0 : 1;
}

// Must stay a strict "less than", as std::stable_sort requires; a missing description compares as
// empty text and comes first.
bool compare_by_description(const GameEntry* a, const GameEntry* b) {
    return std::strcmp(text_or_empty(a->full_name), text_or_empty(b->full_name)) < 0;
}

// The order of sort mode 2, which -sortdriver selects.
bool compare_by_name(const GameEntry* a, const GameEntry* b) {
    return std::strcmp(text_or_empty(a->short_name), text_or_empty(b->short_name)) < 0;
}

// Help wins over everything else. Without a command, a null game word also gives help, while a
// given word ends in FRONTEND_RUN_GAME from frontend_list().
int frontend_run(const FrontendOptions& o, const char* game_word, const GameEntry** games, std::FILE* out,
                 std::FILE* err) {
    const bool help = o.help || (!game_word && !o.list_mode && !o.identify_mode && !o.verify_bits);
    if (help) {
        // disclaimer_print() is not told about out, so the flushes around it keep the three texts
        // in order when out and stdout lead to the same place.
        std::fprintf(out, "VORN %s - arcade board emulator\n\n", VORN_VERSION_TEXT);
        std::fflush(out);
        disclaimer_print();
        std::fflush(stdout);
        std::fprintf(out, "%s", USAGE);
        return 0;
    }
    // For the identify commands this text is a path, not a pattern.
    const char* pattern = game_word && *game_word ? game_word : "*";
    int count = 0;
    while (games[count]) ++count;
    // Stable, so games with equal keys keep their list order. The end marker at games[count] is
    // outside the sorted range.
    if (o.sort_mode == 1) std::stable_sort(games, games + count, compare_by_description);
    if (o.sort_mode == 2) std::stable_sort(games, games + count, compare_by_name);
    // The second condition keeps a plain run from fitting every game, since reads_rom_lists() is
    // true for mode 0. The pattern does not narrow the loop.
    if (reads_rom_lists(o) && (o.list_mode || o.verify_bits || o.identify_mode))
        for (int i = 0; i < count; ++i) game_roms_fit(*games[i], true);

    return frontend_list(o, pattern, games, count, out, err);
}

// Sorting here reorders game_list itself. FRONTEND_RUN_GAME is passed through to tell the caller
// that no command was carried out.
int frontend_commands(const char* game_word) {
    const int result = frontend_run(options, game_word, game_list, stdout, stderr);
    std::fflush(stdout);
    return result;
}
