// A stand-in for the scheduler's timers in tests and benchmarks: the calls of core/timer.h over a clock that
// moves only when told. Its definitions are weak, so a build that has the scheduler's own uses those.
#pragma once

namespace fake_timer {

// Discards every timer and sets the clock to 0.
void reset();
// Fires, in time order, every timer due up to the given absolute time, then leaves the clock there.
void run_until(double seconds);
double now();
int active_timers();

} // namespace fake_timer
