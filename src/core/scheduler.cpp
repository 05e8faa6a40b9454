// The scheduler: CPU start, the machine reset, the emulation loop, and the frame built from timers: VBLANK
// ticks that call the frame interrupts, the time-slice timer, periodic interrupts and the end of VBLANK.
#include "core/scheduler.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/log.h"
#include "core/alloc.h"
#include "core/cpu_interface.h"
#include "core/frame_step.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/services.h"
#include "core/state.h"

namespace {

// Multiplied by the frame rate to give the counter that frame_update_tick counts down: at 60
// frames per second a kick allows 180 frames before the reset.
constexpr double WATCHDOG_SECONDS = 3.0;

struct CpuFrameState {
    int iloops = 0;
    u32 total_cycles = 0; // wraps after about six minutes at 12 MHz; readers take differences
    // Both stay -1 for a CPU without frame interrupts, and vblank_tick then passes over its
    // countdown.
    int vblank_countdown = -1;
    int vblank_reload = -1;
    // Used as a stopwatch: it is started with TIMER_NEVER and restarted at the CPU's frame
    // interrupts, so its elapsed time is the time since the last one.
    TimerHandle position_timer;
    double interrupt_period = 0;
    TimerHandle periodic_timer;
    double periodic_period = 0;
};

// State shared by the timer callbacks, the loop and the queries. The callbacks only set
// quit_requested and reset_requested; run_next_slice acts on them between slices.
struct Scheduler {
    std::array<CpuFrameState, MAX_CPU> cpu{};
    int cpu_count = 0;
    int vblank_multiplier = 1;
    int vblank_ticks_left = 0;
    double vblank_tick_period = 0;
    double timeslice_period = 0;
    double frame_period = 0;
    double frame_rate = 0;
    double scanline_period = 0;
    double scanlines_per_second = 0;
    TimerHandle vblank_timer;
    TimerHandle timeslice_timer;
    TimerHandle refresh_timer;
    int quit_requested = 0;
    int reset_requested = 0;
    int slice_cycles = 0;
    int vblank_flag = 0;
    int frame_number = 0;
    int watchdog_counter = -1;
};

Scheduler sched;

const CpuSpec& cpu_spec(int cpu) { return machine_spec().cpu[cpu]; }

bool kept_off_by_sound(int cpu) {
    return (cpu_spec(cpu).cpu_type & CPU_IS_AUDIO) && Machine->sample_rate == 0;
}

// vblank_tick lowers iloops after each delivery. With 4 interrupts per frame the interrupt
// functions see 3, 2, 1 and 0, and the count is set again when the vertical blank begins. A CPU
// held off because sound is off gets -1.
void set_interrupts_to_come() {
    for (int i = 0; i < sched.cpu_count; ++i)
        sched.cpu[i].iloops =
            timer_cpu_is_suspended(i, SUSPEND_BY_SOUND_OFF) ? -1 : cpu_spec(i).frame_interrupts - 1;
}

// Runs an interrupt function with its CPU active and queues what it asks for.
void deliver(int cpu, int (*function)()) {
    cpu_context_push(cpu);
    int code = function();
    cpu_context_pop();
    cpu_queue_interrupt(cpu, code);
}

// Ends the vertical blank. Restarting refresh_timer here makes this moment time zero for every
// beam-position query, so scanline 0 is the first line after the blank.
void frame_update_tick(int) {
    if (machine_spec().video_flags & VIDEO_DRAW_AFTER_VBLANK) sched.quit_requested = frame_tick();
    sched.vblank_flag = 0;
    input_frame_update();
    // The counter is -1 while unarmed, and the test for a positive value keeps it from counting
    // then. The reset is only requested here; the loop performs it after the current pass.
    if (sched.watchdog_counter > 0 && --sched.watchdog_counter == 0) {
        LOG("reset caused by the watchdog\n");
        sched.reset_requested = 1;
    }
    sched.frame_number += 1;
    timer_restart(timer_of(sched.refresh_timer), TIMER_NEVER);
}

// A param of -1 is a catch-up tick at reset, which delivers no interrupts.
void vblank_tick(int param) {
    for (int i = 0; i < sched.cpu_count; ++i) {
        CpuFrameState& f = sched.cpu[i];
        if (f.vblank_reload != -1) {
            // With a reload of 3 the CPU is served on every third tick.
            if (--f.vblank_countdown != 0) continue;
            if (param != -1) {
                if (cpu_spec(i).frame_interrupt && cpu_is_active(i)) deliver(i, cpu_spec(i).frame_interrupt);
                f.iloops -= 1;
            }
            f.vblank_countdown = f.vblank_reload;
            timer_restart(timer_of(f.position_timer), TIMER_NEVER);
        } else if (sched.vblank_ticks_left == 1) {
            // A CPU without frame interrupts has its position measured from the start of the
            // vertical blank, which is the last tick of the frame.
            timer_restart(timer_of(f.position_timer), TIMER_NEVER);
        }
    }
    // The interrupts above have already been delivered, so on the last tick the interrupt
    // functions run before the frame is drawn and before this tick sets vblank_flag.
    if (--sched.vblank_ticks_left != 0) return;
    // The vertical blank begins.
    if (!(machine_spec().video_flags & VIDEO_DRAW_AFTER_VBLANK)) sched.quit_requested = frame_tick();
    timer_start_oneshot(machine_spec().vblank_duration * 1e-6, 0, frame_update_tick);
    sched.vblank_flag = 1;
    hiscore_frame_check();
    recompute_port_values();
    // Must follow the delivery loop, whose last decrement would otherwise lower the count meant
    // for the next frame.
    set_interrupts_to_come();
    sched.vblank_ticks_left = sched.vblank_multiplier;
}

// The one-shot sets the phase: the periodic timer starts counting from this moment, and the tick
// due now is made by the direct call.
void vblank_first_tick(int param) {
    sched.vblank_timer = timer_handle(timer_start_periodic(sched.vblank_tick_period, param, vblank_tick));
    vblank_tick(param);
}

void timeslice_tick(int) { timer_fire_trigger(WAKE_SLICE_END); }

void timed_interrupt_tick(int cpu) {
    if (cpu_spec(cpu).periodic_interrupt && cpu_is_active(cpu))
        deliver(cpu, cpu_spec(cpu).periodic_interrupt);
}

// The smallest multiple of the largest frame-interrupt count that every count divides.
int vblank_multiplier() {
    int largest = 1;
    for (int i = 0; i < sched.cpu_count; ++i) largest = std::max(largest, cpu_spec(i).frame_interrupts);
    int m = largest;
    auto divides_all = [&] {
        for (int i = 0; i < sched.cpu_count; ++i) {
            int k = cpu_spec(i).frame_interrupts;
            if (k > 0 && m % k != 0) return false;
        }
        return true;
    };
    while (!divides_all()) m += largest;
    return m;
}

// Small rates are in hertz and those from PERIODIC_RATE_NS_FROM up are periods in nanoseconds: 250
// as hertz and 4000000 as nanoseconds both give 0.004 s. A rate of 0 must not get here, and the
// caller skips it.
double periodic_period(int rate) {
    if (rate < 0) return 0;
    if (rate < PERIODIC_RATE_NS_FROM) return 1.0 / rate;
    return rate * 1e-9;
}

// Runs at every reset, so the timers of the previous run are discarded before new ones are
// started. The countdowns and position timers must be ready before the catch-up ticks at the end,
// which use them.
void setup_frame_timers() {
    timer_discard(timer_of(sched.timeslice_timer));
    timer_discard(timer_of(sched.refresh_timer));
    timer_discard(timer_of(sched.vblank_timer));

    const MachineSpec& s = machine_spec();
    double frame_rate = s.frame_rate;
    int slices = std::max(1, s.slices_per_frame);
    sched.timeslice_period = 1.0 / (slices * frame_rate);
    sched.timeslice_timer = timer_handle(timer_start_periodic(sched.timeslice_period, 0, timeslice_tick));

    sched.frame_period = 1.0 / frame_rate;
    sched.frame_rate = frame_rate;
    // Never fires and has no callback; only its start time and elapsed time are read.
    sched.refresh_timer = timer_handle(timer_start_oneshot(TIMER_NEVER, 0, nullptr));

    // The visible lines share what the blank leaves of the frame. At 60 Hz with a blank of 2500
    // microseconds and 240 visible lines, a line lasts (16667 - 2500) / 240, about 59
    // microseconds. Without a blank the whole frame is divided by the screen height.
    if (s.vblank_duration != 0) {
        int visible_lines = Machine->visible_rect.max_y - Machine->visible_rect.min_y + 1;
        sched.scanline_period = (sched.frame_period - s.vblank_duration * 1e-6) / std::max(1, visible_lines);
    } else {
        sched.scanline_period = sched.frame_period / std::max(1, s.screen_height);
    }
    sched.scanlines_per_second = 1.0 / sched.scanline_period;

    int m = vblank_multiplier();
    sched.vblank_multiplier = m;
    for (int i = 0; i < sched.cpu_count; ++i) {
        int k = cpu_spec(i).frame_interrupts;
        sched.cpu[i].vblank_countdown = sched.cpu[i].vblank_reload = k > 0 ? m / k : -1;
    }
    sched.vblank_tick_period = 1.0 / (frame_rate * m);
    sched.vblank_ticks_left = m;

    for (int i = 0; i < sched.cpu_count; ++i) {
        CpuFrameState& f = sched.cpu[i];
        const CpuSpec& c = cpu_spec(i);
        timer_discard(timer_of(f.position_timer));
        timer_discard(timer_of(f.periodic_timer));
        f.interrupt_period = 1.0 / (frame_rate * std::max(1, c.frame_interrupts));
        f.position_timer = timer_handle(timer_start_oneshot(TIMER_NEVER, 0, nullptr));
        if (c.periodic_rate != 0) {
            f.periodic_period = periodic_period(c.periodic_rate);
            f.periodic_timer = timer_handle(timer_start_periodic(f.periodic_period, i, timed_interrupt_tick));
        }
    }

    // A vertical blank longer than a tick owes the ticks that fell before the reset.
    double t = -(s.vblank_duration * 1e-6) + sched.vblank_tick_period;
    // The reset stands at the end of a blank that began vblank_duration earlier. At 60 Hz with 12
    // ticks per frame and a blank of 2500 microseconds, t starts at 1389 - 2500 = -1111; one
    // catch-up tick brings it to 278, when the first real tick fires.
    while (t < 0) {
        vblank_tick(-1);
        t += sched.vblank_tick_period;
    }
    sched.vblank_timer = timer_handle(timer_start_oneshot(t, 0, vblank_first_tick));
}

// Does the start-of-frame work that vblank_tick does when a blank begins, since the first frame
// after a reset has no such tick before it.
void begin_first_frame() {
    hiscore_frame_check();
    recompute_port_values();
    set_interrupts_to_come();
}

// Served once the due timers have fired and before a CPU is picked, so that every latch commit, NMI and line
// change queued for this moment is in the machine state.
void serve_pending_state_request() {
    if (state_io_pending()) service_state_request();
}

} // namespace

int cpu_system_init() {
    sched = Scheduler{};
    interrupts_start();
    cpu_interface_start();
    int count = machine_cpu_count(machine_spec());
    for (int i = 0; i < count; ++i) {
        // Registrations made while a CPU is set up carry its number plus one as their tag, so its
        // state can be copied separately. Tag 0 is for shared state and is restored on both ways
        // out.
        state_save_set_tag(i + 1);
        if (cpunum_setup(i, cpu_type_of(cpu_spec(i).cpu_type)) != 0) {
            state_save_set_tag(0);
            return 1;
        }
        interrupts_prepare_cpu(i);
    }
    state_save_set_tag(0);
    // Set only after every CPU has been set up; after a failure it is still 0 and cpu_is_active
    // answers 0 for all.
    sched.cpu_count = count;
    interrupts_register_state(count);
    state_register("cpu", 0, "watchdog count", &sched.watchdog_counter, 1);
    timer_system_start();
    return 0;
}

// Opens a tracking level that run_emulation_loop closes with tracking_pop when the run ends, so
// the two calls must stay paired.
void reset_machine() {
    LOG("Machine reset\n");
    tracking_push();
    score_table_parse(Machine->game_entry->short_name);
    hiscore_reset();
    setup_frame_timers();
    sched.watchdog_counter = -1;
    reset_sound_chips();
    // Comes before begin_first_frame, which reads the sound-off suspension to set iloops, and
    // before the reset hook, so a suspension made by the hook is not lifted here.
    for (int i = 0; i < sched.cpu_count; ++i) {
        if (kept_off_by_sound(i))
            timer_cpu_suspend(i, 1, SUSPEND_BY_SOUND_OFF);
        else
            timer_cpu_suspend(i, 0, SUSPEND_ALL_REASONS);
        interrupts_reset_cpu(i);
        sched.cpu[i].total_cycles = 0;
    }
    sched.vblank_flag = 0;
    if (machine_spec().machine_reset_hook) machine_spec().machine_reset_hook();
    for (int i = 0; i < sched.cpu_count; ++i) cpunum_reset(i, cpu_spec(i).reset_argument, cpu_irq_ack_for(i));
    begin_first_frame();
    sched.frame_number = 0;
    state_save_machine_reset();
    // Cleared last, so a reset requested during the reset itself does not cause another.
    sched.reset_requested = 0;
}

// A reset request ends the inner loop and starts a new round, while a quit also ends the outer
// one. High scores are saved in both cases.
void run_emulation_loop() {
    sched.quit_requested = 0;
    do {
        reset_machine();
        while (run_next_slice()) {
        }
        hiscore_save();
        tracking_pop();
    } while (!sched.quit_requested);
}

bool run_next_slice() {
    if (sched.quit_requested || sched.reset_requested) return false;
    int cpu = 0;
    if (timer_advance_and_pick_cpu(&cpu, &sched.slice_cycles, serve_pending_state_request)) {
        // The CPU may run a different number of cycles than the slice asked for, so the count it
        // returns is what gets accounted.
        int ran = cpunum_execute(cpu, sched.slice_cycles);
        sched.cpu[cpu].total_cycles += u32(ran);
        timer_account_cpu_slice(cpu, ran);
    }
    return !sched.quit_requested && !sched.reset_requested;
}

void request_machine_reset() { sched.reset_requested = 1; }

void cpu_exit_all() {
    for (int i = 0; i < cpu_total_count(); ++i) cpunum_shutdown(i);
}

// Suspension for any other reason still counts as active, so such a CPU keeps receiving its
// interrupts.
int cpu_is_active(int cpu) {
    return cpu >= 0 && cpu < sched.cpu_count &&
           !timer_cpu_is_suspended(cpu, SUSPEND_BY_HALT_LINE | SUSPEND_BY_RESET_LINE | SUSPEND_BY_SOUND_OFF);
}

int cycles_currently_ran() {
    return active_or_log("cycles_currently_ran") < 0 ? 0 : sched.slice_cycles - activecpu_get_icount();
}

int cycles_left_to_run() { return active_or_log("cycles_left_to_run") < 0 ? 0 : activecpu_get_icount(); }

u32 cpu_gettotalcycles() {
    int cpu = active_or_log("cpu_gettotalcycles");
    if (cpu < 0) return 0;
    // total_cycles grows only when a slice ends, so the part of the current slice already run is
    // added: with a slice of 1000 and 300 left, 700. Unsigned arithmetic keeps differences right
    // across a wrap.
    return sched.cpu[cpu].total_cycles + u32(sched.slice_cycles) - u32(activecpu_get_icount());
}

// Estimates the cycles left until the CPU's next frame interrupt from elapsed time, not from the
// slice counters. An overdue interrupt gives 0.
int cpu_geticount() {
    int cpu = active_or_log("cpu_geticount");
    if (cpu < 0) return 0;
    const CpuFrameState& f = sched.cpu[cpu];
    double left =
        (f.interrupt_period - timer_elapsed(timer_of(f.position_timer))) * timer_cycles_per_second(cpu);
    return left > 0 ? int(left) : 0;
}

int cpu_getiloops() {
    int cpu = active_or_log("cpu_getiloops");
    return cpu < 0 ? 0 : sched.cpu[cpu].iloops;
}

// Scales value by the part of the frame that has passed: 256 gives 64 after a quarter frame, and
// -256 gives -64. The result is never further from zero than value.
int cpu_scale_by_frame_position(int value) {
    int v = int(timer_elapsed(timer_of(sched.refresh_timer)) * value * sched.frame_rate);
    return value >= 0 ? std::min(value, v) : std::max(value, v);
}

// Counting goes on through the vertical blank, so results can exceed the number of visible lines.
int cpu_current_scanline() {
    return int(timer_elapsed(timer_of(sched.refresh_timer)) * sched.scanlines_per_second);
}

double cpu_scanline_period() { return sched.scanline_period; }

int cpu_beam_x() {
    double t = timer_elapsed(timer_of(sched.refresh_timer));
    int line = int(t * sched.scanlines_per_second);
    // The fraction of the current line that has passed, times the width: 10.25 lines into the
    // frame at width 320 gives 80.
    return int((t - line * sched.scanline_period) * sched.scanlines_per_second * machine_spec().screen_width);
}

int cpu_vblank_flag() { return sched.vblank_flag; }

int cpu_frame_number() { return sched.frame_number; }

double cpu_time_until_scanline(int line) {
    double now = timer_now();
    double target = timer_start_time(timer_of(sched.refresh_timer)) + line * sched.scanline_period;
    // A line already passed in this frame is taken from the next one.
    if (target <= now) target += sched.frame_period;
    double wait = target - now;
    // A wait lost in rounding becomes a whole frame, so a timer re-armed from its own scanline
    // does not fire again at once.
    return wait < 1e-9 ? sched.frame_period : wait;
}

void watchdog_kick() {
    if (sched.watchdog_counter == -1) LOG("watchdog armed\n");
    sched.watchdog_counter = int(sched.frame_rate * WATCHDOG_SECONDS);
}
