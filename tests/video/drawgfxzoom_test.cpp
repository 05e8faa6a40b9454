// The scaled element draw: its sampling, placement, flips, clipping, exchanged elements and priority stamps.
#include "video/drawgfxzoom.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "video/graphics_elements.h"
#include "video/video_fixture.h"

namespace {

// A set of byte elements whose pixel at stored row r, position c holds c + 16 * r, under identity pens.
struct Elements {
    std::vector<u8> data;
    std::vector<u32> pens = std::vector<u32>(256);
    TileGraphics gfx;
    Elements(int width, int height, int count, u8 flags = 0) {
        const bool exchanged = flags & ELEMENT_AXES_EXCHANGED;
        const int rows = exchanged ? width : height, length = exchanged ? height : width;
        data.resize(size_t(rows * length * count));
        for (int e = 0; e < count; ++e)
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < length; ++c)
                    data[size_t(e * rows * length + r * length + c)] = u8(c + 16 * r);
        std::iota(pens.begin(), pens.end(), 0u);
        gfx.width = width;
        gfx.height = height;
        gfx.total_elements = u32(count);
        gfx.color_granularity = 256;
        gfx.colortable = pens.data();
        gfx.total_colors = 1;
        gfx.gfxdata = data.data();
        gfx.line_modulo = length;
        gfx.tile_modulo = rows * length;
        gfx.flags = flags;
    }
};

void clear(PixelBitmap* b) {
    for (int y = -BITMAP_MARGIN; y < b->height + BITMAP_MARGIN; ++y)
        for (int x = -BITMAP_MARGIN; x < b->width + BITMAP_MARGIN; ++x) b->row<u16>(y)[x] = 0xffff;
}

u16 at(const PixelBitmap* b, int x, int y) { return b->row<u16>(y)[x]; }

} // namespace

TEST(DrawGfxZoom, HalfScaleSamplesEverySecondPixel) {
    VideoMachine vm;
    vm.start(16, 0, 256, 0, 40, 30);
    Elements e(16, 16, 1);
    PixelBitmap* b = vm.screen();
    for (const int flip : {0, 1}) {
        clear(b);
        drawgfxzoom(b, &e.gfx, 0, 0, flip, flip, 4, 3, nullptr, TRANS_KEYPEN, 0x1000, 0x8000, 0x8000);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int column = flip ? 14 - 2 * x : 2 * x, row = flip ? 14 - 2 * y : 2 * y;
                ASSERT_EQ(at(b, 4 + x, 3 + y), column + 16 * row) << x << "," << y << " flip " << flip;
            }
        EXPECT_EQ(at(b, 12, 3), 0xffff);
        EXPECT_EQ(at(b, 4, 11), 0xffff);
    }
}

TEST(DrawGfxZoom, SizesStepsAndClipping) {
    VideoMachine vm;
    vm.start(16, 0, 256, 0, 64, 40);
    Elements e(16, 16, 2);
    PixelBitmap* b = vm.screen();
    // 1.5 covers 24 columns with steps of 0xaaaa: column 23 reads source column 23 * 0xaaaa >> 16 = 15.
    clear(b);
    drawgfxzoom(b, &e.gfx, 1, 0, 0, 0, 0, 0, nullptr, TRANS_KEYPEN, 0x1000, 0x18000, 0x10000 + 1);
    EXPECT_EQ(at(b, 23, 0), 15);
    EXPECT_EQ(at(b, 22, 0), 14);
    EXPECT_EQ(at(b, 24, 0), 0xffff);
    // Clipping the three left columns at double size starts the source at column 1.
    clear(b);
    const ClipRect clip{13, 63, 0, 39};
    drawgfxzoom(b, &e.gfx, 0, 0, 0, 0, 10, 0, &clip, TRANS_KEYPEN, 0x1000, 0x20000, 0x20000);
    EXPECT_EQ(at(b, 12, 0), 0xffff);
    EXPECT_EQ(at(b, 13, 0), 1);
    EXPECT_EQ(at(b, 14, 2), 2 + 16);
    // A null clip stops at the bitmap's edges; nothing lands in the margin.
    clear(b);
    drawgfxzoom(b, &e.gfx, 0, 0, 0, 0, 56, 30, nullptr, TRANS_KEYPEN, 0x1000, 0x20000, 0x20000);
    EXPECT_EQ(at(b, 63, 39), 3 + 16 * 4);
    EXPECT_EQ(at(b, 64, 39), 0xffff);
    EXPECT_EQ(b->row<u16>(40)[63], 0xffff);
    // Zero and negative factors draw nothing; so does a mode the scaled path lacks.
    clear(b);
    drawgfxzoom(b, &e.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANS_KEYPEN, 0x1000, 0, 0x10000);
    drawgfxzoom(b, &e.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANS_KEYPEN, 0x1000, -0x10000, 0x10000);
    drawgfxzoom(b, &e.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANS_OPAQUE, 0, 0x10000, 0x8000);
    EXPECT_EQ(at(b, 0, 0), 0xffff);
    // Exactly 1.0 in both is the unscaled draw, opaque mode included.
    drawgfxzoom(b, &e.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANS_OPAQUE, 0, 0x10000, 0x10000);
    EXPECT_EQ(at(b, 15, 15), 255);
}

TEST(DrawGfxZoom, FlippedScreensAndExchangedElementsMatchTheUnscaledDraw) {
    // A 4 x 2 element stored with exchanged axes on a screen that exchanges them: in game terms it is 2
    // wide and 4 high, and game pixel (x, y) shows stored row y, position x.
    for (const int o : {ORIENT_SWAP_XY, ORIENT_SWAP_XY | ORIENT_FLIP_X, ORIENT_SWAP_XY | ORIENT_FLIP_Y}) {
        VideoMachine vm;
        vm.start(16, o, 256, 0, 20, 24);
        Elements e(4, 2, 3, ELEMENT_AXES_EXCHANGED);
        PixelBitmap* b = vm.screen();
        auto game = [&](int x, int y) {
            int bx = y, by = x;
            if (o & ORIENT_FLIP_X) bx = b->width - 1 - bx;
            if (o & ORIENT_FLIP_Y) by = b->height - 1 - by;
            return at(b, bx, by);
        };
        clear(b);
        drawgfx(b, &e.gfx, 2, 0, 0, 0, 1, 2, nullptr, TRANS_KEYPEN, 0x1000);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 2; ++x) ASSERT_EQ(game(1 + x, 2 + y), x + 16 * y) << o;
        clear(b);
        drawgfxzoom(b, &e.gfx, 2, 0, 0, 0, 1, 2, nullptr, TRANS_KEYPEN, 0x1000, 0x20000, 0x20000);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 4; ++x) ASSERT_EQ(game(1 + x, 2 + y), x / 2 + 16 * (y / 2)) << o;
        EXPECT_EQ(game(5, 2), 0xffff);
        EXPECT_EQ(game(1, 10), 0xffff);
    }
}

TEST(DrawGfxZoom, PriorityFirstKeepsWhatItStamped) {
    VideoMachine vm;
    vm.start(16, 0, 256, 0, 32, 32);
    ASSERT_EQ(tile_layer_system_init(), 0);
    Elements e(16, 16, 1);
    PixelBitmap* b = vm.screen();
    clear(b);
    // Pen 0 (top-left) is transparent in the first draw only.
    drawgfxzoomprifirst(b, &e.gfx, 0, 0, 0, 0, 0, 0, nullptr, TRANS_KEYPEN, 0, 0x8000, 0x8000, 0);
    EXPECT_EQ(at(b, 1, 0), 2);
    EXPECT_EQ(draw_state.priority_bitmap->row<u8>(0)[1], 31);
    EXPECT_EQ(draw_state.priority_bitmap->row<u8>(0)[0], 0);
    drawgfxzoomprifirst(b, &e.gfx, 0, 0, 1, 1, 0, 0, nullptr, TRANS_KEYPEN, 0x1000, 0x8000, 0x8000, 0);
    EXPECT_EQ(at(b, 1, 0), 2);            // stamped: kept
    EXPECT_EQ(at(b, 0, 0), 14 + 16 * 14); // transparent before: drawn now
    // A plain priority draw whose mask has bit 31 clear overwrites the stamp.
    drawgfxzoompri(b, &e.gfx, 0, 0, 1, 1, 0, 0, nullptr, TRANS_KEYPEN, 0x1000, 0x8000, 0x8000, 0);
    EXPECT_EQ(at(b, 1, 0), 12 + 16 * 14);
}
