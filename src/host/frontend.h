// The console commands that replace a run: listing the games and their ROMs, checking the ROM sets on the ROM
// path, identifying ROM files, and the machine-readable listing. Every command writes to a stream and works
// on the game list it is given, so that it can be run over any list of records.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/heap.h"
#include "base/types.h"

struct GameEntry;
struct RomModule;
struct rc_entry;

// The options of the commands ("Frontend Related"), linked into the master option table.
extern rc_entry frontend_option_table[];

// What the options selected.
struct FrontendOptions {
    int help = 0;
    int list_mode = 0;
    int verify_bits = 0;
    int identify_mode = 0;
    int sort_mode = 0;
    int clones = 1;
};
FrontendOptions& frontend_options();

// Bits of FrontendOptions::verify_bits.
constexpr int VERIFY_ROMS = 1, VERIFY_SAMPLES = 2, VERIFY_REPORT_GOOD = 4, VERIFY_QUIET = 8;

// The result of running the game: the commands give 0, or 1 or 2 after finding problems.
constexpr int FRONTEND_RUN_GAME = 1234;

// Carries out the selected command with the game word over the program's game list, on standard output.
int frontend_commands(const char* game_word);
// The same over any null-ended list, which a sort mode reorders in place.
int frontend_run(const FrontendOptions& options, const char* game_word, const GameEntry** games,
                 std::FILE* out, std::FILE* err);

// 0 when a name matches a pattern of "*" and "?"; only the first 8 characters of either count.
int gamename_wildcard_compare(const char* pattern, const char* name);
// Orders of two records for a stable sort: by description, by short name.
bool compare_by_description(const GameEntry* a, const GameEntry* b);
bool compare_by_name(const GameEntry* a, const GameEntry* b);

// One row of a ROM-set check.
struct RomCheckResult {
    const char* name = ""; // as the game's ROM list gives it
    u32 expected_length = 0;
    u32 found_length = 0;
    u32 expected_crc = 0;
    u32 found_crc = 0;
    u32 status = 0; // one of the ROM_STATUS_ bits
};

constexpr u32 ROM_STATUS_GOOD = 1, ROM_STATUS_NEEDS_REDUMP = 2, ROM_STATUS_NOT_FOUND = 4,
              ROM_STATUS_NOT_FOUND_NO_DUMP = 8, ROM_STATUS_BAD_CHECKSUM = 16, ROM_STATUS_BAD_LENGTH = 64,
              ROM_STATUS_NO_GOOD_DUMP = 128;

// Verdicts of romset_verify_report.
constexpr int ROMSET_GOOD = 0, ROMSET_NOT_FOUND = 1, ROMSET_BAD = 2, ROMSET_CLONE_MISSING = 3,
              ROMSET_BEST_AVAILABLE = 4;

// A printf-like printer of the problem lines.
using report_printer = int (*)(std::FILE* stream, const char* format, ...);
int print_to_stream(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int print_discard(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Fills the table with one row per ROM file of the game, looked up in its set and its parents' sets: the
// number of rows, 0 when no set is found, -1 when the game has no ROM list.
// The rows of a game's check, in ROM list order; 0 also when the table cannot be had.
int romset_check_files(const GameEntry& game, HeapArray<RomCheckResult>& table);
int romset_verify_report(const GameEntry& game, report_printer print, std::FILE* out);
int romset_is_missing(const GameEntry& game);
int sampleset_verify(const GameEntry& game);
int sampleset_verify_report(const GameEntry& game, report_printer print, std::FILE* out);
int romlist_has_crc(u32 crc, const GameEntry& game);
// Whether a ROM file of a clone is its own rather than one of its parent's.
bool rom_is_own(const RomModule& file, const GameEntry& parent);

// Identification of files by their CRC against every ROM of the list.
struct RomIdentifier {
    const GameEntry* const* games = nullptr;
    std::FILE* out = stdout;
    bool silent = false;
    int tally = 0;      // 0 nothing yet, 1 only known files, 2 only unknown ones, 3 both
    bool error = false; // a path could not be examined
};
int romident_report(RomIdentifier& id, const char* path, u32 crc, u32 length);
void romident_plain_file(RomIdentifier& id, const char* path);
void romident_zip(RomIdentifier& id, const char* path);
void romident_directory(RomIdentifier& id, const char* path);
void romident_path(RomIdentifier& id, const char* path, bool descend);

// The machine-readable listing.
void listinfo_all(std::FILE* out, const GameEntry* const* games);
void listinfo_game(std::FILE* out, const GameEntry& game);
void listinfo_resource(std::FILE* out, const GameEntry& bios);
void listinfo_quoted_string(std::FILE* out, const char* text);
void listinfo_roms(std::FILE* out, const GameEntry& game);
void listinfo_chips(std::FILE* out, const GameEntry& game);
void listinfo_video(std::FILE* out, const GameEntry& game);
void listinfo_input(std::FILE* out, const GameEntry& game);
void listinfo_dipswitches(std::FILE* out, const GameEntry& game);
void listinfo_driver_status(std::FILE* out, const GameEntry& game);
