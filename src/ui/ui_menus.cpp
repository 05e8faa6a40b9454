// The setup menu: the main menu with its items, and its pages of DIP switches and bookkeeping.
#include "ui/ui_menus.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

#include "core/common.h"
#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/run_options.h"
#include "core/scheduler.h"
#include "core/services.h"
#include "ui/memory_card.h"
#include "ui/menu_page.h"
#include "ui/ui_draw.h"
#include "ui/ui_features.h"
#include "ui/ui_screens.h"
#include "ui/ui_text.h"

// The host's joystick calibration; a program without the host's input layer has none.
#pragma weak osd_joy_calibration_needed
// The Neo-Geo board, present in a program that holds it.
#pragma weak neo_game_record

using namespace menu_page;

namespace {

// Builds the item list for the running game and turns each frame's state into either that list or
// the chosen item's page. ui_main_menu_build() has to run first, since ui_main_menu() returns 0 on
// an empty list. The state less 1 holds the item in its low 12 bits and the page's own state above
// them; below 4096 the list itself is shown. open_page() hands the upper part to the page, and its
// result is packed again for the next frame. A state of -1 resumes at the place kept in
// ui_main_menu_last.
constexpr int PAGE_STATE_SHIFT = 12;
constexpr int ITEM_MASK = 0xfff;

enum MenuText : int {
    TEXT_NONE = 9,
    TEXT_INVALID = 11,
    TEXT_TICKETS = 64,
    TEXT_COIN = 65,
    TEXT_LOCKED = 66,
};

MenuState menu;

bool game_has_shown_analog() {
    for (InputPort* p = ports(); p && port_type(*p) != IPT_END; ++p)
        if (is_analog(*p) && shown(p->type)) return true;
    return false;
}

bool game_under_neogeo_bios() {
    const GameEntry* game = Machine->game_entry;
    const GameEntry* bios = neo_game_record ? neo_game_record("neogeo") : nullptr;
    // Without the test of bios, a missing record would compare equal to the null parent of a game
    // that has none.
    if (!game || !bios) return false;
    // Matches a game directly under the bios and a clone of such a game, whose parent's parent is
    // the bios.
    return game->parent == bios || (game->parent && game->parent->parent == bios);
}

// The core switches the cheat option off for a game without a ROM list only after the menu is built, so the
// menu applies the same rule first and never offers a cheat engine that will not start.
bool game_has_rom_list() {
    const GameEntry* game = Machine->game_entry;
    return game && game->roms;
}

} // namespace

MenuState& menu_state() { return menu; }

namespace {
void add_main_item(int text_index, int page) {
    const int count = ui_main_menu_count();
    // The list ends at its first null entry, so the count is also the next free place. The build
    // below can add twelve items, exactly as many as fit; a thirteenth would be dropped without
    // notice.
    if (count >= MAIN_MENU_ITEMS) return;
    menu.ui_main_menu_items[size_t(count)] = text(text_index);
    menu.ui_main_menu_pages[size_t(count)] = page;
}
} // namespace

void ui_main_menu_build() {
    // Has to come before the cheat_on() test that decides on the cheat item.
    if (!game_has_rom_list()) run_options.cheat = 0;
    // Items are appended after the last one present, so without this a second build would add to
    // the old list.
    menu.ui_main_menu_items.fill(nullptr);
    add_main_item(49, PAGE_KEYS_GENERAL);
    add_main_item(54, PAGE_KEYS_GAME);
    add_main_item(50, PAGE_DIPS);
    if (game_has_shown_analog()) add_main_item(51, PAGE_ANALOG);
    if (osd_joy_calibration_needed && osd_joy_calibration_needed()) add_main_item(52, PAGE_CALIBRATION);
    add_main_item(53, PAGE_BOOKKEEPING);
    add_main_item(55, PAGE_GAMEINFO);
    add_main_item(56, PAGE_HISTORY);
    if (cheat_on()) add_main_item(59, PAGE_CHEATS);
    if (game_under_neogeo_bios()) add_main_item(60, PAGE_MEMCARD);
    add_main_item(57, PAGE_RESET);
    add_main_item(58, PAGE_RETURN);
}

int ui_main_menu_count() {
    int count = 0;
    while (count < MAIN_MENU_ITEMS && menu.ui_main_menu_items[size_t(count)]) ++count;
    return count;
}
int ui_main_menu_page(int item) {
    return item >= 0 && item < ui_main_menu_count() ? menu.ui_main_menu_pages[size_t(item)] : -1;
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
    // Reset and return have no page, as ui_main_menu() acts on them itself; 0 leads back to the
    // item list.
    default: return 0;
    }
}

} // namespace

int ui_main_menu(PixelBitmap* bitmap, int state) {
    int v = state == -1 ? menu.ui_main_menu_last : state - 1;
    const int total = ui_main_menu_count();
    if (total == 0) return 0;
    // A state of 0 gives -1 and fails this test. Its low 12 bits are 4095, past the end of the
    // list, so the menu goes on at the top item.
    if (v >= 0 && v < (1 << PAGE_STATE_SHIFT)) {
        int item = std::clamp(v, 0, total - 1);
        if (ui_control_pressed_repeat(IPT_UI_DOWN, MENU_REPEAT)) item = (item + 1) % total;
        // Adding total first keeps the remainder from going negative: from item 0 of 10, (0 + 10 -
        // 1) % 10 = 9.
        if (ui_control_pressed_repeat(IPT_UI_UP, MENU_REPEAT)) item = (item + total - 1) % total;
        // Ends before the closing null entry, since a string_view must not be made from a null
        // pointer.
        std::vector<std::string_view> items(menu.ui_main_menu_items.begin(),
                                            menu.ui_main_menu_items.begin() + total);
        ui_menu_draw(bitmap, items, {}, {}, item, 0);
        if (ui_control_pressed(IPT_UI_SELECT)) {
            const int page = menu.ui_main_menu_pages[size_t(item)];
            if (page == PAGE_RESET) {
                request_machine_reset();
                return item + 1;
            }
            if (page == PAGE_RETURN) {
                // Leaving through this item forgets the place, so the menu resumes at the top;
                // Cancel keeps the current item instead.
                menu.ui_main_menu_last = 0;
                return leave(0);
            }
            request_full_redraw();
            // Item 2 gives (4096 | 2) + 1 = 4099. The next frame takes item 2 from 4098 and the
            // page state 4098 >> 12 = 1, which is the page's first row.
            return ((1 << PAGE_STATE_SHIFT) | item) + 1;
        }
        if (ui_control_pressed(IPT_UI_CANCEL) || ui_control_pressed(IPT_UI_CONFIGURE)) {
            menu.ui_main_menu_last = item;
            return leave(0);
        }
        return item + 1;
    }
    const int item = v & ITEM_MASK;
    if (item >= total) return 1; // a page of an item the list no longer has: the top of the main menu
    const int result = open_page(bitmap, menu.ui_main_menu_pages[size_t(item)], v >> PAGE_STATE_SHIFT);
    if (result == 0) return item + 1;
    if (result == -1) {
        // v still holds the page and its state, so a menu resumed with -1 comes back to this page
        // and not to the item list.
        menu.ui_main_menu_last = v;
        return leave(0);
    }
    // The result replaces the page's former state: 3 from the page of item 2 gives (12288 | 2) + 1
    // = 12291.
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
        // No test for the end of the list is needed, because the IPT_END entry is not a setting
        // and stops the loop.
        for (InputPort* q = p + 1; port_type(*q) == IPT_DIPSWITCH_SETTING; ++q) s.settings.push_back(q);
        // The first setting with the switch's value wins; without a match current stays -1 and the
        // row shows the invalid text.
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
            // From an unmatched value a step either way goes to the first setting. Otherwise steps
            // stop at both ends without wrapping, and also at a neighbour reserved for cheats,
            // which is not jumped over.
            int next = s.current;
            if (s.current < 0)
                next = 0;
            else if (step > 0 && s.current < last && !hidden(s.current + 1))
                next = s.current + 1;
            else if (step < 0 && s.current > 0 && !hidden(s.current - 1))
                next = s.current - 1;
            if (next != s.current) {
                // The name entry holds the chosen value, so this changes the live port list.
                // Updating current as well lets the arrows and the row below follow in the same
                // frame.
                s.name->default_value = s.settings[size_t(next)]->default_value & s.name->mask;
                s.current = next;
                request_full_redraw();
            }
        }
        if (s.current < 0) {
            arrows = 3;
        } else {
            // Bit 1 stands for a possible step left and bit 2 for one to the right, under the same
            // tests as the step itself.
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
    rows.draw(bitmap, selected, arrows);
    return menu_result(action == MenuAction::select ? MenuAction::stay : action, selected);
}

// The text is put together anew on each frame, so counts that change while the page is open show
// up. The ticket line appears once a ticket has been dispensed.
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
