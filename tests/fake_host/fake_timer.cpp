// The test clock over the scheduler's own timers: with no CPU in the machine, time moves from one timer to
// the next, so a test that runs "until" a time sets a marker timer there and fires everything before it.
#include "fake_host/fake_timer.h"

#include "core/machine.h"
#include "core/timer.h"

namespace {

bool marker_reached = false;

void reach_marker(int) { marker_reached = true; }

} // namespace

namespace fake_timer {

void reset() { timer_system_start(); }

void run_until(double seconds) {
    const double delay = seconds - timer_now();
    if (delay < 0) return;
    marker_reached = false;
    if (!timer_start_oneshot(delay, 0, reach_marker)) return;
    int cpu = 0, cycles = 0;
    while (!marker_reached) timer_advance_and_pick_cpu(&cpu, &cycles);
}

double now() { return timer_now(); }

} // namespace fake_timer
