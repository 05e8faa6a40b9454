// Closing the terminal asks the run to end as a termination request does, so that the game stops at the end
// of its frame and saves its files rather than being killed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>

#include "host/platform/crash_signals.h"

TEST(Hangup, EndsTheRunAsATerminationRequestDoes) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    hangup_signal_install();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::raise(SIGHUP); // without the handler this ends the test program
    SDL_PumpEvents();
    EXPECT_TRUE(SDL_HasEvent(SDL_QUIT));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    std::signal(SIGHUP, SIG_DFL);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST(Hangup, AnIgnoredHangupStaysIgnored) {
    std::signal(SIGHUP, SIG_IGN);
    hangup_signal_install();
    struct sigaction now {};
    sigaction(SIGHUP, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    std::signal(SIGHUP, SIG_DFL);
}
