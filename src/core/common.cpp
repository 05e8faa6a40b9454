// The visible area and the screen flip, the cabinet's coin counters and lockouts, and screen snapshots.
#include "core/common.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "base/log.h"
#include "core/frame_step.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/services.h"

// The video core and the top-level run may be absent from a program; their parts of a flip or a snapshot are
// then skipped.
#pragma weak png_save_snapshot
#pragma weak tile_layer_set_flip
#pragma weak request_full_redraw

namespace {

// Without a machine spec the screen counts as a raster one.
bool vector_screen() {
    const MachineSpec* spec = Machine->machine_spec;
    return spec && (spec->video_flags & VIDEO_VECTOR_SCREEN);
}

// The screen bitmap's size, or the board's screen in screen coordinates while there is no bitmap.
std::pair<int, int> screen_size() {
    if (const PixelBitmap* screen = Machine->screen_bitmap.get()) return {screen->width, screen->height};
    const MachineSpec* spec = Machine->machine_spec;
    if (!spec) return {0, 0};
    if (Machine->orientation & ORIENT_SWAP_XY) return {spec->screen_height, spec->screen_width};
    return {spec->screen_width, spec->screen_height};
}

// Reflects an inclusive range within 0 .. size - 1. The ends trade roles, so low stays the
// smaller: 0 .. 99 in a size of 256 becomes 156 .. 255. The new low is held back until high has
// been computed from the old one.
void mirror(int& low, int& high, int size) {
    int new_low = size - 1 - high;
    high = size - 1 - low;
    low = new_low;
}

// Works from the spec's visible area each time and not from the current one, so repeated flips do
// not add up and clearing both flags brings the original area back. The mirroring is in board
// coordinates; visible_area_set then applies the machine's orientation.
void flip_changed() {
    const ScreenFlip& flip = common_state().flip;
    if (request_full_redraw) request_full_redraw();
    // A weak function that is not linked in has a null address, which is what these tests look
    // for. The flags are 0 or all ones, so each AND gives either the orientation bit or nothing.
    if (tile_layer_set_flip)
        tile_layer_set_flip(nullptr, (flip.x & ORIENT_FLIP_X) | (flip.y & ORIENT_FLIP_Y));
    const MachineSpec* spec = Machine->machine_spec;
    if (!spec) return;
    ClipRect area = spec->visible_area;
    if (flip.x) mirror(area.min_x, area.max_x, spec->screen_width);
    if (flip.y) mirror(area.min_y, area.max_y, spec->screen_height);
    visible_area_set(area.min_x, area.max_x, area.min_y, area.max_y);
}

// Any nonzero argument is stored as all ones, so 1 and 2 count as the same state. An unchanged
// state returns early, which spares a redraw when the same value is written again.
void set_flip(int& flag, int on) {
    int value = on ? ~0 : 0;
    if (flag == value) return;
    flag = value;
    flip_changed();
}

// Enlarges by repeating pixels: with an x_factor of 2, output columns 0 and 1 both read input
// column 0. The target must be exactly the area's size times the factors, since its size alone
// bounds the reads.
template <typename Pixel>
void copy_scaled(PixelBitmap& to, const PixelBitmap& from, const ClipRect& area, int x_factor, int y_factor) {
    for (int y = 0; y < to.height; ++y) {
        const Pixel* in = from.row<Pixel>(area.min_y + y / y_factor) + area.min_x;
        Pixel* out = to.row<Pixel>(y);
        for (int x = 0; x < to.width; ++x) out[x] = in[x / x_factor];
    }
}

} // namespace

// Keeps the area twice: visible_rect as given, in board coordinates, and display_visible_rect
// turned into screen coordinates.
void visible_area_set(int min_x, int max_x, int min_y, int max_y) {
    Machine->visible_rect = {min_x, max_x, min_y, max_y};
    ClipRect area{min_x, max_x, min_y, max_y};
    auto [width, height] = screen_size();
    // A vector screen shows its whole surface, whatever area was asked for.
    if (vector_screen()) {
        area = {0, width - 1, 0, height - 1};
    } else {
        int orientation = Machine->orientation;
        // The swap must precede the mirrors, because width and height are the screen's and already
        // exchanged. Board rows 0 .. 199 become screen columns 0 .. 199, and an x flip on a screen
        // 224 wide then makes them 24 .. 223.
        if (orientation & ORIENT_SWAP_XY) {
            std::swap(area.min_x, area.min_y);
            std::swap(area.max_x, area.max_y);
        }
        if (orientation & ORIENT_FLIP_X) mirror(area.min_x, area.max_x, width);
        if (orientation & ORIENT_FLIP_Y) mirror(area.min_y, area.max_y, height);
    }
    osd_visible_area_changed(area.min_x, area.max_x, area.min_y, area.max_y);
    Machine->display_visible_rect = area;
}

void flip_screen_x_set(int on) { set_flip(common_state().flip.x, on); }
void flip_screen_y_set(int on) { set_flip(common_state().flip.y, on); }
// When both flags change, flip_changed runs twice, the first time with only x updated.
void flip_screen_both_set(int on) {
    flip_screen_x_set(on);
    flip_screen_y_set(on);
}

// Counts a coin only when the value goes from zero to nonzero: the writes 0, 1, 1, 0, 1 add two. A
// slot number out of range is ignored.
void coin_count_write(int n, int value) {
    if (n < 0 || n >= COIN_SLOTS) return;
    CoinState& coins = common_state().coins;
    if (value && !coins.last_value[n]) ++coins.counter[n];
    coins.last_value[n] = value;
}

void coin_lock_write(int n, int value) {
    if (n < 0 || n >= COIN_SLOTS) return;
    common_state().coins.lockout[n] = value;
}

void coin_lock_all(int value) {
    for (int n = 0; n < COIN_SLOTS; ++n) coin_lock_write(n, value);
}

void snapshot_save(PixelBitmap* bitmap) {
    const GameEntry* game = Machine->game_entry;
    if (!game || !game->short_name || !bitmap) return;
    auto name_of = [&](const char* format, int number) {
        char name[32];
        std::snprintf(name, sizeof name, format, game->short_name, number);
        return std::string(name);
    };
    // The first choice is up to eight characters of the short name; the format takes no number, so
    // the 0 is ignored. If that is taken, four characters and a counter follow, as in "abcd0000".
    // The counter lives in the common state, so a later search goes on from where this one
    // stopped.
    std::string name = name_of("%.8s", 0);
    int& counter = common_state().snapshot_counter;
    while (osd_locate_set(name.c_str(), OSDF_SNAPSHOT)) name = name_of("%.4s%04d", counter++);
    FakeFileHandle* file = osd_fopen(game->short_name, name.c_str(), OSDF_SNAPSHOT, 1);
    if (!file) return;
    snapshot_save_png(file, bitmap);
    osd_file_close(file);
}

void snapshot_save_png(FakeFileHandle* file, PixelBitmap* bitmap) {
    if (!png_save_snapshot) return;
    // A vector bitmap is written whole, neither cropped nor scaled.
    if (vector_screen()) {
        png_save_snapshot(file, bitmap);
        return;
    }
    u32 flags = Machine->machine_spec ? Machine->machine_spec->video_flags : 0;
    int x_factor = flags & VIDEO_WIDE_PIXELS ? 2 : 1;
    int y_factor = flags & VIDEO_TALL_PIXELS ? 2 : 1;
    // The pixel aspect is the game's; on a screen that swaps x and y it applies to the other axis.
    if (Machine->orientation & ORIENT_SWAP_XY) std::swap(x_factor, y_factor);
    ClipRect area = Machine->display_visible_rect;
    // copy_scaled checks no source bounds, so the area is first cut to the bitmap. An area that
    // ends up empty writes no image.
    area.min_x = std::max(area.min_x, 0);
    area.min_y = std::max(area.min_y, 0);
    area.max_x = std::min(area.max_x, bitmap->width - 1);
    area.max_y = std::min(area.max_y, bitmap->height - 1);
    if (area.max_x < area.min_x || area.max_y < area.min_y) return;
    // The copy is in screen coordinates already, so it is allocated unexchanged.
    BitmapPtr copy = osd_alloc_bitmap((area.max_x - area.min_x + 1) * x_factor,
                                      (area.max_y - area.min_y + 1) * y_factor, -bitmap->depth);
    if (!copy) return;
    switch (bitmap->depth) {
    // The case selects only the size of a pixel, so depths 15 and 16 share the two-byte copy.
    case 8: copy_scaled<u8>(*copy, *bitmap, area, x_factor, y_factor); break;
    case 15:
    case 16: copy_scaled<u16>(*copy, *bitmap, area, x_factor, y_factor); break;
    case 32: copy_scaled<u32>(*copy, *bitmap, area, x_factor, y_factor); break;
    default: LOG("Unknown color depth\n"); break;
    }
    png_save_snapshot(file, copy.get());
}
