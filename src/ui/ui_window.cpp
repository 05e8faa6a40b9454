// The boxes the interface talks through: the centred message window, the menu box, the scrolling text window,
// the one-line box at the bottom, and the timed message drawn in it.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "core/machine.h"
#include "ui/ui_draw.h"
#include "ui/ui_state.h"
#include "ui/ui_text.h"

namespace {

// Lays out text in boxes, using character cells for widths and steps of one and a half character
// heights for lines. The message window breaks long text itself, the menu shortens entries that
// don't fit, and the scrolling window relies on the line feeds in its text. Each drawing function
// works out the box, draws it, and then draws the text over it. Lines are passed on as views, so
// the caller's text must stay alive until the drawing call returns. Timed messages take another
// path: they are formatted and stored in the shared UiState with a frame count, and nothing is
// drawn at that point.
constexpr size_t MESSAGE_LIMIT = 79;
constexpr std::string_view ELLIPSIS = "...";

int cw() { return Machine->ui_char_width; }
int ch() { return Machine->ui_char_height; }
int area_w() { return Machine->ui_width; }
int area_h() { return Machine->ui_height; }

// Lines of the window that the message, menu and scroll boxes share: a leading tab centres the line.
void add_window_line(std::vector<UiTextItem>& items, std::string_view line, int left, int y) {
    if (!line.empty() && line[0] == '\t') {
        // The tab is removed before the position is worked out, so it is neither drawn nor counted
        // in the width.
        line.remove_prefix(1);
        items.push_back({line, UI_COLOR_NORMAL, (area_w() - int(line.size() + 1) * cw()) / 2, y});
    } else {
        items.push_back({line, UI_COLOR_NORMAL, left + cw() / 2, y});
    }
}

// The message window's lines: broken at the last blank before the column limit, at most max_lines of them.
std::vector<std::string_view> window_lines(std::string_view text, int columns, int max_lines) {
    std::vector<std::string_view> lines;
    // Besides having no room for text, a negative count would turn into a huge size_t in the
    // comparisons below.
    if (columns <= 0) return lines;
    size_t p = 0;
    while (p < text.size() && int(lines.size()) < max_lines) {
        const size_t start = p;
        size_t end = text.find('\n', p);
        if (end == std::string_view::npos) end = text.size();
        // An empty line passes this test too and is kept as a blank row. A line feed at the very
        // end of the text adds no row.
        if (end - start <= size_t(columns)) {
            lines.push_back(text.substr(start, end - start));
            // Steps over the line feed; for the last line this lands past the end of the text,
            // which stops the loop.
            p = end + 1;
            continue;
        }
        // With 10 columns, "hello world again" gives the head "hello worl", so "hello" is the
        // first line and the next starts at "world".
        const std::string_view head = text.substr(start, size_t(columns));
        const size_t blank = head.rfind(' ');
        // A word longer than the window is cut at the column limit, and no character is lost.
        if (blank == std::string_view::npos) {
            lines.push_back(head);
            p = start + size_t(columns);
        } else {
            lines.push_back(head.substr(0, blank));
            // The blank at the break is dropped, so the next line doesn't start with it.
            p = start + blank + 1;
        }
    }
    return lines;
}

// The window for lines of text: as wide as the longest, centred both ways.
void draw_lines_window(PixelBitmap* bitmap, const std::vector<std::string_view>& lines) {
    size_t longest = 0;
    for (std::string_view line : lines) longest = std::max(longest, line.size());
    // The extra column gives half a character of margin on either side.
    const int width = int(longest + 1) * cw();
    const int left = std::max(0, (area_w() - width) / 2);
    // Each line takes one and a half character heights, and the final half closes the box. With
    // characters 8 high, two lines give a height of 28, with text at 4 and 16 below the top.
    const int height = (int(lines.size()) * 3 + 1) * ch() / 2;
    const int top = (area_h() - height) / 2;
    ui_draw_box(bitmap, left, top, width, height);
    std::vector<UiTextItem> items;
    for (size_t i = 0; i < lines.size(); ++i)
        add_window_line(items, lines[i], left, top + (3 * int(i) + 1) * ch() / 2);
    ui_draw_text_list(bitmap, items);
}

// Formats twice, first to learn the length and then into a string of that size. The new message
// replaces one still pending.
void set_message(int frames, const char* format, va_list arguments) {
    va_list copy;
    // Formatting uses up an argument list, so the measuring pass works on a copy and leaves the
    // original for the second pass.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // The extra character is for the terminator that vsnprintf writes. A negative length, which
    // reports a formatting error, counts as 0 and ends in an empty message.
    std::string text(size_t(std::max(length, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    // Drops the terminator and cuts long messages to the limit.
    text.resize(std::min(size_t(std::max(length, 0)), MESSAGE_LIMIT));
    UiState& ui = ui_state();
    ui.message_text = std::move(text);
    ui.message_frames = frames;
}

double frame_rate() { return Machine->machine_spec ? Machine->machine_spec->frame_rate : 60.0; }

} // namespace

void ui_message_window(PixelBitmap* bitmap, std::string_view text) {
    // The sizes are divisors below, so a font without dimensions draws nothing.
    if (cw() <= 0 || ch() <= 0) return;
    const int columns = area_w() / cw() - 1;
    // This is the box height formula solved for the number of lines. With a height of 240 and
    // characters 8 high, 472 / 24 gives 19 lines and a box of 232; a twentieth would need 244.
    const int max_lines = (2 * area_h() - ch()) / (3 * ch());
    draw_lines_window(bitmap, window_lines(text, columns, max_lines));
}

// Rows with a subitem are set left and right, the others are centred. The lists of subitems and
// highlights may be shorter than the items; what is absent counts as empty or not highlighted.
// Bits 1 and 2 of arrows ask for a left and a right triangle beside the selected subitem.
void ui_menu_draw(PixelBitmap* bitmap, std::span<const std::string_view> items,
                  std::span<const std::string_view> subitems, std::span<const u8> highlight, int selected,
                  int arrows) {
    if (cw() <= 0 || ch() <= 0 || items.empty()) return;
    const int total = int(items.size());
    selected = std::clamp(selected, 0, total - 1);
    auto sub_of = [&](int k) {
        return size_t(k) < subitems.size() ? subitems[size_t(k)] : std::string_view{};
    };
    auto has_sub = [&](int k) { return size_t(k) < subitems.size() && !subitems[size_t(k)].empty(); };

    const int max_columns = area_w() / cw();
    int width = 0;
    for (int k = 0; k < total; ++k) {
        // The additional columns hold margins and selection marks: an item of 10 characters with a
        // subitem of 6 asks for 21 columns.
        const int w = has_sub(k) ? int(items[size_t(k)].size() + sub_of(k).size()) + 5
                                 : int(items[size_t(k)].size()) + 3;
        // A row too wide for the screen doesn't set the width of the box; its subitem is cut later
        // if it doesn't fit.
        if (w <= max_columns) width = std::max(width, w);
    }
    const int fit = area_h() / (ch() * 3 / 2) - 1;
    int first = 0;
    int rows = total;
    if (total >= fit) {
        rows = std::max(fit, 1);
        // Keeps the selection near the middle without running past either end. With 30 items and
        // 19 rows, selection 15 starts the window at 6, and selection 29 starts it at 11.
        first = std::clamp(selected - rows / 2, 0, total - rows);
    }
    const int box_w = width * cw();
    const int box_h = (rows * 3 + 1) * ch() / 2;
    const int left = (area_w() - box_w) / 2;
    const int top = (area_h() - box_h) / 2;
    ui_draw_box(bitmap, left, top, box_w, box_h);

    auto centred = [&](std::string_view text) { return (area_w() - int(text.size()) * cw()) / 2; };
    std::vector<UiTextItem> list;
    bool selected_cut = false;
    int selected_row = 0;
    int shown_sub = 0;
    for (int r = 0; r < rows; ++r) {
        const int k = first + r;
        const int y = top + (3 * r + 1) * ch() / 2;
        // The arrow takes the place of the item in this row. From three rows up, the selection
        // doesn't land on an arrow row.
        if (r == 0 && first != 0) {
            list.push_back(
                {ui_text_get(UI_TEXT_UP_ARROW), UI_COLOR_NORMAL, centred(ui_text_get(UI_TEXT_UP_ARROW)), y});
            continue;
        }
        if (r == rows - 1 && k != total - 1) {
            list.push_back({ui_text_get(UI_TEXT_DOWN_ARROW), UI_COLOR_NORMAL,
                            centred(ui_text_get(UI_TEXT_DOWN_ARROW)), y});
            continue;
        }
        const std::string_view item = items[size_t(k)];
        if (!has_sub(k)) {
            list.push_back({item, UI_COLOR_NORMAL, centred(item), y});
        } else {
            std::string_view sub = sub_of(k);
            // The same 5 columns as in the width calculation: 21 - 10 - 5 leaves room for a
            // subitem of 6 characters, and a longer one turns into dots.
            if (int(sub.size()) > width - int(item.size()) - 5) {
                sub = ELLIPSIS;
                if (k == selected) selected_cut = true;
            }
            const int color =
                size_t(k) < highlight.size() && highlight[size_t(k)] ? UI_COLOR_INVERSE : UI_COLOR_NORMAL;
            list.push_back({item, UI_COLOR_NORMAL, left + 3 * cw() / 2, y});
            // Right-aligned so that the subitem ends exactly where the right-hand mark begins.
            list.push_back({sub, color, (width - int(sub.size() + 1)) * cw() + left - cw() / 2, y});
            // Taken after any cut, because the left triangle is placed by the length actually
            // shown.
            if (k == selected) shown_sub = int(sub.size());
        }
        if (k == selected) {
            selected_row = r;
            const int right_edge = (width - 1) * cw() + left - cw() / 2;
            list.push_back({ui_text_get(UI_TEXT_RIGHT_ARROW), UI_COLOR_NORMAL, left + cw() / 2, y});
            // With nothing to change to the left or right, the two arrows simply frame the
            // selected row.
            if (!has_sub(k) || arrows == 0) {
                list.push_back({ui_text_get(UI_TEXT_LEFT_ARROW), UI_COLOR_NORMAL, right_edge, y});
            } else {
                if (arrows & 1)
                    list.push_back({ui_text_get(UI_TEXT_LEFT_TRIANGLE), UI_COLOR_NORMAL,
                                    (width - (shown_sub + 2)) * cw() + left - cw() / 2 - 1, y});
                if (arrows & 2)
                    list.push_back({ui_text_get(UI_TEXT_RIGHT_TRIANGLE), UI_COLOR_NORMAL, right_edge, y});
            }
        }
    }
    ui_draw_text_list(bitmap, list);

    // The full text of a cut subitem gets its own box, drawn last so that it lies over the menu.
    if (!selected_cut) return;
    const std::string_view whole = sub_of(selected);
    const int columns = area_w() / cw() - 2;
    const UiSize size = ui_wrap_measure(whole, columns);
    const int box_x = area_w() - size.width;
    int box_y = top + (selected_row + 1) * 3 * ch() / 2;
    // The box normally sits below the selected row and moves above it when it would cross the
    // bottom. With top 4, row 15 and characters 8 high it starts at 196; a height of 60 would
    // reach 256 of 240, so it goes to 124.
    if (box_y + size.height > area_h()) box_y = top + selected_row * 3 * ch() / 2 - size.height;
    ui_draw_box(bitmap, box_x, box_y, size.width, size.height);
    ui_wrap_draw(bitmap, whole, columns, box_x + cw() / 2, box_y + ch() / 2, UI_COLOR_NORMAL);
}

// The scroll position belongs to the caller and is corrected here, so a caller may step past
// either end and read back the value in effect.
void ui_scroll_text(PixelBitmap* bitmap, int& scroll, int columns, int rows, std::string_view text) {
    if (cw() <= 0 || ch() <= 0 || rows <= 0) return;
    std::vector<std::string_view> lines;
    for (size_t p = 0; p < text.size();) {
        size_t end = text.find('\n', p);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(p, end - p));
        p = end + 1;
    }
    const int count = int(std::count(text.begin(), text.end(), '\n'));
    const int width = (columns + 1) * cw();
    const int left = std::max(0, (area_w() - width) / 2);
    const int height = (rows * 3 + 1) * ch() / 2;
    const int top = (area_h() - height) / 2;
    ui_draw_box(bitmap, left, top, width, height);

    std::vector<UiTextItem> items;
    int row = 0;
    if (count <= rows) {
        scroll = 0;
    } else if (scroll > 0) {
        scroll = std::min(scroll, count - (rows - 1));
        const std::string_view up = ui_text_get(UI_TEXT_UP_ARROW);
        items.push_back({up, UI_COLOR_NORMAL, (area_w() - int(up.size()) * cw()) / 2, top + ch() / 2});
        row = 1;
    }
    scroll = std::max(scroll, 0);
    for (int line = scroll; row < rows && line < int(lines.size()); ++row, ++line) {
        const int y = top + (3 * row + 1) * ch() / 2;
        // The last row becomes an arrow while further lines follow; the final line itself is shown
        // there.
        if (row == rows - 1 && line < count - 1) {
            const std::string_view down = ui_text_get(UI_TEXT_DOWN_ARROW);
            items.push_back({down, UI_COLOR_NORMAL, (area_w() - int(down.size()) * cw()) / 2, y});
            break;
        }
        add_window_line(items, lines[size_t(line)], left, y);
    }
    ui_draw_text_list(bitmap, items);
}

void ui_message_box(PixelBitmap* bitmap, std::string_view text) {
    if (cw() <= 0 || ch() <= 0) return;
    const int length = int(text.size());
    // Text wider than the screen goes to the message window, which can break it into lines.
    if (length * cw() > area_w()) {
        ui_message_window(bitmap, text);
        return;
    }
    // The box is two character heights tall and ends one above the bottom; its text has half a
    // height free above and below. With a height of 240 and characters 8 high, the box spans 216
    // to 232 and the text starts at 220.
    ui_draw_box(bitmap, (area_w() - (length + 2) * cw()) / 2, area_h() - 3 * ch(), (length + 2) * cw(),
                2 * ch());
    const UiTextItem item{text, UI_COLOR_NORMAL, (area_w() - length * cw()) / 2, area_h() - 5 * ch() / 2};
    ui_draw_text_list(bitmap, std::span(&item, 1));
}

// The message is set for two seconds, turned into frames at the machine's rate: 120 at 60 frames a
// second.
void ui_show_message(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    set_message(int(2 * frame_rate()), format, arguments);
    va_end(arguments);
}

void ui_show_message_secs(int seconds, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // A fractional frame count is cut off, and 0 seconds stores a count of 0.
    set_message(int(seconds * frame_rate()), format, arguments);
    va_end(arguments);
}
