// The history page of the setup menu: the game's entries of the text databases, broken into lines and
// scrolled.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/common.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/services.h"
#include "ui/menu_page.h"
#include "ui/ui_draw.h"
#include "ui/ui_menus.h"
#include "ui/ui_text.h"

using namespace menu_page;

namespace {

// Shows the game's collected text in a scrolling window, or a short message when there is none.
// The first frame of an opened page fetches the text, wraps it to the window's width and keeps it
// in menu_state(); later frames draw that copy and move the scroll position. When text_page_keys()
// gives 0 or less the copy is dropped, so the next opening fetches it again.
constexpr int HISTORY_REPEAT = 4;
constexpr int HISTORY_BYTES = 8192;
constexpr int MIN_HISTORY_ROWS = 3;
constexpr int TEXT_NO_HISTORY = 31;

} // namespace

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
        // A blank at the limit itself counts: with 5 columns "hello world" breaks at index 5 into
        // two full lines. A blank before start belongs to an earlier line and is ignored.
        if (blank != std::string::npos && blank >= start) {
            text[blank] = '\n';
            start = blank + 1;
        } else {
            // With 5 columns "abcdefg" becomes "abcde", a break and "fg"; start moves past the
            // inserted break.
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
    // A row counts as one and a half character heights: height 240 with characters of 8 gives 472
    // / 24 - 8 = 11 rows.
    const int rows = std::max((2 * Machine->ui_height - ch) / (3 * ch) - 8, MIN_HISTORY_ROWS);
    if (!menu_state().history_open) {
        menu_state().history_open = true;
        std::vector<char> buffer(HISTORY_BYTES, 0);
        menu_state().history_found =
            collect_game_texts(Machine->game_entry, buffer.data(), HISTORY_BYTES) == 0;
        menu_state().history_text.clear();
        if (menu_state().history_found) {
            menu_state().history_scroll = 0;
            menu_state().history_text = history_break_lines(buffer.data(), columns) + return_footer() + "\n";
        }
    }
    if (menu_state().history_found) {
        ui_scroll_text(bitmap, menu_state().history_scroll, columns, rows, menu_state().history_text);
    } else {
        ui_message_window(bitmap, std::string("\t") + text(TEXT_NO_HISTORY) + "\n\n\t" +
                                      text(UI_TEXT_RIGHT_ARROW) + " " + text(UI_TEXT_RETURN_TO_MAIN) + " " +
                                      text(UI_TEXT_LEFT_ARROW));
    }
    // Position 1 is passed over both ways: down from 0 goes to 2, and up from 2 goes to 0.
    int& scroll = menu_state().history_scroll;
    if (ui_control_pressed_repeat(IPT_UI_UP, HISTORY_REPEAT) && scroll > 0)
        scroll = scroll == 2 ? 0 : scroll - 1;
    if (ui_control_pressed_repeat(IPT_UI_DOWN, HISTORY_REPEAT)) scroll = scroll == 0 ? 2 : scroll + 1;
    const int result = text_page_keys(state);
    if (result <= 0) {
        menu_state().history_open = false;
        menu_state().history_found = false;
        menu_state().history_text.clear();
        menu_state().history_text.shrink_to_fit();
    }
    return result;
}
