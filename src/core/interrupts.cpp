// Interrupt requests, CPU lines and triggers: every change of a CPU's inputs travels as a zero-delay timer
// and is applied between slices with the CPU active; the acknowledge callbacks release held lines.
#include "core/interrupts.h"

#include <array>

#include "base/log.h"
#include "core/machine.h"
#include "core/scheduler.h"
#include "core/state.h"
#include "core/timer.h"

namespace {

constexpr int DEFAULT_LINE_FROM_VECTOR = -1000; // a core's default_irq_line: answer with the stored vector
// Size of each range of timed wake numbers: spin waits use -4000 to -3745 and yield waits -3000 to
// -2745, so neither runs into the other or into the per-CPU interrupt triggers from -2000 up.
constexpr int TIMED_TRIGGERS = 256;

struct InterruptState {
    std::array<u8, MAX_CPU> irq_enable{};
    std::array<s32, MAX_CPU> irq_vector{};
    u8 irqline_state[MAX_CPU][MAX_IRQ_LINES]{};
    s32 irqline_vector[MAX_CPU][MAX_IRQ_LINES]{};
    std::array<irq_ack_callback, MAX_CPU> irq_ack_hook{};
    int spin_counter = 0;
    int yield_counter = 0;
};

InterruptState irq;

// Lines outside 0-7 can still be driven on a core, but they have no remembered state or vector
// here.
bool stored_line(int line) { return line >= 0 && line < MAX_IRQ_LINES; }

// A queued line change travels as the timer's parameter: bits 0-3 CPU, 4-7 state, 8-14 line, bit 15 set when
// a vector is carried in bits 16-31 (signed 16 bits).
constexpr u32 CARRIES_VECTOR = 0x8000;

int pack_line_change(int cpu, int line, int state, bool with_vector, int vector) {
    u32 packed = u32(cpu & 0xF) | u32(state & 0xF) << 4 | u32(line & 0x7F) << 8 |
                 (with_vector ? CARRIES_VECTOR | u32(vector) << 16 : 0);
    return int(packed);
}

void cpu_manualirqcallback(int param) {
    u32 packed = u32(param);
    int cpu = packed & 0xF;
    int state = (packed >> 4) & 0xF;
    int line = (packed >> 8) & 0x7F;
    if (!valid_cpu(cpu)) return;
    cpu_context_push(cpu);
    // The state is recorded before the core sees the line, so an acknowledge made while the line
    // is being set already finds IRQ_LINE_HOLD and can release it.
    if (stored_line(line)) {
        irq.irqline_state[cpu][line] = u8(state);
        if (packed & CARRIES_VECTOR) irq.irqline_vector[cpu][line] = s16(packed >> 16);
    }
    // To the core, hold and assert are the same; they differ only in acknowledge(), which releases
    // a held line and leaves an asserted one up.
    switch (state) {
    case IRQ_LINE_PULSE:
        activecpu_set_irq_line(line, IRQ_CORE_ASSERT);
        activecpu_set_irq_line(line, IRQ_CORE_CLEAR);
        break;
    case IRQ_LINE_ASSERT:
    case IRQ_LINE_HOLD: activecpu_set_irq_line(line, IRQ_CORE_ASSERT); break;
    case IRQ_LINE_CLEAR: activecpu_set_irq_line(line, IRQ_CORE_CLEAR); break;
    default: LOG("cpu_manualirqcallback cpu #%d, line %d, unknown state %d\n", cpu, line, state);
    }
    cpu_context_pop();
    // A CPU spinning until its next interrupt wakes up.
    if (state != IRQ_LINE_CLEAR) timer_fire_trigger(WAKE_IRQ_BASE + cpu);
}

void queue_line_change(int cpu, int line, int state, bool with_vector, int vector) {
    // Activity is tested when the change is queued, not when it is applied; the callback only
    // checks that the CPU number is valid.
    if (!cpu_is_active(cpu)) return;
    timer_start_oneshot(0, pack_line_change(cpu, line, state, with_vector, vector), cpu_manualirqcallback);
}

// Clears the lines in the core without firing the interrupt trigger, so a CPU waiting for its next
// interrupt goes on waiting.
void cpu_clear_all_irq_lines(int cpu) {
    if (!valid_cpu(cpu)) return;
    cpu_context_push(cpu);
    activecpu_set_irq_line(NMI_LINE_ID, IRQ_CORE_CLEAR);
    int lines = cpunum_core_row(cpu)->irq_lines;
    for (int line = 0; line < lines; ++line) activecpu_set_irq_line(line, IRQ_CORE_CLEAR);
    cpu_context_pop();
}

// Like every queued change, nothing is queued for a CPU that is held (halt or reset line, or sound off).
void queue_clear_all_lines(int cpu) {
    if (cpu_is_active(cpu)) timer_start_oneshot(0, cpu, cpu_clear_all_irq_lines);
}

void reset_cpu_now(int cpu) {
    cpunum_reset(cpu, Machine->machine_spec->cpu[cpu].reset_argument, cpu_irq_ack_for(cpu));
}

// The parameter holds the CPU in bits 0-7 and the line state above them: 0x102 asserts the reset
// line of CPU 2. Assert suspends the CPU and returns; the other states end by lifting that
// suspension.
void reset_line_callback(int param) {
    int cpu = param & 0xFF;
    int state = param >> 8;
    if (!valid_cpu(cpu)) return;
    switch (state) {
    case IRQ_LINE_ASSERT: timer_cpu_suspend(cpu, 1, SUSPEND_BY_RESET_LINE); return;
    case IRQ_LINE_CLEAR:
        // Clearing resets the CPU only if the line was really holding it, so a repeated clear does
        // not restart a running program. The test has to come before the suspension is lifted
        // below.
        if (timer_cpu_is_suspended(cpu, SUSPEND_BY_RESET_LINE)) reset_cpu_now(cpu);
        break;
    case IRQ_LINE_PULSE: reset_cpu_now(cpu); break;
    default: break;
    }
    timer_cpu_suspend(cpu, 0, SUSPEND_BY_RESET_LINE);
}

// Unlike the reset line, releasing halt lets the CPU continue where it stopped. Pulse and hold are
// ignored.
void halt_line_callback(int param) {
    int cpu = param & 0xFF;
    int state = param >> 8;
    if (!valid_cpu(cpu)) return;
    if (state == IRQ_LINE_ASSERT)
        timer_cpu_suspend(cpu, 1, SUSPEND_BY_HALT_LINE);
    else if (state == IRQ_LINE_CLEAR)
        timer_cpu_suspend(cpu, 0, SUSPEND_BY_HALT_LINE);
}

void trigger_timer_callback(int trigger) { timer_fire_trigger(trigger); }

void wait_for(const char* name, int trigger, bool keep_time) {
    int cpu = active_or_log(name);
    if (cpu < 0) return;
    if (keep_time)
        timer_cpu_wait_trigger_keep_time(cpu, trigger);
    else
        timer_cpu_wait_trigger(cpu, trigger);
}

// Runs when a core accepts an interrupt. It looks up the line's stored vector, drops the line if
// it was held, and lets an installed hook replace the vector; the hook therefore runs with a held
// line already released.
int acknowledge(int cpu, int line) {
    if (!valid_cpu(cpu)) return 0;
    int vector = 0;
    if (stored_line(line)) {
        vector = irq.irqline_vector[cpu][line];
        if (irq.irqline_state[cpu][line] == IRQ_LINE_HOLD) {
            activecpu_set_irq_line(line, IRQ_CORE_CLEAR);
            irq.irqline_state[cpu][line] = IRQ_LINE_CLEAR;
        }
    }
    if (irq.irq_ack_hook[cpu]) vector = irq.irq_ack_hook[cpu](line);
    return vector;
}

} // namespace

void interrupts_start() { irq = InterruptState{}; }

void interrupts_prepare_cpu(int cpu) {
    if (cpu < 0 || cpu >= MAX_CPU) return;
    for (int line = 0; line < MAX_IRQ_LINES; ++line) {
        irq.irqline_state[cpu][line] = IRQ_LINE_CLEAR;
        irq.irqline_vector[cpu][line] = cpunum_default_irq_vector(cpu);
    }
}

// An installed acknowledge hook is dropped here, so a board that needs one must install it again
// after each call.
void interrupts_reset_cpu(int cpu) {
    if (cpu < 0 || cpu >= MAX_CPU) return;
    irq.irq_enable[cpu] = 1;
    irq.irq_vector[cpu] = 0xFF;
    irq.irq_ack_hook[cpu] = nullptr;
}

void interrupts_register_state(int cpu_count) {
    state_register("cpu", 0, "irq enable", irq.irq_enable.data(), cpu_count);
    state_register("cpu", 0, "irq vector", irq.irq_vector.data(), cpu_count);
    // The rows are contiguous and ordered by CPU, so two CPUs register the first 16 entries.
    state_register("cpu", 0, "irqline state", &irq.irqline_state[0][0], MAX_IRQ_LINES * cpu_count);
    state_register("cpu", 0, "irqline vector", &irq.irqline_vector[0][0], MAX_IRQ_LINES * cpu_count);
}

void cpu_queue_interrupt(int cpu, int code) {
    if (code == IRQ_RESULT_NONE || !cpu_is_active(cpu)) return;
    if (code == IRQ_RESULT_NMI) {
        queue_line_change(cpu, NMI_LINE_ID, IRQ_LINE_PULSE, false, 0);
        return;
    }
    int vector = 0;
    int line = cpu_irq_to_line_vector(cpu, code, &vector);
    // Held rather than pulsed, so the request stays up until the core acknowledges it, even if it
    // cannot take it at once.
    queue_line_change(cpu, line, IRQ_LINE_HOLD, true, vector);
}

void cpu_set_irq_line(int cpu, int line, int state) { queue_line_change(cpu, line, state, false, 0); }

void cpu_set_irq_line_with_vector(int cpu, int line, int state, int vector) {
    queue_line_change(cpu, line, state, true, vector);
}

// Stores the vector immediately, while a vector sent with a line change is stored only when that
// change is applied.
void cpu_set_irq_line_vector(int cpu, int line, int vector) {
    if (valid_cpu(cpu) && stored_line(line)) irq.irqline_vector[cpu][line] = vector;
}

void cpu_install_irq_ack_callback(int cpu, irq_ack_callback hook) {
    if (cpu >= 0 && cpu < MAX_CPU) irq.irq_ack_hook[cpu] = hook;
}

void cpu_enable_interrupts(int cpu, int on) {
    if (!valid_cpu(cpu)) return;
    irq.irq_enable[cpu] = u8(on);
    if (!on) queue_clear_all_lines(cpu);
}

void cpu_drive_reset_line(int cpu, int state) {
    if (!valid_cpu(cpu)) return;
    // Queued without the cpu_is_active test: a CPU held in reset is not active, and with that test
    // its release could never be queued.
    timer_start_oneshot(0, (cpu & 0xFF) | state << 8, reset_line_callback);
}

void cpu_drive_halt_line(int cpu, int state) {
    if (!valid_cpu(cpu)) return;
    timer_start_oneshot(0, (cpu & 0xFF) | state << 8, halt_line_callback);
}

void interrupt_enable_w(u32, u32 data) {
    int cpu = active_or_log("interrupt_enable_w");
    if (cpu < 0) return;
    irq.irq_enable[cpu] = u8(data);
    if (irq.irq_enable[cpu] == 0) queue_clear_all_lines(cpu);
}

void interrupt_vector_w(u32, u32 data) {
    int cpu = active_or_log("interrupt_vector_w");
    if (cpu < 0) return;
    s32 vector = s32(data & 0xFF);
    // Rewriting the same vector must not drop pending interrupts, so only a real change clears the
    // lines.
    if (irq.irq_vector[cpu] == vector) return;
    irq.irq_vector[cpu] = vector;
    queue_clear_all_lines(cpu);
}

// Queues nothing itself: the result is a request code of the kind cpu_queue_interrupt takes. A
// core whose default line is -1000 yields the board's vector, 255 after a reset.
int interrupt() {
    int cpu = active_or_log("interrupt");
    if (cpu < 0 || !irq.irq_enable[cpu]) return IRQ_RESULT_NONE;
    int line = activecpu_default_irq_line();
    return line == DEFAULT_LINE_FROM_VECTOR ? irq.irq_vector[cpu] : line;
}

int nmi_interrupt() {
    int cpu = active_or_log("nmi_interrupt");
    if (cpu >= 0 && irq.irq_enable[cpu]) queue_line_change(cpu, NMI_LINE_ID, IRQ_LINE_PULSE, false, 0);
    // The pulse is already queued, so the result asks for no further interrupt.
    return IRQ_RESULT_NONE;
}

int ignore_interrupt() { return IRQ_RESULT_NONE; }

template <int Level>
int m68_irq_level() {
    static_assert(Level >= 1 && Level <= 7);
    int cpu = active_or_log("m68_irq");
    if (cpu < 0 || !irq.irq_enable[cpu]) return IRQ_RESULT_NONE;
    irq.irqline_vector[cpu][Level] = -1; // autovector
    // Sent without a vector, so the -1 just stored is what acknowledge() finds.
    queue_line_change(cpu, Level, IRQ_LINE_HOLD, false, 0);
    return IRQ_RESULT_NONE;
}

template int m68_irq_level<1>();
template int m68_irq_level<2>();
template int m68_irq_level<3>();
template int m68_irq_level<4>();
template int m68_irq_level<5>();
template int m68_irq_level<6>();
template int m68_irq_level<7>();

// A core passes only the line to its callback, so the CPU number is built into a separate function
// for each CPU.
template <int Cpu>
int cpu_irq_ack_cpu(int line) {
    static_assert(Cpu >= 0 && Cpu < MAX_CPU);
    return acknowledge(Cpu, line);
}

irq_ack_callback cpu_irq_ack_for(int cpu) {
    static constexpr std::array<irq_ack_callback, MAX_CPU> callbacks{
        cpu_irq_ack_cpu<0>, cpu_irq_ack_cpu<1>, cpu_irq_ack_cpu<2>, cpu_irq_ack_cpu<3>,
        cpu_irq_ack_cpu<4>, cpu_irq_ack_cpu<5>, cpu_irq_ack_cpu<6>, cpu_irq_ack_cpu<7>,
    };
    return cpu >= 0 && cpu < MAX_CPU ? callbacks[cpu] : nullptr;
}

// The template's body is visible only in this file, so other files can link only to the instances
// listed here.
template int cpu_irq_ack_cpu<0>(int);
template int cpu_irq_ack_cpu<1>(int);
template int cpu_irq_ack_cpu<2>(int);
template int cpu_irq_ack_cpu<3>(int);
template int cpu_irq_ack_cpu<4>(int);
template int cpu_irq_ack_cpu<5>(int);
template int cpu_irq_ack_cpu<6>(int);
template int cpu_irq_ack_cpu<7>(int);

void cpu_spinuntil_trigger(int trigger) { wait_for("cpu_spinuntil_trigger", trigger, false); }
void cpu_yielduntil_trigger(int trigger) { wait_for("cpu_yielduntil_trigger", trigger, true); }

void cpu_spinuntil_int() {
    int cpu = activecpu();
    // CPU 2 waits for trigger -1998, which cpu_manualirqcallback fires for every state other than
    // clear.
    wait_for("cpu_spinuntil_int", WAKE_IRQ_BASE + cpu, false);
}

void cpu_yielduntil_int() {
    int cpu = activecpu();
    wait_for("cpu_yielduntil_int", WAKE_IRQ_BASE + cpu, true);
}

void cpu_spin_until_timeslice() { cpu_spinuntil_trigger(WAKE_SLICE_END); }
void cpu_yield_until_timeslice() { cpu_yielduntil_trigger(WAKE_SLICE_END); }

void cpu_spin_for_time(double seconds) {
    int trigger = WAKE_SPIN_TIMER_BASE + irq.spin_counter;
    // Successive waits get different numbers, so one timer running out does not wake a CPU in
    // another timed wait; numbers repeat after 256 waits.
    irq.spin_counter = (irq.spin_counter + 1) % TIMED_TRIGGERS;
    trigger_after_time(seconds, trigger);
    cpu_spinuntil_trigger(trigger);
}

void cpu_yield_for_time(double seconds) {
    int trigger = WAKE_YIELD_TIMER_BASE + irq.yield_counter;
    irq.yield_counter = (irq.yield_counter + 1) % TIMED_TRIGGERS;
    trigger_after_time(seconds, trigger);
    cpu_yielduntil_trigger(trigger);
}

void trigger_after_time(double duration, int trigger) {
    timer_start_oneshot(duration, trigger, trigger_timer_callback);
}

void cpu_wake_interrupt_waiters(int cpu) { timer_fire_trigger(WAKE_IRQ_BASE + cpu); }
