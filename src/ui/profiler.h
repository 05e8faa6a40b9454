// The time profiler: code brackets a piece of work with marks naming one of the counters; the time between
// marks, read from the processor's time-stamp counter, is charged to the innermost open mark, and an overlay
// shows each counter's share over the last six frames.
#pragma once

#include <array>

#include "base/types.h"

constexpr int PROFILER_COUNTERS = 29;
constexpr int PROFILER_FRAMES = 6;
constexpr int PROFILER_DEPTH = 10;
constexpr int PROFILER_CLOSE = -1;
constexpr int PROFILER_CPU_LAST = 7;   // counters 0-7 are the CPUs
constexpr int PROFILER_WORK_LAST = 26; // counters up to here are work; then the profiler itself and idle
constexpr int PROFILER_IDLE = 28;

struct ProfilerState {
    int enabled = 0;
    std::array<std::array<u64, PROFILER_COUNTERS>, PROFILER_FRAMES> counters{};
    std::array<u32, PROFILER_FRAMES> switches{};
    int frame = 0;
    struct Mark {
        int id = 0;
        u32 stamp = 0;
    };
    std::array<Mark, PROFILER_DEPTH> stack{};
    int depth = 0;
    std::array<int, PROFILER_COUNTERS> linger{};
};

ProfilerState& profiler_state();
extern const char* const profiler_names[PROFILER_COUNTERS];

// Opens a mark of counter id (0-28), or closes the innermost one with PROFILER_CLOSE.
void profiler_mark(int id);
// The time stamp the marks read; a test may put its own clock in place.
using ProfilerClock = u32 (*)();
void profiler_set_clock(ProfilerClock clock);
