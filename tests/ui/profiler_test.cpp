// The profiler: nested marks, the bounded stack and the shares it draws.
#include <gtest/gtest.h>

#include "../core/log_capture.h"
#include "ui/profiler.h"
#include "ui/ui_features.h"
#include "ui/ui_fixture.h"

namespace {

using namespace ui_test;

u32 fake_ticks = 0;
u32 fake_clock() { return fake_ticks; }

class Profiler : public UiScreen {
  protected:
    void SetUp() override {
        UiScreen::SetUp();
        profiler_state() = ProfilerState{};
        profiler_set_clock(fake_clock);
        fake_ticks = 0;
        profiler_start();
    }
    void TearDown() override {
        profiler_stop();
        profiler_set_clock(nullptr);
        profiler_state() = ProfilerState{};
        UiScreen::TearDown();
    }
    void clear_screen() {
        for (int y = 0; y < bitmap->height; ++y)
            for (int x = 0; x < bitmap->width; ++x) bitmap->row<u16>(y)[x] = u16(PAPER);
    }
};

TEST_F(Profiler, OnlyTheInnermostMarkCountsAndTheStackIsBounded) {
    profiler_mark(8); // memory reads
    fake_ticks = 10;
    profiler_mark(17); // sound, inside
    fake_ticks = 40;
    profiler_mark(PROFILER_CLOSE);
    fake_ticks = 45;
    profiler_mark(PROFILER_CLOSE);
    const auto& slot = profiler_state().counters[0];
    EXPECT_EQ(slot[8], 15u);
    EXPECT_EQ(slot[17], 30u);

    LogCapture log;
    for (int i = 0; i < PROFILER_DEPTH; ++i) profiler_mark(20);
    EXPECT_EQ(log.text(), "");
    profiler_mark(21);
    EXPECT_EQ(log.text(), "Profiler error: FILO buffer overflow\n");
    EXPECT_EQ(profiler_state().depth, PROFILER_DEPTH);
    for (int i = 0; i < PROFILER_DEPTH; ++i) profiler_mark(PROFILER_CLOSE);
    profiler_mark(PROFILER_CLOSE);
    EXPECT_NE(log.text().find("Profiler error: FILO buffer underflow\n"), std::string::npos);
}

TEST_F(Profiler, NothingIsDrawnWhileEveryCounterIsZero) {
    profiler_show(bitmap.get());
    EXPECT_EQ(read_screen(), "");
    EXPECT_EQ(profiler_state().frame, 0);
}

TEST_F(Profiler, SharesOfAllAndOfWorkAndALingeringLine) {
    // Each frame the first CPU takes 300 ticks and idle 100; once, the first user counter 100.
    auto& ring = profiler_state().counters;
    ring[0][23] = 100;
    int shown_with_user = 0;
    for (int frame = 0; frame < 80; ++frame) {
        ring[size_t(profiler_state().frame)][0] = 300;
        ring[size_t(profiler_state().frame)][PROFILER_IDLE] = 100;
        clear_screen();
        profiler_show(bitmap.get());
        const std::string screen = read_screen();
        if (frame == 0) {
            // Only the first slot is filled: CPU 1 has 300 of 500 ticks, and of the 400 that are not idle.
            EXPECT_EQ(screen, "CPU 1   60% 75%\nUser1   20% 25%\nIdle    20%\nCPU switches   0\n");
        }
        if (screen.find("User1") != std::string::npos) ++shown_with_user;
    }
    // Six frames while it is in the ring, then 59 more at 60 frames a second.
    EXPECT_EQ(shown_with_user, 6 + 59);
}

} // namespace
