// Whole-bitmap copies in game positions (plain, scrolled in bands), rectangle fills, the row movers under
// them, the alpha table of the blending modes and two small pixel helpers.
#pragma once

#include <algorithm>
#include <cstring>

#include "base/types.h"
#include "blockcopy/blockcopy.h"
#include "core/bitmap.h"

void copybitmap(PixelBitmap* dest, const PixelBitmap* source, int flipx, int flipy, int sx, int sy,
                const ClipRect* clip, int trans, u32 transparent_value);
// The mode already mapped: 1 copy, 3 key value, 9 OR through the pens, 10 OR.
void copybitmap_worker(PixelBitmap* dest, const PixelBitmap* source, int flipx, int flipy, int sx, int sy,
                       const ClipRect* clip, int trans, u32 transparent_value);
void copybitmap_scrolled(PixelBitmap* dest, const PixelBitmap* source, int rows, const int* row_scroll,
                         int cols, const int* col_scroll, const ClipRect* clip, int trans,
                         u32 transparent_value);
// The mode already mapped; rows or columns of the source scroll apart and wrap around.
void copybitmap_scrolled_worker(PixelBitmap* dest, const PixelBitmap* source, int rows, const int* row_scroll,
                                int cols, const int* col_scroll, const ClipRect* clip, int trans,
                                u32 transparent_value);
void fill_rect(PixelBitmap* bitmap, u32 pen, const ClipRect* clip);
void draw_cross_marker(PixelBitmap* bitmap, int x, int y, const ClipRect* clip);
void plot_pixel_both(PixelBitmap* first, PixelBitmap* second, int x, int y, u32 pen);

// The pen table a remapping mover looks values up in; a value with no entry leaves its pixel.
struct PenTable {
    const u32* pens = nullptr;
    u32 count = 0;
};

enum class RowOp { copy, remap, ormix, ormix_remap };

// rows rows of width pixels, moduli in pixels; with FlipX the source points at each row's last pixel and is
// read backwards.
template <int Bits, RowOp Op, bool FlipX>
void rowcopy(const Pixel<Bits>* source, int width, int rows, int source_modulo, Pixel<Bits>* dest,
             int dest_modulo, PenTable pens = {}, int shift = 0) {
    using Px = Pixel<Bits>;
    const int step = FlipX ? -1 : 1;
    for (int y = 0; y < rows; ++y, source += source_modulo, dest += dest_modulo) {
        if constexpr (Op == RowOp::copy && !FlipX) {
            std::memcpy(dest, source, size_t(std::max(width, 0)) * sizeof(Px));
            continue;
        }
        const Px* s = source;
        for (int x = 0; x < width; ++x, s += step) {
            u32 value = *s;
            if constexpr (Op == RowOp::ormix || Op == RowOp::ormix_remap)
                value = dest[x] | (value << (shift & 31));
            if constexpr (Op == RowOp::remap || Op == RowOp::ormix_remap) {
                if (value >= pens.count) continue;
                value = pens.pens[value];
            }
            dest[x] = static_cast<Px>(value);
        }
    }
}
