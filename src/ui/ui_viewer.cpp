// The graphics viewer: the palette, the colour lookup table and every decoded graphics set, a page at a time,
// while the machine stands still.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/osd.h"
#include "ui/ui_draw.h"
#include "ui/ui_screens.h"
#include "video/copybitmap.h"
#include "video/drawgfx.h"
#include "video/graphics_elements.h"

namespace {

// Runs a loop of its own that shows colours or decoded graphics and returns when the player closes
// it. One number, the mode, selects the subject: negative values are the two colour pages and
// values from 0 up index the machine's graphics sets. On each turn the loop redraws if something
// changed, presents a frame, then lets the keys alter a local Viewer, whose new contents appear on
// the next turn. Mode changes pass through enter_mode, which brings the position back inside the
// new subject before anything is drawn from it.
constexpr int PALETTE_MODE = -2;
// The modes are consecutive, so stepping by one leads from the palette through the table to set 0,
// and a test for a negative mode covers both colour pages.
constexpr int TABLE_MODE = -1;
constexpr int ENTRIES_PER_PAGE = 256;
constexpr int ENTRIES_PER_ROW = 16;
constexpr int MOVE_REPEAT = 8;
constexpr int PAGE_REPEAT = 4;
constexpr int COLOR_REPEAT = 6;

// The colour pages use page, and the sets use color and first_code. All of them outlive a change
// of mode, so a return to an earlier subject can resume at the same place.
struct Viewer {
    int mode = PALETTE_MODE;
    int color = 0;
    int first_code = 0;
    int page = 0;
};

int cw() { return Machine->ui_char_width; }
int ch() { return Machine->ui_char_height; }

// A length of 0 makes next_mode and previous_mode pass over the table page.
int table_length() { return Machine->machine_spec ? Machine->machine_spec->color_table_len : 0; }

// The entries and pens of the palette or the lookup table.
int entry_count(int mode) {
    if (!Machine->machine_spec) return 0;
    return mode == PALETTE_MODE ? Machine->machine_spec->total_colors : table_length();
}
// Meant for the two colour modes: any mode other than the palette yields the lookup table.
const u32* entry_pens(int mode) { return mode == PALETTE_MODE ? Machine->pens : Machine->remapped_color_lut; }

// Null covers the colour modes, an index out of range and an empty slot alike, so callers need one
// test.
const TileGraphics* set_of(int mode) {
    return mode >= 0 && mode < MAX_GFX_SETS ? Machine->gfx_sets[size_t(mode)] : nullptr;
}

int page_columns(const TileGraphics& set) { return set.width > 0 ? Machine->ui_width / set.width : 0; }
// One character row is kept free for the title. With a height of 240, characters 8 high and
// elements 16 high, 232 / 16 gives 14 rows.
int page_rows(const TileGraphics& set) {
    return set.height > 0 ? (Machine->ui_height - ch()) / set.height : 0;
}
int page_size(const TileGraphics& set) { return page_columns(set) * page_rows(set); }

// Empty slots are skipped, and with no further set the mode stays as it is. With sets 0 and 2
// loaded, 0 leads to 2, and 2 stays at 2.
int next_mode(int mode) {
    int m = mode + 1;
    if (m == TABLE_MODE && table_length() == 0) m = 0;
    while (m >= 0 && m < MAX_GFX_SETS && !set_of(m)) ++m;
    return m < MAX_GFX_SETS ? m : mode;
}
// The search through empty slots stops at the table mode at the latest; a missing table then gives
// way to the palette, where the clamp holds further steps.
int previous_mode(int mode) {
    int m = mode - 1;
    while (m >= 0 && !set_of(m)) --m;
    if (m == TABLE_MODE && table_length() == 0) m = PALETTE_MODE;
    return std::max(m, PALETTE_MODE);
}

void draw_text(PixelBitmap* bitmap, const char* text, int x, int y) { ui_text_at(bitmap, text, x, y); }

void draw_entries(PixelBitmap* bitmap, const Viewer& v) {
    const int count = entry_count(v.mode);
    const u32* pens = entry_pens(v.mode);
    draw_text(bitmap, v.mode == PALETTE_MODE ? "PALETTE" : "CLUT", 0, 0);
    if (count <= 0 || !pens) {
        draw_text(bitmap, "N/A", 3 * cw(), 2 * ch());
        return;
    }
    // Multiplying before dividing loses less to rounding: characters 8 wide give 32 / 3 = 10
    // pixels.
    const int cell = 4 * cw() / 3;
    char label[16];
    for (int i = 0; i < ENTRIES_PER_ROW; ++i) {
        std::snprintf(label, sizeof label, "%X", i);
        draw_text(bitmap, label, 3 * cw() + i * cell, 2 * ch());
    }
    const int first = v.page * ENTRIES_PER_PAGE;
    // The last page may be partly filled: with 300 entries, page 1 starts at 256 and shows 44,
    // which take three rows.
    const int shown = std::min(ENTRIES_PER_PAGE, count - first);
    for (int row = 0; row * ENTRIES_PER_ROW < shown; ++row) {
        // The label is the entry's index without its last hex digit, which the column heading
        // supplies. Page 1, row 2 reads 12, and its first entry is 256 + 32 = hex 120.
        std::snprintf(label, sizeof label, "%3X", v.page * ENTRIES_PER_ROW + row);
        draw_text(bitmap, label, 0, (row + 3) * ch());
    }
    for (int i = 0; i < shown; ++i)
        ui_fill(bitmap, 3 * cw() + (i % ENTRIES_PER_ROW) * cell, (3 + i / ENTRIES_PER_ROW) * ch(), cell, ch(),
                pens[first + i]);
}

// The mode must name a loaded set, since the pointer is used unchecked; redraw tests this first.
void draw_set(PixelBitmap* bitmap, const Viewer& v) {
    const TileGraphics& set = *set_of(v.mode);
    const int columns = page_columns(set);
    // When an element is larger than the area, the page size is 0 and so is the limit at most,
    // which keeps the loop from dividing by zero columns.
    const int limit = std::min<long>(page_size(set), long(set.total_elements) - v.first_code);
    // Elements are stored turned for the game's orientation; show them upright in the UI's.
    const int turn = Machine->ui_orientation ^ ui_game_orientation();
    int flip_x = turn & ORIENT_FLIP_X ? 1 : 0;
    int flip_y = turn & ORIENT_FLIP_Y ? 1 : 0;
    // With the UI's axes swapped, a flip along one axis appears along the other, so the two trade
    // places.
    if (Machine->ui_orientation & ORIENT_SWAP_XY) std::swap(flip_x, flip_y);
    const int mode = set.colortable ? TRANS_OPAQUE : TRANS_OPAQUE_RAW;
    // The counter outlives the loop because the title needs it: 280 elements from hex 100 read as
    // 100-217. The clamp in the title keeps an empty page from showing a code below the first.
    int n = 0;
    for (; n < limit; ++n)
        drawgfx(bitmap, &set, u32(v.first_code + n), u32(v.color), flip_x, flip_y,
                (n % columns) * set.width + Machine->ui_x, (n / columns) * set.height + ch() + Machine->ui_y,
                nullptr, mode, 0);
    char title[64];
    std::snprintf(title, sizeof title, "GFXSET %d COLOR %2X CODE %X-%X", v.mode, v.color, v.first_code,
                  v.first_code + std::max(n - 1, 0));
    draw_text(bitmap, title, 0, 0);
}

void redraw(PixelBitmap* bitmap, const Viewer& v) {
    fill_rect(bitmap, ui_font_colors[0], nullptr);
    request_full_redraw();
    // The drawing that follows relies on the pushed orientation; the branches below all reach the
    // matching pop.
    ui_orientation_push();
    if (v.mode < 0)
        draw_entries(bitmap, v);
    else if (set_of(v.mode))
        draw_set(bitmap, v);
    ui_orientation_pop();
}

// A set entered with a first code past its end shows its last page.
void enter_mode(Viewer& v, int mode) {
    v.mode = mode;
    // A page that exists in both colour subjects is kept. Page 3 starts at 768, so a table of 512
    // entries opens at page 0 instead.
    if (mode < 0 && v.page * ENTRIES_PER_PAGE >= entry_count(mode)) v.page = 0;
    const TileGraphics* set = set_of(mode);
    // With 300 elements, 280 to a page, a first code of 512 becomes 20. A set smaller than one
    // page starts at 0.
    if (set && long(set->total_elements) <= v.first_code)
        v.first_code = std::max(0, int(set->total_elements) - page_size(*set));
}

} // namespace

// The machine stands still because this loop presents frames without returning to its caller.
// Every call starts afresh at the first palette page.
void ui_tile_viewer(PixelBitmap* bitmap) {
    Viewer v;
    bool changed = true;
    for (;;) {
        if (changed) redraw(bitmap, v);
        changed = false;
        present_frame();

        const TileGraphics* set = set_of(v.mode);
        // Paging moves by a full page, by one row with Control, or by one element with Shift,
        // which wins when both are held.
        int step = set ? page_size(*set) : 0;
        if (set && (code_down(KEYCODE_LCONTROL) || code_down(KEYCODE_RCONTROL))) step = page_columns(*set);
        if (code_down(KEYCODE_LSHIFT) || code_down(KEYCODE_RSHIFT)) step = 1;

        if (ui_control_pressed_repeat(IPT_UI_RIGHT, MOVE_REPEAT)) {
            enter_mode(v, next_mode(v.mode));
            changed = true;
        }
        if (ui_control_pressed_repeat(IPT_UI_LEFT, MOVE_REPEAT)) {
            enter_mode(v, previous_mode(v.mode));
            changed = true;
        }
        // Fetched again because Left or Right may just have changed the mode.
        set = set_of(v.mode);
        if (code_down_repeat(KEYCODE_PGDN, PAGE_REPEAT)) {
            // A step that would start past the last element is refused, not shortened: with 300
            // elements and a step of 280, the start goes from 0 to 280 and stays there.
            if (set && v.first_code + step < long(set->total_elements)) v.first_code += step;
            if (v.mode < 0 && (v.page + 1) * ENTRIES_PER_PAGE < entry_count(v.mode)) ++v.page;
            changed = true;
        }
        if (code_down_repeat(KEYCODE_PGUP, PAGE_REPEAT)) {
            if (set) v.first_code = std::max(0, v.first_code - step);
            if (v.mode < 0 && v.page > 0) --v.page;
            changed = true;
        }
        if (set && ui_control_pressed_repeat(IPT_UI_UP, COLOR_REPEAT)) {
            if (v.color < int(set->total_colors) - 1) ++v.color;
            changed = true;
        }
        if (set && ui_control_pressed_repeat(IPT_UI_DOWN, COLOR_REPEAT)) {
            if (v.color > 0) --v.color;
            changed = true;
        }
        if (ui_control_pressed(IPT_UI_SNAPSHOT)) osd_snapshot(bitmap);
        if (ui_control_pressed(IPT_UI_SHOW_GFX) || ui_control_pressed(IPT_UI_CANCEL)) {
            // The viewer has painted over the bitmap, so a full redraw is requested before the
            // game's picture returns.
            request_full_redraw();
            return;
        }
    }
}
