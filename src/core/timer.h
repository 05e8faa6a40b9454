// Emulated time: a pool of timers that call back at absolute emulated times, and every CPU's local time,
// clock and suspension. The emulation loop asks here which CPU runs next and for how many cycles, so that no
// CPU runs past the earliest pending timer.
#pragma once

#include "base/types.h"

using TimerCallback = void (*)(int param);

// A pooled timer. Times are seconds relative to the whole seconds already passed (see timer_now).
struct TimerRecord {
    TimerRecord* next = nullptr;
    TimerRecord* prev = nullptr;
    TimerCallback callback = nullptr;
    int param = 0;
    int enabled = 0;
    double period = 0; // 0 for a one-shot
    double start = 0;
    double expire = 0;
    u32 serial = 0; // a new number each time the record leaves the pool; 0 while it lies in the pool
};

// A timer kept past the call that started it. The record of a timer that fired or was discarded goes back
// to the pool and may be handed to another owner, or the whole pool may be rebuilt for a new run: a kept
// handle then no longer names a live timer, and timer_of gives null, so that nothing the old owner does can
// touch the new owner's timer.
struct TimerHandle {
    TimerRecord* record = nullptr;
    u32 serial = 0;
};
TimerHandle timer_handle(TimerRecord* timer);
// The live timer the handle was made for, or null.
TimerRecord* timer_of(TimerHandle handle);

constexpr int TIMER_POOL_SIZE = 256;
// The key of a disabled timer and the delay of timers that only measure time.
constexpr double TIMER_NEVER = 1e30;

enum SuspendReason : u32 {
    SUSPEND_BY_HALT_LINE = 1,
    SUSPEND_BY_RESET_LINE = 2,
    SUSPEND_BY_TRIGGER_WAIT = 8,
    SUSPEND_BY_SOUND_OFF = 16,
    SUSPEND_ALL_REASONS = 0xffffffff,
};

// Rebuilds the pool and the CPU timing records for the CPUs of the machine (at every machine preparation).
void timer_system_start();

// Both return null when all timers are in use. A one-shot returns to the pool after it fired, unless its
// callback restarted it; a delay of 0 fires at the current time, once the running CPU has stopped.
TimerRecord* timer_start_periodic(double period, int param, TimerCallback callback);
TimerRecord* timer_start_oneshot(double delay, int param, TimerCallback callback);
// Every operation on a timer accepts null: it then does nothing and reads 0.
void timer_restart(TimerRecord* timer, double delay);
int timer_set_enabled(TimerRecord* timer, int enabled);
void timer_discard(TimerRecord* timer);
double timer_elapsed(const TimerRecord* timer);
double timer_remaining(const TimerRecord* timer);
double timer_start_time(const TimerRecord* timer);
double timer_expire_time(const TimerRecord* timer);
// The absolute emulated time, including the running CPU's progress in its slice.
double timer_now();

// 1 with a CPU and a cycle budget to run; 0 when no CPU could run. When no CPU is behind the earliest timer,
// the due timers fire first and `after_firing` (when given) runs before the next CPU is picked.
int timer_advance_and_pick_cpu(int* cpu, int* cycles, void (*after_firing)() = nullptr);
// After each slice, with the cycles that the core reports.
void timer_account_cpu_slice(int cpu, int cycles_ran);

void timer_cpu_suspend(int cpu, int set, u32 reasons);
void timer_cpu_suspend_keep_time(int cpu, int set, u32 reasons);
int timer_cpu_is_suspended(int cpu, u32 reasons);
int timer_cpu_is_held(int cpu, u32 reasons);
void timer_cpu_wait_trigger(int cpu, int trigger);
void timer_cpu_wait_trigger_keep_time(int cpu, int trigger);
// Ends the running slice at the current time and resumes every CPU waiting for the trigger.
void timer_fire_trigger(int trigger);

// The overclock control: the clock multiplier of a CPU (1.0 normally).
double timer_get_clock_scale(int cpu);
void timer_set_clock_scale(int cpu, double scale);
double timer_cycles_per_second(int cpu);
