#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/run_options.h"
#include "fake_host/fake_host.h"
#include "ui/ui_fixture.h"
#include "ui/ui_later.h"
#include "ui/ui_screens.h"

// Stand-ins for the setup menu and the sliders, which the frame handler drives: the menu stays open until UI
// Cancel; three sliders note every call. Weak, so that the real modules take their place once they exist.
namespace later {
int menu_calls = 0;
int slider_count = 0;
std::vector<std::pair<int, int>> slider_calls; // index, delta
} // namespace later

[[gnu::weak]] int ui_main_menu(PixelBitmap*, int state) {
    ++later::menu_calls;
    if (ui_control_pressed(IPT_UI_CANCEL)) return 0;
    return state == -1 ? 1 : state;
}
[[gnu::weak]] int ui_slider_total() { return later::slider_count; }
[[gnu::weak]] void ui_slider_apply(PixelBitmap*, int index, int delta) {
    later::slider_calls.emplace_back(index, delta);
}

namespace {

using namespace ui_test;

class UiFrame : public UiScreen {
  protected:
    void SetUp() override {
        UiScreen::SetUp();
        later::menu_calls = 0;
        later::slider_count = 3;
        later::slider_calls.clear();
        run_options = RunOptions{};
        ui_init();
    }
    void TearDown() override {
        later::slider_count = 0;
        UiScreen::TearDown();
    }
    // One frame with these keys held and every other key released.
    int frame(std::initializer_list<u32> held = {}) {
        for (u32 code :
             {KEYCODE_TAB, KEYCODE_TILDE, KEYCODE_ESC, KEYCODE_LEFT, KEYCODE_RIGHT, KEYCODE_UP, KEYCODE_DOWN})
            fake_host::set_key(fake_host::key_host_code(code), false);
        for (u32 code : held) fake_host::set_key(fake_host::key_host_code(code), true);
        return ui_frame(bitmap.get());
    }
};

TEST_F(UiFrame, MenuAndSlidersNeverShowTogether) {
    EXPECT_EQ(frame({KEYCODE_TILDE}), 0);
    EXPECT_EQ(ui_slider_current(), 1);
    EXPECT_EQ(frame({KEYCODE_TAB}), 0);
    EXPECT_EQ(ui_menu_current(), 1) << "opened and run in the same frame";
    EXPECT_EQ(ui_slider_current(), 0) << "the menu hides the sliders";
    EXPECT_EQ(frame({KEYCODE_TILDE}), 0);
    EXPECT_EQ(ui_slider_current(), 1);
    EXPECT_EQ(ui_menu_current(), 0) << "the sliders close the menu";
    frame();
    EXPECT_EQ(frame({KEYCODE_TILDE}), 0);
    EXPECT_EQ(ui_slider_current(), 0) << "pressed again, the sliders hide";
}

TEST_F(UiFrame, EscapeLeavesAnOpenMenuAndEndsTheRunOtherwise) {
    frame({KEYCODE_TAB});
    ASSERT_EQ(ui_menu_current(), 1);
    EXPECT_EQ(frame({KEYCODE_ESC}), 0);
    EXPECT_EQ(ui_menu_current(), 0);
    frame();
    EXPECT_EQ(frame({KEYCODE_ESC}), 1);
}

TEST_F(UiFrame, SlidersMoveWrapAndChange) {
    frame({KEYCODE_TILDE});
    frame({KEYCODE_UP});    // from the first to the last
    frame({KEYCODE_RIGHT}); // a step up on the last
    frame({KEYCODE_DOWN});  // back to the first
    frame({KEYCODE_LEFT, KEYCODE_RIGHT});
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {2, 0}, {2, 1}, {0, 0}, {0, 1}};
    EXPECT_EQ(later::slider_calls, expected);
    // Shown again, the sliders continue at the one shown last.
    frame({KEYCODE_UP});
    frame({KEYCODE_TILDE});
    EXPECT_EQ(ui_slider_current(), 0);
    frame();
    frame({KEYCODE_TILDE});
    EXPECT_EQ(ui_slider_current(), 3);
    EXPECT_EQ(later::slider_calls.back(), std::make_pair(2, 0));
}

TEST_F(UiFrame, DebugOptionKeepsTheSlidersShut) {
    run_options.debug = 1;
    frame({KEYCODE_TILDE});
    EXPECT_EQ(ui_slider_current(), 0);
    EXPECT_TRUE(later::slider_calls.empty());
}

TEST_F(UiFrame, TimedMessageCountsDownOverTheFrames) {
    ui_show_message("Hello");
    for (int i = 0; i < 119; ++i) frame();
    EXPECT_EQ(read_line(224 - 20), "Hello");
    EXPECT_EQ(ui_state().message_frames, 1);
    frame();
    EXPECT_EQ(ui_state().message_frames, 0);
}

} // namespace
