// Interrupt requests, CPU lines and triggers. A change of a CPU's inputs is never applied at once: it is
// queued as a zero-delay timer, which stops the running CPU at the current emulated time, and applied between
// slices with the CPU made active. Triggers are numbered events that suspended CPUs wait for.
#pragma once

#include "base/types.h"
#include "core/cpu_interface.h"

enum IrqLineState : int {
    IRQ_LINE_CLEAR = 0,
    IRQ_LINE_ASSERT = 1,
    IRQ_LINE_HOLD = 2,  // asserted until the core acknowledges it
    IRQ_LINE_PULSE = 3, // asserted and cleared at once
};

// Results of the boards' interrupt functions; any other value is a line (and vector) by the CPU's type.
constexpr int IRQ_RESULT_NONE = 126;
constexpr int IRQ_RESULT_NMI = 127;

constexpr int MAX_IRQ_LINES = 8;

// Trigger numbers.
constexpr int WAKE_SLICE_END = -1000;
constexpr int WAKE_IRQ_BASE = -2000;         // + cpu: a line change other than clear reached the CPU
constexpr int WAKE_YIELD_TIMER_BASE = -3000; // + 0..255
constexpr int WAKE_SPIN_TIMER_BASE = -4000;  // + 0..255

// Queueing; nothing is queued for a CPU that is not cpu_is_active.
void cpu_queue_interrupt(int cpu, int code);
void cpu_set_irq_line(int cpu, int line, int state);
void cpu_set_irq_line_with_vector(int cpu, int line, int state, int vector);
void cpu_set_irq_line_vector(int cpu, int line, int vector);
void cpu_install_irq_ack_callback(int cpu, irq_ack_callback hook);
void cpu_enable_interrupts(int cpu, int on);
void cpu_drive_reset_line(int cpu, int state);
void cpu_drive_halt_line(int cpu, int state);

// Memory-mapped board registers of the active CPU (8-bit write handlers).
void interrupt_enable_w(u32 offset, u32 data);
void interrupt_vector_w(u32 offset, u32 data);

// Interrupt functions for the boards' descriptions.
int interrupt();
int nmi_interrupt();
int ignore_interrupt();
// Level 1-7 autovectored interrupt of a 68000-family CPU.
template <int Level>
int m68_irq_level();

// The acknowledge callback given to CPU n's core at every reset; returns the vector of the line.
template <int Cpu>
int cpu_irq_ack_cpu(int line);
irq_ack_callback cpu_irq_ack_for(int cpu);

// Idling the active CPU until an event; spin lets its time follow the global time, yield keeps it.
void cpu_spinuntil_trigger(int trigger);
void cpu_yielduntil_trigger(int trigger);
void cpu_spinuntil_int();
void cpu_yielduntil_int();
void cpu_spin_until_timeslice();
void cpu_yield_until_timeslice();
void cpu_spin_for_time(double seconds);
void cpu_yield_for_time(double seconds);
void trigger_after_time(double duration, int trigger);
void cpu_wake_interrupt_waiters(int cpu);

// The scheduler's side: fresh tables and line states at preparation, the board registers at every reset.
void interrupts_start();
void interrupts_prepare_cpu(int cpu);
void interrupts_reset_cpu(int cpu);
void interrupts_register_state(int cpu_count);
