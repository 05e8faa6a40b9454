// A clock for tests over the scheduler's own timers, in a machine without CPUs: time moves only when told.
#pragma once

namespace fake_timer {

// Discards every timer and sets the clock to 0.
void reset();
// Fires, in time order, every timer due up to the given absolute time, then leaves the clock there.
void run_until(double seconds);
double now();

} // namespace fake_timer
