// The watchpoint pages: the list of the twenty watchpoints and the editor of one.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/cpu_interface.h"
#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/osd.h"
#include "ui/cheat/cheat_engine.h"
#include "ui/cheat/cheat_pages.h"
#include "ui/ui_draw.h"
#include "ui/ui_text.h"

namespace cheat_pages {

namespace {

// Runs the list of watchpoint slots and, in its place, the editor of one slot, one frame per call.
// Select in the list stores the chosen slot in the shared menu() state, so the next frame goes to
// the editor through run_sub_page. Both work directly on the engine's watchpoints array, so a
// change holds at once and there is no step that confirms or undoes it. In the editor Left and
// Right step the field of the selected row, while typing reaches the address and the label once
// edit_mode is on.
const char* watch_kind_text(int kind) { return ui_text_get(kind == 1 ? 14 : kind == 2 ? 21 : 12); }

// The row number doubles as the field number, so a new row means renumbering the switch, the tests
// for rows 1 and 5 and the return row 8.
int cheat_page_watch_edit(PixelBitmap* bitmap, int n, int state) {
    Watchpoint& w = e().watchpoints[size_t(n)];
    int selected = state - 1;
    MenuRows rows;
    rows.add(ui_text_get(13), int_text(w.cpu));
    rows.add(ui_text_get(14), hex_address(w.cpu, w.address), menu().edit_mode && selected == 1);
    rows.add(ui_text_get(102), int_text(w.bytes));
    rows.add(ui_text_get(103), ui_text_get(109 + std::min<int>(w.display_type, 2)));
    rows.add(ui_text_get(104), watch_kind_text(w.label_type));
    rows.add(ui_text_get(105), w.label.empty() ? ui_text_get(12) : w.label,
             menu().edit_mode && selected == 5);
    rows.add(ui_text_get(106), int_text(w.x));
    rows.add(ui_text_get(107), int_text(w.y));
    rows.add(ui_text_get(5));
    selected = std::clamp(selected, 0, 8);
    // Leaving a row ends typing, so digits meant for the address cannot run on into the label.
    if (move(selected, 9)) menu().edit_mode = false;
    int d = 0;
    if (key_repeat_accel(IPT_UI_LEFT, 5)) d = -1;
    if (key_repeat_accel(IPT_UI_RIGHT, 5)) d = 1;
    if (d) {
        const u32 mask = cpunum_address_mask(w.cpu);
        switch (selected) {
        case 0:
            w.cpu = s16(next_cpu(w.cpu, d));
            // The new CPU may have a narrower address space: under a mask of 0xFFFF, 0x12345
            // becomes 0x2345.
            w.address &= cpunum_address_mask(w.cpu);
            break;
        case 1: w.address = (w.address + u32(d)) & mask; break;
        // The count runs from 0 to MAX_WATCH_BYTES, hence the + 1. At 0 the list shows the slot as
        // unused and watches_set does not count it.
        case 2: w.bytes = u8(wrap(w.bytes + d, MAX_WATCH_BYTES + 1)); break;
        case 3: w.display_type = u8(wrap(w.display_type + d, 3)); break;
        case 4: w.label_type = u8(wrap(w.label_type + d, 3)); break;
        case 6: w.x = u16(wrap(w.x + d, std::max(Machine->ui_width, 1))); break;
        case 7: w.y = u16(wrap(w.y + d, std::max(Machine->ui_height, 1))); break;
        default: break;
        }
        request_full_redraw();
    }
    // What is typed moves or renames the watchpoint on the screen; its old text goes with a full redraw.
    bool typed = false;
    if (menu().edit_mode && selected == 1) typed = shift_hex_in(w.address, cpunum_address_mask(w.cpu));
    if (menu().edit_mode && selected == 5) typed = take_typed(w.label, WATCH_LABEL_LONGEST, false);
    if (typed) request_full_redraw();
    // Worked out on each frame, since stepping bytes to or from 0 above can change the answer.
    e().watches_set = std::any_of(e().watchpoints.begin(), e().watchpoints.end(),
                                  [](const Watchpoint& x) { return x.bytes != 0; });
    // These keys are ignored during typing, so a letter going into the label cannot also save, add
    // or delete.
    if (!menu().edit_mode) {
        if (ui_control_pressed(IPT_UI_SAVE_CHEAT)) watch_save_line(n);
        if (ui_control_pressed(IPT_UI_ADD_CHEAT)) cheat_add_from_watch(n);
        if (ui_control_pressed(IPT_UI_DELETE_CHEAT)) watch_free(w), request_full_redraw();
    }
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected == 8) return leave(0);
        if (selected == 1 || selected == 5) {
            osd_typed_char(1);
            menu().edit_mode = !menu().edit_mode;
        }
    }
    return back_or_close(selected);
}

} // namespace

int cheat_page_watch_list(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    if (menu().sub_page == SUB_WATCH_EDIT)
        return run_sub_page(
            [&](int sub_state) { return cheat_page_watch_edit(bitmap, menu().sub_index, sub_state); },
            selected);
    MenuRows rows;
    for (int i = 0; i < MAX_WATCHPOINTS; ++i) {
        const Watchpoint& w = e().watchpoints[size_t(i)];
        char text[64];
        std::snprintf(text, sizeof text, "%s %d: %s", ui_text_get(88), i,
                      w.bytes ? hex_address(w.cpu, w.address).c_str() : ui_text_get(89));
        rows.add(text);
    }
    rows.add(ui_text_get(5));
    selected = std::clamp(selected, 0, MAX_WATCHPOINTS);
    move(selected, MAX_WATCHPOINTS + 1);
    // The return row is numbered MAX_WATCHPOINTS, one past the last slot, so each use of selected
    // as a slot stands behind this test.
    const bool on_watch = selected < MAX_WATCHPOINTS;
    if (on_watch && ui_control_pressed(IPT_UI_DELETE_CHEAT)) {
        if (shift())
            for (Watchpoint& w : e().watchpoints) watch_free(w);
        else
            watch_free(e().watchpoints[size_t(selected)]);
        request_full_redraw();
    }
    if (on_watch && ui_control_pressed(IPT_UI_ADD_CHEAT)) cheat_add_from_watch(selected);
    if (on_watch && ui_control_pressed(IPT_UI_SAVE_CHEAT)) watch_save_line(selected);
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (!on_watch) return leave(0);
        // Sub-state 1 opens the editor on its first row.
        menu().sub_page = SUB_WATCH_EDIT, menu().sub_index = selected, menu().sub_state = 1;
        request_full_redraw();
    }
    return back_or_close(selected);
}

} // namespace cheat_pages
