// The lists of games and ROMs, the developers' consistency lists, the summary of a ROM-set check and the
// identification of files, as the front-end commands print them.
#include "host/frontend_lists.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/text.h"
#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/rom/rom.h"
#include "drivers/game_list.h"
#include "host/frontend.h"
#include "host/game_records.h"
#include "soundchips/sound_interface.h"
#include "video/png.h"

namespace {

// Portrait games whose screens are meant to be taller than wide.
constexpr const char* ORIENTATION_EXCEPTIONS[] = {
    "crater",   "mpatrol",  "troangel", "travrusa", "kungfum",  "battroad", "vigilant",
    "sonson",   "brkthru",  "darwin",   "exprraid", "sidetrac", "targ",     "spectar",
    "venture",  "mtrap",    "pepper2",  "hardhat",  "fax",      "circus",   "robotbwl",
    "crash",    "ripcord",  "starfire", "fireone",  "renegade", "battlane", "megatack",
    "killcom",  "challeng", "kaos",     "formatz",  "bankp",    "liberatr", "toki",
    "stactics", "sprint1",  "sprint2",  "nitedrvr", "punchout", "spnchout", "armwrest",
    "route16",  "stratvox", "irobot",   "leprechn", "starcrus", "astrof",   "tomahawk"};

// Callers follow game.parent without a check after a true result, so true has to imply a parent
// that is not null.
bool parent_is_game(const GameEntry& game) { return game_is_clone(game); }

// With clones off, only parents and the board's games (whose parent is the BIOS) are listed.
bool passes_clone_filter(const GameEntry& game, const FrontendOptions& o) {
    return o.clones || !parent_is_game(game);
}

// Does not ask parent_is_game(), so a BIOS parent is named as well; a game without a parent gives
// an empty column.
const char* parent_name(const GameEntry& game) {
    return game.parent && game.parent->short_name ? game.parent->short_name : "";
}

// Both bounds belong to the visible area, hence the + 1: 0 to 255 is 256 wide. The game must have
// a spec; callers test that first.
int visible_width(const GameEntry& g) { return g.spec->visible_area.max_x - g.spec->visible_area.min_x + 1; }
int visible_height(const GameEntry& g) { return g.spec->visible_area.max_y - g.spec->visible_area.min_y + 1; }
// Unlike the two size helpers, this accepts a game without a spec and gives false.
bool is_vector(const GameEntry& g) { return g.spec && (g.spec->video_flags & VIDEO_VECTOR_SCREEN); }

// A description as the lists show it: cut at " (", a leading "The " moved to the end, and with clones on the
// parenthesised part after it.
std::string display_name(const char* description, bool with_variant) {
    // With the variant, "The Pit (set 2)" is cut to "The Pit", becomes "Pit, The" and ends as
    // "Pit, The (set 2)". The variant is taken from the untouched text, so the steps on name
    // cannot disturb it.
    std::string text = text_or_empty(description);
    const size_t cut = text.find(" (");
    std::string name = text.substr(0, cut);
    // rfind with position 0 tests the very start alone, so a "The " further inside the description
    // stays where it is.
    if (name.rfind("The ", 0) == 0) {
        name.erase(0, 4);
        name.append(", The");
    }
    if (with_variant) {
        const size_t paren = text.find('(');
        if (paren != std::string::npos) name.append(" ").append(text, paren, std::string::npos);
    }
    return name;
}

// One command's view of its input: the options, list and streams belong to the caller and must
// outlive it. frontend_list() fills the members by position, so their order has to match the
// initializer there. The int methods return the command's result. Lists apply the pattern and the
// clone filter only where they call listed(), name_matches() or passes_clone_filter(); the others
// go through the whole list.
struct Lister {
    const FrontendOptions& o;
    const char* pattern;
    const GameEntry** games;
    std::FILE* out;
    std::FILE* err;
    // Length of the games list without its null end, before any filter.
    int total = 0;

    bool name_matches(const GameEntry& g) const {
        return gamename_wildcard_compare(pattern, g.short_name) == 0;
    }
    bool listed(const GameEntry& g) const { return passes_clone_filter(g, o) && name_matches(g); }
    // Compares the whole word without regard to case and knows no wildcards: "pac*" is looked up
    // as that literal name. The clone filter is not applied, so a clone can be named even with
    // clones off.
    const GameEntry* exact_game() const {
        for (const GameEntry** g = games; *g; ++g)
            if (equal_nocase((*g)->short_name, pattern)) return *g;
        return nullptr;
    }

    int names() {
        std::fprintf(out, "\nVORN currently supports the following games:\n\n");
        int shown = 0;
        for (const GameEntry** g = games; *g; ++g) {
            if (!listed(**g)) continue;
            std::fprintf(out, "%-8s", (*g)->short_name);
            // The counter goes up before the test, so the eighth name of a row gets the line break
            // and the others get two spaces.
            std::fprintf(out, ++shown % 8 == 0 ? "\n" : "  ");
        }
        // Closes a row that is not full: after 17 names one is open, after 16 the last break is
        // already out.
        if (shown % 8) std::fprintf(out, "\n");
        std::fprintf(out, "\n");
        // The displayed count appears just when the pattern or the clone filter left something
        // out; the supported count then follows on the same line.
        if (shown != total) std::fprintf(out, "Total ROM sets displayed: %4d - ", shown);
        std::fprintf(out, "Total ROM sets supported: %4d\n", total);
        return 0;
    }

    int full() {
        std::fprintf(out, "Name:     Description:\n");
        for (const GameEntry** g = games; *g; ++g)
            if (listed(**g))
                std::fprintf(out, "%-10s\"%s\"\n", (*g)->short_name,
                             display_name((*g)->full_name, o.clones).c_str());
        return 0;
    }

    // Needs one exact game name. rom_list_print() is given no stream, so out is flushed before it
    // and stdout after it to keep the output in order.
    int roms() {
        const GameEntry* game = exact_game();
        if (!game) return std::fprintf(out, "Game \"%s\" not supported!\n", pattern), 1;
        std::fflush(out);
        rom_list_print(game->roms, game->short_name);
        std::fflush(stdout);
        return 0;
    }

    // The outcome of sampleset_verify() is not passed on; a result of 1 means that no game has the
    // name.
    int samples() {
        const GameEntry* game = exact_game();
        if (!game) return std::fprintf(out, "Game \"%s\" not supported!\n", pattern), 1;
        sampleset_verify(*game);
        return 0;
    }

    // Tests the whole list, whatever the pattern and the clone option. The heading waits for the
    // first missing set, so nothing is written to out when none is missing.
    int missing() {
        bool header = false;
        int done = 0;
        for (const GameEntry** g = games; *g; ++g) {
            if (romset_is_missing(**g)) {
                if (!header)
                    std::fprintf(out, "game      clone of  description\n--------  --------  -----------\n");
                header = true;
                std::fprintf(out, "%-10s%-10s%s\n", (*g)->short_name, parent_name(**g),
                             text_or_empty((*g)->full_name));
            }
            // Progress goes to err and returns to the start of its line, which keeps it out of a
            // redirected list.
            std::fprintf(err, "%d%%\r", 100 * ++done / std::max(total, 1));
        }
        return 0;
    }

    // The heading has MAX_CPU and MAX_SOUND_CHIPS columns, while a row has one cell per element of
    // the spec's arrays; they line up as long as those lengths agree. CPU cells take 9 characters
    // and sound cells 12, so a changed width has to be changed in heading, rule and rows.
    int details() {
        std::fprintf(out, " romname driver     ");
        for (int i = 1; i <= MAX_CPU; ++i) std::fprintf(out, "cpu %d    ", i);
        for (int i = 1; i <= MAX_SOUND_CHIPS; ++i) std::fprintf(out, "sound %d     ", i);
        std::fprintf(out, "name\n-------- ---------- ");
        for (int i = 0; i < MAX_CPU; ++i) std::fprintf(out, "-------- ");
        for (int i = 0; i < MAX_SOUND_CHIPS; ++i) std::fprintf(out, "----------- ");
        std::fprintf(out, "--------------------------\n");
        for (const GameEntry** g = games; *g; ++g) {
            const GameEntry& game = **g;
            if (!listed(game) || !game.spec) continue;
            const char* source = text_or_empty(game.source);
            // Drops the first 12 characters of the source name. The length test keeps the pointer
            // inside the text: a name of 12 characters or fewer prints as empty.
            std::fprintf(out, "%-8s %-10s ", game.short_name, std::strlen(source) > 12 ? source + 12 : "");
            // cpu_type carries flags beside the type, so cpu_type_of() is needed before the name
            // lookup. An audio CPU is shown in brackets, with the padding cut from 8 to 6 so that
            // the cell keeps its width.
            for (const CpuSpec& cpu : game.spec->cpu) {
                const char* name = text_or_empty(cputype_name(cpu_type_of(cpu.cpu_type)));
                std::fprintf(out, cpu.cpu_type & CPU_IS_AUDIO ? "[%-6s] " : "%-8s ", name);
            }
            for (const SoundChipSpec& chip : game.spec->sound) {
                // Chip type 0 is an empty slot, for which neither helper is called; it prints as a
                // blank cell so that later columns stay in place.
                const int count = chip.chip_type ? sound_chip_count_of(chip) : 0;
                const char* name = chip.chip_type ? text_or_empty(sound_chip_name_of(chip)) : "";
                if (count)
                    std::fprintf(out, "%dx%-9s ", count, name);
                else
                    std::fprintf(out, "%-11s ", name);
            }
            std::fprintf(out, "%s\n", text_or_empty(game.full_name));
        }
        return 0;
    }

    static bool works(const GameEntry& g) { return !(g.flags & GAMEFLAG_DOES_NOT_WORK); }
    // Goes up one level, to the parent of a clone. A board game whose parent is the BIOS is its
    // own head; otherwise all such games would count as one family.
    const GameEntry& family_head(const GameEntry& g) const { return parent_is_game(g) ? *g.parent : g; }
    // Whether another member of the game's family works.
    bool family_works(const GameEntry& game) const {
        // Heads are compared by address, so a parent and its clones meet at the same record. The
        // game itself is not left out of the search; gamelist() asks only about a game that does
        // not work, so a hit there is another member.
        const GameEntry& head = family_head(game);
        for (const GameEntry** g = games; *g; ++g)
            if (works(**g) && &family_head(**g) == &head) return true;
        return false;
    }

    // Prints a fixed-width table whose cells each begin with their own bar; the last cell also
    // closes the row. Texts in the status cells must keep their 8 characters, or the rows no
    // longer fit the rule.
    int gamelist() {
        std::fprintf(out, "This is the complete list of games supported by VORN %s.\n", VORN_VERSION_TEXT);
        if (!o.clones)
            std::fprintf(out,
                         "Variants of the same game are not included, you can use the -listclones command\n"
                         "to get a list of the alternate versions of a given game.\n");
        std::fprintf(out,
                     "\nThe columns of the table:\n"
                     "  Working: NO means that the emulation is still in progress and the game does not\n"
                     "           work correctly.\n"
                     "  Correct Colors: YES, CLOSE (nearly right) or NO.\n"
                     "  Sound: PARTIAL means that some of the sounds are missing or wrong.\n"
                     "  Screen Flip: the flipped screen of cocktail cabinets is not emulated yet.\n"
                     "  Internal Name: the name to give on the command line; the game's ROM set goes into\n"
                     "           the ROM path as a \".zip\" file or as a subdirectory of this name.\n\n");
        const char* rule =
            "+----------------------------------+-------+-------+-------+-------+----------+\n";
        std::fprintf(out, "%s", rule);
        std::fprintf(out,
                     "|                                  |       |Correct|       |Screen | Internal |\n");
        std::fprintf(out,
                     "| Game Name                        |Working|Colors | Sound | Flip  |   Name   |\n");
        std::fprintf(out, "%s", rule);
        for (const GameEntry** g = games; *g; ++g) {
            const GameEntry& game = **g;
            if (!listed(game)) continue;
            // Asks for the name without its variant and adds that itself, so one space is present
            // at the end even when there is no variant.
            std::string name = display_name(game.full_name, false);
            name += " ";
            if (o.clones) {
                const std::string full = text_or_empty(game.full_name);
                const size_t paren = full.find('(');
                if (paren != std::string::npos) name += full.substr(paren);
            }
            // The precision cuts a long name at 33 characters as the width pads a short one; with
            // the leading space this fills the 34 places of the column.
            std::fprintf(out, "| %-33.33s", name.c_str());
            // The family is searched just for games that do not work; "No(1)" points to the note
            // printed under the table.
            std::fprintf(out, "%s", works(game) ? "|  Yes  " : family_works(game) ? "| No(1) " : "|   No  ");
            // The stronger flag is tested first: a game with both color flags shows "No", not
            // "Close". The sound column does the same with missing before inexact.
            std::fprintf(out, "%s",
                         game.flags & GAMEFLAG_COLORS_WRONG     ? "|   No  "
                         : game.flags & GAMEFLAG_COLORS_INEXACT ? "| Close "
                                                                : "|  Yes  ");
            std::fprintf(out, "%s",
                         game.flags & GAMEFLAG_SOUND_MISSING   ? "|   No  "
                         : game.flags & GAMEFLAG_SOUND_INEXACT ? "|Partial"
                                                               : "|  Yes  ");
            std::fprintf(out, "%s", game.flags & GAMEFLAG_NO_COCKTAIL_FLIP ? "|   No  " : "|  Yes  ");
            std::fprintf(out, "| %-8s |\n", game.short_name);
        }
        std::fprintf(out, "%s\n", std::string(rule).substr(0, std::strlen(rule) - 1).c_str());
        std::fprintf(out, "\n(1) There are variants of the game (usually bootlegs) that work correctly\n");
        return 0;
    }

    // Here the pattern is held against the description, not the short name, and still just the
    // first 8 characters count: "blue*" finds "Blue Sky". A game without a description fits any
    // pattern, because the comparison reads empty text as "*".
    int games_by_description() {
        for (const GameEntry** g = games; *g; ++g) {
            const GameEntry& game = **g;
            if (!passes_clone_filter(game, o) ||
                gamename_wildcard_compare(pattern, text_or_empty(game.full_name)))
                continue;
            std::fprintf(out, "%-5s%-36s %s\n", text_or_empty(game.year), text_or_empty(game.maker),
                         display_name(game.full_name, o.clones).c_str());
        }
        return 0;
    }

    // A clone is listed when the pattern fits its own name or its parent's, so giving a parent's
    // name lists all its clones. The clone option is not consulted.
    int clones() {
        std::fprintf(out, "Name:    Clone of:\n");
        for (const GameEntry** g = games; *g; ++g) {
            const GameEntry& game = **g;
            if (!parent_is_game(game)) continue;
            if (name_matches(game) || gamename_wildcard_compare(pattern, game.parent->short_name) == 0)
                std::fprintf(out, "%-8s %-8s\n", game.short_name, game.parent->short_name);
        }
        return 0;
    }

    int wrong_orientation() {
        for (const GameEntry** g = games; *g; ++g) {
            const GameEntry& game = **g;
            // The spec test has to come first, since the size helpers read through it. Square
            // screens stay in: 256x256 is listed, 256x224 is not.
            if (!game.spec || is_vector(game) || visible_width(game) > visible_height(game)) continue;
            if (std::any_of(std::begin(ORIENTATION_EXCEPTIONS), std::end(ORIENTATION_EXCEPTIONS),
                            [&](const char* n) { return std::strcmp(n, game.short_name) == 0; }))
                continue;
            std::fprintf(out, "%s %dx%d\n", game.short_name, visible_width(game), visible_height(game));
        }
        return 0;
    }

    int wrong_fps() {
        for (const GameEntry** g = games; *g; ++g) {
            const GameEntry& game = **g;
            // Leaves raster games faster than 57 frames a second, exactly 57 excluded, with 245 to
            // 256 visible lines: 256 lines at 60 is listed, 240 lines at 60 is not.
            if (!game.spec || is_vector(game) || game.spec->frame_rate <= 57.0f) continue;
            const int h = visible_height(game);
            if (h < 245 || h > 256) continue;
            std::fprintf(out, "%s %dx%d %fHz\n", game.short_name, visible_width(game), h,
                         static_cast<double>(game.spec->frame_rate));
        }
        return 0;
    }

    // Lists each file that for_each_rom() visits, including those whose value is 0; the two
    // comparison lists below filter with recorded() instead.
    int crcs() {
        for (const GameEntry** g = games; *g; ++g)
            for_each_rom(**g, [&](const RomModule& f) {
                std::fprintf(out, "%08x %-12s %s\n", f.value, text_or_empty(f.name),
                             text_or_empty((*g)->full_name));
            });
        return 0;
    }

    // Leaves out files without a recorded, nonzero CRC. Without the zero test, unrelated files
    // with no CRC would be reported as duplicates of each other.
    static bool recorded(const RomModule& f) { return f.checksum == RomChecksum::recorded && f.value != 0; }

    // Reports equal contents under different names. A file with the same CRC and the same name in
    // two games is passed over.
    int duplicate_crcs() {
        for (const GameEntry** a = games; *a; ++a)
            for_each_rom(**a, [&](const RomModule& r) {
                // Leaves just the lambda, so the walk goes on with the game's next file.
                if (!recorded(r)) return;
                // Starting after a compares each pair of games once and no game with itself.
                for (const GameEntry** b = a + 1; *b; ++b)
                    for_each_rom(**b, [&](const RomModule& s) {
                        if (recorded(s) && s.value == r.value && std::strcmp(s.name, r.name) != 0)
                            std::fprintf(out, "%08x %-12s %-8s <-> %-12s %-8s\n", r.value, r.name,
                                         (*a)->short_name, s.name, (*b)->short_name);
                    });
            });
        return 0;
    }

    // Looks for files that related games should share but do not: the same name with another CRC,
    // or the same CRC under another name. Each file of A is held against one related game B at a
    // time, first by name and then, if that settled nothing, by CRC.
    int wrong_merges() {
        for (const GameEntry** a = games; *a; ++a) {
            for_each_rom(**a, [&](const RomModule& r) {
                if (!recorded(r)) return;
                for (const GameEntry** b = games; *b; ++b) {
                    // A clone of A, or a later clone of A's parent.
                    if (*b == *a || !parent_is_game(**b)) continue;
                    // A parent meets its clones wherever they stand in the list, but two clones of
                    // one parent meet only once, with the earlier as A. For parent P with clones
                    // C1 and C2 the pairs are P-C1, P-C2 and C1-C2.
                    if (!((*b)->parent == *a || (b > a && (*b)->parent == (*a)->parent))) continue;
                    bool consistent = false;
                    for_each_rom(**b, [&](const RomModule& s) {
                        if (std::strcmp(s.name, r.name) != 0) return;
                        // The names agree if B's value is 0, the same, or the bitwise complement:
                        // for 1234abcd, edcb5432 passes too. Anything else is printed at once as a
                        // conflict. One agreeing file is enough to mark B as consistent, even when
                        // another of that name was printed.
                        if (s.value == 0 || s.value == r.value || s.value == ~r.value)
                            consistent = true;
                        else
                            std::fprintf(out, "%-12s %08x %-8s <-> %08x %-8s\n", r.name, r.value,
                                         (*a)->short_name, s.value, (*b)->short_name);
                    });
                    if (consistent) continue;
                    // Reached when B has no file of that name or just conflicting ones; finds the
                    // same contents stored there under another name.
                    for_each_rom(**b, [&](const RomModule& s) {
                        if (std::strcmp(s.name, r.name) != 0 && recorded(s) && s.value == r.value)
                            std::fprintf(out, "%08x %-12s %-8s <-> %-12s %-8s\n", r.value, r.name,
                                         (*a)->short_name, s.name, (*b)->short_name);
                    });
                }
            });
        }
        return 0;
    }

    // One line per game of the whole list: short name, year and a number, separated by tabs. The
    // callable must return an unsigned 32-bit value, because its result goes straight to "%u".
    template <typename Value>
    int per_game(Value value) {
        for (const GameEntry** g = games; *g; ++g)
            std::fprintf(out, "%-8s\t%-5s\t%u\n", (*g)->short_name, text_or_empty((*g)->year), value(**g));
        return 0;
    }

    // A table of years against CPU types 1 to 3, counting just the first CPU of each game. The
    // heading and the rows must run over the same types.
    int cpus() {
        for (int t = 1; t <= 3; ++t) std::fprintf(out, "\t%s", text_or_empty(cputype_name(t)));
        std::fprintf(out, "\n");
        for (int year = 1980; year <= 1995; ++year) {
            std::fprintf(out, "%d", year);
            for (int t = 1; t <= 3; ++t) {
                int count = 0;
                // atoi stops at the first character that is not a digit, so a year such as "198?"
                // gives 198 and falls in no row; a missing year gives 0.
                for (const GameEntry** g = games; *g; ++g)
                    if ((*g)->spec && std::atoi(text_or_empty((*g)->year)) == year &&
                        cpu_type_of((*g)->spec->cpu[0].cpu_type) == t)
                        ++count;
                std::fprintf(out, "\t%d", count);
            }
            std::fprintf(out, "\n");
        }
        return 0;
    }

    int source_files() {
        for (const GameEntry** g = games; *g; ++g)
            if (name_matches(**g))
                std::fprintf(out, "%-8s %s\n", (*g)->short_name, text_or_empty((*g)->source));
        return 0;
    }

    // Checks the games that fit the pattern, whatever the clone option, and sums up the verdicts.
    // For ROM sets the result is 0 when all sets found were usable, 2 when one was bad and 1 when
    // none was found.
    int verify() {
        const bool roms = o.verify_bits & VERIFY_ROMS;
        // Quiet mode mutes just the problem lines of the report function; the verdict lines below
        // are written directly and still appear.
        const report_printer print = o.verify_bits & VERIFY_QUIET ? print_discard : print_to_stream;
        int matching = 0, done = 0, good = 0, bad = 0, not_found = 0;
        // Counted ahead for the percentage. The division further down is reached only for a
        // matching game, so the divisor is at least 1 there.
        for (const GameEntry** g = games; *g; ++g)
            if (name_matches(**g)) ++matching;
        for (const GameEntry** g = games; *g; ++g) {
            const GameEntry& game = **g;
            if (!name_matches(game)) continue;
            const int verdict =
                roms ? romset_verify_report(game, print, out) : sampleset_verify_report(game, print, out);
            if (verdict == ROMSET_NOT_FOUND || verdict == ROMSET_CLONE_MISSING) {
                ++not_found;
            } else if (!roms) {
                // The sample sets of this board are never checked further.
            } else {
                // Starts the line that a branch below finishes, so both must cover the same
                // verdicts. Without VERIFY_REPORT_GOOD a good set is counted but prints nothing; a
                // best available set is named in either case and counted as good.
                if (verdict == ROMSET_BAD || verdict == ROMSET_BEST_AVAILABLE ||
                    (verdict == ROMSET_GOOD && (o.verify_bits & VERIFY_REPORT_GOOD))) {
                    std::fprintf(out, "romset %s ", game.short_name);
                    if (parent_is_game(game)) std::fprintf(out, "[%s] ", game.parent->short_name);
                }
                if (verdict == ROMSET_BAD) {
                    std::fprintf(out, "is bad\n");
                    ++bad;
                } else if (verdict == ROMSET_GOOD) {
                    if (o.verify_bits & VERIFY_REPORT_GOOD) std::fprintf(out, "is good\n");
                    ++good;
                } else if (verdict == ROMSET_BEST_AVAILABLE) {
                    std::fprintf(out, "is best available\n");
                    ++good;
                }
            }
            std::fprintf(err, "%d%%\r", 100 * ++done / matching);
        }
        const char* kind = roms ? "romset" : "sampleset";
        // No set was judged. If a matching game's set was missing the message is "not found"; if
        // no game matched the pattern it is "not supported".
        if (good + bad == 0) {
            std::fprintf(out, "%s ", kind);
            std::fprintf(out, not_found ? "\"%8s\" not found!\n" : "\"%8s\" not supported!\n", pattern);
            return 1;
        }
        // Missing sets are not part of this count. With five matching games, of which two are
        // good, one is bad and two are missing, it reads "3 romsets found, 2 were OK." and the
        // result is 2.
        std::fprintf(out, "%d %s found, %d were OK.\n", good + bad, roms ? "romsets" : "samplesets", good);
        return bad ? 2 : 0;
    }

    // Takes the pattern as a path and lets romident_path() collect the findings in id. Mode 2
    // silences the single reports and prints one verdict for the whole path instead.
    int identify() {
        RomIdentifier id;
        id.games = games;
        id.out = out;
        id.silent = o.identify_mode == 2;
        romident_path(id, pattern, true);
        if (o.identify_mode == 2) {
            static constexpr const char* verdicts[] = {"ERROR     %s\n", "KNOWN     %s\n", "UNKNOWN   %s\n",
                                                       "PARTKNOWN %s\n"};
            // The tally is the index: 0 nothing identified, 1 known, 2 unknown, 3 both. The mask
            // keeps it within the four texts.
            std::fprintf(out, verdicts[id.tally & 3], pattern);
        }
        return id.error ? 1 : 0;
    }
};

} // namespace

// A list mode comes first, then verifying, then identifying, so with several selected just the
// first is carried out. A list mode without a case goes on to the later two, and with nothing
// selected the caller is told to run the game.
int frontend_list(const FrontendOptions& o, const char* pattern, const GameEntry** games, int count,
                  std::FILE* out, std::FILE* err) {
    Lister l{o, pattern, games, out, err, count};
    switch (o.list_mode) {
    case LIST_NAMES: return l.names();
    case LIST_INFO: return listinfo_all(out, games), 0;
    case LIST_FULL: return l.full();
    case LIST_SAMPLE_DIRS: return std::fprintf(out, "Name:     Samples dir:\n"), 0;
    case LIST_ROMS: return l.roms();
    case LIST_SAMPLES: return l.samples();
    case LIST_MISSING: return l.missing();
    case LIST_DETAILS: return l.details();
    case LIST_GAMELIST: return l.gamelist();
    case LIST_GAMES: return l.games_by_description();
    case LIST_CLONES: return l.clones();
    case LIST_WRONG_ORIENTATION: return l.wrong_orientation();
    case LIST_WRONG_FPS: return l.wrong_fps();
    case LIST_CRC: return l.crcs();
    case LIST_DUPLICATE_CRC: return l.duplicate_crcs();
    case LIST_WRONG_MERGE: return l.wrong_merges();
    case LIST_ROM_SIZE:
        // Adds up rom_file_size() over the files that for_each_rom() visits in the game.
        return l.per_game([](const GameEntry& g) {
            u32 size = 0;
            for_each_rom(g, [&](const RomModule& f) { size += rom_file_size(&f); });
            return size;
        });
    case LIST_PALETTE_SIZE:
        // A game without a spec is listed with 0 rather than left out.
        return l.per_game(
            [](const GameEntry& g) { return g.spec ? static_cast<u32>(g.spec->total_colors) : 0u; });
    case LIST_CPU: return l.cpus();
    case LIST_SOURCE_FILE: return l.source_files();
    default: break;
    }
    if (o.verify_bits) return l.verify();
    if (o.identify_mode) return l.identify();
    return FRONTEND_RUN_GAME;
}
