// Checking a game's ROM set on the ROM path against its ROM list, and identifying loose ROM files, archive
// members and the files of a directory by their CRC-32.
#include "host/frontend.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/text.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/rom/rom.h"
#include "core/rom/zip.h"
#include "drivers/game_list.h"
#include "host/file_layer.h"
#include "host/game_records.h"

namespace {

bool crc_recorded(const RomModule& file) { return file.checksum == RomChecksum::recorded; }

// Walks the whole list even after a match, since the visitor has no way to stop it. Unnamed
// entries never match.
bool has_rom_named(const GameEntry& game, const char* name) {
    bool found = false;
    for_each_rom(game, [&](const RomModule& f) {
        if (f.name && equal_nocase(f.name, name)) found = true;
    });
    return found;
}

// The order of the tests decides the status: presence, then length, then checksum, so a file of
// the wrong length is never judged by its CRC. With 12345678 expected, a found CRC of edcba987,
// its exact complement, gives ROM_STATUS_NEEDS_REDUMP.
u32 status_of(const RomModule& file, bool found, u32 expected_length, u32 found_length, u32 found_crc) {
    const u32 expected_crc = file.value;
    // Only an entry recorded with CRC 0 is excused as having no dump. An entry without a recorded
    // CRC is plainly not found.
    if (!found)
        return expected_crc || !crc_recorded(file) ? ROM_STATUS_NOT_FOUND : ROM_STATUS_NOT_FOUND_NO_DUMP;
    if (found_length != expected_length) return ROM_STATUS_BAD_LENGTH;
    // A file whose CRC was never recorded cannot be known to be good.
    if (!crc_recorded(file)) return ROM_STATUS_NO_GOOD_DUMP;
    if (found_crc == expected_crc) return ROM_STATUS_GOOD;
    // Must stay ahead of the complement test, or a found CRC of ffffffff would be taken for the
    // complement of 0.
    if (expected_crc == 0) return ROM_STATUS_NO_GOOD_DUMP;
    if (found_crc == ~expected_crc) return ROM_STATUS_NEEDS_REDUMP;
    return ROM_STATUS_BAD_CHECKSUM;
}

// romset_verify_report ORs the row statuses together and tests the sum against these masks, so
// each status needs a bit of its own.
constexpr u32 BAD_MASK = ROM_STATUS_NOT_FOUND | ROM_STATUS_BAD_CHECKSUM | ROM_STATUS_BAD_LENGTH;
constexpr u32 BEST_AVAILABLE_MASK =
    ROM_STATUS_NEEDS_REDUMP | ROM_STATUS_NOT_FOUND_NO_DUMP | ROM_STATUS_NO_GOOD_DUMP;

// A good row matches no case and prints nothing, so a report lists only the files with something
// to tell.
void print_row(const GameEntry& game, const RomCheckResult& r, report_printer print, std::FILE* out) {
    const char* g = game.short_name;
    const char* n = r.name;
    const int len = static_cast<int>(r.expected_length);
    switch (r.status) {
    case ROM_STATUS_NEEDS_REDUMP: print(out, "%-8s: %-12s %7d bytes ROM NEEDS REDUMP\n", g, n, len); break;
    case ROM_STATUS_NOT_FOUND:
        print(out, "%-8s: %-12s %7d bytes %08x NOT FOUND\n", g, n, len, r.expected_crc);
        break;
    case ROM_STATUS_NOT_FOUND_NO_DUMP:
        print(out, "%-8s: %-12s %7d bytes NOT FOUND - NO GOOD DUMP KNOWN\n", g, n, len);
        break;
    case ROM_STATUS_BAD_CHECKSUM:
        print(out, "%-8s: %-12s %7d bytes %08x INCORRECT CHECKSUM: %08x\n", g, n, len, r.expected_crc,
              r.found_crc);
        break;
    case ROM_STATUS_BAD_LENGTH:
        print(out, "%-8s: %-12s %7d bytes %08x INCORRECT LENGTH: %8d\n", g, n, len, r.expected_crc,
              static_cast<int>(r.found_length));
        break;
    case ROM_STATUS_NO_GOOD_DUMP: print(out, "%-8s: %-12s %7d bytes NO GOOD DUMP KNOWN\n", g, n, len); break;
    default: break;
    }
}

// Also true for 0, so romident_report tests for a zero length itself.
bool is_power_of_two(u32 n) { return (n & (n - 1)) == 0; }

} // namespace

int print_to_stream(std::FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(stream, format, args);
    va_end(args);
    return n;
}

// Takes the same arguments as print_to_stream, so a check can be run for its result alone.
int print_discard(std::FILE*, const char*, ...) { return 0; }

int romlist_has_crc(u32 crc, const GameEntry& game) {
    bool found = false;
    for_each_rom(game, [&](const RomModule& f) {
        if (crc_recorded(f) && f.value == crc) found = true;
    });
    return found ? 1 : 0;
}

// A file with a recorded CRC is compared by content, so one the parent holds under another name
// still counts as shared. Without a CRC only the name can tell, and a nameless file counts as the
// game's own.
bool rom_is_own(const RomModule& file, const GameEntry& parent) {
    if (!crc_recorded(file)) return !file.name || !has_rom_named(parent, file.name);
    return !romlist_has_crc(file.value, parent);
}

// Returns -1 for a game without a ROM list, 0 when no set is located or the table cannot be
// allocated, otherwise the number of rows. Rows stand in for_each_rom order, and the callers rely
// on that to pair table[i] with the i-th file.
int romset_check_files(const GameEntry& game, HeapArray<RomCheckResult>& table) {
    if (!romlist_region_first(&game)) return -1;
    size_t rows = 0;
    for_each_rom(game, [&](const RomModule&) { ++rows; });
    if (!table.assign(rows, RomCheckResult{})) return 0;
    // A clone whose own set is not located is still checked if its parent is playable and has a
    // set, because the parent may supply shared files.
    if (!osd_locate_set(game.short_name, OSDF_ROM)) {
        const GameEntry* parent = game.parent;
        if (is_placeholder_record(parent) || (parent->flags & GAMEFLAG_NOT_PLAYABLE) ||
            !osd_locate_set(parent->short_name, OSDF_ROM))
            return 0;
    }
    size_t at = 0;
    for_each_rom(game, [&](const RomModule& file) {
        RomCheckResult& row = table[at++];
        row.name = text_or_empty(file.name);
        row.expected_crc = file.value;
        row.found_crc = file.value;
        row.expected_length = rom_file_size(&file);
        bool found = false;
        // The game's own set is asked first, then its ancestors. The first set that answers ends
        // the search, even if its file then proves to have the wrong length or CRC.
        for (const GameEntry* set = &game; !is_placeholder_record(set) && !found; set = set->parent) {
            // crc goes into the lookup as the recorded checksum, or 0 without one, and its value
            // after a successful lookup becomes the found CRC.
            u32 length = 0, crc = crc_recorded(file) ? file.value : 0;
            if (osd_rom_crc_lookup(set->short_name, row.name, length, crc) == 0) {
                found = true;
                row.found_length = length;
                row.found_crc = crc;
            }
        }
        row.status = status_of(file, found, row.expected_length, row.found_length, row.found_crc);
    });
    return static_cast<int>(rows);
}

int romset_verify_report(const GameEntry& game, report_printer print, std::FILE* out) {
    HeapArray<RomCheckResult> table;
    const int rows = romset_check_files(game, table);
    if (rows == 0) return ROMSET_NOT_FOUND;
    if (rows < 0) return ROMSET_GOOD;
    // A clone that has files of its own, all with status ROM_STATUS_NOT_FOUND, is reported missing
    // before any row is printed. Finding only the parent's shared files is not enough.
    if (game.parent) {
        int own = 0, own_present = 0, i = 0;
        for_each_rom(game, [&](const RomModule& file) {
            if (rom_is_own(file, *game.parent)) {
                ++own;
                if (table[static_cast<size_t>(i)].status != ROM_STATUS_NOT_FOUND) ++own_present;
            }
            ++i;
        });
        if (own > 0 && own_present == 0) return ROMSET_CLONE_MISSING;
    }
    // What the list could not take cannot load: the set is bad. A shared file's problem is told once.
    std::vector<std::string> untold;
    const bool unfit = game_roms_problems(game, untold) > 0;
    // Passed through "%s" so that a percent sign in the text is not read as a format.
    for (const std::string& line : untold) print(out, "%s", line.c_str());
    u32 bits = 0;
    for (const RomCheckResult& row : table) {
        print_row(game, row, print, out);
        bits |= row.status;
    }
    // The worst status wins: one row of bad length and one needing a redump give ROMSET_BAD.
    if (unfit || (bits & BAD_MASK)) return ROMSET_BAD;
    if (bits & BEST_AVAILABLE_MASK) return ROMSET_BEST_AVAILABLE;
    return ROMSET_GOOD;
}

int romset_is_missing(const GameEntry& game) {
    if (!romlist_region_first(&game)) return 0;
    if (!game.parent) return osd_locate_set(game.short_name, OSDF_ROM) ? 0 : 1;
    HeapArray<RomCheckResult> table;
    // The result cannot be -1 here, as a game without a ROM list has already returned.
    if (romset_check_files(game, table) == 0) return 1;
    int i = 0;
    bool own_present = false;
    for_each_rom(game, [&](const RomModule& file) {
        if (rom_is_own(file, *game.parent) && table[static_cast<size_t>(i)].status != ROM_STATUS_NOT_FOUND)
            own_present = true;
        ++i;
    });
    return own_present ? 0 : 1;
}

// The games of this board have no samples.
int sampleset_verify(const GameEntry&) { return 0; }

int sampleset_verify_report(const GameEntry& game, report_printer, std::FILE*) {
    return sampleset_verify(game) == 0 ? 0 : 1;
}

// Returns the tally as it was before this file. The tally goes from 0 to 1 on a match or to 2 on
// no match, and becomes 3 once both have occurred. A file reported as NOT A ROM leaves it
// unchanged.
int romident_report(RomIdentifier& id, const char* path, u32 crc, u32 length) {
    const int before = id.tally;
    if (!id.silent) {
        const char* leaf = path;
        for (const char* p = path; *p; ++p)
            if (*p == '/' || *p == '\\') leaf = p + 1;
        std::fprintf(id.out, "%-12s ", leaf);
    }
    int matches = 0;
    // The list of games ends with a null pointer, and a null list simply yields no match.
    for (const GameEntry* const* g = id.games; g && *g; ++g) {
        for_each_rom(**g, [&](const RomModule& file) {
            // An unknown CRC identifies nothing.
            if (!crc_recorded(file) || file.value == 0) return;
            // The complement of a listed CRC is also a match, printed as BAD, and counts in the
            // tally like a good one.
            const bool good = file.value == crc, bad = file.value == ~crc;
            if (!good && !bad) return;
            if (!id.silent) {
                // Later matches are indented by 13 columns, the 12 of the name and its space, to
                // line up under the first.
                if (matches) std::fprintf(id.out, "%13s", "");
                std::fprintf(id.out, good ? "= %-12s  %s\n" : "= (BAD) %-12s  %s\n", file.name,
                             text_or_empty((*g)->full_name));
            }
            ++matches;
        });
    }
    if (matches) {
        if (id.tally == 0) id.tally = 1;
        if (id.tally == 2) id.tally = 3;
        return before;
    }
    // Reached only without a match, so a listed file of odd size is still identified. A length of
    // 3000 is NOT A ROM, while 4096 or 0 gives NO MATCH.
    if (length != 0 && !is_power_of_two(length)) {
        if (!id.silent) std::fprintf(id.out, "NOT A ROM\n");
        return before;
    }
    if (!id.silent) std::fprintf(id.out, "NO MATCH\n");
    if (id.tally == 0) id.tally = 2;
    if (id.tally == 1) id.tally = 3;
    return before;
}

void romident_plain_file(RomIdentifier& id, const char* path) {
    u32 length = 0, crc = 0;
    // Opening a named pipe or a device could wait for ever; only files are read.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    FilePtr file(std::fopen(path, "rb"));
    // An empty file, or one that cannot be read whole (nor held in memory), is skipped.
    if (!file || read_file_crc(file.get(), nullptr, length, crc) != 0 || length == 0) return;
    file.reset();
    romident_report(id, path, crc, length);
}

void romident_zip(RomIdentifier& id, const char* path) {
    std::unique_ptr<ZipArchive> archive = zip_archive_open(path);
    // A file named .zip that does not open as an archive is identified by its own bytes instead.
    if (!archive) {
        romident_plain_file(id, path);
        return;
    }
    // CRC and size come from the archive's entry, so no member is unpacked here. Members of size 0
    // are passed over.
    while (const ZipEntry* entry = zip_next_entry(*archive)) {
        if (entry->uncompressed_size == 0) continue;
        const std::string member = std::string(path) + "/" + entry->name;
        romident_report(id, member.c_str(), entry->crc, entry->uncompressed_size);
    }
    zip_archive_free(std::move(archive));
}

// The names are gathered and sorted first because directory iteration has no set order. Passing
// false for descend keeps the walk to one level, and names that begin with a dot are left out.
void romident_directory(RomIdentifier& id, const char* path) {
    std::error_code ec;
    std::vector<std::string> names;
    // The error_code forms do not throw on a file system error; the walk just ends and the names
    // gathered so far are still used.
    for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.') names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) romident_path(id, (std::string(path) + "/" + name).c_str(), false);
}

void romident_path(RomIdentifier& id, const char* path, bool descend) {
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(path, ec);
    // A path that does not exist may come back without an error code, so the message is then built
    // from the standard one. This text is printed even when id.silent is set.
    if (ec || !std::filesystem::exists(st)) {
        const std::string text =
            ec ? ec.message() : std::make_error_code(std::errc::no_such_file_or_directory).message();
        std::fprintf(id.out, "%s: %s\n", path, text.c_str());
        id.error = true;
        return;
    }
    if (std::filesystem::is_directory(st)) {
        if (descend) romident_directory(id, path);
        return;
    }
    if (!std::filesystem::is_regular_file(st)) {
        std::fprintf(id.out, "%s: not a regular file, skipped\n", path);
        return;
    }
    const size_t n = std::strlen(path);
    // The length test keeps the pointer from landing before the start of a short path.
    if (n >= 4 && equal_nocase(path + n - 4, ".zip"))
        romident_zip(id, path);
    else
        romident_plain_file(id, path);
}
