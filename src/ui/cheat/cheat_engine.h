// The cheat engine: the table of cheats of the running game, the cheat files it is read from and written to,
// the per-frame patches, the watchpoints and the memory search.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "base/heap.h"
#include "base/types.h"

struct PixelBitmap;

constexpr int MAX_CHEATS = 3000;
constexpr int MAX_CHEAT_ENTRIES = 80;
constexpr int MAX_WATCHPOINTS = 20;
constexpr int MAX_WATCH_BYTES = 16;
constexpr int MAX_SEARCH_AREAS = 64;
constexpr u64 MAX_SEARCH_AREA_BYTES = u64(16) << 20;

// Cheat::flags.
enum : u8 {
    CHEAT_ACTIVE = 0x01,
    CHEAT_COMMENT = 0x04,
    CHEAT_SELECT = 0x08,
    CHEAT_SELECT_BCD = 0x10,
    CHEAT_ONE_SHOT = 0x20,
    CHEAT_KEY_HELD = 0x40,
    CHEAT_SHOW_PLUS_ONE = 0x80,
};

// CheatEntry::flags. SAVED marks a region or map patch whose original byte was read, so that only a byte
// really taken is written back.
enum : u16 {
    ENTRY_DONE = 0x01,
    ENTRY_WAITING = 0x02,
    ENTRY_WRITES_OR = 0x04,
    ENTRY_WRITES = 0x08,
    ENTRY_SELECT = 0x40,
    ENTRY_WATCH = 0x80,
    ENTRY_SAVED = 0x100,
};

struct CheatEntry {
    int cpu = 0;
    u32 address = 0;
    u8 data = 0;
    u8 saved_byte = 0;
    u8 backup = 0;
    int type = 0;
    u16 flags = 0;
    u8 minimum = 0;
    u8 maximum = 255;
    int reload = 0;
    int counter = 0;
};

struct Cheat {
    std::string name;
    std::string comment;
    u8 flags = 0;
    HeapArray<CheatEntry> entries;
    int activation_key = -1;

    int last_entry() const { return int(entries.size()) - 1; }
};

struct Watchpoint {
    int cheat = -1;
    u32 address = 0;
    s16 cpu = 0;
    u8 bytes = 0;
    u8 display_type = 0; // 0 hexadecimal, 1 decimal, 2 bit pattern
    u8 label_type = 0;   // 0 none, 1 the address, 2 the label
    std::string label;
    u16 x = 0;
    u16 y = 0;
};

struct SearchArea {
    u32 first = 0;
    u32 last = 0;
    int region = 0;
    HeapArray<u8> start_values, last_values, candidates, last_backup, candidates_backup;
};

enum SearchSpeed : int { SEARCH_FAST, SEARCH_MEDIUM, SEARCH_SLOW, SEARCH_VERY_SLOW, SEARCH_ALL_MEMORY };
enum SearchStateCode : int { SEARCH_NOT_STARTED, SEARCH_STARTED, SEARCH_RESTORED, SEARCH_RESTORABLE };

struct CheatEngine {
    std::vector<Cheat> cheat_table;
    int cheat_active_count = 0;
    int cheats_enabled = 1;
    std::string cheat_save_file;
    // The listed files are read as one stream: a continuation line joins the cheat begun by the last head
    // line taken, even from an earlier file; after a head line that was dropped it joins nothing.
    bool reading_may_continue = false;

    std::array<Watchpoint, MAX_WATCHPOINTS> watchpoints{};
    int watches_set = 0;
    int watch_display_on = 1;
    int cheat_menu_shown = 0;

    // The search keeps the CPU its areas were built for, so a later change of the CPU row cannot make a
    // continued search read those addresses on another CPU.
    std::vector<SearchArea> search_areas;
    int search_areas_cpu = 0;
    int search_cpu = 0;
    int search_value = 0;
    int search_delta = 0;
    int search_energy_op = 0;
    int search_status_mode = 0;
    int search_slow_mode = 0;
    int search_speed = SEARCH_MEDIUM;
    std::vector<u8> search_area_enabled; // one flag per write-map entry of the search CPU
    int search_state = SEARCH_NOT_STARTED;
    int search_alloc_failed = 0;

    int cheat_count() const { return int(cheat_table.size()); }
};

CheatEngine& cheat_engine();

// The table and its files.
void cheat_init();
void cheat_exit();
void cheat_set_type(CheatEntry& entry, int type, int cheat_index, bool reset);
void cheat_insert_new(int position);
void cheat_delete(int position);
void subcheat_insert_new(int cheat_index, int position);
void subcheat_delete(int cheat_index, int position);
void cheat_files_load();
void cheat_file_load(const char* name);
void cheat_line_write(int cheat_index);
void cheat_database_reload();
int cheat_type_step(int type, int direction);
int cheat_address_digits(int cpu);

// Application and watchpoints.
void cheat_activate(int cheat_index, bool on);
void cheat_add_watches(int cheat_index);
int watch_find_free();
void watch_free(Watchpoint& watch);
std::string watch_text(const Watchpoint& watch);
int cheat_read_lane(const CheatEntry& entry, const u8* buffer);
void cheat_poke_region(CheatEntry& entry, u8 value);
void cheat_poke_mapped(CheatEntry& entry, u8 value);
void cheat_poke_buffer_lane(const CheatEntry& entry, u8* buffer, u8 value);
int cheat_peek_region_lane(const CheatEntry& entry);
void cheat_poke_region_raw(const CheatEntry& entry, u8 value);
int cheat_peek_region_raw(const CheatEntry& entry);
int cheat_peek_mapped_lane(const CheatEntry& entry);
void cheat_poke_mapped_raw(const CheatEntry& entry, u8 value);
int cheat_peek_mapped_raw(const CheatEntry& entry);

// The memory search.
void cheat_search_area_defaults(int cpu);
void cheat_search_init(int cpu);
// Starts a search (row 1 filters for lives at once); keep_exact is the shift key.
int cheat_search_begin(bool filter_lives, bool keep_exact);
enum class SearchKind : int { lives, timers, energy, status, slow };
int cheat_search_step(SearchKind kind, bool keep_exact);
int cheat_search_candidates();
void cheat_search_report();
void cheat_search_restore();
void cheat_add_from_result(u32 address, u8 value, int cpu);
void cheat_add_result(int n);
// Every remaining candidate, in area order, until the table is full.
void cheat_add_all_results();
void cheat_add_from_watch(int n);
void watch_save_line(int n);
// A digit typed into a select value: plain values shift it in as hexadecimal, BCD values as a decimal digit
// (A-F ignored).
int select_value_digit(int value, int digit, bool bcd);
int select_value_wrap(int value, int minimum, int maximum, bool bcd, int direction);

// Closes every cheat page of the setup menu; each run starts on the list.
void cheat_menu_reset();
