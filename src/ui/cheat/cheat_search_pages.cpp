// The memory search pages: starting a search, narrowing it, its results, and the search options with their
// memory areas.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/common.h"
#include "core/cpu_interface.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/memory/memory_map.h"
#include "core/osd.h"
#include "ui/cheat/cheat_engine.h"
#include "ui/cheat/cheat_pages.h"
#include "ui/ui_draw.h"
#include "ui/ui_text.h"

namespace cheat_pages {

namespace {

// The search value row: Left and Right step it, a typed hexadecimal digit shifts in from the right.
void edit_search_value(int direction) {
    // Wraps within a byte, so 0 stepped down becomes 0xFF. A digit typed in the same frame is
    // applied after the step: 0x12 and then 3 gives 0x23. Callers pass direction 0 too, so that
    // typing works without an arrow key.
    u32 value = u32(e().search_value + direction) & 0xFF;
    shift_hex_in(value, 0xFF);
    e().search_value = int(value);
}

// clang-format off
constexpr const char* energy_names[] = {"E", "L", "G", "LE", "GE", "NE", "FE"};
// Indexed by the status and slow modes: 0 keeps what stayed equal, 1 what differs, as
// cheat_search_step tests them.
constexpr const char* mode_names[] = {"E", "NE"};
// clang-format on

const char* area_kind(const MemoryWriteEntry& w, char* out, size_t size) {
    // A function handler is treated as id 32, which yields CUSTOM as long as 32 matches none of
    // the HANDLER_ constants tested below.
    const u32 id = w.handler.is_function() ? 32 : w.handler.id;
    if (id >= HANDLER_BANK1 && id <= HANDLER_BANK24)
        std::snprintf(out, size, "BANK%u", id);
    else
        std::snprintf(out, size, "%s",
                      id == HANDLER_RAM      ? "RAM"
                      : id == HANDLER_ROM    ? "ROM"
                      : id == HANDLER_RAMROM ? "RAMROM"
                      : id == HANDLER_NOP    ? "NOP"
                                             : "CUSTOM");
    return out;
}

// Lists the ranges of the CPU chosen for the next search and switches them on or off. The flags
// are read when cheat_search_init builds the areas, so a search already running keeps the ones it
// has.
int cheat_page_search_areas(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    const int cpu = e().search_cpu;
    std::vector<const MemoryWriteEntry*> ranges;
    const MachineSpec* spec = Machine->machine_spec;
    for (const MemoryWriteEntry* w = spec ? spec->cpu[size_t(cpu)].memory_write : nullptr; w && !w->is_end();
         ++w)
        if (!w->is_marker()) ranges.push_back(w);
    // Grows the flags but does not shrink them. Existing choices are kept, and ranges without a
    // flag yet start switched on.
    e().search_area_enabled.resize(std::max(ranges.size(), e().search_area_enabled.size()), 1);
    MenuRows rows;
    const int digits = cheat_address_digits(cpu);
    for (size_t i = 0; i < ranges.size(); ++i) {
        char kind[16], text[64];
        // The kind is cut to six characters, just enough for the longest names, such as BANK24,
        // RAMROM and CUSTOM.
        std::snprintf(text, sizeof text, "%.*X-%.*X %.6s", digits, ranges[i]->start, digits, ranges[i]->end,
                      area_kind(*ranges[i], kind, sizeof kind));
        rows.add(text, ui_text_get(e().search_area_enabled[i] ? 7 : 8));
    }
    rows.add(ui_text_get(5));
    const int total = rows.count();
    selected = std::clamp(selected, 0, total - 1);
    move(selected, total);
    // Left and Right both flip the flag. The row texts were made earlier in this call, so the
    // change shows on the next frame.
    if (selected < int(ranges.size()) &&
        (ui_control_pressed(IPT_UI_LEFT) || ui_control_pressed(IPT_UI_RIGHT)))
        e().search_area_enabled[size_t(selected)] ^= 1;
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT) && selected == total - 1) return leave(0);
    return back_or_close(selected);
}

} // namespace

// Chooses the CPU and the search value, then starts a new search. The row numbers tested below are
// fixed by the order in which the rows are added: 0 is the CPU, 1 the value, 2 to 5 the other
// kinds of search and 6 the way back.
int cheat_page_search_start(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    MenuRows rows;
    rows.add(ui_text_get(13), int_text(e().search_cpu));
    rows.add(ui_text_get(112), value_text(e().search_value));
    for (int t = 113; t <= 116; ++t) rows.add(ui_text_get(t));
    rows.add(ui_text_get(5));
    selected = std::clamp(selected, 0, 6);
    move(selected, 7);
    int direction = 0;
    if (key_repeat_accel(IPT_UI_LEFT, 5)) direction = -1;
    if (key_repeat_accel(IPT_UI_RIGHT, 5)) direction = 1;
    if (direction && selected == 0) {
        const int cpu = next_cpu(e().search_cpu, direction);
        // The area flags belong to one CPU's map, so they are reset when the CPU really changes.
        // If next_cpu comes back to the same CPU, the choices made on the areas page survive.
        if (cpu != e().search_cpu) cheat_search_area_defaults(cpu);
        e().search_cpu = cpu;
    }
    // Called on each frame the row is selected, even without a direction, to pick up typed digits.
    if (selected == 1) edit_search_value(direction);
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected == 6) return leave(0);
        // Just the value row filters at once. Rows 2 to 5 start with every address a candidate,
        // since their comparisons need a second reading. Shift asks for an exact match of the
        // value, without the one below it.
        if (selected >= 1) cheat_search_begin(selected == 1, shift());
    }
    return back_or_close(selected);
}

// Narrows the running search by one step for each Select. The CPU shown is the one the areas were
// built for, and it cannot be changed here.
int cheat_page_search_continue(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    MenuRows rows;
    rows.add(ui_text_get(13), int_text(e().search_areas_cpu));
    rows.add(ui_text_get(112), value_text(e().search_value));
    rows.add(ui_text_get(113), int_text(e().search_delta, "%+d"));
    // The index is wrapped so that a stored operator outside 0 to 6 still finds a name.
    rows.add(ui_text_get(114), energy_names[wrap(e().search_energy_op, 7)]);
    rows.add(ui_text_get(115), mode_names[e().search_status_mode & 1]);
    rows.add(ui_text_get(116), mode_names[e().search_slow_mode & 1]);
    rows.add(ui_text_get(5));
    selected = std::clamp(selected, 0, 6);
    move(selected, 7);
    int direction = 0;
    if (key_repeat_accel(IPT_UI_LEFT)) direction = -1;
    if (key_repeat_accel(IPT_UI_RIGHT)) direction = 1;
    if (selected == 1) edit_search_value(direction);
    if (direction) {
        if (selected == 2) e().search_delta += direction;
        // Goes round the seven operators: Right from FE (6) returns to E (0), Left from E goes to
        // FE.
        if (selected == 3) e().search_energy_op = wrap(e().search_energy_op + direction, 7);
        // These two modes are set rather than flipped: Right selects NE and Left selects E,
        // however often they are pressed.
        if (selected == 4) e().search_status_mode = direction > 0;
        if (selected == 5) e().search_slow_mode = direction > 0;
    }
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected == 6) return leave(0);
        // Rows 1 to 5 become SearchKind values 0 to 4, so the enum and the rows must keep the same
        // order: lives, timers, energy, status, slow.
        if (selected >= 1) cheat_search_step(SearchKind(selected - 1), shift());
    }
    return back_or_close(selected);
}

// Rebuilds its list from the candidates on each frame, so searches, restores and deletions appear
// without further bookkeeping.
int cheat_page_search_results(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    struct Result {
        u32 address;
        u8 start, last;
        // Area and offset lead back to the candidate itself, so that deleting a row can clear it.
        // They are used just within this call, while the areas stay in place.
        SearchArea* area;
        size_t offset;
    };
    std::vector<Result> results;
    // The limit of 500 counts across all areas together; once it is reached, later areas add no
    // rows.
    for (SearchArea& a : e().search_areas)
        for (size_t i = 0; i < a.candidates.size() && results.size() < 500; ++i)
            if (a.candidates[i])
                results.push_back({a.first + u32(i), a.start_values[i], a.last_values[i], &a, i});
    MenuRows rows;
    char text[64];
    for (const Result& r : results) {
        std::snprintf(text, sizeof text, "%s = %.2X %.2X",
                      hex_address(e().search_areas_cpu, r.address).c_str(), r.start, r.last);
        rows.add(text);
    }
    rows.add(ui_text_get(5));
    const int total = rows.count();
    selected = std::clamp(selected, 0, total - 1);
    // Without wrapping, so a held key stops at either end of a long list.
    move(selected, total, true, false);
    const bool on_result = selected < int(results.size());
    auto watch = [&](const Result& r) {
        const int n = watch_find_free();
        // With no free watchpoint the result is skipped; when all rows are added with Shift, those
        // after the last free slot get none.
        if (n < 0) return;
        Watchpoint& w = e().watchpoints[size_t(n)];
        w.cheat = -1, w.address = r.address, w.cpu = s16(e().search_areas_cpu), w.bytes = 1;
        w.display_type = 0, w.label_type = 0;
        e().watches_set = 1;
    };
    if (on_result && ui_control_pressed(IPT_UI_WATCH_VALUE)) {
        if (shift())
            for (const Result& r : results) watch(r);
        else
            watch(results[size_t(selected)]);
    }
    // The selected row can serve as the candidate number because the rows are gathered in the same
    // order that cheat_add_result counts in.
    if (on_result && ui_control_pressed(IPT_UI_ADD_CHEAT)) {
        // Shifted, the cheats are made from every candidate, not only from the rows listed.
        if (shift())
            cheat_add_all_results();
        else
            cheat_add_result(selected);
    }
    // Comes after the adding above, since clearing a candidate renumbers the ones behind it. The
    // row is still drawn in this frame; in the next one the following result moves up under the
    // selection.
    if (on_result && key_repeat_accel(IPT_UI_DELETE_CHEAT, 6))
        results[size_t(selected)].area->candidates[results[size_t(selected)].offset] = 0;
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT) && !on_result) return leave(0);
    return back_or_close(selected);
}

int cheat_page_options(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    // While the areas page is open it replaces this one entirely, and the selection here is handed
    // back unchanged.
    if (menu().sub_page == SUB_AREAS)
        return run_sub_page([&](int sub_state) { return cheat_page_search_areas(bitmap, sub_state); },
                            selected);
    MenuRows rows;
    rows.add(ui_text_get(123));
    rows.add(ui_text_get(117), ui_text_get(118 + std::clamp(e().search_speed, 0, 4)));
    rows.add(ui_text_get(87));
    rows.add(ui_text_get(5));
    selected = std::clamp(selected, 0, 3);
    move(selected, 4);
    int d = 0;
    if (ui_control_pressed(IPT_UI_LEFT)) d = -1;
    if (ui_control_pressed(IPT_UI_RIGHT)) d = 1;
    if (d && selected == 1) {
        e().search_speed = wrap(e().search_speed + d, 5);
        // A new speed brings its own default areas, which overwrites choices made by hand on the
        // areas page.
        cheat_search_area_defaults(e().search_cpu);
    }
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected == 3) return leave(0);
        // The areas page opens on the next frame, through the test at the top, with its first row
        // selected.
        if (selected == 0) menu().sub_page = SUB_AREAS, menu().sub_state = 1;
        if (selected == 2) cheat_database_reload();
    }
    return back_or_close(selected);
}

} // namespace cheat_pages
