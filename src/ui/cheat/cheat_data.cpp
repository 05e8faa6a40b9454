// The cheat table: type decoding, the cheat files' reader and writer, editing and the engine's start and
// stop.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/heap.h"
#include "base/log.h"
#include "core/common.h"
#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/osd.h"
#include "ui/cheat/cheat_engine.h"
#include "ui/ui_text.h"

namespace {
// The single engine that cheat_engine() hands out. cheat_init assigns a fresh value into it, so
// references to the engine itself stay good, but references to its cheats or entries do not.
CheatEngine engine;

// What a type code makes of its cheat and entry; the codes not listed decode to nothing.
struct TypeRow {
    // Both ends are included, and the first row that holds the code is the one used.
    int first, last;
    u8 cheat_flags;
    u16 entry_flags;
    // Whole seconds; cheat_set_type turns them into frames at the machine's frame rate.
    int reload_seconds;
    u8 minimum;
};

// clang-format off
constexpr TypeRow type_rows[] = {
    {0, 0,     0,                                   ENTRY_WRITES,                   0, 0},
    {1, 1,     CHEAT_ONE_SHOT,                      ENTRY_WRITES,                   0, 0},
    {2, 2,     0,                                   ENTRY_WRITES,                   1, 0},
    {3, 3,     0,                                   ENTRY_WRITES,                   2, 0},
    {4, 4,     0,                                   ENTRY_WRITES,                   5, 0},
    {5, 5,     0,                                   ENTRY_WRITES,                   1, 0},
    {6, 6,     0,                                   ENTRY_WRITES,                   2, 0},
    {7, 7,     0,                                   ENTRY_WRITES,                   5, 0},
    {8, 11,    0,                                   ENTRY_WRITES,                   0, 0},
    {15, 15,   CHEAT_ONE_SHOT,                      0,                              1, 0},
    {16, 16,   CHEAT_ONE_SHOT,                      0,                              2, 0},
    {17, 17,   CHEAT_ONE_SHOT,                      0,                              5, 0},
    {20, 20,   0,                                   ENTRY_WRITES_OR,                0, 0},
    {21, 21,   CHEAT_ONE_SHOT,                      ENTRY_WRITES_OR,                0, 0},
    {22, 22,   0,                                   ENTRY_WRITES_OR,                1, 0},
    {23, 23,   0,                                   ENTRY_WRITES_OR,                2, 0},
    {24, 24,   0,                                   ENTRY_WRITES_OR,                5, 0},
    {40, 40,   0,                                   ENTRY_WRITES_OR,                0, 0},
    {41, 41,   CHEAT_ONE_SHOT,                      ENTRY_WRITES_OR,                0, 0},
    {42, 42,   0,                                   ENTRY_WRITES_OR,                1, 0},
    {43, 43,   0,                                   ENTRY_WRITES_OR,                2, 0},
    {44, 44,   0,                                   ENTRY_WRITES_OR,                5, 0},
    {60, 61,   CHEAT_ONE_SHOT | CHEAT_SELECT,       ENTRY_WRITES | ENTRY_SELECT,    0, 0},
    {62, 62,   CHEAT_ONE_SHOT | CHEAT_SELECT,       ENTRY_WRITES | ENTRY_SELECT,    0, 1},
    {63, 64,   CHEAT_ONE_SHOT | CHEAT_SELECT_BCD,   ENTRY_WRITES | ENTRY_SELECT,    0, 0},
    {65, 65,   CHEAT_ONE_SHOT | CHEAT_SELECT_BCD,   ENTRY_WRITES | ENTRY_SELECT,    0, 1},
    {70, 71,   CHEAT_ONE_SHOT | CHEAT_SELECT,       ENTRY_WRITES | ENTRY_SELECT,    0, 0},
    {72, 72,   CHEAT_ONE_SHOT | CHEAT_SELECT,       ENTRY_WRITES | ENTRY_SELECT,    0, 1},
    {73, 74,   CHEAT_ONE_SHOT | CHEAT_SELECT_BCD,   ENTRY_WRITES | ENTRY_SELECT,    0, 0},
    {75, 75,   CHEAT_ONE_SHOT | CHEAT_SELECT_BCD,   ENTRY_WRITES | ENTRY_SELECT,    0, 1},
    {80, 80,   CHEAT_SELECT,                        ENTRY_WRITES | ENTRY_SELECT,    0, 0},
    {81, 81,   CHEAT_SELECT | CHEAT_SHOW_PLUS_ONE,  ENTRY_WRITES | ENTRY_SELECT,    0, 0},
    {82, 82,   CHEAT_SELECT,                        ENTRY_WRITES | ENTRY_SELECT,    0, 1},
    {83, 83,   CHEAT_SELECT_BCD,                    ENTRY_WRITES | ENTRY_SELECT,    0, 0},
    {84, 84,   CHEAT_SELECT_BCD | CHEAT_SHOW_PLUS_ONE, ENTRY_WRITES | ENTRY_SELECT, 0, 0},
    {85, 85,   CHEAT_SELECT_BCD,                    ENTRY_WRITES | ENTRY_SELECT,    0, 1},
    {90, 90,   CHEAT_SELECT,                        ENTRY_WRITES | ENTRY_SELECT,    0, 0},
    {91, 91,   CHEAT_SELECT | CHEAT_SHOW_PLUS_ONE,  ENTRY_WRITES | ENTRY_SELECT,    0, 0},
    {92, 92,   CHEAT_SELECT,                        ENTRY_WRITES | ENTRY_SELECT,    0, 1},
    {93, 93,   CHEAT_SELECT_BCD,                    ENTRY_WRITES | ENTRY_SELECT,    0, 0},
    {94, 94,   CHEAT_SELECT_BCD | CHEAT_SHOW_PLUS_ONE, ENTRY_WRITES | ENTRY_SELECT, 0, 0},
    {95, 95,   CHEAT_SELECT_BCD,                    ENTRY_WRITES | ENTRY_SELECT,    0, 1},
    {100, 100, 0,                                   ENTRY_WRITES,                   0, 0},
    {101, 101, CHEAT_ONE_SHOT,                      ENTRY_WRITES,                   0, 0},
    {102, 103, 0,                                   ENTRY_WRITES,                   0, 0},
    {110, 110, 0,                                   ENTRY_WRITES,                   0, 0},
    {111, 111, CHEAT_ONE_SHOT,                      ENTRY_WRITES,                   0, 0},
    {112, 112, 0,                                   ENTRY_WRITES,                   0, 0},
    {113, 113, CHEAT_ONE_SHOT,                      ENTRY_WRITES,                   0, 0},
    // The EEPROM types; their writes reach the image once the auxiliary devices stand.
    {120, 120, CHEAT_ONE_SHOT,                      ENTRY_WRITES,                   0, 0},
    {121, 122, CHEAT_ONE_SHOT,                      ENTRY_WRITES_OR,                0, 0},
    {998, 998, 0,                                   ENTRY_WATCH,                    0, 0},
    {999, 999, CHEAT_COMMENT,                       0,                              0, 0},
};
// clang-format on

// The valid codes in the order the editor steps through them.
constexpr int valid_types[] = {0,  1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  15,  16, 17, 20,
                               21, 22,  23,  24,  40,  41,  42,  43,  44,  60,  61,  62,  63,  64, 65, 70,
                               71, 72,  73,  74,  75,  80,  81,  82,  83,  84,  85,  90,  91,  92, 93, 94,
                               95, 100, 101, 102, 103, 110, 111, 112, 113, 120, 121, 122, 998, 999};

// A code in a gap, such as 12, gives null, and cheat_set_type then leaves the entry without type
// flags, reload or minimum.
const TypeRow* type_row(int type) {
    for (const TypeRow& row : type_rows)
        if (type >= row.first && type <= row.last) return &row;
    return nullptr;
}

// For these types the data field of a cheat file carries the highest value that can be chosen,
// which is why both cheat_set_type and cheat_line_write ask this.
bool selectable_type(int type) { return type >= 60 && type <= 95; }

// Continuation lines add an entry to the cheat read before; written entries of types 998 and 999 come back
// as 1498 and 1499.
bool continuation_type(int type) { return (type >= 500 && type <= 699) || type == 1498 || type == 1499; }

// One field of a cheat line: the text up to the next ':' or the end.
struct FieldReader {
    std::string_view rest;
    bool done = false;

    // Fields come out one per call, so "0:C012:05" gives "0", "C012", "05" and then false. The
    // views point into the caller's line, which must outlive them.
    bool next(std::string_view& field) {
        if (done) return false;
        size_t colon = rest.find(':');
        field = rest.substr(0, colon);
        // The last field is handed out once, even when it is empty because the text ends in ':'.
        // Only the call after it returns false.
        if (colon == std::string_view::npos) {
            done = true;
        } else {
            rest.remove_prefix(colon + 1);
        }
        return true;
    }
};

bool parse_number(std::string_view text, int base, long& out) {
    // strtol needs a terminated string, which a view into the middle of a line is not.
    std::string copy(text);
    if (copy.empty()) return false;
    char* end = nullptr;
    out = std::strtol(copy.c_str(), &end, base);
    // One leading digit is enough: "12abc" reads as 12 in base 10, and a line end after the number
    // does no harm. Text without a number fails.
    return end != copy.c_str();
}

// The line end clings to whichever field comes last, so the name and the comment both pass through
// here.
std::string_view strip_line_end(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Without a machine the count is 0, and the reader then turns away every line but those of types
// 100 and 101.
int machine_cpus() { return Machine->machine_spec ? machine_cpu_count(*Machine->machine_spec) : 0; }

const char* game_name() {
    return Machine->game_entry && Machine->game_entry->short_name ? Machine->game_entry->short_name : "";
}

// Watchpoints name their cheat by index; inserting or removing a cheat moves the later indices.
void shift_watch_owners(int from, int delta) {
    for (Watchpoint& w : engine.watchpoints)
        if (w.cheat >= from) w.cheat += delta;
}
} // namespace

CheatEngine& cheat_engine() { return engine; }

int cheat_type_step(int type, int direction) {
    constexpr int count = int(std::size(valid_types));
    // The search stops at the first valid code not below the type, so a code outside the list
    // steps to its nearest neighbour: from 12, up gives 15 and down gives 11.
    int at = 0;
    while (at < count && valid_types[at] < type) ++at;
    if (direction > 0)
        return at < count && valid_types[at] == type ? valid_types[(at + 1) % count]
                                                     : valid_types[at % count];
    // Adding count before the subtraction keeps the index from going negative: down from 0 wraps
    // to 999, as up from 999 wraps to 0.
    return valid_types[(at + count - 1) % count];
}

// Rounds up to whole hex digits: 16 address bits give 4, 17 give 5, and 0 bits give 0.
int cheat_address_digits(int cpu) { return (cpunum_address_bits(cpu) + 3) / 4; }

void cheat_set_type(CheatEntry& entry, int type, int cheat_index, bool reset) {
    // An index outside the table is allowed: the entry is then decoded on its own and no cheat's
    // flags change.
    Cheat* cheat =
        cheat_index >= 0 && cheat_index < engine.cheat_count() ? &engine.cheat_table[cheat_index] : nullptr;
    // Only the running state survives; the other flags are rebuilt from this one type. In a cheat
    // with several entries they therefore follow the entry whose type was set last.
    if (cheat) cheat->flags &= CHEAT_ACTIVE | CHEAT_KEY_HELD;
    entry.flags &= u16(~(ENTRY_WRITES_OR | ENTRY_WRITES | ENTRY_SELECT | ENTRY_WATCH));
    entry.type = type;
    entry.reload = 0;
    entry.minimum = 0;
    if (const TypeRow* row = type_row(type)) {
        if (cheat) cheat->flags |= row->cheat_flags;
        entry.flags |= row->entry_flags;
        // The rate is cut to a whole number before the multiplication; a rate of 60 and 5 seconds
        // give 300 frames. Without a machine 60 is assumed.
        entry.reload =
            int(Machine->machine_spec ? Machine->machine_spec->frame_rate : 60) * row->reload_seconds;
        entry.minimum = row->minimum;
    }
    if (!selectable_type(type)) {
        entry.maximum = 255;
    } else if (reset) {
        entry.maximum = entry.data;
    }
    if (reset && type == 998) entry.data = 0;
    if (reset && type == 999) entry.address = 0, entry.data = 0;
}

void cheat_init() {
    common_state().cheat_used_flag = 0;
    // Everything below fills this fresh engine, so the assignment has to come first; after
    // cheat_files_load it would throw the loaded table away.
    engine = CheatEngine{};
    const int char_height = Machine->ui_char_height;
    // Each watchpoint gets a text row of its own: at a character height of 8 the rows start at 0,
    // 8, 16 and so on.
    for (int i = 0; i < MAX_WATCHPOINTS; ++i) engine.watchpoints[size_t(i)].y = u16(i * char_height);
    cheat_menu_reset();
    cheat_files_load();
    cheat_search_area_defaults(0);
}

// The table is dropped without going through cheat_activate, so no patched bytes are put back
// here.
void cheat_exit() {
    engine.cheat_table.clear();
    engine.cheat_table.shrink_to_fit();
    engine.cheat_active_count = 0;
    engine.search_areas.clear();
}

void cheat_insert_new(int position) {
    if (engine.cheat_count() >= MAX_CHEATS) return;
    // A position equal to the count is allowed and appends; anything beyond is pulled back to it.
    position = std::clamp(position, 0, engine.cheat_count());
    Cheat cheat;
    cheat.name = ui_text_get(12);
    // The entry is made before the cheat joins the table, so a failed allocation leaves the table
    // and the watch owners untouched.
    if (!cheat.entries.push_back(CheatEntry{})) return;
    engine.cheat_table.insert(engine.cheat_table.begin() + position, std::move(cheat));
    shift_watch_owners(position, 1);
    // The type is set only after the insertion, because cheat_set_type finds the cheat's flags
    // through its index in the table.
    cheat_set_type(engine.cheat_table[size_t(position)].entries[0], 0, position, true);
}

void cheat_delete(int position) {
    if (engine.cheat_table.empty()) return;
    position = std::clamp(position, 0, engine.cheat_count() - 1);
    // Turning it off first takes back its patches and its watchpoints.
    cheat_activate(position, false);
    engine.cheat_table.erase(engine.cheat_table.begin() + position);
    // The deleted cheat's own watches are already free, so only later owners move: after deleting
    // cheat 2, a watch of cheat 3 belongs to cheat 2.
    shift_watch_owners(position + 1, -1);
}

void subcheat_insert_new(int cheat_index, int position) {
    if (cheat_index < 0 || cheat_index >= engine.cheat_count()) return;
    Cheat& cheat = engine.cheat_table[size_t(cheat_index)];
    if (int(cheat.entries.size()) >= MAX_CHEAT_ENTRIES) return;
    // The inner max guards the clamp, whose upper bound must not lie below its lower one.
    position = std::clamp(position, 0, std::max(cheat.last_entry(), 0));
    if (!cheat.entries.insert(size_t(position), CheatEntry{})) {
        LOG("subcheat_insert_new: null pointer\n");
        return;
    }
    // The new entry has no address yet: a cheat left on would write its zero at address 0 every frame. Off,
    // the cheat also puts back the bytes its patches took, as it does when an entry is removed.
    cheat_activate(cheat_index, false);
}

void subcheat_delete(int cheat_index, int position) {
    if (cheat_index < 0 || cheat_index >= engine.cheat_count()) return;
    Cheat& cheat = engine.cheat_table[size_t(cheat_index)];
    // A cheat keeps at least one entry; to remove the last one, delete the cheat itself.
    if (cheat.entries.size() <= 1) return;
    // This has to come before the erase: the byte to put back is stored in the entry that is about
    // to go.
    cheat_activate(cheat_index, false);
    position = std::clamp(position, 0, cheat.last_entry());
    cheat.entries.erase(size_t(position));
}

void cheat_files_load() {
    engine.cheat_table.clear();
    // The count is set to 0 without turning anything off, so a caller with active cheats has to
    // deactivate them first, as cheat_database_reload does.
    engine.cheat_active_count = 0;
    engine.reading_may_continue = false;
    std::string list = std::string(osd_cheat_file_list()).substr(0, 255);
    if (list.empty()) list = "cheat.dat";
    // Edits are saved to the first file of the list only: with "a.dat;b.dat" they go to a.dat.
    engine.cheat_save_file = list.substr(0, list.find(';'));
    size_t at = 0;
    // Empty names between semicolons are skipped. After the last name, at is one past the list's
    // size, which ends the loop.
    while (at <= list.size()) {
        size_t end = list.find(';', at);
        if (end == std::string::npos) end = list.size();
        if (end > at) cheat_file_load(list.substr(at, end - at).c_str());
        at = end + 1;
    }
}

void cheat_file_load(const char* name) {
    FakeFileHandle* file = osd_fopen(nullptr, name, OSDF_CHEAT, 0);
    // A file that cannot be opened is passed over silently, and the rest of the list is still
    // read.
    if (!file) return;
    // The colon is part of the prefix, so that a game does not pick up the lines of another whose
    // name merely begins with its own.
    const std::string prefix = std::string(game_name()) + ":";
    const int cpus = machine_cpus();
    // A continuation belongs to the cheat begun by the last head line; after a skipped one it has none, so
    // that the entries of a dropped cheat are not added to the cheat before it.
    bool& may_continue = engine.reading_may_continue;
    char line[2048];
    while (engine.cheat_count() < MAX_CHEATS && osd_file_gets(line, sizeof line, file)) {
        std::string_view text(line);
        if (text.empty() || text[0] == ';' || text.substr(0, prefix.size()) != prefix) continue;
        FieldReader fields{text.substr(prefix.size())};
        std::string_view cpu_text, address_text, data_text, type_text, name_text, comment_text;
        long cpu = 0, address = 0, data = 0, type = 0;
        // The type is parsed last, so it is still 0 when any field is missing or unreadable. Such
        // a line ends the run of continuations.
        if (!fields.next(cpu_text) || !fields.next(address_text) || !fields.next(data_text) ||
            !fields.next(type_text) || !parse_number(cpu_text, 10, cpu) ||
            !parse_number(address_text, 16, address) || !parse_number(data_text, 16, data) ||
            !parse_number(type_text, 10, type)) {
            if (!continuation_type(int(type))) may_continue = false;
            continue;
        }
        const bool continuation = continuation_type(int(type));
        // Types 100 and 101 write to a region found by number instead of through the CPU's memory
        // map, so their head lines may name a CPU beyond the board's count.
        if (cpu < 0 || (cpu >= cpus && type != 100 && type != 101)) {
            if (!continuation) may_continue = false;
            continue;
        }
        CheatEntry entry;
        entry.cpu = int(cpu);
        // The address is cut to the CPU's address bits and the data to its low byte: data of 1FF
        // is stored as FF.
        entry.address = u32(address) & cpunum_address_mask(int(cpu));
        entry.data = u8(data);
        if (continuation) {
            // A continuation without an accepted head line is dropped. It needs no name either, as
            // the name check comes only after this branch.
            if (!may_continue || engine.cheat_table.empty()) continue;
            Cheat& last = engine.cheat_table.back();
            if (int(last.entries.size()) >= MAX_CHEAT_ENTRIES || !last.entries.push_back(entry)) {
                // Once an entry does not fit, the later continuations of this cheat are dropped
                // too, up to the next accepted head line.
                may_continue = false;
                continue;
            }
            // The offset of 500 is taken off before decoding, so 560 becomes type 60. The index of
            // the last cheat lets the type set that cheat's flags.
            cheat_set_type(last.entries.back(), int(type) - 500, engine.cheat_count() - 1, true);
            continue;
        }
        if (!fields.next(name_text)) {
            may_continue = false;
            continue;
        }
        // The comment is optional; a line that ends after the name gives an empty one.
        if (!fields.next(comment_text)) comment_text = {};
        Cheat cheat;
        cheat.name = std::string(strip_line_end(name_text));
        cheat.comment = std::string(strip_line_end(comment_text));
        if (!cheat.entries.push_back(entry)) {
            may_continue = false;
            continue;
        }
        engine.cheat_table.push_back(std::move(cheat));
        const int index = engine.cheat_count() - 1;
        cheat_set_type(engine.cheat_table.back().entries[0], int(type), index, true);
        // A cheat from a file starts turned off, with its key not held.
        engine.cheat_table.back().flags &= u8(~(CHEAT_ACTIVE | CHEAT_KEY_HELD));
        // Set only here, when the cheat is really in the table, so that the continuations that
        // follow have an owner.
        may_continue = true;
    }
    osd_file_close(file);
}

void cheat_line_write(int cheat_index) {
    if (cheat_index < 0 || cheat_index >= engine.cheat_count()) return;
    FakeFileHandle* file = osd_fopen(nullptr, engine.cheat_save_file.c_str(), OSDF_CHEAT, 1);
    if (!file) return;
    const Cheat& cheat = engine.cheat_table[size_t(cheat_index)];
    for (size_t i = 0; i < cheat.entries.size(); ++i) {
        const CheatEntry& e = cheat.entries[i];
        // For selectable types the limit is written, since the reader takes the data field as the
        // limit. Writing the current choice would shrink the range at the next load.
        const int value = selectable_type(e.type) ? e.maximum : e.data;
        // A CPU without address bits (one the board lacks) still gets one digit: an empty field would not
        // read back.
        const int digits = std::max(cheat_address_digits(e.cpu), 1);
        // The first entry is the head line and the others are continuations: a second entry of
        // type 2 is written as 502. With address C012 and data 05 on CPU 0, its line ends in
        // "0:C012:05:502:" and the name.
        const int type = e.type + (i ? 500 : 0);
        char line[4400];
        int length =
            cheat.comment.empty()
                ? std::snprintf(line, sizeof line, "%s:%d:%.*X:%02X:%03d:%s\n", game_name(), e.cpu, digits,
                                e.address, value, type, cheat.name.c_str())
                : std::snprintf(line, sizeof line, "%s:%d:%.*X:%02X:%03d:%s:%s\n", game_name(), e.cpu, digits,
                                e.address, value, type, cheat.name.c_str(), cheat.comment.c_str());
        // snprintf returns the length the whole text would have had, so a cut line must be limited
        // to what the buffer holds, without its terminator.
        osd_file_write(file, line, std::min(length, int(sizeof line) - 1));
    }
    osd_file_close(file);
}

void cheat_database_reload() {
    // Active cheats are turned off first, so that their patches and watchpoints go with them.
    for (int i = 0; i < engine.cheat_count(); ++i) cheat_activate(i, false);
    // The table is rebuilt from the files alone, so edits never written with cheat_line_write are
    // lost, and every cheat comes back turned off. Watches without an owner stay.
    cheat_files_load();
}
