// The memory card page of the setup menu, for games under the Neo-Geo BIOS: load, eject and create a card,
// or have the BIOS's card manager start.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/scheduler.h"
#include "ui/memory_card.h"
#include "ui/menu_page.h"
#include "ui/ui_draw.h"
#include "ui/ui_menus.h"
#include "ui/ui_text.h"

// The Neo-Geo board's memory card, present in a program that holds the board.
#pragma weak neo_card_load
#pragma weak neo_card_eject
#pragma weak neo_card_create
#pragma weak neo_card_insert
#pragma weak neo_card_manager_request

using namespace menu_page;

namespace {

constexpr int CARD_NUMBERS = 1000;
// A result that has no text of its own: the page shows the internal-error text for it.
constexpr int CARD_EJECT_FAILED = 6;

enum CardText : int {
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

} // namespace

int ui_page_memcard(PixelBitmap* bitmap, int state) {
    if (menu_state().card_result != 0) {
        std::string page = "\n";
        switch (menu_state().card_result) {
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
            menu_state().card_result = 0;
            request_full_redraw();
        }
        return state;
    }
    constexpr int ROWS = 5;
    int selected = std::clamp(state - 1, 0, ROWS - 1);
    const int step = left_right();
    if (step != 0)
        menu_state().card_number =
            (menu_state().card_number + (step > 0 ? 1 : CARD_NUMBERS - 1)) % CARD_NUMBERS;
    MenuRows rows;
    char line[96];
    std::snprintf(line, sizeof line, "%s %03d", text(TEXT_CARD_LOAD), menu_state().card_number);
    rows.add(line);
    rows.add(text(TEXT_CARD_EJECT));
    rows.add(text(TEXT_CARD_CREATE));
    rows.add(text(TEXT_CARD_MANAGER));
    rows.add(text(UI_TEXT_RETURN_TO_MAIN));
    const MenuAction action = menu_navigate(selected, ROWS);
    rows.draw(bitmap, selected, 0);
    if (action != MenuAction::select) return menu_result(action, selected);
    if (!neo_card_load || !neo_card_eject || !neo_card_create || !neo_card_insert ||
        !neo_card_manager_request)
        return leave(0);
    switch (selected) {
    case 0:
        // A card that could not be saved stays in: loading another over it would lose what it holds.
        if (neo_card_eject() && neo_card_load(menu_state().card_number)) {
            neo_card_insert(menu_state().card_number);
            menu_state().card_result = 2;
        } else {
            menu_state().card_result = 1;
        }
        break;
    case 1: menu_state().card_result = neo_card_eject() ? 3 : CARD_EJECT_FAILED; break;
    case 2: menu_state().card_result = neo_card_create(menu_state().card_number) ? 4 : 5; break;
    default:
        neo_card_manager_request();
        request_machine_reset();
        return leave(-1);
    }
    request_full_redraw();
    return selected + 1;
}
