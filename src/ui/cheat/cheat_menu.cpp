// The cheat list of the setup menu and its first page, turning cheats on and off with their select values and
// comments; the list opens the editor, the search, the watchpoint and the option pages.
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
#include "ui/ui_features.h"
#include "ui/ui_text.h"

namespace cheat_pages {

namespace {

// The value page of a select-value cheat.
int cheat_page_select_value(PixelBitmap* bitmap, int index) {
    // The caller has checked index against the table. The page works on the first entry alone, so
    // the cheat must have one.
    Cheat& cheat = e().cheat_table[size_t(index)];
    CheatEntry& entry = cheat.entries[0];
    const bool bcd = cheat.flags & CHEAT_SELECT_BCD;
    // The value kept from an earlier visit, of this cheat or another, is held to this entry's limits, so that
    // a value another cheat allowed is never offered or stored here.
    if (menu().edited_value < 0) menu().edited_value = entry.data;
    menu().edited_value = select_value_wrap(menu().edited_value, entry.minimum, entry.maximum, bcd, 1);
    int direction = 0;
    if (key_repeat_accel(IPT_UI_LEFT)) direction = -1;
    if (key_repeat_accel(IPT_UI_RIGHT)) direction = 1;
    const int digit = code_read_hex_digit();
    if (direction) menu().edited_value += direction;
    // A typed digit sets direction to 1 so that the limits are applied below, just as after a
    // step.
    if (digit >= 0) menu().edited_value = select_value_digit(menu().edited_value, digit, bcd), direction = 1;
    // The step above is plain binary, so a BCD value of 0x09 becomes 0x0A, which is no BCD number.
    // The wrap is told the format and the direction to settle this along with the limits.
    if (direction)
        menu().edited_value =
            select_value_wrap(menu().edited_value, entry.minimum, entry.maximum, bcd, direction);
    int shown = menu().edited_value;
    // The added one is for display and never reaches the entry. A plain 4 is shown as 05 (5), and
    // 0xFF as 00 (0), since the output is masked to a byte.
    if (cheat.flags & CHEAT_SHOW_PLUS_ONE)
        shown = bcd ? select_value_wrap(shown + 1, 0, 0xFF, true, 1) : shown + 1;
    char text[256];
    // BCD digits printed as hexadecimal already read as decimal, so 0x25 is shown as 25. A plain
    // 0x25 is shown as 25 (37).
    if (bcd)
        std::snprintf(text, sizeof text, "\t%s\n\t%.2X\n\t%c %s %c", ui_text_get(129), shown & 0xFF, 0x1A,
                      ui_text_get(10), 0x1B);
    else
        std::snprintf(text, sizeof text, "\t%s\n\t%.2X (%d)\n\t%c %s %c", ui_text_get(129), shown & 0xFF,
                      shown & 0xFF, 0x1A, ui_text_get(10), 0x1B);
    ui_message_window(bitmap, text);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        // The entry takes the value on UI Select and not before, so leaving by another way keeps
        // its old data. The value is stored before the cheat is switched on, and -1 makes the next
        // visit start from the entry's data.
        entry.data = u8(menu().edited_value);
        menu().edited_value = -1;
        cheat_activate(index, true);
        e().cheats_enabled = 1;
        return leave(0);
    }
    return back_or_close(0);
}

int cheat_page_comment(PixelBitmap* bitmap, int index) {
    const Cheat& cheat = e().cheat_table[size_t(index)];
    if (cheat.comment.empty()) return leave(0);
    const std::string text = std::string("\t") + ui_text_get(93) + "\n\t" + cheat.name + "\n\n" +
                             cheat.comment + "\n\n\t\x1A " + ui_text_get(5) + " \x1B";
    ui_message_window(bitmap, text);
    if (ui_control_pressed(IPT_UI_SELECT)) return leave(0);
    return back_or_close(0);
}

// The unnamed parameter is there to fit PageFn, which all the pages in the table share.
int cheat_page_help(PixelBitmap* bitmap, int) {
    const std::string text = std::string(ui_text_get(101)) + "\n\n\t\x1A " + ui_text_get(5) + " \x1B";
    ui_message_window(bitmap, text);
    if (ui_control_pressed(IPT_UI_SELECT)) return leave(0);
    return back_or_close(0);
}

using PageFn = int (*)(PixelBitmap*, int);
// Indexed by the row chosen in cheat_menu, so the order must match the texts added there. Row 5
// has no page: cheat_menu restores the search itself and must never call the null entry.
constexpr PageFn pages[] = {cheat_page_toggle,          cheat_page_edit_list,      cheat_page_search_start,
                            cheat_page_search_continue, cheat_page_search_results, nullptr,
                            cheat_page_watch_list,      cheat_page_help,           cheat_page_options};

} // namespace

int cheat_page_toggle(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    // Checked before a sub page runs, since both sub pages index the table with sub_index and the
    // table may have become shorter.
    if (menu().sub_index >= e().cheat_count()) menu().sub_page = SUB_NONE;
    // The value and comment pages have no rows of their own, so the sub state is ignored, and
    // opening them below sets no sub_state.
    if (menu().sub_page == SUB_VALUE)
        return run_sub_page([&](int) { return cheat_page_select_value(bitmap, menu().sub_index); }, selected);
    if (menu().sub_page == SUB_COMMENT)
        return run_sub_page([&](int) { return cheat_page_comment(bitmap, menu().sub_index); }, selected);
    MenuRows rows;
    for (const Cheat& c : e().cheat_table) {
        // A leading plus marks a cheat that has a comment to show; it counts towards the 79
        // characters.
        std::string name = (c.comment.empty() ? "" : "+") + c.name;
        name.resize(std::min<size_t>(name.size(), 79));
        const char* sub = c.flags & CHEAT_COMMENT    ? ""
                          : c.flags & CHEAT_ONE_SHOT ? ui_text_get(99)
                                                     : ui_text_get(c.flags & CHEAT_ACTIVE ? 7 : 8);
        rows.add(name, sub);
    }
    rows.add(ui_text_get(5));
    const int total = rows.count();
    selected = std::clamp(selected, 0, total - 1);
    const int before = selected;
    move(selected, total);
    // Comment cheats cannot be selected: the selection moves on past them.
    const int dir = selected < before ? -1 : 1;
    // Without a move the direction is down, so if rows 0 and 1 are comments the page opens on row
    // 2. The return row ends the loop, so a table of nothing but comment cheats comes to rest
    // there.
    for (int guard = 0;
         guard < total && selected < total - 1 && (e().cheat_table[size_t(selected)].flags & CHEAT_COMMENT);
         ++guard)
        selected = wrap(selected + dir, total);
    rows.draw(bitmap, selected);
    const bool on_cheat = selected < total - 1;
    if (on_cheat) {
        Cheat& c = e().cheat_table[size_t(selected)];
        const bool select_cheat = c.flags & (CHEAT_SELECT | CHEAT_SELECT_BCD);
        // Left and right do the same thing here: either one toggles the cheat. One-shot cheats
        // have no lasting on state to toggle and are set off with UI Select.
        if ((ui_control_pressed(IPT_UI_LEFT) || ui_control_pressed(IPT_UI_RIGHT)) &&
            !(c.flags & (CHEAT_COMMENT | CHEAT_ONE_SHOT))) {
            // A select cheat that is off needs a value first, so its page opens instead. One that
            // is on is simply switched off.
            if (select_cheat && !(c.flags & CHEAT_ACTIVE)) {
                menu().sub_page = SUB_VALUE, menu().sub_index = selected;
            } else {
                cheat_activate(selected, !(c.flags & CHEAT_ACTIVE));
                // Switching a cheat by hand also turns the engine's overall switch on, even when
                // the cheat itself was just turned off.
                e().cheats_enabled = 1;
            }
        }
        if (ui_control_pressed(IPT_UI_SAVE_CHEAT)) cheat_line_write(selected);
        if (ui_control_pressed(IPT_UI_WATCH_VALUE)) cheat_add_watches(selected);
    }
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (!on_cheat) return leave(0);
        Cheat& c = e().cheat_table[size_t(selected)];
        // Shift asks for the comment. On a cheat without one the press counts as a plain UI
        // Select.
        if (shift() && !c.comment.empty()) {
            menu().sub_page = SUB_COMMENT, menu().sub_index = selected;
        } else if (c.flags & (CHEAT_SELECT | CHEAT_SELECT_BCD)) {
            // Unlike left and right, this opens the value page for an active cheat too, so its
            // value can be changed without switching it off first.
            menu().sub_page = SUB_VALUE, menu().sub_index = selected;
        } else {
            // UI Select switches on and does not toggle; pressing it on an active cheat asks for
            // on again.
            cheat_activate(selected, true);
            e().cheats_enabled = 1;
        }
    }
    return back_or_close(selected);
}

} // namespace cheat_pages

using namespace cheat_pages;

// A fresh state also drops an edit in progress and a select value kept from an earlier visit.
void cheat_menu_reset() { menu() = CheatMenuState{}; }

// Runs either the list or the page opened from it. The page keeps its own row in page_state, and
// state is handed back untouched meanwhile, so closing a page returns to the row that opened it.
int cheat_menu(PixelBitmap* bitmap, int state) {
    e().cheat_menu_shown = 1;
    if (menu().page >= 0) {
        const int r = pages[menu().page](bitmap, menu().page_state);
        // A positive result is the page's next state; zero and negative results both close it. The
        // sub page is cleared too, as the pages share that field and the next one opened would
        // take it for its own.
        if (r > 0) {
            menu().page_state = r;
        } else {
            menu().page = -1;
            menu().sub_page = SUB_NONE;
        }
        return state;
    }
    int selected = std::clamp(state - 1, 0, 9);
    MenuRows rows;
    // Texts 78 to 86 fill rows 0 to 8, one for each slot of pages, and the return row is row 9.
    // The literals 9 and 10 below depend on this count.
    for (int t = 78; t <= 86; ++t) rows.add(ui_text_get(t));
    rows.add(ui_text_get(4));
    if (ui_control_pressed_repeat(IPT_UI_DOWN, 8)) selected = wrap(selected + 1, 10);
    if (ui_control_pressed_repeat(IPT_UI_UP, 8)) selected = wrap(selected - 1, 10);
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected == 9) return leave(0);
        if (selected == 5) {
            // Restoring acts at once and the list stays open.
            cheat_search_restore();
        } else {
            menu().page = selected;
            menu().page_state = 1;
            menu().sub_page = SUB_NONE;
            request_full_redraw();
        }
    }
    if (ui_control_pressed(IPT_UI_CANCEL)) return leave(0);
    if (ui_control_pressed(IPT_UI_CONFIGURE)) return leave(-1);
    return selected + 1;
}
