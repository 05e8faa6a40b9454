// The pixel bitmap that every drawing routine renders into: 8, 15, 16 or 32 bits a pixel, with a margin of 16
// pixels on every side that drawing code may write without bounds checks, reached through a table of row
// pointers. Also the inclusive clip rectangle the drawing calls take.
#pragma once

#include <cstdlib>
#include <memory>

#include "base/types.h"

struct ClipRect {
    int min_x = 0;
    int max_x = 0;
    int min_y = 0;
    int max_y = 0;
};

constexpr int BITMAP_MARGIN = 16;

struct PixelBitmap {
    int width = 0; // as allocated: already exchanged for an orientation that swaps x and y
    int height = 0;
    int depth = 0;       // 8, 15, 16 or 32
    u8** line = nullptr; // line[y] is the first visible pixel of row y, for y in -16 .. height + 15
    u8* base = nullptr;  // line[0]
    int rowpixels = 0;   // the width rounded up to a multiple of 8, plus twice the margin
    int rowbytes = 0;

    template <typename Pixel>
    Pixel* row(int y) const {
        return reinterpret_cast<Pixel*>(line[y]);
    }

    // The row table and the pixels, had from the replaceable allocation function; line points into rows.
    struct FreeBlock {
        void operator()(void* p) const { std::free(p); }
    };
    std::unique_ptr<u8*[], FreeBlock> rows;
    std::unique_ptr<u8[], FreeBlock> pixels;
};

using BitmapPtr = std::unique_ptr<PixelBitmap>;

constexpr int bitmap_bytes_per_pixel(int depth) { return depth == 8 ? 1 : depth == 32 ? 4 : 2; }

// A negative depth stands for its magnitude and keeps width and height as given; otherwise they are exchanged
// when the machine's orientation swaps x and y. Null for an unknown depth, a bad size or no memory.
BitmapPtr osd_alloc_bitmap(int width, int height, int depth);
// At the depth of the machine's screen bitmap.
BitmapPtr bitmap_alloc(int width, int height);
void bitmap_free(BitmapPtr& bitmap);
