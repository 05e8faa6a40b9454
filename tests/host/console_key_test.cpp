// The prompt's key from the terminal: Control-C abandons, any other key goes on, the terminal is put back.
#include "host/platform/console_key.h"

#include "core/osd.h"

#include <gtest/gtest.h>
#include <pty.h>

#include <chrono>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

class ConsoleKeyWait : public testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(openpty(&controller_, &terminal_, nullptr, nullptr, nullptr), 0); }
    void TearDown() override {
        close(controller_);
        close(terminal_);
    }
    // What the user types once the wait has begun: the terminal takes a key in the mode it is in when the
    // key arrives, so a key typed before the wait would meet the line mode.
    template <typename Wait>
    auto typed_during(std::string keys, Wait wait) {
        std::thread typist([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(write(controller_, keys.data(), keys.size()), ssize_t(keys.size()));
        });
        auto result = wait();
        typist.join();
        return result;
    }

    int controller_ = -1;
    int terminal_ = -1;
};

TEST_F(ConsoleKeyWait, ControlCAbandonsAndAnyOtherKeyGoesOn) {
    termios before{};
    ASSERT_EQ(tcgetattr(terminal_, &before), 0);
    ASSERT_TRUE(before.c_lflag & ISIG) << "a terminal that would turn Control-C into a signal";
    auto wait = [&] { return console_key_wait(terminal_); };
    EXPECT_EQ(typed_during("\x03", wait), ConsoleKey::control_c);
    EXPECT_EQ(typed_during("x", wait), ConsoleKey::key); // one key, without Enter
    termios after{};
    ASSERT_EQ(tcgetattr(terminal_, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
}

// The prompt reads the terminal of the standard input. A line typed after Control-C would end a line read
// that took Control-C for an ordinary character.
TEST_F(ConsoleKeyWait, ThePromptOnTheStandardInputAnswersOneForControlC) {
    const int saved_input = dup(0);
    ASSERT_GE(saved_input, 0);
    ASSERT_EQ(dup2(terminal_, 0), 0);
    const int abandoned = typed_during("\x03\n", osd_console_key_wait);
    const int went_on = typed_during("y\n", osd_console_key_wait);
    dup2(saved_input, 0);
    close(saved_input);
    EXPECT_EQ(abandoned, 1);
    EXPECT_EQ(went_on, 0);
}

TEST_F(ConsoleKeyWait, NoTerminalWaitsForNothing) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    EXPECT_EQ(console_key_wait(pipe_ends[0]), ConsoleKey::no_terminal);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

} // namespace
