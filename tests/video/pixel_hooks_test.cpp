// The hooks against the orientation tables: where a game pixel lands, what a fill covers and reports, and the
// raw-mode flags.
#include "video/pixel_hooks.h"

#include <gtest/gtest.h>

#include "core/bitmap.h"
#include "video/video_fixture.h"

// The sides 12 and 7 differ, so a mix-up of the axes shows. Expected places come from
// stored_position, and the bitmap is read directly, not through the hook under test.
TEST(PixelHooks, PlotReadAndFillInEveryOrientation) {
    for (int depth : {8, 16, 32}) {
        for (int o = 0; o < 8; ++o) {
            VideoMachine m;
            m.start(depth, o, 16, 0, 12, 7);
            PixelBitmap* b = m.screen();
            const int W = b->width, H = b->height;
            pixel_hooks.plot_pixel_hook(b, 3, 1, 0x12345678);
            const auto [c, r] = stored_position(o, 3, 1, 12, 7);
            // A plotted value is cut to its low bits at the bitmap's depth, and reading gives back
            // the cut value, not the one passed in.
            const u32 cut = depth == 8 ? 0x78 : depth == 16 ? 0x5678 : 0x12345678;
            EXPECT_EQ(stored_pixel(b, c, r), cut) << depth << " " << o;
            EXPECT_EQ(pixel_hooks.read_pixel_hook(b, 3, 1), cut);
            // A game box of 2 x 3 at (5, 2): exactly its image is written.
            pixel_hooks.fill_box_hook(b, 5, 2, 2, 3, 9);
            int filled = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) filled += stored_pixel(b, x, y) == 9;
            // The count of 6 = 2 * 3 and the check of each place below together prove that the
            // fill hit its box and nothing else.
            EXPECT_EQ(filled, 6);
            for (int gy = 2; gy < 5; ++gy)
                for (int gx = 5; gx < 7; ++gx) {
                    const auto [fc, fr] = stored_position(o, gx, gy, 12, 7);
                    EXPECT_EQ(stored_pixel(b, fc, fr), 9u);
                }
            // A width of zero and a negative height both write nothing. Pen 7 is used nowhere else
            // in the test, so a single one would give a stray write away.
            pixel_hooks.fill_box_hook(b, 0, 0, 0, 3, 7);
            pixel_hooks.fill_box_hook(b, 0, 0, 3, -1, 7);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) EXPECT_NE(stored_pixel(b, x, y), 7u);
        }
    }
    // Reading gives the pixel unsigned.
    VideoMachine m;
    m.start(16, 0, 16);
    pixel_hooks.plot_pixel_hook(m.screen(), 0, 0, 0xffff);
    EXPECT_EQ(pixel_hooks.read_pixel_hook(m.screen(), 0, 0), 65535u);
}

TEST(PixelHooks, DirtyReportsFollowTheOrientation) {
    // The fake host counts reports; the stored rectangles are checked through turn_rect's tables.
    VideoMachine m;
    m.start(16, 7, 16, VIDEO_DIRTY_MARKING, 20, 10);
    const int W = m.screen()->width, H = m.screen()->height;
    const int before = fake_host::dirty_rects();
    pixel_hooks.fill_box_hook(m.screen(), 0, 0, 2, 3, 1);
    EXPECT_EQ(fake_host::dirty_rects(), before + 1);
    // The 2 x 3 box becomes the inclusive ranges 0 to 1 and 0 to 2. Orientation 7 exchanges them
    // and then mirrors both: on the 10 x 20 stored bitmap, columns 7 to 9 and rows 18 to 19.
    const StoredRect r = turn_rect(7, {0, 1}, {0, 2}, W, H);
    EXPECT_EQ(r.x.lo, W - 3);
    EXPECT_EQ(r.y.lo, H - 2);
    EXPECT_EQ(r.x.hi, W - 1);
    EXPECT_EQ(r.y.hi, H - 1);
    pixel_hooks.fill_box_hook(m.screen(), 4, 4, 0, 2, 1); // reported although empty
    EXPECT_EQ(fake_host::dirty_rects(), before + 2);
    pixel_hooks.plot_pixel_hook(m.screen(), 1, 1, 1);
    EXPECT_EQ(fake_host::dirty_rects(), before + 3);

    // An empty range keeps its low end above its high end and is not put in order, so it still
    // reads as empty.
    const StoredRect empty = turn_rect(0, {4, 3}, {4, 5}, W, H);
    EXPECT_EQ(empty.x.lo, 4);
    EXPECT_EQ(empty.x.hi, 3);
    // Orientation 4 only exchanges the axes: columns 1 to 3 and rows 2 to 4 become columns 2 to 4
    // and rows 1 to 3.
    const StoredRect marked = turn_rect(4, {1, 3}, {2, 4}, W, H);
    EXPECT_EQ((std::array{marked.x.lo, marked.y.lo, marked.x.hi, marked.y.hi}), (std::array{2, 1, 4, 3}));
    // Orientation 5 also mirrors the columns after the exchange. The ends 2 and 4 become W - 3 and
    // W - 5, and they trade places so that the low end stays the smaller.
    const StoredRect five = turn_rect(5, {1, 3}, {2, 4}, W, H);
    EXPECT_EQ((std::array{five.x.lo, five.y.lo, five.x.hi, five.y.hi}), (std::array{W - 5, 1, W - 3, 3}));

    VideoMachine quiet;
    // Without VIDEO_DIRTY_MARKING, fills and plots draw but report nothing to the host.
    quiet.start(16, 0, 16, 0);
    const int now = fake_host::dirty_rects();
    pixel_hooks.fill_box_hook(quiet.screen(), 0, 0, 2, 2, 1);
    pixel_hooks.plot_pixel_hook(quiet.screen(), 0, 0, 1);
    EXPECT_EQ(fake_host::dirty_rects(), now);
    pixel_hooks.mark_dirty_hook(1, 2, 3, 4); // marks whatever the machine says
    EXPECT_EQ(fake_host::dirty_rects(), now + 1);
}

TEST(PixelHooks, RawModeFlagsAfterSelection) {
    VideoMachine m;
    m.start(16, 0, 16);
    // The range goes past the raw modes on both sides, and -1 must answer false as well.
    for (int mode = -1; mode <= 13; ++mode)
        EXPECT_EQ(is_raw_mode(mode), mode == 1 || mode == 3 || mode == 5 || mode == 8 || mode == 10) << mode;
}
