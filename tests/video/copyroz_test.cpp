// The rotate-and-zoom copy against a per-pixel model in game coordinates, in every orientation, and its
// modes, zooms, offsets, wraparound and priority.
#include "video/copyroz.h"

#include <gtest/gtest.h>

#include <vector>

#include "video/video_fixture.h"

namespace {

u16 game_pixel(const PixelBitmap* b, int o, int gw, int gh, int x, int y) {
    const auto [column, row] = stored_position(o, x, y, gw, gh);
    return b->row<u16>(row)[column];
}

// A source of game size w x h whose pixel (x, y) is 1 + x + 32 * y, stored turned.
BitmapPtr make_source(int o, int w, int h) {
    BitmapPtr b = osd_alloc_bitmap(w, h, 16);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto [sx, sy] = stored_position(o, x, y, w, h);
            b->row<u16>(sy)[sx] = u16(1 + x + 32 * y);
        }
    return b;
}

void clear(PixelBitmap* b, u16 value) {
    for (int y = -BITMAP_MARGIN; y < b->height + BITMAP_MARGIN; ++y)
        for (int x = -BITMAP_MARGIN; x < b->width + BITMAP_MARGIN; ++x) b->row<u16>(y)[x] = value;
}

} // namespace

TEST(CopyRoz, EqualsTheModelInEveryOrientation) {
    struct Mapping {
        s32 startx, starty, incxx, incxy, incyx, incyy;
        int wrap;
    };
    const Mapping mappings[] = {
        {-3 << 16, 2 << 16, 0x10000, 0, 0, 0x10000, 0},            // plain, shifted
        {0x18000, -0x4000, 0xc000, 0, 0, 0x14000, 0},              // zoomed
        {0x40000, 0x10000, 0xec83, 0x6000, -0x7000, 0xd000, 0},    // rotated
        {0x123456, -0x345678, 0x9000, 0x3000, 0x5000, -0xb000, 1}, // rotated with wraparound
    };
    const ClipRect clip{-4, 25, 3, 40}; // cut to the destination without moving the picture
    for (int o = 0; o < 8; ++o) {
        for (const Mapping& m : mappings) {
            for (const ClipRect* c : {static_cast<const ClipRect*>(nullptr), &clip}) {
                VideoMachine vm;
                vm.start(16, o, 64, 0, 30, 20);
                BitmapPtr source = make_source(o, 16, 8);
                PixelBitmap* dest = vm.screen();
                clear(dest, 0xffff);
                copyrozbitmap(dest, source.get(), u32(m.startx), u32(m.starty), m.incxx, m.incxy, m.incyx,
                              m.incyy, m.wrap, c, TRANS_KEYPEN, 1 + 5, 0);
                for (int y = -BITMAP_MARGIN; y < 20 + BITMAP_MARGIN; ++y)
                    for (int x = -BITMAP_MARGIN; x < 30 + BITMAP_MARGIN; ++x) {
                        u16 want = 0xffff;
                        const bool inside =
                            x >= 0 && x < 30 && y >= 0 && y < 20 &&
                            (!c || (x >= c->min_x && x <= c->max_x && y >= c->min_y && y <= c->max_y));
                        if (inside) {
                            const s64 px = s64(m.startx) + s64(x) * m.incxx + s64(y) * m.incyx;
                            const s64 py = s64(m.starty) + s64(x) * m.incxy + s64(y) * m.incyy;
                            s64 col = px >> 16, row = py >> 16;
                            if (m.wrap) {
                                col &= 15;
                                row &= 7;
                            }
                            if (col >= 0 && col < 16 && row >= 0 && row < 8 && 1 + col + 32 * row != 6)
                                want = u16(1 + col + 32 * row);
                        }
                        int bx = x, by = y;
                        if (x >= 0 && x < 30 && y >= 0 && y < 20) {
                            ASSERT_EQ(game_pixel(dest, o, 30, 20, x, y), want)
                                << "orientation " << o << " at " << x << "," << y << " wrap " << m.wrap
                                << " clip " << (c != nullptr);
                        } else if (o == 0) {
                            ASSERT_EQ(dest->row<u16>(by)[bx], 0xffff) << "margin " << x << "," << y;
                        }
                    }
            }
        }
    }
}

TEST(CopyRoz, ModesZoomsAndOffsets) {
    VideoMachine vm;
    vm.start(16, 0, 64, 0, 32, 16);
    BitmapPtr source = make_source(0, 16, 8);
    source->row<u16>(0)[0] = 0; // one pixel of value 0
    PixelBitmap* dest = vm.screen();
    auto at = [&](int x, int y) { return dest->row<u16>(y)[x]; };

    clear(dest, 0xffff);
    copyrozbitmap(dest, source.get(), 0, 0, 0x10000, 0, 0, 0x10000, 0, nullptr, TRANS_OPAQUE, 0, 0);
    EXPECT_EQ(at(0, 0), 0); // opaque copies 0 as well
    clear(dest, 0xffff);
    copyrozbitmap(dest, source.get(), 0, 0, 0x10000, 0, 0, 0x10000, 0, nullptr, TRANS_KEYPEN, 0, 0);
    EXPECT_EQ(at(0, 0), 0xffff);
    EXPECT_EQ(at(1, 0), 2);
    EXPECT_EQ(at(16, 0), 0xffff); // the row ends at the source's right edge

    // Half steps: every source pixel fills a 2 x 2 block; double steps: every second pixel and row.
    clear(dest, 0xffff);
    copyrozbitmap(dest, source.get(), 0, 0, 0x8000, 0, 0, 0x8000, 0, nullptr, TRANS_KEYPEN, 0xffff, 0);
    EXPECT_EQ(at(6, 4), 1 + 3 + 32 * 2);
    EXPECT_EQ(at(7, 5), 1 + 3 + 32 * 2);
    clear(dest, 0xffff);
    copyrozbitmap(dest, source.get(), 0, 0, 0x20000, 0, 0, 0x20000, 0, nullptr, TRANS_KEYPEN, 0xffff, 0);
    EXPECT_EQ(at(3, 2), 1 + 6 + 32 * 4);
    EXPECT_EQ(at(8, 0), 0xffff);

    // Five columns to the left: columns 0 to 4 stay, column 5 shows source column 0.
    clear(dest, 0xffff);
    copyrozbitmap(dest, source.get(), u32(-5 * 0x10000), 0, 0x10000, 0, 0, 0x10000, 0, nullptr, TRANS_KEYPEN,
                  0xffff, 0);
    EXPECT_EQ(at(4, 1), 0xffff);
    EXPECT_EQ(at(5, 1), 1 + 32);
    // Beyond the source's width nothing is drawn.
    clear(dest, 0xffff);
    copyrozbitmap(dest, source.get(), 16 << 16, 0, 0x10000, 0, 0, 0x10000, 0, nullptr, TRANS_OPAQUE, 0, 0);
    copyrozbitmap(dest, source.get(), 20 << 16, 0, 0x18000, 0, 0, 0x10000, 0, nullptr, TRANS_OPAQUE, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(at(x, y), 0xffff);
    // 0x80000000 steps wrap as unsigned numbers and draw nothing out of the source.
    copyrozbitmap(dest, source.get(), 0x80000000u, 0x80000000u, s32(0x80000000), s32(0x80000000),
                  s32(0x80000000), s32(0x80000000), 0, nullptr, TRANS_OPAQUE, 0, 0);
    EXPECT_EQ(at(0, 0), 0xffff);
    // Wraparound repeats the source seamlessly.
    copyrozbitmap(dest, source.get(), 0, 0, 0x10000, 0, 0, 0x10000, 1, nullptr, TRANS_OPAQUE, 0, 0);
    EXPECT_EQ(at(16 + 3, 8 + 2), 1 + 3 + 32 * 2);
    // An unsupported mode draws nothing.
    clear(dest, 0xffff);
    copyrozbitmap(dest, source.get(), 0, 0, 0x10000, 0, 0, 0x10000, 0, nullptr, 4, 0, 0);
    EXPECT_EQ(at(1, 1), 0xffff);
}

TEST(CopyRoz, PriorityMarksOnlyWrittenPixels) {
    VideoMachine vm;
    vm.start(16, 0, 64, 0, 32, 16);
    ASSERT_EQ(tile_layer_system_init(), 0);
    PixelBitmap* pri = draw_state.priority_bitmap.get();
    BitmapPtr source = make_source(0, 16, 8);
    copyrozbitmap(vm.screen(), source.get(), 0, 0, 0x10000, 0, 0, 0x10000, 0, nullptr, TRANS_KEYPEN, 1 + 2,
                  0x10);
    EXPECT_EQ(pri->row<u8>(0)[0], 0x10);
    EXPECT_EQ(pri->row<u8>(0)[2], 0); // the keyed pixel
    EXPECT_EQ(pri->row<u8>(7)[15], 0x10);
    EXPECT_EQ(pri->row<u8>(8)[0], 0);
    EXPECT_EQ(pri->row<u8>(0)[16], 0);
}
