// The setup menu: the main menu and its pages. One routine moves the selection, wraps it and leaves a page;
// each page adds what its rows change.
#include "ui/ui_menus.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "core/common.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/rom/rom.h"
#include "core/run_options.h"
#include "core/scheduler.h"
#include "core/services.h"
#include "ui/memory_card.h"
#include "ui/ui_draw.h"
#include "ui/ui_later.h"
#include "ui/ui_screens.h"
#include "ui/ui_text.h"

// The host's joystick calibration; a program without the host's input layer has none.
#pragma weak osd_joy_calibration_needed
#pragma weak osd_joy_calibration_next
#pragma weak osd_joy_calibration_start
#pragma weak osd_joy_calibration_step
#pragma weak osd_joy_calibration_end
// The Neo-Geo board's memory card, present in a program that holds the board.
#pragma weak neo_game_record
#pragma weak neo_card_load
#pragma weak neo_card_eject
#pragma weak neo_card_create
#pragma weak neo_card_insert
#pragma weak neo_card_manager_request

namespace {

constexpr int MENU_REPEAT = 8;
constexpr int HISTORY_REPEAT = 4;
constexpr int HISTORY_BYTES = 8192;
constexpr int PAGE_STATE_SHIFT = 12;
constexpr int ITEM_MASK = 0xfff;
constexpr int RECORDING = 1 << 12;
constexpr int SEQUENCE_TEXT = 96;
constexpr int CARD_NUMBERS = 1000;
// A result that has no text of its own: the page shows the internal-error text for it.
constexpr int CARD_EJECT_FAILED = 6;
constexpr int MIN_HISTORY_ROWS = 3;

enum MenuText : int {
    TEXT_YES = 7,
    TEXT_NO = 8,
    TEXT_NONE = 9,
    TEXT_INVALID = 11,
    TEXT_NO_HISTORY = 31,
    TEXT_ANALOG_SPEED = 61,
    TEXT_ANALOG_REVERSE = 62,
    TEXT_ANALOG_SENSITIVITY = 63,
    TEXT_TICKETS = 64,
    TEXT_COIN = 65,
    TEXT_LOCKED = 66,
    TEXT_CARD_LOAD = 67,
    TEXT_CARD_EJECT = 68,
    TEXT_CARD_CREATE = 69,
    TEXT_CARD_MANAGER = 70,
    TEXT_CARD_LOAD_FAILED = 71,
    TEXT_CARD_LOADED = 72,
    TEXT_CARD_EJECTED = 73,
    TEXT_CARD_CREATED = 74,
    TEXT_CARD_CREATE_FAILED = 75,
    TEXT_CARD_EXISTS = 76,
    TEXT_CARD_UNKNOWN = 77,
};

MenuState menu;

struct MainItem {
    int text = 0;
    int page = 0;
};
std::vector<MainItem> main_items;

const char* text(int n) { return ui_text_get(n); }
bool cheat_on() { return run_options.cheat != 0; }
bool shown(u32 type) { return !(type & IPF_UNUSED) && (!(type & IPF_CHEAT) || cheat_on()); }
u32 port_type(const InputPort& entry) { return entry.type & IPT_TYPE_MASK; }
bool is_analog(const InputPort& entry) {
    return port_type(entry) >= IPT_ANALOG_START && port_type(entry) <= IPT_ANALOG_END;
}

std::string return_footer() {
    return std::string("\n\t") + text(UI_TEXT_RIGHT_ARROW) + " " + text(UI_TEXT_RETURN_TO_MAIN) + " " +
           text(UI_TEXT_LEFT_ARROW);
}

int leave(int result) {
    request_full_redraw();
    return result;
}

// The rows of one page as the menu box shows them.
struct MenuRows {
    std::vector<std::string> items;
    std::vector<std::string> subitems;
    std::vector<u8> highlight;

    void add(std::string item, std::string sub = {}, bool lit = false) {
        items.push_back(std::move(item));
        subitems.push_back(std::move(sub));
        highlight.push_back(lit ? 1 : 0);
    }
    int total() const { return int(items.size()); }
};

void draw_rows(PixelBitmap* bitmap, const MenuRows& rows, int selected, int arrows) {
    std::vector<std::string_view> items(rows.items.begin(), rows.items.end());
    std::vector<std::string_view> subs(rows.subitems.begin(), rows.subitems.end());
    ui_menu_draw(bitmap, items, subs, rows.highlight, selected, arrows);
}

// What a page's keys asked for beyond moving the selection.
enum class MenuAction { stay, select, back, close };

// The one menu routine: moves the selection with wrap over all rows; UI Select on the last row or UI Cancel
// goes back, Config Menu closes; UI Select on another row is left to the page.
MenuAction menu_navigate(int& selected, int total) {
    if (total <= 0) return MenuAction::back;
    selected = std::clamp(selected, 0, total - 1);
    if (ui_control_pressed_repeat(IPT_UI_DOWN, MENU_REPEAT)) selected = (selected + 1) % total;
    if (ui_control_pressed_repeat(IPT_UI_UP, MENU_REPEAT)) selected = (selected + total - 1) % total;
    if (ui_control_pressed(IPT_UI_SELECT))
        return selected == total - 1 ? MenuAction::back : MenuAction::select;
    if (ui_control_pressed(IPT_UI_CANCEL)) return MenuAction::back;
    if (ui_control_pressed(IPT_UI_CONFIGURE)) return MenuAction::close;
    return MenuAction::stay;
}

int menu_result(MenuAction action, int selected) {
    if (action == MenuAction::back) return leave(0);
    if (action == MenuAction::close) return leave(-1);
    return selected + 1;
}

// A page that only shows a text: UI Select or UI Cancel back, Config Menu close.
int text_page_keys(int state) {
    if (ui_control_pressed(IPT_UI_SELECT) || ui_control_pressed(IPT_UI_CANCEL)) return leave(0);
    if (ui_control_pressed(IPT_UI_CONFIGURE)) return leave(-1);
    return state;
}

int left_right(int speed = MENU_REPEAT) {
    if (ui_control_pressed_repeat(IPT_UI_RIGHT, speed)) return 1;
    if (ui_control_pressed_repeat(IPT_UI_LEFT, speed)) return -1;
    return 0;
}

InputPort* ports() { return Machine->input_ports; }

bool game_has_shown_analog() {
    for (InputPort* p = ports(); p && port_type(*p) != IPT_END; ++p)
        if (is_analog(*p) && shown(p->type)) return true;
    return false;
}

bool game_under_neogeo_bios() {
    const GameEntry* game = Machine->game_entry;
    const GameEntry* bios = neo_game_record ? neo_game_record("neogeo") : nullptr;
    if (!game || !bios) return false;
    return game->parent == bios || (game->parent && game->parent->parent == bios);
}

bool game_has_roms() {
    const GameEntry* game = Machine->game_entry;
    if (!game || !game->roms) return false;
    for (const RomModule* r = game->roms; r->type != RomEntryType::end; ++r)
        if (r->type == RomEntryType::load) return true;
    return false;
}

} // namespace

MenuState& menu_state() { return menu; }

void ui_main_menu_build() {
    if (!game_has_roms()) run_options.cheat = 0;
    main_items.clear();
    main_items.push_back({49, PAGE_KEYS_GENERAL});
    main_items.push_back({54, PAGE_KEYS_GAME});
    main_items.push_back({50, PAGE_DIPS});
    if (game_has_shown_analog()) main_items.push_back({51, PAGE_ANALOG});
    if (osd_joy_calibration_needed && osd_joy_calibration_needed())
        main_items.push_back({52, PAGE_CALIBRATION});
    main_items.push_back({53, PAGE_BOOKKEEPING});
    main_items.push_back({55, PAGE_GAMEINFO});
    main_items.push_back({56, PAGE_HISTORY});
    if (cheat_on()) main_items.push_back({59, PAGE_CHEATS});
    if (game_under_neogeo_bios()) main_items.push_back({60, PAGE_MEMCARD});
    main_items.push_back({57, PAGE_RESET});
    main_items.push_back({58, PAGE_RETURN});
}

int ui_main_menu_count() { return int(main_items.size()); }
int ui_main_menu_page(int item) {
    return item >= 0 && item < ui_main_menu_count() ? main_items[size_t(item)].page : -1;
}

namespace {

int open_page(PixelBitmap* bitmap, int page, int state) {
    switch (page) {
    case PAGE_DIPS: return ui_page_dips(bitmap, state);
    case PAGE_KEYS_GENERAL: return ui_page_keys_general(bitmap, state);
    case PAGE_KEYS_GAME: return ui_page_keys_game(bitmap, state);
    case PAGE_ANALOG: return ui_page_analog(bitmap, state);
    case PAGE_CALIBRATION: return ui_page_calibration(bitmap, state);
    case PAGE_BOOKKEEPING: return ui_page_bookkeeping(bitmap, state);
    case PAGE_GAMEINFO: return ui_page_gameinfo(bitmap, state);
    case PAGE_HISTORY: return ui_page_history(bitmap, state);
    case PAGE_CHEATS: return cheat_menu(bitmap, state);
    case PAGE_MEMCARD: return ui_page_memcard(bitmap, state);
    default: return 0;
    }
}

} // namespace

int ui_main_menu(PixelBitmap* bitmap, int state) {
    int v = state == -1 ? menu.main_last : state - 1;
    const int total = ui_main_menu_count();
    if (total == 0) return 0;
    if (v >= 0 && v < (1 << PAGE_STATE_SHIFT)) {
        int item = std::clamp(v, 0, total - 1);
        if (ui_control_pressed_repeat(IPT_UI_DOWN, MENU_REPEAT)) item = (item + 1) % total;
        if (ui_control_pressed_repeat(IPT_UI_UP, MENU_REPEAT)) item = (item + total - 1) % total;
        std::vector<std::string_view> items;
        for (const MainItem& m : main_items) items.push_back(text(m.text));
        ui_menu_draw(bitmap, items, {}, {}, item, 0);
        if (ui_control_pressed(IPT_UI_SELECT)) {
            const int page = main_items[size_t(item)].page;
            if (page == PAGE_RESET) {
                request_machine_reset();
                return item + 1;
            }
            if (page == PAGE_RETURN) {
                menu.main_last = 0;
                return leave(0);
            }
            request_full_redraw();
            return ((1 << PAGE_STATE_SHIFT) | item) + 1;
        }
        if (ui_control_pressed(IPT_UI_CANCEL) || ui_control_pressed(IPT_UI_CONFIGURE)) {
            menu.main_last = item;
            return leave(0);
        }
        return item + 1;
    }
    const int item = v & ITEM_MASK;
    if (item >= total) return 1; // a page of an item the list no longer has: the top of the main menu
    const int result = open_page(bitmap, main_items[size_t(item)].page, v >> PAGE_STATE_SHIFT);
    if (result == 0) return item + 1;
    if (result == -1) {
        menu.main_last = v;
        return leave(0);
    }
    return ((result << PAGE_STATE_SHIFT) | item) + 1;
}

// DIP switches: each shown name entry with its settings, the entries of the setting type that follow it.
int ui_page_dips(PixelBitmap* bitmap, int state) {
    struct Switch {
        InputPort* name;
        std::vector<InputPort*> settings;
        int current;
    };
    std::vector<Switch> switches;
    for (InputPort* p = ports(); p && port_type(*p) != IPT_END; ++p) {
        if (port_type(*p) != IPT_DIPSWITCH_NAME || !p->name || !*p->name || !shown(p->type)) continue;
        Switch s{p, {}, -1};
        for (InputPort* q = p + 1; port_type(*q) == IPT_DIPSWITCH_SETTING; ++q) s.settings.push_back(q);
        for (size_t k = 0; k < s.settings.size() && s.current < 0; ++k)
            if (s.settings[k]->default_value == p->default_value) s.current = int(k);
        switches.push_back(std::move(s));
    }
    int selected = state - 1;
    const int total = int(switches.size()) + 1;
    selected = std::clamp(selected, 0, total - 1);
    int arrows = 0;
    if (selected < int(switches.size())) {
        Switch& s = switches[size_t(selected)];
        const int last = int(s.settings.size()) - 1;
        auto hidden = [&](int k) { return (s.settings[size_t(k)]->type & IPF_CHEAT) && !cheat_on(); };
        const int step = left_right();
        if (step != 0 && !s.settings.empty()) {
            int next = s.current;
            if (s.current < 0)
                next = 0;
            else if (step > 0 && s.current < last && !hidden(s.current + 1))
                next = s.current + 1;
            else if (step < 0 && s.current > 0 && !hidden(s.current - 1))
                next = s.current - 1;
            if (next != s.current) {
                s.name->default_value = s.settings[size_t(next)]->default_value & s.name->mask;
                s.current = next;
                request_full_redraw();
            }
        }
        if (s.current < 0) {
            arrows = 3;
        } else {
            if (s.current > 0 && !hidden(s.current - 1)) arrows |= 1;
            if (s.current < last && !hidden(s.current + 1)) arrows |= 2;
        }
    }
    MenuRows rows;
    for (const Switch& s : switches)
        rows.add(s.name->name, s.current >= 0 && s.settings[size_t(s.current)]->name
                                   ? s.settings[size_t(s.current)]->name
                                   : text(TEXT_INVALID));
    rows.add(text(UI_TEXT_RETURN_TO_MAIN));
    const MenuAction action = menu_navigate(selected, total);
    draw_rows(bitmap, rows, selected, arrows);
    return menu_result(action == MenuAction::select ? MenuAction::stay : action, selected);
}

namespace {

// One row of an input page: its name, its own sequence and the sequence it shows.
struct InputRow {
    std::string name;
    CodeSequence* sequence;
    const CodeSequence* shown;
    bool highlight;
};

std::string sequence_text(const CodeSequence& sequence) {
    char buffer[SEQUENCE_TEXT + 1] = {};
    sequence_display_name(sequence, buffer, sizeof buffer);
    return buffer;
}

// The input pages: UI Select starts recording; while recording each frame takes one step of it.
int input_page(PixelBitmap* bitmap, int state, const std::vector<InputRow>& inputs, u32 reset_code) {
    const bool recording = state & RECORDING;
    int selected = (state & ~RECORDING) - 1;
    const int total = int(inputs.size()) + 1;
    selected = std::clamp(selected, 0, total - 1);
    MenuRows rows;
    for (const InputRow& row : inputs) rows.add(row.name, sequence_text(*row.shown), row.highlight);
    rows.add(text(UI_TEXT_RETURN_TO_MAIN));
    if (recording && selected < int(inputs.size())) {
        rows.subitems[size_t(selected)] = "    ";
        draw_rows(bitmap, rows, selected, 3);
        CodeSequence& sequence = *inputs[size_t(selected)].sequence;
        const int result = sequence_record_step(sequence, menu.record_first);
        if (result == -1) return state;
        bool reset = false;
        if (result == 1 || sequence_length(sequence) == 0) {
            sequence_set1(sequence, reset_code);
            reset = true;
        }
        menu.record_first = result != 0 || reset ? 1 : 0;
        request_full_redraw();
        return selected + 1;
    }
    const int before = selected;
    const MenuAction action = menu_navigate(selected, total);
    if (selected != before) menu.record_first = 1;
    draw_rows(bitmap, rows, selected, 0);
    if (action == MenuAction::select) {
        sequence_record_begin();
        return (selected + 1) | RECORDING;
    }
    if (action == MenuAction::back || action == MenuAction::close) menu.record_first = 1;
    return menu_result(action, selected);
}

} // namespace

int ui_page_keys_general(PixelBitmap* bitmap, int state) {
    std::vector<InputRow> inputs;
    for (DefaultInputRecord* r = default_input_table(); r && r->type != IPT_END; ++r) {
        if (!r->name || !*r->name || (r->type & IPT_TYPE_MASK) == IPT_UNKNOWN || !shown(r->type)) continue;
        inputs.push_back({r->name, &r->seq, &r->seq, false});
    }
    return input_page(bitmap, state, inputs, CODE_EMPTY);
}

int ui_page_keys_game(PixelBitmap* bitmap, int state) {
    std::vector<InputRow> inputs;
    for (InputPort* p = ports(); p && port_type(*p) != IPT_END; ++p) {
        const char* name = port_display_name(p);
        if (!name || !*name || p->seq.codes[0] == CODE_EMPTY || port_type(*p) == IPT_UNKNOWN) continue;
        const bool own = !(p->seq.codes[0] == CODE_USE_DEFAULT && p->seq.codes[1] == CODE_EMPTY);
        inputs.push_back({name, &p->seq, &port_sequence_resolve(p), own});
    }
    return input_page(bitmap, state, inputs, CODE_USE_DEFAULT);
}

// Analog controls: speed, reverse and sensitivity rows for each shown analog entry; the speed and the
// sensitivity live in the extension entry that follows it.
int ui_page_analog(PixelBitmap* bitmap, int state) {
    std::vector<InputPort*> analog;
    for (InputPort* p = ports(); p && port_type(*p) != IPT_END; ++p)
        if (is_analog(*p) && (!(p->type & IPF_CHEAT) || cheat_on())) analog.push_back(p);
    const int total = int(analog.size()) * 3 + 1;
    int selected = std::clamp(state - 1, 0, total - 1);
    auto field = [](const InputPort* entry, int shift) { return int((entry[1].type >> shift) & 0xff); };
    auto set_field = [](InputPort* entry, int shift, int value) {
        entry[1].type = (entry[1].type & ~(0xffu << shift)) | u32(value & 0xff) << shift;
    };
    constexpr int SENSITIVITY_SHIFT = 8;
    constexpr int SPEED_SHIFT = 16;
    if (selected < total - 1) {
        InputPort* entry = analog[size_t(selected / 3)];
        const int step = left_right();
        if (step != 0) {
            switch (selected % 3) {
            case 0:
                set_field(entry, SPEED_SHIFT, std::clamp(field(entry, SPEED_SHIFT) + step, 1, 255));
                break;
            case 1: entry->type ^= IPF_REVERSE; break;
            default:
                set_field(entry, SENSITIVITY_SHIFT,
                          std::clamp(field(entry, SENSITIVITY_SHIFT) + step, 1, 255));
            }
        }
    }
    MenuRows rows;
    char value[16];
    for (InputPort* entry : analog) {
        const std::string name = std::string(port_display_name(entry)) + " ";
        std::snprintf(value, sizeof value, "%d", field(entry, SPEED_SHIFT));
        rows.add(name + text(TEXT_ANALOG_SPEED), value);
        rows.add(name + text(TEXT_ANALOG_REVERSE), text(entry->type & IPF_REVERSE ? TEXT_YES : TEXT_NO));
        std::snprintf(value, sizeof value, "%3d%%", field(entry, SENSITIVITY_SHIFT));
        rows.add(name + text(TEXT_ANALOG_SENSITIVITY), value);
    }
    rows.add(text(UI_TEXT_RETURN_TO_MAIN));
    MenuAction action = menu_navigate(selected, total);
    draw_rows(bitmap, rows, selected, selected < total - 1 ? 3 : 0);
    return menu_result(action == MenuAction::select ? MenuAction::stay : action, selected);
}

int ui_page_calibration(PixelBitmap* bitmap, int state) {
    if (!osd_joy_calibration_start || !osd_joy_calibration_next || !osd_joy_calibration_step ||
        !osd_joy_calibration_end)
        return leave(0);
    if (!menu.calibrating) {
        osd_joy_calibration_start();
        menu.calibrating = true;
        menu.calibration_text = osd_joy_calibration_next();
    }
    if (!menu.calibration_text) {
        osd_joy_calibration_end();
        menu.calibrating = false;
        return leave(0);
    }
    ui_message_window(bitmap, menu.calibration_text);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        osd_joy_calibration_step();
        menu.calibration_text = osd_joy_calibration_next();
    } else if (ui_control_pressed(IPT_UI_CANCEL)) {
        osd_joy_calibration_end();
        menu.calibrating = false;
        return leave(0);
    }
    return state;
}

int ui_page_bookkeeping(PixelBitmap* bitmap, int state) {
    const CoinState& coins = common_state().coins;
    std::string page;
    char line[128];
    if (coins.dispensed_tickets != 0) {
        std::snprintf(line, sizeof line, "%s: %u\n\n", text(TEXT_TICKETS), coins.dispensed_tickets);
        page += line;
    }
    for (int i = 0; i < COIN_SLOTS; ++i) {
        std::snprintf(line, sizeof line, "%s %c: ", text(TEXT_COIN), 'A' + i);
        page += line;
        if (coins.counter[size_t(i)] == 0) {
            page += text(TEXT_NONE);
        } else {
            std::snprintf(line, sizeof line, "%u", coins.counter[size_t(i)]);
            page += line;
        }
        if (coins.lockout[size_t(i)]) page += std::string(" ") + text(TEXT_LOCKED);
        page += "\n";
    }
    page += return_footer();
    ui_message_window(bitmap, page);
    return text_page_keys(state);
}

std::string history_break_lines(std::string text, int columns) {
    const size_t limit = size_t(std::max(columns, 1));
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            start = i + 1;
            continue;
        }
        if (i - start < limit) continue;
        // The line now holds limit + 1 characters: it breaks at its last blank, or else before this one.
        const size_t blank = text.rfind(' ', i);
        if (blank != std::string::npos && blank >= start) {
            text[blank] = '\n';
            start = blank + 1;
        } else {
            text.insert(i, 1, '\n');
            start = i + 1;
        }
    }
    return text;
}

int ui_page_history(PixelBitmap* bitmap, int state) {
    const int cw = Machine->ui_char_width;
    const int ch = Machine->ui_char_height;
    if (cw <= 0 || ch <= 0) return leave(0);
    const int columns = Machine->ui_width / cw - 3;
    const int rows = std::max((2 * Machine->ui_height - ch) / (3 * ch) - 8, MIN_HISTORY_ROWS);
    if (!menu.history_open) {
        menu.history_open = true;
        std::vector<char> buffer(HISTORY_BYTES, 0);
        menu.history_found = collect_game_texts(Machine->game_entry, buffer.data(), HISTORY_BYTES) == 0;
        menu.history_text.clear();
        if (menu.history_found) {
            menu.history_scroll = 0;
            menu.history_text = history_break_lines(buffer.data(), columns) + return_footer() + "\n";
        }
    }
    if (menu.history_found) {
        ui_scroll_text(bitmap, menu.history_scroll, columns, rows, menu.history_text);
    } else {
        ui_message_window(bitmap, std::string("\t") + text(TEXT_NO_HISTORY) + "\n\n\t" +
                                      text(UI_TEXT_RIGHT_ARROW) + " " + text(UI_TEXT_RETURN_TO_MAIN) + " " +
                                      text(UI_TEXT_LEFT_ARROW));
    }
    int& scroll = menu.history_scroll;
    if (ui_control_pressed_repeat(IPT_UI_UP, HISTORY_REPEAT) && scroll > 0)
        scroll = scroll == 2 ? 0 : scroll - 1;
    if (ui_control_pressed_repeat(IPT_UI_DOWN, HISTORY_REPEAT)) scroll = scroll == 0 ? 2 : scroll + 1;
    const int result = text_page_keys(state);
    if (result <= 0) {
        menu.history_open = false;
        menu.history_found = false;
        menu.history_text.clear();
        menu.history_text.shrink_to_fit();
    }
    return result;
}

int ui_page_memcard(PixelBitmap* bitmap, int state) {
    if (menu.card_result != 0) {
        std::string page = "\n";
        switch (menu.card_result) {
        case 1: page += text(TEXT_CARD_LOAD_FAILED); break;
        case 2: page += text(TEXT_CARD_LOADED); break;
        case 3: page += text(TEXT_CARD_EJECTED); break;
        case 4: page += text(TEXT_CARD_CREATED); break;
        case 5: page += std::string(text(TEXT_CARD_CREATE_FAILED)) + "\n" + text(TEXT_CARD_EXISTS); break;
        default: page += text(TEXT_CARD_UNKNOWN);
        }
        page += "\n\n";
        ui_message_window(bitmap, page);
        // UI Cancel clears the result too, so that closing the window is never kept waiting here.
        if (ui_control_pressed(IPT_UI_SELECT) || ui_control_pressed(IPT_UI_CANCEL)) {
            menu.card_result = 0;
            request_full_redraw();
        }
        return state;
    }
    constexpr int ROWS = 5;
    int selected = std::clamp(state - 1, 0, ROWS - 1);
    const int step = left_right();
    if (step != 0) menu.card_number = (menu.card_number + (step > 0 ? 1 : CARD_NUMBERS - 1)) % CARD_NUMBERS;
    MenuRows rows;
    char line[96];
    std::snprintf(line, sizeof line, "%s %03d", text(TEXT_CARD_LOAD), menu.card_number);
    rows.add(line);
    rows.add(text(TEXT_CARD_EJECT));
    rows.add(text(TEXT_CARD_CREATE));
    rows.add(text(TEXT_CARD_MANAGER));
    rows.add(text(UI_TEXT_RETURN_TO_MAIN));
    const MenuAction action = menu_navigate(selected, ROWS);
    draw_rows(bitmap, rows, selected, 0);
    if (action != MenuAction::select) return menu_result(action, selected);
    if (!neo_card_load || !neo_card_eject || !neo_card_create || !neo_card_insert ||
        !neo_card_manager_request)
        return leave(0);
    switch (selected) {
    case 0:
        // A card that could not be saved stays in: loading another over it would lose what it holds.
        if (neo_card_eject() && neo_card_load(menu.card_number)) {
            neo_card_insert(menu.card_number);
            menu.card_result = 2;
        } else {
            menu.card_result = 1;
        }
        break;
    case 1: menu.card_result = neo_card_eject() ? 3 : CARD_EJECT_FAILED; break;
    case 2: menu.card_result = neo_card_create(menu.card_number) ? 4 : 5; break;
    default:
        neo_card_manager_request();
        request_machine_reset();
        return leave(-1);
    }
    request_full_redraw();
    return selected + 1;
}
