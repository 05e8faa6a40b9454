// The memory search: the areas of one CPU's write map, the comparisons that narrow the candidates from step
// to step, and the cheats and watchpoints made from what remains.
#include <algorithm>
#include <cstdio>

#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/memory/memory_map.h"
#include "core/osd.h"
#include "ui/cheat/cheat_engine.h"
#include "ui/ui_draw.h"
#include "ui/ui_text.h"

namespace {
CheatEngine& e() { return cheat_engine(); }

// Null when there is no machine spec or the CPU index lies outside 0 to MAX_CPU - 1, which
// map_ranges then treats as an empty map.
const MemoryWriteEntry* write_map(int cpu) {
    const MachineSpec* spec = Machine->machine_spec;
    return spec && cpu >= 0 && cpu < MAX_CPU ? spec->cpu[size_t(cpu)].memory_write : nullptr;
}

// The write map's ranges, markers left out.
std::vector<const MemoryWriteEntry*> map_ranges(int cpu) {
    // The order of this list matters: search_area_enabled is indexed by it, and the memory areas
    // page builds its rows by the same walk. Leaving out another kind of entry here alone would
    // pair flags with the wrong ranges.
    std::vector<const MemoryWriteEntry*> ranges;
    for (const MemoryWriteEntry* m = write_map(cpu); m && !m->is_end(); ++m)
        if (!m->is_marker()) ranges.push_back(m);
    return ranges;
}

// On the Neo-Geo the work RAM is bank 1 of the main CPU; clones reach the BIOS record through their parents.
bool runs_on_neogeo_bios() {
    // The walk starts at the parent, so the BIOS record itself does not count as running on the
    // BIOS.
    for (const GameEntry* g = Machine->game_entry ? Machine->game_entry->parent : nullptr; g; g = g->parent)
        if ((g->flags & GAMEFLAG_NOT_PLAYABLE) && g->short_name &&
            std::string_view(g->short_name) == "neogeo")
            return true;
    return false;
}

// Decides which ranges start out switched on for the current search speed, from the narrowest
// choice to the widest. The medium case takes the whole span of ids from HANDLER_BANK1 to
// HANDLER_RAM, so it depends on how those constants are ordered. The slow case takes a function
// handler only if it has a base_out pointer, while the default case takes function handlers
// regardless.
bool searched_by_default(const MemoryWriteEntry& m, int cpu) {
    const bool function = m.handler.is_function();
    const u32 id = m.handler.id;
    switch (e().search_speed) {
    case SEARCH_FAST:
        return !function && (id == HANDLER_RAM || (id == HANDLER_BANK1 && cpu == 0 && runs_on_neogeo_bios()));
    case SEARCH_MEDIUM: return !function && id >= HANDLER_BANK1 && id <= HANDLER_RAM;
    case SEARCH_SLOW:
        if (function) return m.base_out != nullptr;
        return id != HANDLER_ROM && id != HANDLER_NOP;
    default: return function || (id != HANDLER_ROM && id != HANDLER_NOP);
    }
}

// The table's size sets how many bytes are read, one through the CPU's read path for each offset:
// with first 0xE000, offset 0x10 is filled from 0xE010.
void read_memory(int cpu, SearchArea& area, HeapArray<u8>& into) {
    for (size_t i = 0; i < into.size(); ++i) into[i] = u8(cpunum_read_byte(cpu, area.first + u32(i)));
}

// Visits the non-zero candidates in area order, then by rising offset. That order is what gives a
// result its number in cheat_add_result and on the results page. The callback may clear the
// candidate it is given, but must not add or remove search areas, since the loop holds references
// into them.
template <typename Fn>
void each_candidate(Fn&& fn) {
    for (SearchArea& area : e().search_areas)
        for (size_t i = 0; i < area.candidates.size(); ++i)
            if (area.candidates[i]) fn(area, i);
}

// Unless exact, a byte one below the search value passes too, for a counter kept one lower than it
// is shown. The subtraction wraps in a byte: value 3 accepts 3 and 2, value 0 accepts 0 and 0xFF.
bool lives_match(int v, bool exact) {
    const int value = e().search_value;
    return v == value || (!exact && v == ((value - 1) & 0xFF));
}

// Compares the new byte v with the last one, l. The case numbers must stay in step with
// energy_names on the search page, where 0 is E and 6, the default here, is FE. FE accepts an
// equal byte or one lower, without wrapping: l of 0x20 passes 0x20 and 0x1F, l of 0 passes just 0.
bool energy_match(int v, int l) {
    switch (e().search_energy_op) {
    case 0: return v == l;
    case 1: return v < l;
    case 2: return v > l;
    case 3: return v <= l;
    case 4: return v >= l;
    case 5: return v != l;
    default: return v == l || v == l - 1;
    }
}

// Values and candidates are saved together because a restore has to put both back: the next
// comparison measures against last_values.
void backup_search() {
    for (SearchArea& a : e().search_areas) {
        a.last_backup.copy_from(a.last_values);
        a.candidates_backup.copy_from(a.candidates);
    }
}

void name_of_watch(const Watchpoint& w, char* out, size_t size) {
    std::snprintf(out, size, "%s - %.*X (%d)", ui_text_get(108), cheat_address_digits(w.cpu), w.address,
                  w.cpu);
}
} // namespace

// Resets the flags to one per range of this CPU's map, and at least one for an empty map. Callers
// run it when the CPU or the speed changes, because old flags would be applied by index to other
// ranges. With all memory searched the flags stay at 1, as cheat_search_init does not consult them
// then.
void cheat_search_area_defaults(int cpu) {
    const auto ranges = map_ranges(cpu);
    e().search_area_enabled.assign(std::max<size_t>(ranges.size(), 1), 1);
    if (e().search_speed == SEARCH_ALL_MEMORY) return;
    for (size_t i = 0; i < ranges.size(); ++i)
        e().search_area_enabled[i] = searched_by_default(*ranges[i], cpu);
}

// Rebuilds the areas from nothing, dropping the previous search. The CPU is stored apart from
// search_cpu, so later steps keep reading the CPU the areas belong to even if another is chosen
// for the next search.
void cheat_search_init(int cpu) {
    e().search_areas.clear();
    e().search_alloc_failed = 0;
    e().search_areas_cpu = cpu;
    std::vector<std::pair<u32, u32>> spans;
    if (e().search_speed == SEARCH_ALL_MEMORY) {
        // Computed in 64 bits so that a 32-bit address space works: 1 << 32 less one is
        // 0xFFFFFFFF. Sixteen address bits give 0 to 0xFFFF.
        const u64 size = u64(1) << std::clamp(cpunum_address_bits(cpu), 0, 32);
        spans.emplace_back(0, u32(size - 1));
    } else {
        const auto ranges = map_ranges(cpu);
        for (size_t i = 0; i < ranges.size() && spans.size() < MAX_SEARCH_AREAS; ++i)
            if (i < e().search_area_enabled.size() && e().search_area_enabled[i])
                spans.emplace_back(ranges[i]->start, ranges[i]->end);
    }
    // A failure throws away the areas already built, so a search covers either all its spans or
    // none.
    const auto fail = [] {
        e().search_areas.clear();
        e().search_alloc_failed = 1;
    };
    for (auto [first, last] : spans) {
        // Both ends are inclusive and the sum is 64-bit: 0xC000 to 0xC7FF is 0x800 bytes, and 0 to
        // 0xFFFFFFFF does not overflow to 0.
        const u64 length = u64(last) - first + 1;
        // An area this large is refused as an allocation that failed.
        if (last < first || length > MAX_SEARCH_AREA_BYTES) return fail();
        SearchArea area;
        area.first = first;
        area.last = last;
        area.region = 0x81 + cpu;
        for (auto* table : {&area.start_values, &area.last_values, &area.candidates, &area.last_backup,
                            &area.candidates_backup})
            if (!table->assign(size_t(length), 0)) return fail();
        e().search_areas.push_back(std::move(area));
    }
}

int cheat_search_candidates() {
    int count = 0;
    each_candidate([&](SearchArea&, size_t) { ++count; });
    return count;
}

void cheat_search_report() {
    const int count = cheat_search_candidates();
    // A single survivor is turned into a cheat at once. It takes its value from last_values, so
    // those must be up to date before the report is made.
    if (count == 1) {
        cheat_add_result(0);
        ui_show_message_secs(1, "%s", ui_text_get(131));
    } else {
        ui_show_message_secs(1, "%s: %d", ui_text_get(124), count);
    }
}

// Takes the first snapshot as both start and last values, then optionally narrows it by the lives
// test. If the areas could not be built, the loops have nothing to visit and the result is 0.
int cheat_search_begin(bool filter_lives, bool keep_exact) {
    cheat_search_init(e().search_cpu);
    const int cpu = e().search_areas_cpu;
    for (SearchArea& a : e().search_areas) {
        read_memory(cpu, a, a.start_values);
        a.last_values.copy_from(a.start_values);
        // A candidate is a mask of bits, not just a flag. It starts with all eight set because the
        // status search removes them one by one; zero means dropped.
        std::fill(a.candidates.begin(), a.candidates.end(), u8(0xFF));
    }
    if (filter_lives) {
        each_candidate([&](SearchArea& a, size_t i) {
            if (!lives_match(a.last_values[i], keep_exact)) a.candidates[i] = 0;
        });
        cheat_search_report();
    } else {
        ui_show_message_secs(1, "%s", ui_text_get(130));
    }
    backup_search();
    // In this state cheat_search_restore shows a message and changes nothing; a step has to run
    // first.
    e().search_state = SEARCH_STARTED;
    return cheat_search_candidates();
}

int cheat_search_step(SearchKind kind, bool keep_exact) {
    // Must come before the comparisons, which clear candidates, and before last_values is
    // refreshed.
    backup_search();
    const int cpu = e().search_areas_cpu;
    each_candidate([&](SearchArea& a, size_t i) {
        const int v = cpunum_read_byte(cpu, a.first + u32(i));
        const int l = a.last_values[i];
        const int s = a.start_values[i];
        bool keep = true;
        switch (kind) {
        case SearchKind::lives: keep = lives_match(v, keep_exact); break;
        // The difference must be exact: with a last value of 5 and a delta of -1, just 4 is kept.
        case SearchKind::timers: keep = v == l + e().search_delta; break;
        case SearchKind::energy: keep = energy_match(v, l); break;
        case SearchKind::status:
            // Bits that changed, or those that did not, survive from step to step. From 0x0F to
            // 0x1F the difference is 0x10: a mask of 0xFF becomes 0x10 when looking for changes
            // and 0xEF otherwise. The address stays while at least one bit is left.
            a.candidates[i] &= u8(e().search_status_mode ? (l ^ v) : ~(l ^ v));
            keep = a.candidates[i] != 0;
            break;
        // Compares with the value from the start of the search, not with the previous step.
        case SearchKind::slow: keep = e().search_slow_mode ? v != s : v == s; break;
        }
        if (!keep) a.candidates[i] = 0;
    });
    // Refreshed after the comparisons, which still need the old values, and for dropped addresses
    // as well.
    for (SearchArea& a : e().search_areas) read_memory(cpu, a, a.last_values);
    e().search_state = SEARCH_RESTORABLE;
    cheat_search_report();
    return cheat_search_candidates();
}

void cheat_search_restore() {
    // The message is picked by the state before the restore changes it. Just one step can be
    // undone: afterwards the state is no longer SEARCH_RESTORABLE until another step runs.
    ui_show_message_secs(1, "%s", ui_text_get(125 + std::clamp(e().search_state, 0, 3)));
    if (e().search_state != SEARCH_RESTORABLE) return;
    for (SearchArea& a : e().search_areas) {
        a.last_values.copy_from(a.last_backup);
        a.candidates.copy_from(a.candidates_backup);
    }
    e().search_state = SEARCH_RESTORED;
}

namespace {

// A new cheat at the end of the table, of one entry that writes data at the address.
void add_one_entry_cheat(const char* name, int cpu, u32 address, u8 data) {
    Cheat cheat;
    cheat.name = name;
    CheatEntry entry;
    entry.cpu = cpu;
    entry.address = address;
    entry.data = data;
    // If the entry cannot be stored, no cheat is added to the table.
    if (!cheat.entries.push_back(entry)) return;
    e().cheat_table.push_back(std::move(cheat));
    // Done after the move, because it works on the entry in its final place and on the index of
    // the new last cheat.
    cheat_set_type(e().cheat_table.back().entries[0], 0, e().cheat_count() - 1, true);
}

} // namespace

void cheat_add_from_result(u32 address, u8 value, int cpu) {
    if (e().cheat_count() >= MAX_CHEATS) return;
    char name[64];
    std::snprintf(name, sizeof name, "%.*X (%d) = %.2X", cheat_address_digits(cpu), address, cpu, value);
    add_one_entry_cheat(name, cpu, address, value);
}

void cheat_add_result(int n) {
    int seen = 0;
    bool added = false;
    each_candidate([&](SearchArea& a, size_t i) {
        // Counts candidates up to the nth, from 0: for n = 2 the first two are passed over and the
        // third is added. An n beyond the last candidate adds nothing.
        if (added || seen++ != n) return;
        cheat_add_from_result(a.first + u32(i), a.last_values[i], e().search_areas_cpu);
        added = true;
    });
}

void cheat_add_all_results() {
    each_candidate([&](SearchArea& a, size_t i) {
        cheat_add_from_result(a.first + u32(i), a.last_values[i], e().search_areas_cpu);
    });
}

void cheat_add_from_watch(int n) {
    if (n < 0 || n >= MAX_WATCHPOINTS || e().cheat_count() >= MAX_CHEATS) return;
    const Watchpoint& w = e().watchpoints[size_t(n)];
    char name[128];
    name_of_watch(w, name, sizeof name);
    // Uses the byte in memory now, unlike the search results, which use the value recorded by the
    // last step.
    add_one_entry_cheat(name, w.cpu, w.address, u8(cpunum_read_byte(w.cpu, w.address)));
}

void watch_save_line(int n) {
    if (n < 0 || n >= MAX_WATCHPOINTS) return;
    const Watchpoint& w = e().watchpoints[size_t(n)];
    FakeFileHandle* file = osd_fopen(nullptr, e().cheat_save_file.c_str(), OSDF_CHEAT, 1);
    if (!file) return;
    char name[128];
    name_of_watch(w, name, sizeof name);
    const char* game =
        Machine->game_entry && Machine->game_entry->short_name ? Machine->game_entry->short_name : "";
    char line[512];
    const int length = std::snprintf(line, sizeof line, "%s:%d:%.*X:%02X:%03d:%s\n", game, w.cpu,
                                     cheat_address_digits(w.cpu), w.address, 0, 998, name);
    // snprintf returns the length the full text would have had, so a cut line is limited to the
    // 511 characters really in the buffer.
    osd_file_write(file, line, std::min(length, int(sizeof line) - 1));
    osd_file_close(file);
}

int select_value_digit(int value, int digit, bool bcd) {
    if (bcd) return digit > 9 ? value : (value * 16 + digit) & 0xFF;
    // Shifts the digit in from the right and drops the oldest: 0x12 with digit 3 becomes 0x23. In
    // BCD a digit above 9 leaves the value as it was.
    return (value * 16 + digit) & 0xFF;
}

int select_value_wrap(int value, int minimum, int maximum, bool bcd, int direction) {
    const auto wrap = [&](int v) { return v < minimum ? maximum : v > maximum ? minimum : v; };
    value = wrap(value);
    if (!bcd) return value;
    // Steps on past values with a nibble above 9: 0x0A becomes 0x10 going up and 0x09 going down.
    // The step limit ends the loop when the range holds no valid BCD value.
    for (int steps = 0; steps < 1000 && ((value & 0x0F) > 9 || (value >> 4) > 9); ++steps)
        value = wrap(value + (direction < 0 ? -1 : 1));
    return value;
}
