// The row movers: placement in each orientation, transparency, pens, widths and the priority stamp.
#include "video/pixel_rows.h"

#include <gtest/gtest.h>

#include "video/video_fixture.h"

TEST(PixelRows, RunsTurnWithTheOrientation) {
    struct Case {
        int orientation;
        int column, row, step_column, step_row; // stored place of the three pixels
    };
    const int W = 40, H = 30; // stored size for the unswapped cases; swapped ones store 30 x 40
    // The run starts at game pixel (5, 7) and goes right. A mirrored axis of length 40 puts 5 at
    // 40 - 1 - 5 = 34, which is W - 6, and steps by -1. In the last case that axis is the stored
    // row.
    const Case cases[] = {
        {0, 5, 7, 1, 0},
        {ORIENT_SWAP_XY, 7, 5, 0, 1},
        {ORIENT_FLIP_X, W - 6, 7, -1, 0},
        {ORIENT_SWAP_XY | ORIENT_FLIP_Y, 7, W - 6, 0, -1},
    };
    const u8 source[3] = {1, 2, 3};
    for (const Case& c : cases) {
        VideoMachine vm;
        vm.start(8, c.orientation, 16, 0, W, H);
        PixelBitmap* b = vm.screen();
        put_pixel_row<8>(b, 5, 7, 3, source, nullptr, -1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(b->row<u8>(c.row + i * c.step_row)[c.column + i * c.step_column], i + 1)
                << c.orientation;
        u8 back[3] = {};
        // Reading applies the same turning, so the pixels come back in source order.
        get_pixel_row<8>(b, 5, 7, 3, back);
        EXPECT_EQ(back[2], 3);
    }
}

TEST(PixelRows, TransparencyPensAndWidths) {
    VideoMachine vm;
    vm.start(8, 0, 16, 0, 40, 30);
    // The priority bitmap used below is there only after this call, which answers 0 on success.
    ASSERT_EQ(tile_layer_system_init(), 0);
    PixelBitmap* b = vm.screen();
    PixelBitmap* pri = draw_state.priority_bitmap.get();
    b->row<u8>(0)[1] = 9;
    const u8 source[3] = {1, 2, 3};
    // Pen 2 is transparent: its pixel keeps the 9 already there and its priority stays 0, while
    // the drawn neighbour gets the stamp 0x44.
    put_pixel_row_pri<8>(b, 0, 0, 3, source, nullptr, 2, 0, 0x44);
    EXPECT_EQ(b->row<u8>(0)[1], 9);
    EXPECT_EQ(pri->row<u8>(0)[1], 0);
    EXPECT_EQ(pri->row<u8>(0)[2], 0x44);
    static u32 pens[0x1235] = {};
    pens[0x1234] = 0xabcd;
    const u16 wide[1] = {0x1234};
    put_pixel_row<16>(b, 4, 1, 1, wide, nullptr, -1);
    EXPECT_EQ(b->row<u8>(1)[4], 0x34);
    // The whole 16-bit value picks the pen, and only the result is cut to the bitmap's 8 bits:
    // 0x1234 gives 0xabcd, stored as 0xcd. Without pens the source itself is cut to 0x34.
    put_pixel_row<16>(b, 5, 1, 1, wide, pens, -1);
    EXPECT_EQ(b->row<u8>(1)[5], 0xcd);
    // A run reaching past the bitmap moves only its inside part.
    const u8 long_run[6] = {1, 2, 3, 4, 5, 6};
    put_pixel_row<8>(b, 37, 2, 6, long_run, nullptr, -1);
    // Clipping on the left must move the source along too: two pixels are skipped, so column 0
    // gets the third value.
    put_pixel_row<8>(b, -2, 3, 6, long_run, nullptr, -1);
    EXPECT_EQ(b->row<u8>(2)[39], 3);
    EXPECT_EQ(b->row<u8>(2)[40], 0);
    EXPECT_EQ(b->row<u8>(3)[0], 3);
    EXPECT_EQ(b->row<u8>(3)[-1], 0);

    VideoMachine deep;
    deep.start(32, 0, 16, 0, 8, 8);
    deep.screen()->row<u32>(0)[0] = 65536 + 7;
    u16 back = 0;
    get_pixel_row<16>(deep.screen(), 0, 0, 1, &back);
    // 65543 is cut to its low 16 bits, which leaves 7.
    EXPECT_EQ(back, 7);
}

TEST(PixelRows, PriorityRunsTakeTheMachinesOrientationAsStored) {
    VideoMachine vm;
    vm.start(8, ORIENT_SWAP_XY | ORIENT_FLIP_X, 16, 0, 40, 30);
    ASSERT_EQ(tile_layer_system_init(), 0);
    const u8 source[2] = {5, 6};
    // The orientation passed equals the machine's, so (3, 4) is taken as a stored place and the
    // run goes right along stored row 4, with no turning of pixels or priority.
    put_pixel_row_pri<8>(vm.screen(), 3, 4, 2, source, nullptr, -1, ORIENT_SWAP_XY | ORIENT_FLIP_X, 1);
    EXPECT_EQ(vm.screen()->row<u8>(4)[3], 5);
    EXPECT_EQ(vm.screen()->row<u8>(4)[4], 6);
    EXPECT_EQ(draw_state.priority_bitmap->row<u8>(4)[4], 1);
}
