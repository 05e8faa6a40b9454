// The cheat pages of the setup menu: turning cheats on and off, select values, the cheat editor, the memory
// search and its results, the watchpoints and the search options. Each page is called once a frame with
// 1 + its selected row and returns 1 + the new row, 0 to go back or -1 to close.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/common.h"
#include "core/cpu_interface.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/memory/memory_map.h"
#include "core/osd.h"
#include "ui/cheat_engine.h"
#include "ui/ui_draw.h"
#include "ui/ui_text.h"

namespace {
// Runs the cheat menu one frame at a time: cheat_menu either shows the main list or passes the
// frame to the page picked from the pages table. What must outlast a frame sits in the single
// MenuState m, while cheats, watchpoints and search settings belong to the engine behind e().
// Typically a page collects its rows, lets move change the selection, applies Left, Right and
// typed input, draws, and handles Select and Cancel last. Some pages hand their frame to a
// sub-page through run_sub_page until that returns 0 or less.
CheatEngine& e() { return cheat_engine(); }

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
// The position in this table is the value of search_energy_op; the 7 in the wrap calls of the
// continue page has to match its length.
constexpr const char* energy_names[] = {"E", "L", "G", "LE", "GE", "NE", "FE"};
constexpr const char* mode_names[] = {"E", "NE"};
// clang-format on
constexpr int KEY_NAME_COUNT = int(std::size(cheat_key_names));
// The last entry is left out of the count, so stepping through the 34 others never lands on it.
constexpr int SUGGESTION_COUNT = int(std::size(cheat_name_suggestions)) - 1;

// The accelerating repeat: one key at a time, its speed halving every ten repeats of the current speed.
struct KeyRepeat {
    // ~0u stands for no key, so the next press goes through the starting branch of accel.
    u32 key = ~0u;
    int speed = 8;
    // Counted in calls of accel for the held key, not in repeats.
    int countdown = 0;
};

// The pages share edit_mode, repeat and the sub_ fields, so each page has to leave them in a state
// from which the next can start.
struct MenuState {
    int page = -1; // the open page of the list, or -1
    int page_state = 1;
    int sub_page = 0; // a page's own sub-page: value, comment, editor, watch editor, areas
    int sub_state = 1;
    int sub_index = 0;
    bool edit_mode = false;
    bool key_wait = false;
    // Kept while moving between cheats, so stepping goes on from the name offered last.
    int suggestion = 0;
    // -1 means that the value page has to take its starting value from the entry.
    int edited_value = -1;
    KeyRepeat repeat;
};
MenuState m;

bool held(u32 type) { return sequence_is_down(ui_type_sequence(type)); }

// m.repeat belongs to one control at a time: a press of another type takes it over and begins at
// that caller's start value. Call this at most once a frame for a type, because each call uses up
// one step of the countdown.
bool accel(u32 type, int start = 8) {
    if (m.repeat.key != type) {
        if (!ui_control_pressed_repeat(type, start)) return false;
        m.repeat = {type, start, 10 * start};
        return true;
    }
    const bool pressed = ui_control_pressed_repeat(type, m.repeat.speed);
    // A release is noticed only here, in a call for the same type. Giving up the key makes the
    // next press begin slowly again.
    if (!held(type)) {
        m.repeat.key = ~0u;
        return false;
    }
    // The countdown is refilled before the speed is halved, so from a start of 8 the speed stays 8
    // for 80 calls, 4 for 80, 2 for 40 and then 1.
    if (--m.repeat.countdown <= 0) {
        m.repeat.countdown = 10 * m.repeat.speed;
        m.repeat.speed = std::max(1, m.repeat.speed / 2);
    }
    return pressed;
}

bool shift() { return code_down(KEYCODE_LSHIFT) || code_down(KEYCODE_RSHIFT); }
bool alt() { return code_down(KEYCODE_LALT) || code_down(KEYCODE_RALT); }

// The % operator keeps the sign of the dividend, so count is added before the second one: wrap(-1,
// 10) is 9 and wrap(10, 10) is 0. A count of 0 gives 0 instead of a division by zero.
int wrap(int value, int count) { return count > 0 ? ((value % count) + count) % count : 0; }

// The precision pads with zeros to the width of the CPU's addresses; with four digits 0x2F becomes
// 002F.
std::string hex_address(int cpu, u32 address) {
    char text[16];
    std::snprintf(text, sizeof text, "%.*X", cheat_address_digits(cpu), address);
    return text;
}

// Only the low byte is shown, in hexadecimal and decimal: 26 gives 1A (26).
std::string value_text(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2X (%d)", value & 0xFF, value & 0xFF);
    return text;
}

// The format has to take exactly one int; the search delta passes %+d to show its sign, as in +3.
std::string int_text(int value, const char* format = "%d") {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A CPU step that passes over the sound CPU when the machine runs without sound.
int next_cpu(int cpu, int direction) {
    const int cpus = Machine->machine_spec ? machine_cpu_count(*Machine->machine_spec) : 1;
    // At most one full turn: if each CPU is passed over, the loop ends on the one it began with.
    for (int tries = 0; tries < cpus; ++tries) {
        cpu = wrap(cpu + direction, cpus);
        const bool audio = Machine->machine_spec->cpu[size_t(cpu)].cpu_type & CPU_IS_AUDIO;
        if (!audio || Machine->sample_rate) break;
    }
    return cpu;
}

// The rows of a page for one frame. The three vectors run in parallel with one element per row,
// which holds as long as rows go in through add.
struct Rows {
    std::vector<std::string> items, subs;
    std::vector<u8> highlight;
    void add(std::string item, std::string sub = {}, bool lit = false) {
        items.push_back(std::move(item));
        subs.push_back(std::move(sub));
        highlight.push_back(lit ? 1 : 0);
    }
    int count() const { return int(items.size()); }
    void draw(PixelBitmap* bitmap, int selected) const {
        // The views point into items and subs, so they must not outlive a change to these; here
        // they last just for the draw call.
        std::vector<std::string_view> views(items.begin(), items.end()), sub_views(subs.begin(), subs.end());
        ui_menu_draw(bitmap, views, sub_views, highlight, selected, 0);
    }
};

// The distance of one pan step, taking a row as one and a half characters high and holding one row
// back: a height of 240 with characters of 8 gives 240 / 12 - 1 = 19. The minimum of 1 keeps the
// pan keys working on a very low screen.
int page_rows() {
    const int ch = std::max(Machine->ui_char_height, 1);
    return std::max(1, Machine->ui_height / (ch * 3 / 2) - 1);
}

// Up, Down and the pan keys; true when the selection moved.
bool move(int& selected, int count, bool accelerate = true, bool wrapping = true) {
    // The result compares rows, not keys: a press that leaves the selection where it was, as in a
    // list of one row, reports no move.
    const int before = selected;
    auto step = [&](int by) {
        selected = wrapping ? wrap(selected + by, count) : std::clamp(selected + by, 0, count - 1);
    };
    if (accelerate ? accel(IPT_UI_DOWN) : ui_control_pressed_repeat(IPT_UI_DOWN, 8)) step(1);
    if (accelerate ? accel(IPT_UI_UP) : ui_control_pressed_repeat(IPT_UI_UP, 8)) step(-1);
    // The pan keys stop at the ends even where single steps wrap: with 30 rows and a page of 19,
    // row 20 goes to row 29.
    if (accel(IPT_UI_PAN_DOWN)) selected = std::min(selected + page_rows(), count - 1);
    if (accel(IPT_UI_PAN_UP)) selected = std::max(selected - page_rows(), 0);
    return selected != before;
}

// Back (0) or close (-1) from a page, with the full redraw that takes its box away.
int leave(int result) {
    request_full_redraw();
    // edit_mode is shared, so left on it would make the next page start in the middle of typing.
    m.edit_mode = false;
    return result;
}

// Rows count from 0, so the result for staying is at least 1 and cannot be mistaken for back or
// close. Cancel wins when both controls come in the same frame.
int back_or_close(int selected) {
    if (ui_control_pressed(IPT_UI_CANCEL)) return leave(0);
    if (ui_control_pressed(IPT_UI_CONFIGURE)) return leave(-1);
    return selected + 1;
}

// A newly pressed hexadecimal key. Only those keys are looked at, so that the page's own controls pressed in
// the same frame are not taken as a new press first.
int typed_hex_digit() {
    // Relies on the codes of 0 to 9 and of A to F being consecutive. If several keys go down
    // together, the lowest digit is returned.
    for (int d = 0; d < 16; ++d)
        if (code_down_once(d < 10 ? KEYCODE_0 + u32(d) : KEYCODE_A + u32(d - 10))) return d;
    return -1;
}

// Takes what was typed since the last frame into a name, a comment or a label: backspace removes the last
// character, printable ones are appended. A colon would split the field when the cheat file is read back.
void take_typed(std::string& text) {
    constexpr size_t TEXT_MAX = 255;
    // Reads until 0 comes back, so several characters typed within one frame are taken in order.
    for (int c = osd_typed_char(0); c != 0; c = osd_typed_char(0)) {
        // Backspace on an empty text does nothing; being below 0x20, it is not appended by the
        // next line either.
        if (c == 8 && !text.empty()) text.pop_back();
        if (c >= 0x20 && c < 0x7F && c != ':' && text.size() < TEXT_MAX) text += char(c);
    }
}

// The digit enters at the right and the mask drops what leaves at the left: under 0xFFFF, 0x1234
// and a typed 5 give 0x2345. Without a new digit the value is not touched.
void shift_hex_in(u32& value, u32 mask) {
    const int digit = typed_hex_digit();
    if (digit >= 0) value = ((value << 4) | u32(digit)) & mask;
}

// The value page of a select-value cheat.
int page_select_value(PixelBitmap* bitmap, int index) {
    Cheat& cheat = e().cheat_table[size_t(index)];
    // The chosen value belongs to the cheat's first entry, so the cheat must have at least one.
    CheatEntry& entry = cheat.entries[0];
    const bool bcd = cheat.flags & CHEAT_SELECT_BCD;
    // The value kept from an earlier visit is held to this entry's limits.
    if (m.edited_value < 0) m.edited_value = entry.data;
    m.edited_value = select_value_wrap(m.edited_value, entry.minimum, entry.maximum, bcd, 1);
    int direction = 0;
    if (accel(IPT_UI_LEFT)) direction = -1;
    if (accel(IPT_UI_RIGHT)) direction = 1;
    const int digit = typed_hex_digit();
    if (direction) m.edited_value += direction;
    // A typed digit counts as a step upward, so that the limits are applied to it as well.
    if (digit >= 0) m.edited_value = select_value_digit(m.edited_value, digit, bcd), direction = 1;
    if (direction)
        m.edited_value = select_value_wrap(m.edited_value, entry.minimum, entry.maximum, bcd, direction);
    // Only the display is raised by one; what Select stores is edited_value itself. Without BCD, a
    // value of 4 is shown as 05 (5) under CHEAT_SHOW_PLUS_ONE.
    int shown = m.edited_value;
    if (cheat.flags & CHEAT_SHOW_PLUS_ONE)
        shown = bcd ? select_value_wrap(shown + 1, 0, 0xFF, true, 1) : shown + 1;
    char text[256];
    if (bcd)
        std::snprintf(text, sizeof text, "\t%s\n\t%.2X\n\t%c %s %c", ui_text_get(129), shown & 0xFF, 0x1A,
                      ui_text_get(10), 0x1B);
    else
        std::snprintf(text, sizeof text, "\t%s\n\t%.2X (%d)\n\t%c %s %c", ui_text_get(129), shown & 0xFF,
                      shown & 0xFF, 0x1A, ui_text_get(10), 0x1B);
    ui_message_window(bitmap, text);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        // The data is written before the cheat is switched on, so activation finds the new value.
        // The -1 makes the next visit start from entry.data.
        entry.data = u8(m.edited_value);
        m.edited_value = -1;
        cheat_activate(index, true);
        e().cheats_enabled = 1;
        return leave(0);
    }
    if (ui_control_pressed(IPT_UI_CANCEL)) return leave(0);
    // The page has no rows, so 1 merely says that it stays open.
    return 1;
}

int page_comment(PixelBitmap* bitmap, int index) {
    const Cheat& cheat = e().cheat_table[size_t(index)];
    // With nothing to show, the page closes before it draws.
    if (cheat.comment.empty()) return leave(0);
    const std::string text = std::string("\t") + ui_text_get(93) + "\n\t" + cheat.name + "\n\n" +
                             cheat.comment + "\n\n\t\x1A " + ui_text_get(5) + " \x1B";
    ui_message_window(bitmap, text);
    if (ui_control_pressed(IPT_UI_SELECT) || ui_control_pressed(IPT_UI_CANCEL)) return leave(0);
    return 1;
}

// A sub-page opened from a list runs in its place until it goes back.
template <typename Fn>
int run_sub_page(Fn&& fn, int selected) {
    // Both 0 and -1 close the sub-page, but only -1 is passed on; after 0 the list shows again on
    // the next frame. Meanwhile the list's own row is returned, so it is still selected when the
    // sub-page ends.
    const int r = fn();
    if (r <= 0) m.sub_page = 0;
    return r < 0 ? -1 : selected + 1;
}

// The values are stored in the int MenuState::sub_page, whose initial 0 is SUB_NONE.
enum SubPage { SUB_NONE, SUB_VALUE, SUB_COMMENT, SUB_EDIT, SUB_WATCH_EDIT, SUB_AREAS };

// There is one row per cheat in table order, so a row number is also the cheat's index, except for
// the return row at the end. An open sub-page takes the whole frame before the list is built.
int cheat_page_toggle(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    // The table can have become shorter since the sub-page was opened, and both sub-pages use the
    // index as it comes.
    if (m.sub_index >= e().cheat_count()) m.sub_page = SUB_NONE;
    if (m.sub_page == SUB_VALUE)
        return run_sub_page([&] { return page_select_value(bitmap, m.sub_index); }, selected);
    if (m.sub_page == SUB_COMMENT)
        return run_sub_page([&] { return page_comment(bitmap, m.sub_index); }, selected);
    Rows rows;
    for (const Cheat& c : e().cheat_table) {
        // The + marks a cheat whose comment can be opened with Shift and Select.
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
    // The guard ends the search after total steps. The return row also stops it, as it is no cheat
    // and must not be used as an index.
    for (int guard = 0;
         guard < total && selected < total - 1 && (e().cheat_table[size_t(selected)].flags & CHEAT_COMMENT);
         ++guard)
        selected = wrap(selected + dir, total);
    rows.draw(bitmap, selected);
    const bool on_cheat = selected < total - 1;
    if (on_cheat) {
        Cheat& c = e().cheat_table[size_t(selected)];
        const bool select_cheat = c.flags & (CHEAT_SELECT | CHEAT_SELECT_BCD);
        if ((ui_control_pressed(IPT_UI_LEFT) || ui_control_pressed(IPT_UI_RIGHT)) &&
            !(c.flags & (CHEAT_COMMENT | CHEAT_ONE_SHOT))) {
            // A select cheat that is off needs a value first, so it opens the value page; one that
            // is on is switched off directly.
            if (select_cheat && !(c.flags & CHEAT_ACTIVE)) {
                m.sub_page = SUB_VALUE, m.sub_index = selected;
            } else {
                cheat_activate(selected, !(c.flags & CHEAT_ACTIVE));
                e().cheats_enabled = 1;
            }
        }
        if (ui_control_pressed(IPT_UI_SAVE_CHEAT)) cheat_line_write(selected);
        if (ui_control_pressed(IPT_UI_WATCH_VALUE)) cheat_add_watches(selected);
    }
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (!on_cheat) return leave(0);
        Cheat& c = e().cheat_table[size_t(selected)];
        // Shift is tested first, so the comment of a select cheat can be read without opening its
        // value page. If there is no comment, Shift makes no difference.
        if (shift() && !c.comment.empty()) {
            m.sub_page = SUB_COMMENT, m.sub_index = selected;
        } else if (c.flags & (CHEAT_SELECT | CHEAT_SELECT_BCD)) {
            m.sub_page = SUB_VALUE, m.sub_index = selected;
        } else {
            // Select only switches on; switching off is done with Left or Right.
            cheat_activate(selected, true);
            e().cheats_enabled = 1;
        }
    }
    return back_or_close(selected);
}

// Edits a cheat in place. Rows 0 to 2 are name, comment and activation key, followed by four rows
// per entry and the return row, so a cheat with two entries has 12 rows. The rows are built before
// input is applied, so a change shows on the next frame.
int cheat_page_edit(PixelBitmap* bitmap, int index, int state) {
    Cheat& cheat = e().cheat_table[size_t(index)];
    int selected = state - 1;
    Rows rows;
    // Cuts the text for display only; the stored name and comment keep their full length.
    auto clip = [](const std::string& text) {
        return text.empty() ? std::string(ui_text_get(12)) : text.substr(0, 29);
    };
    const bool lit = m.edit_mode;
    rows.add(ui_text_get(94), clip(cheat.name), lit && selected == 0);
    rows.add(ui_text_get(95), clip(cheat.comment), lit && selected == 1);
    // The key code indexes cheat_key_names directly, so that table has to follow the order of the
    // codes. -1 or a code beyond the table shows the same placeholder as an empty name.
    const int key = cheat.activation_key;
    rows.add(ui_text_get(96), key >= 0 && key < KEY_NAME_COUNT ? cheat_key_names[key] : ui_text_get(12),
             lit && selected == 2);
    for (const CheatEntry& entry : cheat.entries) {
        const int row = rows.count();
        rows.add(ui_text_get(13), int_text(entry.cpu));
        rows.add(ui_text_get(14), hex_address(entry.cpu, entry.address), lit && selected == row + 1);
        // A select entry shows its maximum in this row instead of its data. The two places below
        // that write to target make the same choice, so what is shown is what gets changed.
        const bool select = entry.flags & ENTRY_SELECT;
        rows.add(ui_text_get(select ? 98 : 15), value_text(select ? entry.maximum : entry.data),
                 lit && selected == row + 2);
        rows.add(ui_text_get(97), int_text(entry.type));
    }
    rows.add(ui_text_get(5));
    const int total = rows.count();
    selected = std::clamp(selected, 0, total - 1);
    // Without this, typing begun in one field would go on in the next.
    if (move(selected, total)) m.edit_mode = false;
    // Row 8 gives entry_row 5, hence entries[1] and field 1, its address. On the return row entry
    // is null and field is 0, which is not one of the fields that take typed digits.
    const int entry_row = selected - 3;
    CheatEntry* entry =
        entry_row >= 0 && selected < total - 1 ? &cheat.entries[size_t(entry_row / 4)] : nullptr;
    const int field = entry_row >= 0 ? entry_row % 4 : -1;
    int direction = 0;
    if (accel(IPT_UI_LEFT, 5)) direction = -1;
    if (accel(IPT_UI_RIGHT, 5)) direction = 1;
    if (direction) {
        // Entries change only while their cheat is off, so a patch cannot be left behind at an old address.
        if (entry) cheat_activate(index, false);
        m.edit_mode = false;
        if (selected == 0) {
            // The position moves before it is used, so after a reset the first Right offers the
            // second name and the first Left the last one.
            m.suggestion = wrap(m.suggestion + direction, SUGGESTION_COUNT);
            cheat.name = cheat_name_suggestions[m.suggestion];
        } else if (entry && field == 0) {
            entry->cpu = next_cpu(entry->cpu, direction);
            // Cuts the address to the range of the new CPU, which can be smaller.
            entry->address &= cpunum_address_mask(entry->cpu);
        } else if (entry && field == 1) {
            // A negative step works through unsigned wrap-around: 0 minus 1 under a mask of 0xFFFF
            // becomes 0xFFFF.
            entry->address =
                (entry->address + u32(direction * (alt() ? 256 : 1))) & cpunum_address_mask(entry->cpu);
        } else if (entry && field == 2) {
            u8& target = entry->flags & ENTRY_SELECT ? entry->maximum : entry->data;
            // The cast wraps within a byte, so FF plus 1 gives 00. With Alt the step of 16 leaves
            // the lower hexadecimal digit alone.
            target = u8(target + direction * (alt() ? 16 : 1));
        } else if (entry && field == 3) {
            cheat_set_type(*entry, cheat_type_step(entry->type, direction), index, false);
        }
    }
    if (!m.edit_mode) {
        // Away from the entry rows, adding and deleting apply to the last entry.
        const int at = entry ? entry_row / 4 : cheat.last_entry();
        // Adding or deleting may move the entries in memory, so after these calls only indexes are
        // used, not the entry pointer.
        if (ui_control_pressed(IPT_UI_ADD_CHEAT)) subcheat_insert_new(index, at);
        if (ui_control_pressed(IPT_UI_DELETE_CHEAT)) subcheat_delete(index, at);
        if (ui_control_pressed(IPT_UI_WATCH_VALUE)) cheat_add_watches(index);
        if (ui_control_pressed(IPT_UI_SAVE_CHEAT)) cheat_line_write(index);
    } else if (selected == 2) {
        // The first frame after Select is passed over, so that the press which opened the editing
        // is not taken as the activation key. KEYCODE_ENTER is refused later on as well.
        if (m.key_wait) {
            m.key_wait = false;
        } else {
            const u32 code = code_first_new_press();
            if (code != CODE_EMPTY && code != KEYCODE_ENTER) {
                cheat.activation_key = int(code);
                m.edit_mode = false;
            }
        }
        // Cancel clears the key, even one just taken from the same press. The early return is
        // needed because edit_mode is now off, and the test for Cancel at the end would otherwise
        // leave the page.
        if (ui_control_pressed(IPT_UI_CANCEL)) {
            cheat.activation_key = -1;
            m.edit_mode = false;
            rows.draw(bitmap, selected);
            return selected + 1;
        }
    } else if (selected <= 1) {
        take_typed(selected == 0 ? cheat.name : cheat.comment);
    } else if (entry && (field == 1 || field == 2)) {
        // Done on each frame of typing, whether or not a digit comes, so the cheat stays off while
        // the field is open.
        cheat_activate(index, false);
        if (field == 1) {
            shift_hex_in(entry->address, cpunum_address_mask(entry->cpu));
        } else {
            u8& target = entry->flags & ENTRY_SELECT ? entry->maximum : entry->data;
            // shift_hex_in works on a u32, so the byte goes through a copy: 3C and a typed 5 give
            // C5.
            u32 value = target;
            shift_hex_in(value, 0xFF);
            target = u8(value);
        }
    }
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected == total - 1) return leave(0);
        // Only rows that take typed keys switch edit_mode; CPU and type change with Left and Right
        // alone.
        if (selected <= 2 || field == 1 || field == 2) {
            osd_typed_char(1);
            m.edit_mode = !m.edit_mode;
            m.key_wait = m.edit_mode;
        }
    }
    // Here Configure goes back to the list, just as Cancel does.
    if (ui_control_pressed(IPT_UI_CONFIGURE)) return leave(0);
    if (!(m.edit_mode && selected == 2) && ui_control_pressed(IPT_UI_CANCEL)) return leave(0);
    return selected + 1;
}

int cheat_page_edit_list(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    if (m.sub_page == SUB_EDIT) {
        // cheat_page_edit uses the index unchecked. If the cheat is gone, the list is shown in
        // this same frame.
        if (m.sub_index >= e().cheat_count())
            m.sub_page = SUB_NONE;
        else
            return run_sub_page(
                [&] {
                    const int r = cheat_page_edit(bitmap, m.sub_index, m.sub_state);
                    // Only a positive result is a row, so 0 and -1 are kept out of sub_state.
                    if (r > 0) m.sub_state = r;
                    return r;
                },
                selected);
    }
    Rows rows;
    for (const Cheat& c : e().cheat_table) rows.add(c.name.empty() ? ui_text_get(12) : c.name);
    rows.add(ui_text_get(5));
    const int total = rows.count();
    selected = std::clamp(selected, 0, total - 1);
    move(selected, total);
    const bool on_cheat = selected < total - 1;
    // The return row counts too: there the index passed is the one just past the last cheat.
    if (accel(IPT_UI_ADD_CHEAT, 8)) cheat_insert_new(selected);
    if (on_cheat && accel(IPT_UI_DELETE_CHEAT, 4)) cheat_delete(selected);
    // The count is asked for again because the insertion or deletion above may have changed it,
    // which on_cheat does not reflect.
    if (selected < e().cheat_count()) {
        if (ui_control_pressed(IPT_UI_SAVE_CHEAT)) cheat_line_write(selected);
        if (ui_control_pressed(IPT_UI_WATCH_VALUE)) cheat_add_watches(selected);
    }
    rows.draw(bitmap, std::min(selected, rows.count() - 1));
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected >= e().cheat_count()) return leave(0);
        m.sub_page = SUB_EDIT, m.sub_index = selected, m.sub_state = 1;
        request_full_redraw();
    }
    return back_or_close(selected);
}

// Row 1 begins a search with the first argument true; rows 2 to 5 make one and the same call with
// it false and differ only in their captions.
int cheat_page_search_start(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    Rows rows;
    rows.add(ui_text_get(13), int_text(e().search_cpu));
    rows.add(ui_text_get(112), value_text(e().search_value));
    for (int t = 113; t <= 116; ++t) rows.add(ui_text_get(t));
    rows.add(ui_text_get(5));
    selected = std::clamp(selected, 0, 6);
    move(selected, 7);
    int direction = 0;
    if (accel(IPT_UI_LEFT, 5)) direction = -1;
    if (accel(IPT_UI_RIGHT, 5)) direction = 1;
    if (direction && selected == 0) {
        const int cpu = next_cpu(e().search_cpu, direction);
        // The defaults are loaded only if the CPU really changes, so a step that comes back to the
        // same CPU does not load them again.
        if (cpu != e().search_cpu) cheat_search_area_defaults(cpu);
        e().search_cpu = cpu;
    }
    if (selected == 1) {
        // The mask makes the value go round: 0 minus 1 is 255 and 255 plus 1 is 0.
        if (direction) e().search_value = (e().search_value + direction) & 0xFF;
        u32 value = u32(e().search_value);
        shift_hex_in(value, 0xFF);
        e().search_value = int(value);
    }
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected == 6) return leave(0);
        if (selected >= 1) cheat_search_begin(selected == 1, shift());
    }
    return back_or_close(selected);
}

// Narrows a search already begun. The CPU row shows the CPU of the search areas and cannot be
// changed here, as search_cpu may have been stepped on the start page since.
int cheat_page_search_continue(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    Rows rows;
    rows.add(ui_text_get(13), int_text(e().search_areas_cpu));
    rows.add(ui_text_get(112), value_text(e().search_value));
    rows.add(ui_text_get(113), int_text(e().search_delta, "%+d"));
    // The wrap here and the & 1 below keep the table index in range whatever the engine holds.
    rows.add(ui_text_get(114), energy_names[wrap(e().search_energy_op, 7)]);
    rows.add(ui_text_get(115), mode_names[e().search_status_mode & 1]);
    rows.add(ui_text_get(116), mode_names[e().search_slow_mode & 1]);
    rows.add(ui_text_get(5));
    selected = std::clamp(selected, 0, 6);
    move(selected, 7);
    int direction = 0;
    if (accel(IPT_UI_LEFT)) direction = -1;
    if (accel(IPT_UI_RIGHT)) direction = 1;
    if (direction) {
        if (selected == 1) e().search_value = (e().search_value + direction) & 0xFF;
        if (selected == 2) e().search_delta += direction;
        if (selected == 3) e().search_energy_op = wrap(e().search_energy_op + direction, 7);
        // This is no toggle: Right selects NE and Left selects E, so holding the key changes
        // nothing further.
        if (selected == 4) e().search_status_mode = direction > 0;
        if (selected == 5) e().search_slow_mode = direction > 0;
    }
    if (selected == 1) {
        u32 value = u32(e().search_value);
        shift_hex_in(value, 0xFF);
        e().search_value = int(value);
    }
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected == 6) return leave(0);
        // Rows 1 to 5 become the SearchKind values 0 to 4, so the order of the rows and of the
        // enum must agree.
        if (selected >= 1) cheat_search_step(SearchKind(selected - 1), shift());
    }
    return back_or_close(selected);
}

int cheat_page_search_results(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    // Remembers where the candidate flag lies, so that Delete can clear it. area points into the
    // engine's search_areas, so a Result must not be kept beyond the frame.
    struct Result {
        u32 address;
        u8 start, last;
        SearchArea* area;
        size_t offset;
    };
    // Collected anew on each frame. The limit of 500 bounds the list; candidates past it move in
    // as earlier ones are removed.
    std::vector<Result> results;
    for (SearchArea& a : e().search_areas)
        for (size_t i = 0; i < a.candidates.size() && results.size() < 500; ++i)
            if (a.candidates[i])
                results.push_back({a.first + u32(i), a.start_values[i], a.last_values[i], &a, i});
    Rows rows;
    char text[64];
    for (const Result& r : results) {
        std::snprintf(text, sizeof text, "%s = %.2X %.2X",
                      hex_address(e().search_areas_cpu, r.address).c_str(), r.start, r.last);
        rows.add(text);
    }
    rows.add(ui_text_get(5));
    const int total = rows.count();
    selected = std::clamp(selected, 0, total - 1);
    // No wrapping, so a held key stops at the end of what can be a long list.
    move(selected, total, true, false);
    const bool on_result = selected < int(results.size());
    auto watch = [&](const Result& r) {
        // Without a free slot the result is passed over silently, so Shift fills the slots that
        // are left and drops the rest.
        const int n = watch_find_free();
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
    // cheat_add_result is given the row number, so it has to count candidates in the same order as
    // the loop that fills results.
    if (on_result && ui_control_pressed(IPT_UI_ADD_CHEAT)) {
        if (shift())
            for (int i = 0; i < int(results.size()); ++i) cheat_add_result(i);
        else
            cheat_add_result(selected);
    }
    // Clears the flag in the search area itself. The row is already built and still drawn; on the
    // next frame it is gone and the following one takes its place.
    if (on_result && accel(IPT_UI_DELETE_CHEAT, 6))
        results[size_t(selected)].area->candidates[results[size_t(selected)].offset] = 0;
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT) && !on_result) return leave(0);
    return back_or_close(selected);
}

// Kind 1 has the caption of the address row, and a kind other than 1 or 2 gets text 12, which also
// stands for an empty label.
const char* watch_kind_text(int kind) { return ui_text_get(kind == 1 ? 14 : kind == 2 ? 21 : 12); }

// Changes one watchpoint in place through rows 0 to 8. The switch, the typing tests and the return
// row use these numbers directly, so a new row means adjusting all of them. Row 5, the label, has
// no case because it is only typed.
int cheat_page_watch_edit(PixelBitmap* bitmap, int n, int state) {
    Watchpoint& w = e().watchpoints[size_t(n)];
    int selected = state - 1;
    Rows rows;
    rows.add(ui_text_get(13), int_text(w.cpu));
    rows.add(ui_text_get(14), hex_address(w.cpu, w.address), m.edit_mode && selected == 1);
    rows.add(ui_text_get(102), int_text(w.bytes));
    // The display types 0 to 2 use texts 109 to 111; the minimum keeps a larger value from running
    // on into other texts.
    rows.add(ui_text_get(103), ui_text_get(109 + std::min<int>(w.display_type, 2)));
    rows.add(ui_text_get(104), watch_kind_text(w.label_type));
    rows.add(ui_text_get(105), w.label.empty() ? ui_text_get(12) : w.label, m.edit_mode && selected == 5);
    rows.add(ui_text_get(106), int_text(w.x));
    rows.add(ui_text_get(107), int_text(w.y));
    rows.add(ui_text_get(5));
    selected = std::clamp(selected, 0, 8);
    if (move(selected, 9)) m.edit_mode = false;
    int d = 0;
    if (accel(IPT_UI_LEFT, 5)) d = -1;
    if (accel(IPT_UI_RIGHT, 5)) d = 1;
    if (d) {
        const u32 mask = cpunum_address_mask(w.cpu);
        switch (selected) {
        case 0:
            w.cpu = s16(next_cpu(w.cpu, d));
            // This needs the mask of the new CPU; the one in mask was read before the step and
            // belongs to the old CPU.
            w.address &= cpunum_address_mask(w.cpu);
            break;
        case 1: w.address = (w.address + u32(d)) & mask; break;
        // 0 is part of the range and marks the slot as unused, so there are MAX_WATCH_BYTES + 1
        // values and Left from 0 goes to the maximum.
        case 2: w.bytes = u8(wrap(w.bytes + d, MAX_WATCH_BYTES + 1)); break;
        case 3: w.display_type = u8(wrap(w.display_type + d, 3)); break;
        case 4: w.label_type = u8(wrap(w.label_type + d, 3)); break;
        // The position wraps at the width: at 320, Right from 319 goes to 0.
        case 6: w.x = u16(wrap(w.x + d, std::max(Machine->ui_width, 1))); break;
        case 7: w.y = u16(wrap(w.y + d, std::max(Machine->ui_height, 1))); break;
        default: break;
        }
        request_full_redraw();
    }
    if (m.edit_mode && selected == 1) shift_hex_in(w.address, cpunum_address_mask(w.cpu));
    if (m.edit_mode && selected == 5) take_typed(w.label);
    // Asks all watchpoints, because this one going to 0 bytes does not mean that the others are
    // unused.
    e().watches_set = std::any_of(e().watchpoints.begin(), e().watchpoints.end(),
                                  [](const Watchpoint& x) { return x.bytes != 0; });
    // Outside typing only, so a letter for the label does not also trigger one of these actions.
    if (!m.edit_mode) {
        if (ui_control_pressed(IPT_UI_SAVE_CHEAT)) watch_save_line(n);
        if (ui_control_pressed(IPT_UI_ADD_CHEAT)) cheat_add_from_watch(n);
        if (ui_control_pressed(IPT_UI_DELETE_CHEAT)) watch_free(w), request_full_redraw();
    }
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected == 8) return leave(0);
        if (selected == 1 || selected == 5) {
            osd_typed_char(1);
            m.edit_mode = !m.edit_mode;
        }
    }
    return back_or_close(selected);
}

// Each slot has a row, used or not, so the row number is the slot number. An open editor takes the
// frame before the list is built.
int cheat_page_watch_list(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    if (m.sub_page == SUB_WATCH_EDIT)
        return run_sub_page(
            [&] {
                const int r = cheat_page_watch_edit(bitmap, m.sub_index, m.sub_state);
                if (r > 0) m.sub_state = r;
                return r;
            },
            selected);
    Rows rows;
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
    // The return row has the number MAX_WATCHPOINTS, which is no valid slot, so deleting, adding
    // and saving depend on this test.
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
        m.sub_page = SUB_WATCH_EDIT, m.sub_index = selected, m.sub_state = 1;
        request_full_redraw();
    }
    return back_or_close(selected);
}

// There is just the text and no selection, so the state is ignored and the result is 1 as long as
// the page stays open.
int cheat_page_help(PixelBitmap* bitmap, int) {
    const std::string text = std::string(ui_text_get(101)) + "\n\n\t\x1A " + ui_text_get(5) + " \x1B";
    ui_message_window(bitmap, text);
    if (ui_control_pressed(IPT_UI_SELECT)) return leave(0);
    return back_or_close(0);
}

// Writes into the caller's buffer and returns it, so the call can stand in the argument list of
// snprintf. A bank is numbered by its handler id.
const char* area_kind(const MemoryWriteEntry& w, char* out, size_t size) {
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

// Lists the write ranges of the search CPU in table order without the markers. The position in
// that list is the index into search_area_enabled, so code reading the flags has to count ranges
// the same way.
int cheat_page_search_areas(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    const int cpu = e().search_cpu;
    std::vector<const MemoryWriteEntry*> ranges;
    const MachineSpec* spec = Machine->machine_spec;
    for (const MemoryWriteEntry* w = spec ? spec->cpu[size_t(cpu)].memory_write : nullptr; w && !w->is_end();
         ++w)
        if (!w->is_marker()) ranges.push_back(w);
    // The flags grow but never shrink: added ones start enabled, and existing ones keep their
    // setting even when this CPU has fewer ranges.
    e().search_area_enabled.resize(std::max(ranges.size(), e().search_area_enabled.size()), 1);
    Rows rows;
    const int digits = cheat_address_digits(cpu);
    for (size_t i = 0; i < ranges.size(); ++i) {
        char kind[16], text[64];
        // %.6s allows six characters, just enough for RAMROM, CUSTOM or BANK24.
        std::snprintf(text, sizeof text, "%.*X-%.*X %.6s", digits, ranges[i]->start, digits, ranges[i]->end,
                      area_kind(*ranges[i], kind, sizeof kind));
        rows.add(text, ui_text_get(e().search_area_enabled[i] ? 7 : 8));
    }
    rows.add(ui_text_get(5));
    const int total = rows.count();
    selected = std::clamp(selected, 0, total - 1);
    move(selected, total);
    if (selected < int(ranges.size()) &&
        (ui_control_pressed(IPT_UI_LEFT) || ui_control_pressed(IPT_UI_RIGHT)))
        e().search_area_enabled[size_t(selected)] ^= 1;
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT) && selected == total - 1) return leave(0);
    return back_or_close(selected);
}

int cheat_page_options(PixelBitmap* bitmap, int state) {
    int selected = state - 1;
    if (m.sub_page == SUB_AREAS)
        return run_sub_page(
            [&] {
                const int r = cheat_page_search_areas(bitmap, m.sub_state);
                if (r > 0) m.sub_state = r;
                return r;
            },
            selected);
    Rows rows;
    rows.add(ui_text_get(123));
    // The five speeds use texts 118 to 122, and the clamp keeps other values from picking a text
    // outside these.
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
        // Called after search_speed is stored, so the defaults are loaded with the new speed in
        // place.
        cheat_search_area_defaults(e().search_cpu);
    }
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected == 3) return leave(0);
        if (selected == 0) m.sub_page = SUB_AREAS, m.sub_state = 1;
        if (selected == 2) cheat_database_reload();
    }
    return back_or_close(selected);
}

using PageFn = int (*)(PixelBitmap*, int);
// Indexed by the row of the main list. Row 5 has no page: cheat_menu carries it out at once and
// never stores 5 in m.page, so the null pointer is not called.
constexpr PageFn pages[] = {cheat_page_toggle,          cheat_page_edit_list,      cheat_page_search_start,
                            cheat_page_search_continue, cheat_page_search_results, nullptr,
                            cheat_page_watch_list,      cheat_page_help,           cheat_page_options};
} // namespace

// Forgets the open page, a value being edited and the key repeat; the engine's cheats and search
// are not touched.
void cheat_menu_reset() { m = MenuState{}; }

// While a page is open the state passed in is returned unchanged, so the main list comes back on
// the same row. A page's row is kept apart from it in m.page_state.
int cheat_menu(PixelBitmap* bitmap, int state) {
    e().cheat_menu_shown = 1;
    if (m.page >= 0) {
        const int r = pages[m.page](bitmap, m.page_state);
        if (r > 0) {
            m.page_state = r;
        } else {
            // Both 0 and -1 from a page lead back to the main list.
            m.page = -1;
            m.sub_page = SUB_NONE;
        }
        return state;
    }
    // There are ten rows: nine with texts 78 to 86 and a last one that goes back.
    int selected = std::clamp(state - 1, 0, 9);
    Rows rows;
    for (int t = 78; t <= 86; ++t) rows.add(ui_text_get(t));
    rows.add(ui_text_get(4));
    if (ui_control_pressed_repeat(IPT_UI_DOWN, 8)) selected = wrap(selected + 1, 10);
    if (ui_control_pressed_repeat(IPT_UI_UP, 8)) selected = wrap(selected - 1, 10);
    rows.draw(bitmap, selected);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        if (selected == 9) return leave(0);
        if (selected == 5) {
            cheat_search_restore();
        } else {
            m.page = selected;
            m.page_state = 1;
            // The pages share sub_page, so it is cleared to keep a new page from starting inside a
            // sub-page.
            m.sub_page = SUB_NONE;
            request_full_redraw();
        }
    }
    if (ui_control_pressed(IPT_UI_CANCEL)) return leave(0);
    if (ui_control_pressed(IPT_UI_CONFIGURE)) return leave(-1);
    return selected + 1;
}
