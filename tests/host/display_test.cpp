// The display: frameskip, brightness, dirty blocks, gamma and the video options.
#include "host/display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/osd.h"
#include "core/run_options.h"
#include "host/option_registry.h"
#include "ui/ui_draw.h"

namespace {

class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_state_ = std::move(display_state());
        saved_options_ = video_options();
        VideoOptions& o = video_options();
        o.throttle = 0;
        o.autoframeskip = 0;
        o.frameskip_level = 0;
        o.dirty = 0;
        display_state().frameskip_counter = 0;
    }
    void TearDown() override {
        display_state() = std::move(saved_state_);
        video_options() = saved_options_;
    }
    DisplayState saved_state_;
    VideoOptions saved_options_;
};

int shown_of_24_frames() {
    int shown = 0;
    for (int i = 0; i < 24; ++i) {
        if (!osd_frame_skipped()) ++shown;
        osd_frame_done(nullptr, nullptr, 0);
    }
    return shown;
}

TEST_F(DisplayTest, FrameskipLevelsSkipThatManyFramesOfTwelve) {
    for (int level : {0, 1, 6, 11}) {
        video_options().frameskip_level = level;
        display_state().frameskip_counter = 0;
        EXPECT_EQ(shown_of_24_frames(), 2 * (12 - level)) << level;
    }
}

TEST_F(DisplayTest, AutomaticFrameskipFollowsTheMeasuredSpeed) {
    DisplayState& s = display_state();
    int& level = video_options().frameskip_level;
    s.autoframeskip_accumulator = 0;
    s.speed_percent = 79; // (90 - 79) / 5 = 2 per measurement: one level each time
    for (int i = 1; i <= 3; ++i) {
        autoframeskip_step();
        EXPECT_EQ(level, i);
        EXPECT_EQ(s.autoframeskip_accumulator, 0);
    }
    level = 8;
    s.speed_percent = 85; // slow, but the level is already high: nothing changes
    autoframeskip_step();
    EXPECT_EQ(level, 8);
    EXPECT_EQ(s.autoframeskip_accumulator, 0);
    s.speed_percent = 100; // every third measurement at full speed lowers the level
    autoframeskip_step();
    autoframeskip_step();
    EXPECT_EQ(level, 8);
    autoframeskip_step();
    EXPECT_EQ(level, 7);
    level = 11;
    s.speed_percent = 10;
    autoframeskip_step();
    EXPECT_EQ(level, 11);
}

// The frame that ends a run of N frames, counted from the first frame after the first emulated second.
TEST_F(DisplayTest, FramesToRunEndsTheRun) {
    struct Case {
        int frames_to_run, ending_frame; // 0: the run does not end
    };
    for (const Case c : {Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{5, 4}, Case{0, 0}}) {
        DisplayState& s = display_state();
        s.average_start = 1;
        s.frames_shown = 0;
        s.quit_requested = false;
        video_options().frames_to_run = c.frames_to_run;
        int ended = 0;
        for (int frame = 1; frame <= 8 && !ended; ++frame) {
            osd_frame_done(nullptr, nullptr, 0);
            if (s.quit_requested) ended = frame;
        }
        EXPECT_EQ(ended, c.ending_frame) << c.frames_to_run;
    }
}

TEST_F(DisplayTest, BrightnessReadsBackTruncated) {
    osd_brightness_set(57);
    EXPECT_EQ(osd_brightness_get(), 56);
    osd_brightness_set(100);
    EXPECT_EQ(osd_brightness_get(), 100);
}

TEST_F(DisplayTest, DirtyRectanglesMarkTheBlocksTheyTouch) {
    DisplayState& s = display_state();
    video_options().dirty = 1;
    s.min_x = 8;
    s.min_y = 16;
    s.visible_width = 320;
    s.visible_height = 224;
    auto marked = [&] { return std::count(s.dirty_grid.begin(), s.dirty_grid.end(), 1); };
    s.dirty_grid.fill(0);
    osd_dirty_rect(8, 16, 8, 16);
    EXPECT_EQ(marked(), 1);
    EXPECT_EQ(s.dirty_grid[0], 1);
    s.dirty_grid.fill(0);
    osd_dirty_rect(8, 16, 23, 16); // sixteen pixels wide: the stepping reaches the next block
    EXPECT_EQ(marked(), 2);
    EXPECT_EQ(s.dirty_grid[1], 1);
    s.dirty_grid.fill(0);
    osd_dirty_rect(400, 16, 500, 30); // right of the visible area
    osd_dirty_rect(0, 0, 7, 15);      // above and left of it
    EXPECT_EQ(marked(), 0);
    osd_dirty_rect(-100, -100, 10000, 10000); // clamped to the area
    EXPECT_EQ(marked(), (320 / 16 + 1) * (224 / 16 + 1));
    video_options().dirty = 0;
    s.dirty_grid.fill(0);
    osd_dirty_rect(8, 16, 8, 16);
    EXPECT_EQ(marked(), 0);
}

TEST_F(DisplayTest, PensPassThroughGammaExceptTheInterfaceWhite) {
    DisplayState& s = display_state();
    s.direct_color = false;
    s.depth = 16;
    const u8 colors[] = {200, 100, 50, 0, 0, 0};
    u32 pens[2] = {0, 1};
    ASSERT_EQ(osd_palette_alloc(2, colors, pens, nullptr, nullptr), 0);
    EXPECT_EQ(ui_font_colors[0], 2u); // black and white follow the game's pens
    EXPECT_EQ(ui_font_colors[1], 3u);
    osd_gamma_set(2.0f);
    s.dim = 0.65f; // paused
    display_rebuild_gamma_table();
    display_refresh_pen_lookups();
    auto expected = [&](int c) { return static_cast<u8>(std::pow(c / 255.0, 0.5) * (0.65f * 255.0) + 0.5); };
    EXPECT_EQ(s.pen_lookup32[0], s.shifts.pixel32(expected(200), expected(100), expected(50)));
    EXPECT_EQ(s.pen_lookup32[3], s.shifts.pixel32(255, 255, 255));
    EXPECT_EQ(s.pen_lookup16[3], s.shifts.pixel16(255, 255, 255) * 65537u);
    // A pen outside the table and an unchanged colour mark nothing.
    std::fill(s.pen_dirty.begin(), s.pen_dirty.end(), 0);
    osd_modify_pen(4, 1, 2, 3);
    osd_modify_pen(0, 200, 100, 50);
    EXPECT_EQ(std::count(s.pen_dirty.begin(), s.pen_dirty.end(), 1), 0);
    osd_modify_pen(1, 1, 2, 3);
    EXPECT_EQ(s.pen_dirty[1], 1);
}

TEST_F(DisplayTest, VideoOptionsCheckTheirText) {
    VideoOptions& o = video_options();
    EXPECT_EQ(rc_set_in_table(video_option_table, "resolution", "640x480x16", 2), 0);
    EXPECT_EQ(o.resolution_width, 640);
    EXPECT_EQ(o.resolution_depth, 16);
    EXPECT_EQ(run_options.vector_height, 480);
    EXPECT_EQ(rc_set_in_table(video_option_table, "resolution", "800x600", 2), 0);
    EXPECT_EQ(o.resolution_depth, 16); // two numbers keep the depth
    EXPECT_EQ(rc_set_in_table(video_option_table, "resolution", "640x480x15", 2), -1);
    EXPECT_EQ(o.resolution_width, 0);
    EXPECT_EQ(run_options.vector_width, 0);
    EXPECT_EQ(rc_set_in_table(video_option_table, "effect", "scan50", 2), 0);
    EXPECT_EQ(o.effect, 2);
    EXPECT_EQ(rc_set_in_table(video_option_table, "effect", "blur", 2), -1);
    EXPECT_EQ(rc_set_in_table(video_option_table, "screen_aspect", "16:9", 2), 0);
    EXPECT_FLOAT_EQ(o.screen_aspect, 16.0f / 9.0f);
    EXPECT_EQ(rc_set_in_table(video_option_table, "screen_aspect", "16:0", 2), -1);
    // Twelve passes the range check and is brought to eleven at the next open.
    EXPECT_EQ(rc_set_in_table(video_option_table, "frameskip", "12", 2), 0);
    osd_display_open(320, 224, 16, 60, 0, 0);
    EXPECT_EQ(o.frameskip_level, 11);
}

} // namespace

namespace {

void* no_memory(void*, size_t) { return nullptr; }

} // namespace

// Pen tables that cannot be had fail the allocation with 1 and leave no table behind; the next allocation
// with memory succeeds.
TEST_F(DisplayTest, PenTablesThatCannotBeHadFailTheAllocation) {
    DisplayState& s = display_state();
    const u8 colors[] = {200, 100, 50, 0, 0, 0};
    u32 pens[3] = {0, 1, 2};
    const struct {
        bool direct;
        int depth;
    } modes[] = {{false, 16}, {true, 16}};
    for (const auto& mode : modes) {
        s.direct_color = mode.direct;
        s.depth = mode.depth;
        heap_set_allocator(no_memory);
        EXPECT_EQ(osd_palette_alloc(2, colors, pens, nullptr, nullptr), 1);
        heap_set_allocator(nullptr);
        EXPECT_TRUE(s.pen_colors.empty() && s.pen_dirty.empty() && s.pen_lookup16.empty());
        EXPECT_EQ(osd_palette_alloc(2, colors, pens, nullptr, nullptr), 0);
        EXPECT_FALSE(s.pen_lookup16.empty());
    }
}
