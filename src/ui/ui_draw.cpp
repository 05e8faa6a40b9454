// The UI area, the orientation bracket and the drawing primitives that everything else on screen is made of:
// text, boxes, the slider bar and word-wrapped text.
#include "ui/ui_draw.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/machine.h"
#include "core/osd.h"
#include "core/services.h"
#include "ui/ui_state.h"
#include "video/drawgfx.h"
#include "video/pixel_hooks.h"

// Two colour sets of two pens, background before glyph: 0, 1 for UI_COLOR_NORMAL and 1, 0 for
// UI_COLOR_INVERSE. ui_font_build makes this table the font's colortable, and the boxes and bars
// take their pens from it too.
u32 ui_font_colors[4] = {0, 1, 1, 0};

UiState& ui_state() {
    static UiState state;
    return state;
}

namespace {

constexpr u32 black_pen() { return 0; }

// The font's pens: entry 0 of colour set 0 is the background, entry 1 the glyph.
u32 ui_black() { return ui_font_colors[black_pen()]; }
u32 ui_white() { return ui_font_colors[1]; }

// Characters up to the next blank, line feed or the end.
int word_length(std::string_view text, size_t from) {
    // A start equal to the text's length gives 0, so callers may pass the position after the last
    // character.
    size_t end = text.find_first_of(" \n", from);
    if (end == std::string_view::npos) end = text.size();
    return int(end - from);
}

} // namespace

// Only the outermost push saves and switches. A save at a deeper level would store the UI
// orientation over the game's own, and the last pop would then restore the wrong one.
void ui_orientation_push() {
    UiState& ui = ui_state();
    if (ui.orientation_depth++ == 0) {
        ui.saved_orientation = Machine->orientation;
        Machine->orientation = Machine->ui_orientation;
        // The hooks are selected again after the orientation has changed, here and in the pop, so
        // the order of these two lines matters.
        select_pixel_hooks();
    }
}

void ui_orientation_pop() {
    UiState& ui = ui_state();
    // An unmatched pop is ignored. A negative depth would make the next push miss the zero test
    // and leave the orientation unswitched.
    if (ui.orientation_depth <= 0) return;
    if (--ui.orientation_depth == 0) {
        Machine->orientation = ui.saved_orientation;
        select_pixel_hooks();
    }
}

int ui_game_orientation() {
    const UiState& ui = ui_state();
    return ui.orientation_depth > 0 ? ui.saved_orientation : Machine->orientation;
}

// Mirrors the rectangle within the screen for the UI's flips, then exchanges the axes if the UI is
// turned. With a width of 320 and a flip in x, 0..303 becomes 16..319, still 304 wide. Vector
// screens, or a machine without a spec, skip the mirroring.
void ui_set_area(int min_x, int min_y, int max_x, int max_y) {
    const MachineSpec* spec = Machine->machine_spec;
    if (spec && !(spec->video_flags & VIDEO_VECTOR_SCREEN)) {
        int width = spec->screen_width;
        int height = spec->screen_height;
        // Asks for the game's orientation through the helper because Machine->orientation holds
        // the UI's while a bracket is open.
        if (ui_game_orientation() & ORIENT_SWAP_XY) std::swap(width, height);
        if (Machine->ui_orientation & ORIENT_FLIP_X) {
            const int mirrored_min = width - 1 - max_x;
            max_x = width - 1 - min_x;
            min_x = mirrored_min;
        }
        if (Machine->ui_orientation & ORIENT_FLIP_Y) {
            const int mirrored_min = height - 1 - max_y;
            max_y = height - 1 - min_y;
            min_y = mirrored_min;
        }
    }
    // The exchange comes last, since the flips above work on the axes as they were passed in.
    if (Machine->ui_orientation & ORIENT_SWAP_XY) {
        std::swap(min_x, min_y);
        std::swap(max_x, max_y);
    }
    Machine->ui_x = min_x;
    Machine->ui_y = min_y;
    // Both bounds are inclusive, hence the + 1.
    Machine->ui_width = max_x - min_x + 1;
    Machine->ui_height = max_y - min_y + 1;
}

void ui_fill(PixelBitmap* bitmap, int x, int y, int w, int h, u32 pen) {
    // Leaves before the push, so that the bracket stays balanced.
    if (!bitmap || w <= 0 || h <= 0) return;
    ui_orientation_push();
    const bool swapped = Machine->orientation & ORIENT_SWAP_XY;
    // On a turned screen x runs along the bitmap's height, so the limits trade places.
    const int limit_x = swapped ? bitmap->height : bitmap->width;
    const int limit_y = swapped ? bitmap->width : bitmap->height;
    // In wide integers, so that no position or size can overflow the clip.
    const long x0 = std::max(0L, long(x) + Machine->ui_x);
    const long y0 = std::max(0L, long(y) + Machine->ui_y);
    const long x1 = std::min(long(limit_x), long(x) + Machine->ui_x + w);
    const long y1 = std::min(long(limit_y), long(y) + Machine->ui_y + h);
    // A box wholly outside has its end at or before its start: x -5 and width 3 with ui_x 0 give 0
    // and -2, and nothing is drawn.
    if (x0 < x1 && y0 < y1 && pixel_hooks.fill_box_hook)
        pixel_hooks.fill_box_hook(bitmap, int(x0), int(y0), int(x1 - x0), int(y1 - y0), pen);
    ui_orientation_pop();
}

void ui_draw_text_list(PixelBitmap* bitmap, std::span<const UiTextItem> items) {
    if (!bitmap) return;
    // The whole UI area is reported as changed, whatever the items cover, and even when there is
    // no font yet.
    osd_dirty_rect(Machine->ui_x, Machine->ui_y, Machine->ui_x + Machine->ui_width - 1,
                   Machine->ui_y + Machine->ui_height - 1);
    const TileGraphics* font = Machine->ui_font;
    if (!font) return;
    const int cw = Machine->ui_char_width;
    const int ch = Machine->ui_char_height;
    ui_orientation_push();
    for (const UiTextItem& item : items) {
        int x = item.x;
        int y = item.y;
        for (size_t i = 0; i < item.text.size(); ++i) {
            // Through u8, characters above 127 select glyphs 128 to 255 instead of turning
            // negative.
            const u8 c = u8(item.text[i]);
            // A blank becomes a row break when it and the following word would pass the right
            // edge. With 6-pixel cells, a width of 60 and x at 30, a four-letter word ends at 60
            // and stays, while a five-letter one ends at 66 and moves down. A blank at the start
            // of a row is drawn, and a word too long for a row is not split.
            const bool new_row =
                c == '\n' ||
                (c == ' ' && x != item.x && x + cw + cw * word_length(item.text, i + 1) > Machine->ui_width);
            if (new_row) {
                x = item.x;
                y += ch + 1;
                continue;
            }
            drawgfx(bitmap, font, c, u32(item.color), 0, 0, x + Machine->ui_x, y + Machine->ui_y, nullptr,
                    TRANS_OPAQUE, 0);
            x += cw;
        }
    }
    ui_orientation_pop();
}

void ui_text_at(PixelBitmap* bitmap, const char* text, int x, int y) {
    if (!bitmap || !text || !Machine->ui_font) return;
    const TileGraphics* font = Machine->ui_font;
    ui_orientation_push();
    for (const char* p = text; *p; ++p, x += Machine->ui_char_width)
        drawgfx(bitmap, font, u8(*p), UI_COLOR_NORMAL, 0, 0, x + Machine->ui_x, y + Machine->ui_y, nullptr,
                TRANS_OPAQUE, 0);
    ui_orientation_pop();
}

namespace {
// Boxes and bars start inside the area and are no larger than it.
void clamp_to_area(int& x, int& y, int& w, int& h) {
    // Position and size are limited separately: x -10 with width 50 becomes 0 with width 50, moved
    // rather than shortened.
    x = std::max(x, 0);
    y = std::max(y, 0);
    w = std::min(w, Machine->ui_width);
    h = std::min(h, Machine->ui_height);
}
} // namespace

void ui_draw_box(PixelBitmap* bitmap, int x, int y, int w, int h) {
    clamp_to_area(x, y, w, h);
    if (w <= 0 || h <= 0) return;
    ui_fill(bitmap, x, y, w, 1, ui_white());
    ui_fill(bitmap, x, y + h - 1, w, 1, ui_white());
    ui_fill(bitmap, x, y, 1, h, ui_white());
    ui_fill(bitmap, x + w - 1, y, 1, h, ui_white());
    // For a box one or two pixels wide or high the inside is empty, and ui_fill draws nothing for
    // it.
    ui_fill(bitmap, x + 1, y + 1, w - 2, h - 2, ui_black());
}

// The ticks above and below mark the default, and the filled part between the two lines shows the
// value. With h 16 the margin m is 2: ticks on rows 0-1 and 14-15, lines on rows 2 and 13, the
// fill from 2 to 13. With w 101, a value of 30 fills 31 columns; the + 1 leaves one column visible
// at 0.
void ui_draw_bar(PixelBitmap* bitmap, int x, int y, int w, int h, int value, int default_value) {
    clamp_to_area(x, y, w, h);
    if (w <= 0 || h <= 0) return;
    const int m = h / 8;
    const int tick_x = x + default_value * (w - 1) / 100;
    const u32 white = ui_white();
    ui_fill(bitmap, tick_x, y, 1, m, white);
    ui_fill(bitmap, x, y + m, w, 1, white);
    ui_fill(bitmap, x, y + m, value * (w - 1) / 100 + 1, h - 2 * m, white);
    ui_fill(bitmap, x, y + h - m - 1, w, 1, white);
    ui_fill(bitmap, tick_x, y + h - m, 1, m, white);
}

namespace {

// The lines of a text broken for a limit of n columns.
std::vector<std::string_view> wrap_lines(std::string_view text, int n) {
    // The lines are views into the caller's text, which must outlive them.
    std::vector<std::string_view> lines;
    // With no columns the inner loop would never run and p might never advance, so the outer loop
    // could run forever.
    if (n <= 0) return lines;
    size_t p = 0;
    while (p < text.size()) {
        const size_t start = p;
        int length = 0;
        while (p < text.size() && length < n) {
            const char c = text[p];
            // The line feed is consumed but not counted in length, so two in a row give an empty
            // line.
            if (c == '\n') {
                ++p;
                break;
            }
            // A blank is taken together with the word after it, or dropped as the line's end if
            // both do not fit. "ab cde f" gives "ab cde" and "f" for 6 columns, but "ab" and "cde
            // f" for 5.
            if (c == ' ') {
                const int word = word_length(text, p + 1);
                if (length + 1 + word > n) {
                    ++p;
                    break;
                }
                p += size_t(1 + word);
                length += 1 + word;
                continue;
            }
            // Reached only at the start of a line; a word longer than the limit is cut, so
            // "abcdefgh" in 5 columns gives "abcde" and "fgh".
            const int take = std::min(word_length(text, p), n - length);
            p += size_t(take);
            length += take;
        }
        lines.push_back(text.substr(start, size_t(length)));
        // A full line leaves the loop before its separator is seen. Skipping it here keeps the
        // next line from starting with a blank, or an extra empty line from appearing.
        if (length == n && p < text.size() && (text[p] == ' ' || text[p] == '\n')) ++p;
    }
    return lines;
}

} // namespace

UiSize ui_wrap_measure(std::string_view text, int columns) {
    const std::vector<std::string_view> lines = wrap_lines(text, columns);
    size_t longest = 0;
    for (std::string_view line : lines) longest = std::max(longest, line.size());
    const int cw = Machine->ui_char_width;
    const int ch = Machine->ui_char_height;
    // One spare cell in width; in height one and a half cells from line to line and two for the
    // last. Three lines of 8-pixel characters take 24 + 16 = 40. The line step must match the one
    // in ui_wrap_draw.
    return {int(longest + 1) * cw, (int(lines.size()) - 1) * ch * 3 / 2 + 2 * ch};
}

void ui_wrap_draw(PixelBitmap* bitmap, std::string_view text, int columns, int x, int y, int color) {
    std::vector<UiTextItem> items;
    for (std::string_view line : wrap_lines(text, columns)) {
        items.push_back({line, color, x, y});
        y += Machine->ui_char_height * 3 / 2;
    }
    ui_draw_text_list(bitmap, items);
}

void MenuRows::draw(PixelBitmap* bitmap, int selected, int arrows) const {
    // The views borrow the strings held in the rows, so they serve only for this call.
    std::vector<std::string_view> item_views(items.begin(), items.end());
    std::vector<std::string_view> sub_views(subitems.begin(), subitems.end());
    ui_menu_draw(bitmap, item_views, sub_views, highlight, selected, arrows);
}
