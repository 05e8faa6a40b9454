// What the pages of the setup menu share: the one routine that moves the selection and leaves a page, and
// the tests of which input entries a page shows.
#pragma once

#include <string>

#include "base/types.h"

struct InputPort;

namespace menu_page {

constexpr int MENU_REPEAT = 8;

const char* text(int n);
bool cheat_on();
// Whether an entry of this type is offered: not unused, and a cheat entry only with the cheat option.
bool shown(u32 type);
u32 port_type(const InputPort& entry);
bool is_analog(const InputPort& entry);
InputPort* ports();
// The last line of a text page: the arrows around "Return to Main Menu".
std::string return_footer();
// Leaves the page with `result` (0 back, -1 close), with the full redraw that takes its box away.
int leave(int result);

// What a page's keys asked for beyond moving the selection.
enum class MenuAction { stay, select, back, close };
// The one menu routine: moves the selection with wrap over all rows; UI Select on the last row or UI Cancel
// goes back, Config Menu closes; UI Select on another row is left to the page.
MenuAction menu_navigate(int& selected, int total);
int menu_result(MenuAction action, int selected);
// A page that only shows a text: UI Select or UI Cancel back, Config Menu close.
int text_page_keys(int state);
// 1 for UI Right, -1 for UI Left, each repeating at `speed`.
int left_right(int speed = MENU_REPEAT);

} // namespace menu_page
