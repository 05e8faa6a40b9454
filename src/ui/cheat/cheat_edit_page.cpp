// The cheat editor: the list of cheats to add, delete and save, and the page of one cheat with its name,
// comment, key and entries.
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

// clang-format off
constexpr const char* cheat_key_names[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "[0]", "[1]", "[2]", "[3]",
    "[4]", "[5]", "[6]", "[7]", "[8]", "[9]", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
    "F11", "F12", "ESC", "~", "-", "=", "BACKSPACE", "TAB", "[", "]", "ENTER", ":", "'", "\\", "\\", ",", ".",
    "/", "SPACE", "INS", "DEL", "HOME", "END", "PGUP", "PGDN", "LEFT", "RIGHT", "UP", "DOWN", "[/]", "[*]",
    "[-]", "[+]", "[DEL]", "[ENT]", "PTSCR", "PAUSE", "LSHIFT", "RSHIFT", "LCONTROL", "RCONTROL", "LALT",
    "RALT", "SCRLLK", "NUMLK", "CAPSLK", "LWIN", "RWIN", "MENU",
};
constexpr const char* cheat_name_suggestions[] = {
    "Infinite Lives", "Infinite Lives PL1", "Infinite Lives PL2", "Infinite Time", "Infinite Time PL1",
    "Infinite Time PL2", "Invincibility", "Invincibility PL1", "Invincibility PL2", "Infinite Energy",
    "Infinite Energy PL1", "Infinite Energy PL2", "Select next level", "Select current level", "Infinite Ammo",
    "Infinite Ammo PL1", "Infinite Ammo PL2", "Infinite Bombs", "Infinite Bombs PL1", "Infinite Bombs PL2",
    "Infinite Smart Bombs", "Infinite Smart Bombs PL1", "Infinite Smart Bombs PL2", "Select Score PL1",
    "Select Score PL2", "Drain all Energy Now! PL1", "Drain all Energy Now! PL2", "Watch me for good answer",
    "Infinite", "Always have", "Get", "Lose", "Finish this", "---> <ENTER> To Edit <---", "",
};
// clang-format on
constexpr int KEY_NAME_COUNT = int(std::size(cheat_key_names));
// The closing empty string is left out, so the 35 entries give a count of 34 and the name row
// steps through indices 0 to 33 without offering an empty name.
constexpr int SUGGESTION_COUNT = int(std::size(cheat_name_suggestions)) - 1;

// Runs one frame of the editor and returns the selected row plus one, which keeps a running page
// above zero. Rows 0 to 2 are name, comment and key, then come four rows for each entry (CPU,
// address, value, type) and last the return row. The arithmetic below relies on this layout.
int cheat_page_edit(PixelBitmap* bitmap, int index, int state) {
    Cheat& cheat = e().cheat_table[size_t(index)];
    int selected = state - 1;
    MenuRows rows;
    auto clip = [](const std::string& text) {
        // The cut is for display alone: the cheat keeps its whole text, and typing works on that,
        // not on the 29 characters shown.
        return text.empty() ? std::string(ui_text_get(12)) : text.substr(0, 29);
    };
    const bool lit = menu().edit_mode;
    rows.add(ui_text_get(94), clip(cheat.name), lit && selected == 0);
    rows.add(ui_text_get(95), clip(cheat.comment), lit && selected == 1);
    const int key = cheat.activation_key;
    // The key code doubles as the index into cheat_key_names, so the order of that table must
    // follow the key codes. No key (-1) and codes past the table get the placeholder text.
    rows.add(ui_text_get(96), key >= 0 && key < KEY_NAME_COUNT ? cheat_key_names[key] : ui_text_get(12),
             lit && selected == 2);
    for (const CheatEntry& entry : cheat.entries) {
        const int row = rows.count();
        rows.add(ui_text_get(13), int_text(entry.cpu));
        rows.add(ui_text_get(14), hex_address(entry.cpu, entry.address), lit && selected == row + 1);
        const bool select = entry.flags & ENTRY_SELECT;
        // An entry with ENTRY_SELECT shows its maximum where others show their data. Stepping and
        // typing further down make the same choice, so the byte changed is the byte shown.
        rows.add(ui_text_get(select ? 98 : 15), value_text(select ? entry.maximum : entry.data),
                 lit && selected == row + 2);
        rows.add(ui_text_get(97), int_text(entry.type));
    }
    rows.add(ui_text_get(5));
    const int total = rows.count();
    // The row comes from the last frame, and entries may have been deleted since, so it is held to
    // the present rows before it is used as an index.
    selected = std::clamp(selected, 0, total - 1);
    if (move(selected, total)) menu().edit_mode = false;
    // With two entries there are 12 rows. Row 8 gives entry_row 5, hence entry 1 and field 1, its
    // address. Row 11 is the return row, for which entry stays null although its field works out
    // as 0; this is why the branches below test entry as well as field.
    const int entry_row = selected - 3;
    CheatEntry* entry =
        entry_row >= 0 && selected < total - 1 ? &cheat.entries[size_t(entry_row / 4)] : nullptr;
    const int field = entry_row >= 0 ? entry_row % 4 : -1;
    int direction = 0;
    if (key_repeat_accel(IPT_UI_LEFT, 5)) direction = -1;
    if (key_repeat_accel(IPT_UI_RIGHT, 5)) direction = 1;
    if (direction) {
        // Entries change only while their cheat is off, so a patch cannot be left behind at an old address.
        if (entry) cheat_activate(index, false);
        // Stepping ends an edit in progress, so the same frame goes on to the add, delete, watch
        // and save controls instead of the typing branches.
        menu().edit_mode = false;
        if (selected == 0) {
            // The position in the suggestions is held in the menu state, not in the cheat, so
            // stepping goes on from the last suggestion used, whichever cheat it was for. The
            // suggestion replaces the whole name.
            menu().suggestion = wrap(menu().suggestion + direction, SUGGESTION_COUNT);
            cheat.name = cheat_name_suggestions[menu().suggestion];
        } else if (entry && field == 0) {
            entry->cpu = next_cpu(entry->cpu, direction);
            // The new CPU may have a smaller address space, so the address is cut to its mask at
            // once.
            entry->address &= cpunum_address_mask(entry->cpu);
        } else if (entry && field == 1) {
            // A step down is added as a wrapped unsigned number. From address 0 with a mask of
            // 0xFFFF, the sum 0xFFFFFFFF is masked to 0xFFFF, so the address goes round at both
            // ends.
            entry->address =
                (entry->address + u32(direction * (alt() ? 256 : 1))) & cpunum_address_mask(entry->cpu);
        } else if (entry && field == 2) {
            u8& target = entry->flags & ENTRY_SELECT ? entry->maximum : entry->data;
            // The cast makes the byte go round: 0xF8 plus a step of 16 is 0x108, stored as 0x08.
            target = u8(target + direction * (alt() ? 16 : 1));
        } else if (entry && field == 3) {
            cheat_set_type(*entry, cheat_type_step(entry->type, direction), index, false);
        }
    }
    if (!menu().edit_mode) {
        // On the name, comment, key and return rows the last entry is the target; a cheat without
        // entries passes -1. The index is taken before the insert or delete, and entry is not used
        // after them, as they change the array it points into.
        const int at = entry ? entry_row / 4 : cheat.last_entry();
        if (ui_control_pressed(IPT_UI_ADD_CHEAT)) subcheat_insert_new(index, at);
        if (ui_control_pressed(IPT_UI_DELETE_CHEAT)) subcheat_delete(index, at);
        if (ui_control_pressed(IPT_UI_WATCH_VALUE)) cheat_add_watches(index);
        if (ui_control_pressed(IPT_UI_SAVE_CHEAT)) cheat_line_write(index);
    } else if (selected == 2) {
        // UI Cancel is asked first: the scan for a new key would take Escape as the key and mark it seen.
        if (ui_control_pressed(IPT_UI_CANCEL)) {
            cheat.activation_key = -1;
            menu().edit_mode = false;
            // The page returns here because edit_mode is already off: going on would reach the UI
            // Cancel check at the end, and the press that cleared the key could also close the
            // page.
            rows.draw(bitmap, selected);
            return selected + 1;
        }
        // The UI Select that began the edit, a joystick button as much as Enter, is let go before a key is
        // taken, and the key comes from the frame after.
        if (menu().key_wait) {
            menu().key_wait = held(IPT_UI_SELECT);
        } else {
            const u32 code = code_first_new_press();
            // Enter is never taken as the activation key. It leaves edit_mode on here, and the UI
            // Select check below can then end the edit with the old key kept.
            if (code != CODE_EMPTY && code != KEYCODE_ENTER) {
                cheat.activation_key = int(code);
                menu().edit_mode = false;
            }
        }
    } else if (selected <= 1) {
        take_typed(selected == 0 ? cheat.name : cheat.comment, CHEAT_TEXT_LONGEST, true);
    } else if (entry && (field == 1 || field == 2)) {
        // The digits go into a copy, so the entry still holds its old address and byte while
        // cheat_activate switches the cheat off.
        u32 value = field == 1 ? entry->address : entry->flags & ENTRY_SELECT ? entry->maximum : entry->data;
        if (shift_hex_in(value, field == 1 ? cpunum_address_mask(entry->cpu) : 0xFF)) {
            // Off before the entry changes, so that a patch's byte goes back to the address it was taken
            // from.
            cheat_activate(index, false);
            if (field == 1)
                entry->address = value;
            else
                (entry->flags & ENTRY_SELECT ? entry->maximum : entry->data) = u8(value);
        }
    }
    // The row texts were made before the input was handled, so a change made in this frame is seen
    // in the next.
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected == total - 1) return leave(0);
        // The CPU and type rows (fields 0 and 3) have no typing mode; they change with left and
        // right alone.
        if (selected <= 2 || field == 1 || field == 2) {
            osd_typed_char(1);
            menu().edit_mode = !menu().edit_mode;
            menu().key_wait = menu().edit_mode;
        }
    }
    if (ui_control_pressed(IPT_UI_CONFIGURE)) return leave(-1);
    // While a key is being chosen, UI Cancel belongs to the key row. On the other rows it leaves
    // the page, even in the middle of an edit.
    if (!(menu().edit_mode && selected == 2) && ui_control_pressed(IPT_UI_CANCEL)) return leave(0);
    return selected + 1;
}

} // namespace

int cheat_page_edit_list(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    if (menu().sub_page == SUB_EDIT) {
        // The table may have shrunk since the editor was opened. An index past its end drops back
        // to the list, drawn in this same call, before cheat_page_edit can use it.
        if (menu().sub_index >= e().cheat_count())
            menu().sub_page = SUB_NONE;
        else
            return run_sub_page(
                [&](int sub_state) { return cheat_page_edit(bitmap, menu().sub_index, sub_state); },
                selected);
    }
    MenuRows rows;
    for (const Cheat& c : e().cheat_table) rows.add(c.name.empty() ? ui_text_get(12) : c.name);
    rows.add(ui_text_get(5));
    const int total = rows.count();
    selected = std::clamp(selected, 0, total - 1);
    move(selected, total);
    const bool on_cheat = selected < total - 1;
    // Adding works on the return row too, where the position passed equals the number of cheats.
    if (key_repeat_accel(IPT_UI_ADD_CHEAT, 8)) cheat_insert_new(selected);
    if (on_cheat && key_repeat_accel(IPT_UI_DELETE_CHEAT, 4)) cheat_delete(selected);
    // The count is read again because the lines above may have changed the table, which makes
    // on_cheat stale. Deleting the sole cheat leaves row 0 selected with nothing behind it, and
    // saving it would index an empty table.
    if (selected < e().cheat_count()) {
        if (ui_control_pressed(IPT_UI_SAVE_CHEAT)) cheat_line_write(selected);
        if (ui_control_pressed(IPT_UI_WATCH_VALUE)) cheat_add_watches(selected);
    }
    rows.draw(bitmap, std::min(selected, rows.count() - 1));
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected >= e().cheat_count()) return leave(0);
        // A sub state of 1 opens the editor on row 0, the name.
        menu().sub_page = SUB_EDIT, menu().sub_index = selected, menu().sub_state = 1;
        request_full_redraw();
    }
    return back_or_close(selected);
}

} // namespace cheat_pages
