// The scheduler: CPU start at machine preparation, the machine reset, the emulation loop and the frame
// built from timers (VBLANK ticks with the frame interrupts, time slices, periodic interrupts, the end of
// VBLANK), the beam-position queries and the watchdog.
#pragma once

#include "base/types.h"
#include "core/interrupts.h"
#include "core/timer.h"

int cpu_system_init();
void reset_machine();
// Resets and runs the machine until the user quits, starting over at every reset request.
void run_emulation_loop();
// One pass of the loop: fires the due timers or runs one CPU slice; false once a quit or reset is requested.
bool run_next_slice();
void request_machine_reset();
void cpu_exit_all();
// 1 when the CPU exists and is not suspended by its halt line, its reset line or sound-off.
int cpu_is_active(int cpu);

// Queries on the active CPU (logged and 0 without one).
int cycles_currently_ran();
int cycles_left_to_run();
// Cycles since the last reset; wraps as unsigned.
u32 cpu_gettotalcycles();
int cpu_geticount();
int cpu_getiloops();

// Position in the frame.
int cpu_scale_by_frame_position(int value);
int cpu_current_scanline();
double cpu_scanline_period();
int cpu_beam_x();
int cpu_vblank_flag();
int cpu_frame_number();
double cpu_time_until_scanline(int line);

// Watchdog handlers for memory maps, by bus width (8, 16, 32): every access arms or re-arms the watchdog.
// Reads return all ones; the wider buses' keep mask does not matter to the kick.
void watchdog_kick();

template <int Bits>
requires(Bits == 8) void watchdog_kick_w(u32, u32) { watchdog_kick(); }

template <int Bits>
requires(Bits == 16 || Bits == 32) void watchdog_kick_w(u32, u32, u32) { watchdog_kick(); }

template <int Bits>
requires(Bits == 8) u32 watchdog_kick_r(u32) {
    watchdog_kick();
    return 0xFF;
}

template <int Bits>
requires(Bits == 16 || Bits == 32) u32 watchdog_kick_r(u32, u32) {
    watchdog_kick();
    return u32(u64{1} << Bits) - 1;
}
