// Emulated time: the timer pool with its sorted active list, the CPU timing records, the choice of the next
// CPU slice and the firing of due timers.
#include "core/timer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "base/log.h"
#include "core/cpu_interface.h"
#include "core/machine.h"

namespace {

// Keys closer than this keep the order in which their timers were inserted.
constexpr double SAME_TIME = 1e-9;
// The picked slice is capped so that a far target cannot overflow the cycle counter.
constexpr double MAX_SLICE_CYCLES = double(INT_MAX / 2);
constexpr int TIMING_RECORDS = MAX_CPU + 1;

// The timing of one CPU. Its time is in seconds, relative to whole_seconds like the timers' times.
// It can be picked only while suspend, a mask of reasons, is 0. During a slice *icount + lost is
// the distance in cycles to the slice's planned end: cutting the slice moves cycles from the
// counter to lost, which leaves the computed time unchanged.
struct CpuTiming {
    int* icount = nullptr;
    void (*burn)(int cycles) = nullptr;
    int index = 0;
    u32 suspend = 0;
    int trigger = 0;
    int keep_time = 0;
    int lost = 0;
    double time = 0;
    double cycles_per_second = 0;
    double seconds_per_cycle = 0;
    double multiplier = 1.0;
    int spare_icount = 0; // stands in for a core that publishes no counter
};

// Each pool record is on one of two lists: active, doubly linked and sorted by key, or free,
// linked through next alone. While a slice runs, base_time is the slice's planned end and not the
// present; current_time works back from it.
struct TimerSystem {
    std::array<TimerRecord, TIMER_POOL_SIZE> pool{};
    TimerRecord* active = nullptr;
    TimerRecord* free = nullptr;
    std::array<CpuTiming, TIMING_RECORDS> cpus{};
    int cpu_count = 0;
    double base_time = 0;
    double whole_seconds = 0;
    CpuTiming* running_cpu = nullptr;
    CpuTiming* last_picked = nullptr;
    CpuTiming* last_cpu = nullptr;
    TimerRecord* firing_timer = nullptr;
    bool firing_timer_restarted = false;
};

TimerSystem ts;
// Kept across pool rebuilds, so that a handle of an earlier run never matches a record of a later one.
u32 last_serial = 0;

double key(const TimerRecord* t) { return t->enabled ? t->expire : TIMER_NEVER; }

double first_key() { return ts.active ? key(ts.active) : TIMER_NEVER; }

// The head of the active list has no prev either, hence the second test. Records in the pool have
// a null prev, so they read as inactive.
bool is_active(const TimerRecord* t) { return t->prev != nullptr || ts.active == t; }

CpuTiming* timing(int cpu) { return cpu >= 0 && cpu < ts.cpu_count ? &ts.cpus[cpu] : nullptr; }

// Counts back from the slice's end. With base_time 0.010, a 1 MHz clock and 3000 cycles left, the
// time is 0.007. A CPU that has run past its slice gives base_time itself, so time does not pass
// the planned end.
double current_time() {
    if (const CpuTiming* r = ts.running_cpu) {
        int left = *r->icount + r->lost;
        if (left > 0) return ts.base_time - left * r->seconds_per_cycle;
    }
    return ts.base_time;
}

void unlink(TimerRecord* t) {
    if (t->prev)
        t->prev->next = t->next;
    else
        ts.active = t->next;
    if (t->next) t->next->prev = t->prev;
    t->next = t->prev = nullptr;
}

// Steps over all timers with an equal or earlier key, so a new timer at 0.5 goes behind those
// already at 0.5 and before one at 0.7. The record must be off the list first, since its links are
// overwritten.
void insert(TimerRecord* t) {
    double k = key(t);
    TimerRecord* before = nullptr;
    TimerRecord* after = ts.active;
    while (after && key(after) - k <= SAME_TIME) {
        before = after;
        after = after->next;
    }
    t->prev = before;
    t->next = after;
    if (before)
        before->next = t;
    else
        ts.active = t;
    if (after) after->prev = t;
}

void release(TimerRecord* t) {
    unlink(t);
    // Serial 0 makes every handle to this record stale at once. The free link is set after unlink,
    // which clears next.
    t->serial = 0;
    t->next = ts.free;
    ts.free = t;
}

// Gives up the rest of the running CPU's slice. A counter already below 0 (an instruction that ran past the
// slice's end) is handed to the core's burn as it is, or set to 0 without one.
void give_up_slice(CpuTiming& c) {
    if (c.burn)
        c.burn(*c.icount);
    else
        *c.icount = 0;
}

// A timer due inside the running slice shortens it, so the CPU stops where the timer fires.
void cut_running_slice(double expire, double now, double delay) {
    CpuTiming* r = ts.running_cpu;
    if (!r || expire >= ts.base_time) return;
    // The extra cycle makes the CPU reach the expiry instead of stopping just short. At 1 MHz, a
    // timer 10.5 microseconds ahead leaves 11 cycles; from a counter of 100, the other 89 go to
    // lost. A delay of 0 leaves none.
    double left = delay == 0 ? 0 : std::trunc((expire - now) * r->cycles_per_second) + 1;
    double excess = *r->icount - left;
    // The slice already ends soon enough, perhaps through an earlier cut.
    if (excess <= 0) return;
    r->lost += int(excess);
    if (r->burn)
        r->burn(int(excess));
    else
        *r->icount = int(left);
}

TimerRecord* start_timer(double delay, double period, int param, TimerCallback callback) {
    double now = current_time();
    TimerRecord* t = ts.free;
    if (!t) {
        LOG("timer pool exhausted: all %d timers are in use\n", TIMER_POOL_SIZE);
        return nullptr;
    }
    // Taken off the free list before the record is overwritten, which clears its next link.
    ts.free = t->next;
    // Skips 0 on wraparound, because 0 marks a record in the pool.
    if (++last_serial == 0) last_serial = 1;
    *t = TimerRecord{nullptr, nullptr, callback, param, 1, period, now, now + delay, last_serial};
    insert(t);
    cut_running_slice(t->expire, now, delay);
    return t;
}

// Moves one second from the relative times into whole_seconds, so the doubles stay small and
// precise: 3 + 1.25 becomes 4 + 0.25. base_time is not shifted here; the caller sets it right
// afterwards.
void renormalise() {
    for (int i = 0; i < ts.cpu_count; ++i) ts.cpus[i].time -= 1.0;
    for (TimerRecord* t = ts.active; t; t = t->next) {
        t->start -= 1.0;
        t->expire -= 1.0;
    }
    ts.whole_seconds += 1.0;
}

void fire(TimerRecord* t) {
    // The clock stands at the exact due time during the callback, so delays started there count
    // from it.
    ts.base_time = t->expire;
    ts.firing_timer = t;
    ts.firing_timer_restarted = false;
    if (t->callback) t->callback(t->param);
    // A callback may discard its own timer (the record is then already back in the pool) or restart it.
    bool discarded = ts.firing_timer != t;
    ts.firing_timer = nullptr;
    if (discarded || ts.firing_timer_restarted) return;
    if (t->period > 0) {
        // The next period counts from the due time, so no drift builds up: due at 0.5 with period
        // 0.25, the timer is next due at 0.75.
        t->start = t->expire;
        t->expire += t->period;
        unlink(t);
        insert(t);
    } else {
        release(t);
    }
}

// Searches round-robin from the CPU after last_picked and looks at each one once, last_picked
// itself last. A CPU qualifies when it is not suspended and its time is before target. The
// continue jumps to the loop's condition, so skipped CPUs count towards the end of the round too.
int timer_pick_next_cpu(int* cpu, int* cycles, double target) {
    if (ts.cpu_count > 0) {
        CpuTiming* stop = ts.last_picked;
        CpuTiming* c = stop;
        do {
            c = c == ts.last_cpu ? &ts.cpus[0] : c + 1;
            if (c->suspend != 0 || c->time >= target) continue;
            ts.last_picked = ts.running_cpu = c;
            *cpu = c->index;
            // Truncated so that the slice does not pass the target: 25.5 cycles behind gives 25.
            // The cap is applied before the conversion to int, which a target of TIMER_NEVER would
            // overflow.
            double n = std::min(std::trunc((target - c->time) * c->cycles_per_second), MAX_SLICE_CYCLES);
            *cycles = int(n);
            if (n > 0) {
                ts.base_time = c->time + n * c->seconds_per_cycle;
                return 1;
            }
            // Less than a cycle behind: nobody can run before the due timers fire.
            break;
        } while (c != stop);
    }
    // CPUs suspended without keep_time are carried along to the target, so the time they slept
    // through is not run later.
    for (int i = 0; i < ts.cpu_count; ++i) {
        CpuTiming& c = ts.cpus[i];
        if (c.suspend != 0 && !c.keep_time) {
            c.lost = 0;
            c.time = target;
        }
    }
    return 0;
}

} // namespace

void timer_system_start() {
    ts = TimerSystem{};
    for (int i = TIMER_POOL_SIZE - 1; i >= 0; --i) {
        ts.pool[i].next = ts.free;
        ts.free = &ts.pool[i];
    }
    ts.cpu_count = Machine->machine_spec ? std::clamp(cpu_total_count(), 0, MAX_CPU) : 0;
    // With no CPUs this still points at a valid record. Starting last_picked here makes the first
    // search begin at CPU 0.
    ts.last_cpu = &ts.cpus[std::max(ts.cpu_count - 1, 0)];
    ts.last_picked = ts.last_cpu;
    for (int i = 0; i < ts.cpu_count; ++i) {
        CpuTiming& c = ts.cpus[i];
        const CpuSpec& spec = Machine->machine_spec->cpu[i];
        const CpuCoreEntry& row = *cpunum_core_row(i);
        c.index = i;
        // A CPU cannot be picked until this reason is cleared through timer_cpu_suspend.
        c.suspend = SUSPEND_BY_RESET_LINE;
        // current_time and the slice cuts dereference icount without a test, so it must not be
        // null.
        c.icount = row.icount ? row.icount : &c.spare_icount;
        c.burn = row.burn;
        c.multiplier = row.clock_multiplier;
        c.cycles_per_second = spec.cpu_clock * c.multiplier;
        c.seconds_per_cycle = 1.0 / c.cycles_per_second;
    }
}

TimerRecord* timer_start_periodic(double period, int param, TimerCallback callback) {
    return start_timer(period, period, param, callback);
}

TimerRecord* timer_start_oneshot(double delay, int param, TimerCallback callback) {
    return start_timer(delay, 0, param, callback);
}

// The period is left as it was, so a periodic timer fires after delay and then goes on at its old
// rate.
void timer_restart(TimerRecord* timer, double delay) {
    if (!timer || !is_active(timer)) return;
    double now = current_time();
    timer->start = now;
    timer->expire = now + delay;
    unlink(timer);
    insert(timer);
    cut_running_slice(timer->expire, now, delay);
    // Tells fire that the record already has its new place, so it neither adds a period nor
    // releases it.
    if (timer == ts.firing_timer) ts.firing_timer_restarted = true;
}

int timer_set_enabled(TimerRecord* timer, int enabled) {
    if (!timer || !is_active(timer)) return 0;
    int old = timer->enabled;
    timer->enabled = enabled;
    unlink(timer);
    insert(timer);
    return old;
}

void timer_discard(TimerRecord* timer) {
    if (!timer || !is_active(timer)) return;
    release(timer);
    // Tells fire that the record is back in the pool and must not be touched again.
    if (timer == ts.firing_timer) ts.firing_timer = nullptr;
}

TimerHandle timer_handle(TimerRecord* timer) {
    return timer ? TimerHandle{timer, timer->serial} : TimerHandle{};
}

// The record can be read even for a stale handle, because the pool is a static array whose records
// are reused but not freed.
TimerRecord* timer_of(TimerHandle handle) {
    if (!handle.record || handle.serial == 0 || handle.record->serial != handle.serial) return nullptr;
    return handle.record;
}

double timer_elapsed(const TimerRecord* timer) { return timer ? current_time() - timer->start : 0; }
// Elapsed and remaining are differences of relative times, so whole_seconds cancels out; the
// absolute times below have to add it.
double timer_remaining(const TimerRecord* timer) { return timer ? timer->expire - current_time() : 0; }
double timer_start_time(const TimerRecord* timer) { return timer ? ts.whole_seconds + timer->start : 0; }
double timer_expire_time(const TimerRecord* timer) { return timer ? ts.whole_seconds + timer->expire : 0; }
double timer_now() { return ts.whole_seconds + current_time(); }

int timer_advance_and_pick_cpu(int* cpu, int* cycles, void (*after_firing)()) {
    double target = first_key();
    if (timer_pick_next_cpu(cpu, cycles, target)) return 1;
    // The first timer is read anew each time, so timers started by callbacks at this time fire in this pass.
    while (ts.active && key(ts.active) <= target) fire(ts.active);
    if (after_firing) after_firing();
    // After a firing pass the search begins at CPU 0 again.
    ts.last_picked = ts.last_cpu;
    return timer_pick_next_cpu(cpu, cycles, first_key());
}

void timer_account_cpu_slice(int cpu, int cycles_ran) {
    CpuTiming* c = timing(cpu);
    if (!c) return;
    // A CPU suspended during its slice had its time set when it was suspended.
    if (c->suspend == 0) {
        // Cycles cut from the slice were not executed: if the core reports 100 and 89 were lost,
        // time moves on by 11.
        c->time += (cycles_ran - c->lost) * c->seconds_per_cycle;
        c->lost = 0;
    }
    // Comes before base_time is set, so that base_time takes the shifted value.
    if (c->time >= 1.0) renormalise();
    ts.base_time = c->time;
    ts.running_cpu = nullptr;
}

void timer_cpu_suspend(int cpu, int set, u32 reasons) {
    CpuTiming* c = timing(cpu);
    if (!c) return;
    u32 old = c->suspend;
    int kept_time = c->keep_time;
    // Reasons add up as bits: a CPU halted and in reset has 1 | 2 = 3, and clearing the reset
    // leaves 1, so it stays stopped.
    c->suspend = set ? old | reasons : old & ~reasons;
    c->keep_time = 0;
    // The running CPU stops at once. The present must be read before the slice is given up, since
    // it is computed from the counter; it then becomes both the CPU's time and base_time.
    if (c == ts.running_cpu && old == 0 && c->suspend != 0) {
        double now = current_time();
        ts.base_time = now;
        c->time = now;
        c->lost = 0;
        give_up_slice(*c);
    }
    // A CPU that resumes normally skips the time it slept. Suspended at 0.010 and resumed at
    // 0.013, it goes on from 0.013; with keep_time it stays at 0.010 and runs the missed 3 ms.
    if (old != 0 && c->suspend == 0 && !kept_time) {
        double now = current_time();
        if (now > c->time) c->time = now;
        c->lost = 0;
    }
}

void timer_cpu_suspend_keep_time(int cpu, int set, u32 reasons) {
    timer_cpu_suspend(cpu, set, reasons);
    // Set after the call, which clears the flag each time.
    if (CpuTiming* c = timing(cpu); c && set) c->keep_time = 1;
}

// A CPU suspended with keep_time answers no here and is reported by timer_cpu_is_held instead.
int timer_cpu_is_suspended(int cpu, u32 reasons) {
    const CpuTiming* c = timing(cpu);
    return c && (c->suspend & reasons) && !c->keep_time;
}

int timer_cpu_is_held(int cpu, u32 reasons) {
    const CpuTiming* c = timing(cpu);
    return c && (c->suspend & reasons) && c->keep_time;
}

void timer_cpu_wait_trigger(int cpu, int trigger) {
    timer_cpu_suspend(cpu, 1, SUSPEND_BY_TRIGGER_WAIT);
    if (CpuTiming* c = timing(cpu)) c->trigger = trigger;
}

void timer_cpu_wait_trigger_keep_time(int cpu, int trigger) {
    timer_cpu_suspend_keep_time(cpu, 1, SUSPEND_BY_TRIGGER_WAIT);
    if (CpuTiming* c = timing(cpu)) c->trigger = trigger;
}

void timer_fire_trigger(int trigger) {
    // The remaining cycles are moved to lost before the slice is given up, so the present stays
    // where it is while the CPU stops, and the woken CPUs can be picked. A CPU that has other
    // reasons besides the trigger stays suspended.
    if (CpuTiming* r = ts.running_cpu; r && *r->icount > 0) {
        r->lost += *r->icount;
        give_up_slice(*r);
    }
    for (int i = 0; i < ts.cpu_count; ++i) {
        CpuTiming& c = ts.cpus[i];
        if ((c.suspend & SUSPEND_BY_TRIGGER_WAIT) && c.trigger == trigger) {
            timer_cpu_suspend(i, 0, SUSPEND_BY_TRIGGER_WAIT);
            c.trigger = 0;
        }
    }
}

double timer_get_clock_scale(int cpu) {
    const CpuTiming* c = timing(cpu);
    return c ? c->multiplier : 0;
}

void timer_set_clock_scale(int cpu, double scale) {
    CpuTiming* c = timing(cpu);
    if (!c) return;
    c->multiplier = scale;
    // The two rates must change together, as one plans slices and the other turns cycles back into
    // time. An 8 MHz CPU at scale 1.5 runs 12,000,000 cycles per second. The scale lasts until
    // timer_system_start, which takes the core's own multiplier again.
    c->cycles_per_second = Machine->machine_spec->cpu[cpu].cpu_clock * scale;
    c->seconds_per_cycle = 1.0 / c->cycles_per_second;
}

double timer_cycles_per_second(int cpu) {
    const CpuTiming* c = timing(cpu);
    return c ? c->cycles_per_second : 0;
}
