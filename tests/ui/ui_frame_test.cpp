// The UI's frame step: menus and sliders, escape, and timed messages.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "core/state.h"
#include "fake_host/fake_host.h"
#include "ui/ui_features.h"
#include "ui/ui_fixture.h"
#include "ui/ui_menus.h"
#include "ui/ui_screens.h"

namespace {

using namespace ui_test;

class UiFrame : public UiScreen {
  protected:
    void SetUp() override {
        UiScreen::SetUp();
        run_options = RunOptions{};
        Machine->sample_rate = 44100; // three sliders: volume, brightness and gamma
        osd_volume_set(-10);
        osd_gamma_set(1.0f);
        menu_state() = MenuState{}; // the main menu opens on the item it was closed on, in any earlier test
        ui_init();
    }
    void TearDown() override {
        Machine->sample_rate = 0;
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
    EXPECT_EQ(ui_slider_current(), 1);
    frame({KEYCODE_UP}); // from the first to the last, the gamma
    EXPECT_EQ(ui_slider_current(), 3);
    frame({KEYCODE_RIGHT});
    EXPECT_FLOAT_EQ(osd_gamma_get(), 1.05f);
    EXPECT_EQ(osd_volume_get(), -10);
    frame({KEYCODE_DOWN}); // back to the first, the volume
    frame({KEYCODE_LEFT, KEYCODE_RIGHT});
    EXPECT_EQ(osd_volume_get(), -9);
    EXPECT_FLOAT_EQ(osd_gamma_get(), 1.05f);
    // Shown again, the sliders continue at the one shown last.
    frame({KEYCODE_UP});
    frame({KEYCODE_TILDE});
    EXPECT_EQ(ui_slider_current(), 0);
    frame();
    frame({KEYCODE_TILDE});
    EXPECT_EQ(ui_slider_current(), 3);
}

TEST_F(UiFrame, DebugOptionKeepsTheSlidersShut) {
    run_options.debug = 1;
    frame({KEYCODE_TILDE});
    EXPECT_EQ(ui_slider_current(), 0);
}

TEST_F(UiFrame, TimedMessageCountsDownOverTheFrames) {
    ui_show_message("Hello");
    for (int i = 0; i < 119; ++i) frame();
    EXPECT_EQ(read_line(224 - 20), "Hello");
    EXPECT_EQ(ui_state().message_frames, 1);
    frame();
    EXPECT_EQ(ui_state().message_frames, 0);
}

// The load prompt with UI Cancel moved to Left Shift and Escape together: keys pressed one per frame after
// the prompt has opened, then the message it ends with and whether a load was asked for.
TEST_F(UiFrame, StatePromptEndsOnTheWholeCancelSequence) {
    DefaultInputRecord* cancel = default_input_table();
    while (cancel->type != IPT_UI_CANCEL) ++cancel;
    cancel->seq = seq(KEYCODE_LSHIFT, KEYCODE_ESC);
    constexpr u32 F7 = fake_host::key_host_code(KEYCODE_F7);
    struct Case {
        std::vector<u32> presses;
        const char* message;
        bool requested;
    } cases[] = {
        {{KEYCODE_LSHIFT, KEYCODE_Q}, "Load from position q", true}, // Shift alone cancels nothing
        {{KEYCODE_LSHIFT, KEYCODE_ESC}, "Load cancelled", false},
        {{KEYCODE_ESC, KEYCODE_5}, "Load from position 5", true}, // Escape alone neither
    };
    for (const Case& c : cases) {
        fake_host::reset();
        cancel_state_io();
        fake_host::set_key(F7, true);
        fake_host::script_key(1, F7, false);
        int at = 2;
        for (u32 code : c.presses) fake_host::script_key(at++, fake_host::key_host_code(code), true);
        EXPECT_EQ(frame(), 0);
        EXPECT_EQ(ui_state().message_text, c.message);
        EXPECT_EQ(state_io_pending(), c.requested) << c.message;
        EXPECT_EQ(fake_host::frames_done(), at - 1) << "ended by the last key: " << c.message;
        for (u32 code : c.presses) fake_host::set_key(fake_host::key_host_code(code), false);
        frame(); // every key seen released
    }
    default_input_table_reset();
}

TEST_F(UiFrame, LoadIsRefusedWhileRecordingAndSaveIsNot) {
    FakeFileHandle* recording = osd_fopen("testgame", nullptr, OSDF_INPUT_LOG, 1);
    ASSERT_NE(recording, nullptr);
    run_options.record = recording;
    constexpr u32 F7 = fake_host::key_host_code(KEYCODE_F7);
    fake_host::set_key(F7, true);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(fake_host::frames_done(), 0) << "no prompt";
    EXPECT_EQ(ui_state().message_text, "Load refused while recording");
    EXPECT_FALSE(state_io_pending());

    fake_host::set_key(F7, false);
    frame();
    fake_host::set_key(fake_host::key_host_code(KEYCODE_LSHIFT), true);
    fake_host::set_key(F7, true);
    fake_host::script_key(1, fake_host::key_host_code(KEYCODE_B), true);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(ui_state().message_text, "Save to position b");
    EXPECT_TRUE(state_io_pending());
    run_options.record = nullptr;
    osd_file_close(recording);
}

} // namespace
