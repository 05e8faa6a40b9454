// Window layout: effects, scale factors, aspect while dragging, alignment, modes and pixel formats.
#include "host/window_layout.h"

#include <gtest/gtest.h>

#include "host/blitter.h"
#include "host/display.h"
#include "host/platform/video_device.h"
#include "host/window.h"

namespace {

// The layout and the options are state shared by the whole process, so the fixture copies both
// before a test and puts them back after it, even when an expectation failed. The layout starts
// fresh each time, while the options keep the values they had, so a test sets those it is about.
class WindowLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = window_layout();
        saved_options_ = video_options();
        WindowLayout& l = window_layout();
        // The reset replaces the whole object, so it must come before the sizes below or it would
        // wipe them.
        l = WindowLayout{};
        l.visible_width = 320;
        l.visible_height = 224;
        l.maximum = {0, 0, 1920, 1080};
    }
    void TearDown() override {
        window_layout() = saved_;
        video_options() = saved_options_;
    }
    WindowLayout saved_;
    VideoOptions saved_options_;
};

TEST_F(WindowLayoutTest, EffectsAreLookedUpExactlyAndLimitTheMultipliers) {
    EXPECT_EQ(effect_lookup("none"), 0);
    EXPECT_EQ(effect_lookup("rgb16"), 4);
    EXPECT_EQ(effect_lookup("scan75v"), 10);
    EXPECT_EQ(effect_lookup("RGB16"), -1);
    EXPECT_EQ(effect_lookup("scan"), -1);

    // The effect holds both factors to 2 in an area that gives 3 x 4 without one, as the next test
    // shows.
    video_options().effect = effect_lookup("rgb16");
    int x = 0, y = 0;
    window_scale_factors({0, 0, 1920, 1080}, &x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    BlitParams request;
    request.x_multiplier = 2;
    request.y_multiplier = 2;
    // The code for a scale is not the number from the lookup: effect 4 at 2 x 2 gives 10.
    EXPECT_EQ(effect_code_for_scale(request), 10);
    request.x_multiplier = 1; // a smaller target falls back to the plain copy
    EXPECT_EQ(effect_code_for_scale(request), 0);
}

TEST_F(WindowLayoutTest, ScaleFactorsAreBoundedAndRespectThePixelAspect) {
    int x = 0, y = 0;
    // The width would take six pictures (1920 / 320), so 3 is a limit; the height takes four whole
    // ones (1080 / 224 = 4.8).
    window_scale_factors({0, 0, 1920, 1080}, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    // Too small for even one picture, yet the factors stay at 1 and do not fall to 0.
    window_scale_factors({0, 0, 100, 100}, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    window_layout().pixel_aspect = 0x20;
    window_scale_factors({0, 0, 960, 672}, &x, &y); // 3 x 3 fits
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 2);
    // The same rectangle with the other setting: now the horizontal factor drops from 3 to 2 and
    // the vertical one stays.
    window_layout().pixel_aspect = 0x40;
    window_scale_factors({0, 0, 960, 672}, &x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
}

TEST_F(WindowLayoutTest, DraggingACornerKeepsTheAspect) {
    video_options().keepaspect = 1;
    window_layout().aspect = 4.0 / 3.0;
    Rect r{100, 100, 900, 400};
    window_constrain_rect(r, EDGE_BOTTOM_RIGHT);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    // The dragged rectangle is 800 x 300, about 2.67 to 1, so it has to change; the tolerance
    // leaves room for whole pixels.
    EXPECT_NEAR(static_cast<double>(r.width()) / r.height(), 4.0 / 3.0, 0.01);
    // The least width is the visible 320 pixels and 2 more; the least height below is likewise 224
    // + 2.
    EXPECT_GE(r.width(), 322);

    Rect top_left{100, 100, 900, 400};
    window_constrain_rect(top_left, EDGE_TOP_LEFT);
    EXPECT_EQ(top_left.right, 900); // the opposite corner stays
    EXPECT_EQ(top_left.bottom, 400);

    video_options().keepaspect = 0; // free sizing only keeps the minimum and the maximum
    Rect free{100, 100, 900, 400};
    window_constrain_rect(free, EDGE_BOTTOM_RIGHT);
    EXPECT_EQ(free, (Rect{100, 100, 900, 400}));
    Rect tiny{0, 0, 10, 10};
    window_constrain_rect(tiny, EDGE_BOTTOM_RIGHT);
    EXPECT_GE(tiny.width(), 322);
    EXPECT_GE(tiny.height(), 226);
}

TEST_F(WindowLayoutTest, ClientAlignmentFollowsTheDesktopDepth) {
    WindowLayout& l = window_layout();
    // Integer division makes the step 5, hence the multiples of 5 below. Alignment rounds up: 21
    // goes to 25, while 20 stays.
    l.align_step = 16 / 3; // a 24-bit desktop
    for (int x : {0, 1, 20, 23, 99}) EXPECT_EQ(window_aligned_x(x) % 5, 0) << x;
    EXPECT_EQ(window_aligned_x(20), 20);
    EXPECT_EQ(window_aligned_x(21), 25);
    // A step of 0 turns the alignment off and x comes back unchanged.
    l.align_step = 0;
    EXPECT_EQ(window_aligned_x(21), 21);
}

TEST_F(WindowLayoutTest, ModeScores) {
    ModeRequest q;
    q.width = 320;
    q.height = 224;
    q.depth = 16;
    q.hwstretch = true;
    // A requested resolution admits only its own size and depth.
    q.wanted_width = 640;
    q.wanted_height = 480;
    q.wanted_depth = 16;
    EXPECT_GT(display_mode_score(q, 640, 480, 16, 0), 0);
    EXPECT_EQ(display_mode_score(q, 640, 480, 32, 0), 0);
    EXPECT_EQ(display_mode_score(q, 800, 600, 16, 0), 0);
    // Zeros lift the demand for 640 x 480, which would otherwise score every 800 x 600 mode below
    // as 0.
    q.wanted_width = q.wanted_height = q.wanted_depth = 0;
    // 15-bit modes never, 16 bits before 32 and 24 for a 16-bit game.
    EXPECT_EQ(display_mode_score(q, 800, 600, 15, 0), 0);
    EXPECT_GT(display_mode_score(q, 800, 600, 16, 0), display_mode_score(q, 800, 600, 32, 0));
    EXPECT_GT(display_mode_score(q, 800, 600, 32, 0), display_mode_score(q, 800, 600, 24, 0));
    // Smaller than the game: never; smaller than the target: a tenth of the size score.
    EXPECT_EQ(display_mode_score(q, 300, 200, 16, 0), 0);
    const double small = display_mode_score(q, 640, 400, 16, 0); // target 642 x 450
    // The mode misses the target by 2 across and 50 down; the added 1 keeps an exact fit from
    // dividing by zero.
    const double size = 1.0 / (2 + 50 + 1);
    // A mode rate of 0 is 60 away from the request's rate and below it, hence 1 / (60 + 1) and the
    // tenth. Size, depth and refresh then weigh 100, 10 and 1, which sum to the divisor 111.
    const double refresh = 1.0 / 61 * 0.1;
    EXPECT_NEAR(small, (size * 0.1 * 100 + 1.0 * 10 + refresh) / 111, 1e-12);
    // A refresh below the game's keeps a tenth of its refresh score.
    const double at60 = display_mode_score(q, 800, 600, 16, 60),
                 at50 = display_mode_score(q, 800, 600, 16, 50);
    // Size and depth cancel out. At 60 the refresh score is 1 / (0 + 1); at 50 it is a tenth of 1
    // / (10 + 1).
    EXPECT_NEAR(at60 - at50, (1.0 - 0.1 / 11) / 111, 1e-12);
}

TEST_F(WindowLayoutTest, PixelFormatShiftsFromMasks) {
    PixelFormatShifts s;
    pixel_format_shifts(s, 16, 0xF800, 0x07E0, 0x001F);
    EXPECT_EQ(s.red_left, 11);
    EXPECT_EQ(s.green_left, 5);
    EXPECT_EQ(s.blue_left, 0);
    // The right shift drops the bits of an 8-bit component that the mask has no room for: 8 - 5 =
    // 3 for red, 8 - 6 = 2 for green.
    EXPECT_EQ(s.red_right, 3);
    EXPECT_EQ(s.green_right, 2);
    EXPECT_EQ(s.blue_right, 3);
    pixel_format_shifts(s, 32, 0x000000ff, 0x0000ff00, 0x00ff0000);
    EXPECT_EQ(s.red32, 0);
    EXPECT_EQ(s.green32, 8);
    EXPECT_EQ(s.blue32, 16);
}

} // namespace
