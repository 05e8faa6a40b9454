// Bitmap copies and fills against per-pixel expectations, the row movers against a naive model, the alpha
// table and the cross marker.
#include "video/copybitmap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "blockcopy/operations.h"
#include "video/graphics_elements.h"
#include "video/pixel_hooks.h"
#include "video/video_fixture.h"

namespace {

// Values run 0, 1, 2 and so on in row order and wrap at 64, so each pixel is a valid pen on the
// 64-colour machines used here, and a wrong row or column usually shows as a wrong value. Pixels
// are written as u16, so depth has to be 16.
BitmapPtr numbered(int width, int height, int depth, u32 scale = 1) {
    BitmapPtr b = osd_alloc_bitmap(width, height, -depth);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b->row<u16>(y)[x] = u16((y * width + x) * scale % 64);
    return b;
}

} // namespace

// The 5 x 4 source holds 0 to 19 and lands at (2, 1) on a background of 3. The whole screen is
// compared, so a write outside the rectangle fails as well.
TEST(CopyBitmap, ModesPerPixel) {
    VideoMachine m;
    m.start(16, 0, 64, 0, 20, 10);
    BitmapPtr source = numbered(5, 4, 16);
    PixelBitmap* d = m.screen();
    struct Case {
        int mode;
        u32 value;
        // Computes the expected pixel from the source value and the value that was there before
        // the copy.
        u32 (*want)(u32 src, u32 dst);
    };
    // The raw OR mix takes its shift modulo 32, so 36 acts as 4: source 2 over 3 gives 3 | 32 =
    // 35. The plain OR mix goes through the palette; with shift 1 the largest source value gives 3
    // | 38 = 39, still below 64.
    const Case cases[] = {
        {TRANS_OPAQUE, 0, [](u32 s, u32) { return s; }},
        {TRANS_KEYPEN, 7, [](u32 s, u32 d) { return s == 7 ? d : s; }},
        {TRANS_KEYCOLOR, 5, [](u32 s, u32 d) { return s == 5 ? d : s; }}, // the pen of colour 5 is 5
        {TRANS_KEYCOLOR, 64, [](u32 s, u32) { return s; }}, // no such colour: nothing transparent
        {TRANS_ORMIX_RAW, 36, [](u32 s, u32 d) { return (d | (s << 4)) & 0xffff; }},
        {TRANS_ORMIX, 1, [](u32 s, u32 d) { return (d | (s << 1)) < 64 ? d | (s << 1) : d; }},
        {TRANS_KEYMASK, 0, [](u32, u32 d) { return d; }}, // not a copy mode
    };
    for (const Case& c : cases) {
        // Refilled for each case, because the key modes leave old pixels standing and the OR mixes
        // read them.
        fill_rect(d, 3, nullptr);
        copybitmap(d, source.get(), 0, 0, 2, 1, nullptr, c.mode, c.value);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= 2 && x < 7 && y >= 1 && y < 5;
                const u32 want = inside ? c.want(source->row<u16>(y - 1)[x - 2], 3) : 3;
                EXPECT_EQ(d->row<u16>(y)[x], want) << c.mode << " at " << x << "," << y;
            }
    }
    // Flips read the source from the far side; the clip cuts in game coordinates.
    fill_rect(d, 0, nullptr);
    // Bounds are inclusive: columns 3 to 5 of the picture's 2 to 6 survive. Clipping must not
    // shift the flipped picture, so x = 3 still shows source column 6 - 3 = 3, and y = 1 shows
    // source row 3.
    const ClipRect clip{3, 5, 0, 9};
    copybitmap(d, source.get(), 1, 1, 2, 1, &clip, TRANS_OPAQUE, 0);
    for (int y = 1; y < 5; ++y)
        for (int x = 2; x < 7; ++x)
            EXPECT_EQ(d->row<u16>(y)[x], x >= 3 && x <= 5 ? source->row<u16>(4 - y)[6 - x] : 0)
                << x << "," << y;
}

// A 100 pixel wide source at game x = 0 is stored from column 320 - 100 = 220 on a mirrored
// screen. Its columns keep their order, so a caller wanting a mirrored picture has to ask for the
// flip itself.
TEST(CopyBitmap, MirroredScreenMovesThePositionOnly) {
    VideoMachine m;
    m.start(16, ORIENT_FLIP_X, 64, 0, 320, 4);
    BitmapPtr source = numbered(100, 2, 16);
    copybitmap(m.screen(), source.get(), 0, 0, 0, 0, nullptr, TRANS_OPAQUE, 0);
    EXPECT_EQ(m.screen()->row<u16>(1)[220], source->row<u16>(1)[0]);
    EXPECT_EQ(m.screen()->row<u16>(1)[319], source->row<u16>(1)[99]);
    EXPECT_EQ(m.screen()->row<u16>(1)[219], 0);
}

TEST(CopyBitmap, ScrolledBands) {
    VideoMachine m;
    m.start(16, 0, 64, 0, 8, 6);
    BitmapPtr source = numbered(8, 6, 16);
    PixelBitmap* d = m.screen();
    auto at = [&](int x, int y) { return d->row<u16>(y)[x]; };
    // Column scroll of -SH: the source lands at y = SH and y = 0, so the picture is unmoved.
    const int minus_height[2] = {-6, 2};
    // Two column values split the 8 pixel width into bands of 4. The second band moves down by 2,
    // so its row 0 shows source row 4, wrapped round from the bottom.
    copybitmap_scrolled(d, source.get(), 0, nullptr, 2, minus_height, nullptr, TRANS_OPAQUE, 0);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(at(x, y), source->row<u16>(y)[x]);
        for (int x = 4; x < 8; ++x) EXPECT_EQ(at(x, y), source->row<u16>((y + 4) % 6)[x]);
    }
    // One row and one column value scroll the whole picture, wrapping.
    const int dx = 3, dy = -1;
    // Positive values move the picture right and down: with 3 and -1, screen pixel (0, 0) shows
    // source column 5 of row 1, which is 1 * 8 + 5 = 13.
    copybitmap_scrolled(d, source.get(), 1, &dx, 1, &dy, nullptr, TRANS_OPAQUE, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, y), source->row<u16>((y + 1) % 6)[(x + 5) % 8]);
    // The mode is mapped before the worker: a key colour becomes the key of its pen (pen 5 for colour 5),
    // which the worker takes as it stands.
    fill_rect(d, 63, nullptr);
    // A scroll of 0 leaves the picture in place, so pixel (x, 0) is simply pen x. The background
    // 63 cannot come from the source, whose values end at 47, so reading 63 proves that a pixel
    // was skipped.
    const int still = 0;
    copybitmap_scrolled(d, source.get(), 1, &still, 1, &still, nullptr, TRANS_KEYCOLOR, 5);
    EXPECT_EQ(at(5, 0), 63);
    EXPECT_EQ(at(6, 0), 6);
    fill_rect(d, 63, nullptr);
    copybitmap_scrolled_worker(d, source.get(), 1, &still, 1, &still, nullptr, TRANS_KEYPEN_RAW, 6);
    EXPECT_EQ(at(5, 0), 5);
    EXPECT_EQ(at(6, 0), 63);
    // Rows and columns at once draw nothing.
    fill_rect(d, 0, nullptr);
    // The background is cleared to 0 first, so any band drawn from these two values would show up.
    const int two[2] = {1, 2};
    copybitmap_scrolled(d, source.get(), 2, two, 2, two, nullptr, TRANS_OPAQUE, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, y), 0);
}

TEST(CopyBitmap, FillRect) {
    for (int depth : {8, 16, 32}) {
        VideoMachine m;
        m.start(depth, ORIENT_SWAP_XY, 64, VIDEO_DIRTY_MARKING, 10, 6);
        PixelBitmap* b = m.screen();
        const ClipRect game{2, 4, 1, 1}; // three pixels of game row 1: a stored column
        fill_rect(b, 0x12345678, &game);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 10; ++x) {
                const u32 want = y == 1 && x >= 2 && x <= 4 ? (depth == 8    ? 0x78
                                                               : depth == 16 ? 0x5678
                                                                             : 0x12345678)
                                                            : 0;
                // The hook takes game coordinates, so the expectation stays in rows and columns of
                // the game although the screen is stored with its axes swapped. The fill value is
                // cut to the pixel size.
                EXPECT_EQ(pixel_hooks.read_pixel_hook(b, x, y), want) << depth << " " << x << "," << y;
            }
        // A fill clipped away entirely must report no dirty rectangle, while a fill of the whole
        // bitmap reports exactly one.
        const int before = fake_host::dirty_rects();
        const ClipRect outside{20, 30, 0, 5};
        fill_rect(b, 1, &outside);
        EXPECT_EQ(fake_host::dirty_rects(), before);
        fill_rect(b, 1, nullptr);
        EXPECT_EQ(fake_host::dirty_rects(), before + 1);
    }
}

TEST(CopyBitmap, RowMoversMatchAModel) {
    // A fixed seed keeps the data the same on every run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::vector<u32> pens(300);
    for (auto& p : pens) p = u32(rng());
    const PenTable table{pens.data(), u32(pens.size())};
    auto check = [&]<int Bits, RowOp Op, bool Flip>() {
        using Px = Pixel<Bits>;
        // Both row strides exceed the width, and the destination has two spare pixels at its end.
        // Comparing whole vectors therefore also catches writes into the padding.
        const int width = 13, rows = 3, src_mod = 17, dst_mod = 15, shift = 35; // shift taken modulo 32
        std::vector<Px> src(size_t(src_mod * rows)), dst(size_t(dst_mod * rows + 2));
        for (auto& s : src) s = Px(rng() % 200);
        for (auto& d : dst) d = Px(rng() % 100);
        auto want = dst;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x) {
                u32 v = src[size_t(y * src_mod + (Flip ? width - 1 - x : x))];
                Px& d = want[size_t(y * dst_mod + x)];
                if (Op == RowOp::ormix || Op == RowOp::ormix_remap) v = d | (v << 3);
                if (Op == RowOp::remap || Op == RowOp::ormix_remap) {
                    // The range check uses the full 32-bit value, before any cut to the pixel
                    // size. Source 40 over 0 gives 40 << 3 = 320, beyond the 300 pens, so the
                    // destination stays; cut to 8 bits first it would be 64 and wrongly pass.
                    if (v >= pens.size()) continue;
                    v = pens[v];
                }
                d = Px(v);
            }
        // A flipped copy gets a pointer to the last pixel of the first row and reads backwards
        // from there, while the source stride still leads down to the next row.
        const Px* start = src.data() + (Flip ? width - 1 : 0);
        rowcopy<Bits, Op, Flip>(start, width, rows, src_mod, dst.data(), dst_mod, table, shift);
        EXPECT_EQ(dst, want) << Bits << " " << int(Op) << " " << Flip;
    };
    auto each_op = [&]<int Bits>() {
        // The template arguments cannot be deduced from a call without parameters, so the lambda's
        // operator is named explicitly.
        check.template operator()<Bits, RowOp::copy, false>();
        check.template operator()<Bits, RowOp::copy, true>();
        check.template operator()<Bits, RowOp::remap, false>();
        check.template operator()<Bits, RowOp::remap, true>();
        check.template operator()<Bits, RowOp::ormix, false>();
        check.template operator()<Bits, RowOp::ormix, true>();
        check.template operator()<Bits, RowOp::ormix_remap, false>();
        check.template operator()<Bits, RowOp::ormix_remap, true>();
    };
    each_op.template operator()<8>();
    each_op.template operator()<16>();
    each_op.template operator()<32>();
}

TEST(CopyBitmap, AlphaTableKeepsTheDrawnColour) {
    build_alpha_table();
    for (u32 dest : {0u, 0x1234u, 0x7fffu}) EXPECT_EQ(blend_rgb555(0x7fff, dest), 0x7fffu);
    // The top byte of the drawn colour does not reach the result.
    EXPECT_EQ(blend_rgb888(0xff123456, 0xabcdef), 0x123456u);
    // Entries are the product shifted down by 8 bits: 20000 >> 8 = 78.
    EXPECT_EQ(draw_state.alpha_table[100][200], (100 * 200) >> 8);
}

TEST(CopyBitmap, CrossMarkerPlotsTheArmsInsideTheClip) {
    VideoMachine m;
    m.start(32, 0, 64, 0, 20, 20);
    u32 font_pens[2] = {0, 0xffffffff};
    TileGraphics font;
    font.colortable = font_pens;
    Machine->ui_font = &font;
    const ClipRect clip{4, 15, 6, 17};
    draw_cross_marker(m.screen(), 4, 6, &clip);
    int plotted = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // The clip starts at the marker's own position, which leaves five pixels to the right
            // and five below. The centre (4, 6) itself is not plotted.
            const bool arm = (y == 6 && x >= 5 && x <= 9) || (x == 4 && y >= 7 && y <= 11);
            const u32 pixel = m.screen()->row<u32>(y)[x];
            EXPECT_EQ(pixel, arm ? 0xffffffffu : 0u) << x << "," << y; // the whole pen, white stays white
            plotted += pixel != 0;
        }
    EXPECT_EQ(plotted, 10);
    // The font lives on this test's stack, so the global pointer has to be cleared before it goes
    // out of scope.
    Machine->ui_font = nullptr;
}
