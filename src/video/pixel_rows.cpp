// The row movers: the orientation resolved once into a start pixel and a signed step, then one loop per
// buffer width, destination width, pen table and transparency.
#include "video/pixel_rows.h"

#include <algorithm>

#include "core/machine.h"
#include "video/drawgfx.h"
#include "video/screen_geometry.h"

namespace {

// The stored column and row of the run's first pixel and the step between pixels, in columns and rows.
struct RunPlace {
    // Each step is -1, 0 or 1, and at most one of the two is non-zero, because a run is horizontal
    // or vertical as stored.
    int column, row, step_column, step_row;
    int skip, length; // source elements left out at the start, pixels moved
};

// Clips the run in game coordinates and only then turns it, so the callers' loops need no bounds
// tests. On false nothing is visible and r must not be used.
bool place_run(int orientation, int width, int height, int x, int y, int length, RunPlace& r) {
    const bool swap = orientation & ORIENT_SWAP_XY;
    // width and height are the stored sides. Under a swap the game sees them exchanged: a bitmap
    // stored 240 wide and 320 high is 320 by 240 to the game.
    const int game_w = swap ? height : width, game_h = swap ? width : height;
    if (length <= 0 || y < 0 || y >= game_h || x >= game_w) return false;
    // The sum is made in 64 bits because x + length may overflow an int. With x -3, length 10 and
    // game_w 320, first is 0 and last is 6, giving skip 3 and length 7.
    const s64 first = std::max(x, 0), last = std::min<s64>(s64{x} + length - 1, game_w - 1);
    // Catches a run wholly left of the bitmap: x -10 and length 5 end at -6, before first at 0.
    if (first > last) return false;
    r.skip = int(first - x);
    r.length = int(last - first + 1);
    // The run's two ends as stored give its start and its direction.
    const StoredPoint start = turn_point(orientation, int(first), y, width, height);
    const StoredPoint end = turn_point(orientation, int(last), y, width, height);
    r.column = start.column;
    r.row = start.row;
    // The difference of the two comparisons is the sign of the movement. A one-pixel run gets 0
    // for both steps, which is enough as the loop never needs a second position.
    r.step_column = (end.column > start.column) - (end.column < start.column);
    r.step_row = (end.row > start.row) - (end.row < start.row);
    return true;
}

// Expects a run already clipped by place_run, a source already moved past the skipped elements,
// and non-null pens when Pens is set. The flags are template arguments, so the loop is compiled
// without the unused tests.
template <int DestBits, int Bits, bool Pens, bool Keyed>
void put_run(PixelBitmap* bitmap, const RunPlace& r, const Pixel<Bits>* source, const u32* pens,
             int transparent, PixelBitmap* priority, u8 priority_value) {
    using Px = Pixel<DestBits>;
    Px* d = bitmap->row<Px>(r.row) + r.column;
    // Counted in pixels, as d is a typed pointer: with rowpixels 256, moving up one row is -256.
    // The priority step uses rowbytes because its pixels are single bytes.
    const long step = long(r.step_row) * bitmap->rowpixels + r.step_column;
    u8* p = priority ? priority->row<u8>(r.row) + r.column : nullptr;
    const long pri_step = priority ? long(r.step_row) * priority->rowbytes + r.step_column : 0;
    for (int i = 0; i < r.length; ++i, d += step, p += pri_step) {
        const u32 v = source[i];
        // Compared in 64 bits so that a 32-bit source value 0xFFFFFFFF is not mistaken for -1. A
        // skipped pixel leaves the priority byte alone too.
        if (Keyed && s64{v} == transparent) continue;
        *d = static_cast<Px>(Pens ? pens[v] : v);
        if (priority) *p = priority_value;
    }
}

template <int Bits>
void put_any(PixelBitmap* bitmap, int orientation, int x, int y, int length, const Pixel<Bits>* source,
             const u32* pens, int transparent, PixelBitmap* priority, u8 priority_value) {
    if (!bitmap || !source) return;
    RunPlace r;
    if (!place_run(orientation, bitmap->width, bitmap->height, x, y, length, r)) return;
    // The placement was worked out for the bitmap's size and is reused for the priority bitmap, so
    // with differing sizes nothing is drawn.
    if (priority && (priority->width != bitmap->width || priority->height != bitmap->height)) return;
    // Drops the elements clipped off at the start, so source[0] now belongs to the pixel at
    // r.column and r.row.
    source += r.skip;
    with_pixel_width(bitmap->depth, [&]<int D>() {
        // The test for -1 is made once here, and an opaque run gets a loop without the comparison.
        const bool keyed = transparent != -1;
        if (pens)
            keyed
                ? put_run<D, Bits, true, true>(bitmap, r, source, pens, transparent, priority, priority_value)
                : put_run<D, Bits, true, false>(bitmap, r, source, pens, transparent, priority,
                                                priority_value);
        else
            keyed ? put_run<D, Bits, false, true>(bitmap, r, source, pens, transparent, priority,
                                                  priority_value)
                  : put_run<D, Bits, false, false>(bitmap, r, source, pens, transparent, priority,
                                                   priority_value);
    });
}

} // namespace

template <int Bits>
void put_pixel_row(PixelBitmap* bitmap, int x, int y, int length, const Pixel<Bits>* source, const u32* pens,
                   int transparent) {
    put_any<Bits>(bitmap, Machine->orientation, x, y, length, source, pens, transparent, nullptr, 0);
}

template <int Bits>
void put_pixel_row_pri(PixelBitmap* bitmap, int x, int y, int length, const Pixel<Bits>* source,
                       const u32* pens, int transparent, int orientation, u8 priority) {
    PixelBitmap* pri = draw_state.priority_bitmap.get();
    // Without a priority bitmap the pixels are not drawn either.
    if (!pri) return;
    // Equal orientations cancel to 0, which places the run as stored.
    put_any<Bits>(bitmap, (orientation ^ Machine->orientation) & ORIENT_MASK, x, y, length, source, pens,
                  transparent, pri, priority);
}

// Elements of destination that fall outside the bitmap keep their old contents, so a caller that
// needs a value there fills the buffer first.
template <int Bits>
void get_pixel_row(const PixelBitmap* bitmap, int x, int y, int length, Pixel<Bits>* destination) {
    if (!bitmap || !destination) return;
    RunPlace r;
    if (!place_run(Machine->orientation, bitmap->width, bitmap->height, x, y, length, r)) return;
    // The run's end, stated against the caller's length (which it never passes) so that the bound of the
    // buffer written is plain where the placement is out of sight.
    const int end = std::min(length, r.skip + r.length);
    with_pixel_width(bitmap->depth, [&]<int D>() {
        using Px = Pixel<D>;
        const Px* s = bitmap->row<Px>(r.row) + r.column;
        const long step = long(r.step_row) * bitmap->rowpixels + r.step_column;
        // i starts at skip while s starts at the first visible pixel, which keeps buffer and
        // bitmap in step: x -3 and length 10 fill elements 3 to 9. A buffer narrower than the
        // bitmap receives only the low bits of each pixel.
        for (int i = r.skip; i < end; ++i, s += step) destination[i] = static_cast<Pixel<Bits>>(*s);
    });
}

// The template bodies are in this source file, so other files can link only to the widths
// instantiated here.
template void put_pixel_row<8>(PixelBitmap*, int, int, int, const u8*, const u32*, int);
template void put_pixel_row<16>(PixelBitmap*, int, int, int, const u16*, const u32*, int);
template void put_pixel_row<32>(PixelBitmap*, int, int, int, const u32*, const u32*, int);
template void put_pixel_row_pri<8>(PixelBitmap*, int, int, int, const u8*, const u32*, int, int, u8);
template void put_pixel_row_pri<16>(PixelBitmap*, int, int, int, const u16*, const u32*, int, int, u8);
template void put_pixel_row_pri<32>(PixelBitmap*, int, int, int, const u32*, const u32*, int, int, u8);
template void get_pixel_row<8>(const PixelBitmap*, int, int, int, u8*);
template void get_pixel_row<16>(const PixelBitmap*, int, int, int, u16*);
template void get_pixel_row<32>(const PixelBitmap*, int, int, int, u32*);
