// The selection routine and the entry tests that the setup menu's pages share.
#include "ui/menu_page.h"

#include <algorithm>

#include "core/frame_step.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/run_options.h"
#include "ui/ui_draw.h"
#include "ui/ui_text.h"

namespace menu_page {

// Key handling shared by the setup menu's pages. A page calls menu_navigate with its row and row
// count, acts on a select itself, then passes the action to menu_result to get its next state.
// That state is the row plus one while the page stays open, and 0 or -1, by way of leave, once it
// closes.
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

MenuAction menu_navigate(int& selected, int total) {
    // An empty page goes back at once, since clamp and the modulo below both need at least one
    // row.
    if (total <= 0) return MenuAction::back;
    selected = std::clamp(selected, 0, total - 1);
    if (ui_control_pressed_repeat(IPT_UI_DOWN, MENU_REPEAT)) selected = (selected + 1) % total;
    // Adding total keeps the sum from going negative: row 0 of 5 gives 4 % 5 = 4.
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
    // Both stay and select end here; the added one keeps row 0 apart from the 0 that means back.
    return selected + 1;
}

int text_page_keys(int state) {
    if (ui_control_pressed(IPT_UI_SELECT) || ui_control_pressed(IPT_UI_CANCEL)) return leave(0);
    if (ui_control_pressed(IPT_UI_CONFIGURE)) return leave(-1);
    return state;
}

int left_right(int speed) {
    if (ui_control_pressed_repeat(IPT_UI_RIGHT, speed)) return 1;
    if (ui_control_pressed_repeat(IPT_UI_LEFT, speed)) return -1;
    return 0;
}

InputPort* ports() { return Machine->input_ports; }

} // namespace menu_page
