// Interrupt lines, vectors, reset pulses, spinning and yielding CPUs.
#include "core/interrupts.h"

#include <algorithm>
#include <utility>

#include "core/log_capture.h"
#include "core/scripted_machine.h"

namespace {

// Queues interrupts, line changes, resets and waits against a scripted two-CPU machine, lets
// slices run, then compares what the mock cores recorded in Main::record and Sound::record. CPU 0
// is a 68000 whose source, level_two, requests level 2 once a frame; CPU 1 is a Z80 without a
// source of its own. Queued requests reach a core when slices run, so the tests call settle
// between such an action and its check. Functions that act on the active CPU are bracketed by
// cpu_context_push and cpu_context_pop.
int level_two() { return 2; }

class Interrupts : public ScriptedMachine {
  protected:
    Interrupts() {
        add_cpu(0, CPU_M68000, 12000000, 1, level_two);
        add_cpu(1, CPU_Z80, 4000000);
        Machine->sample_rate = 44100;
        Main::instruction_cycles = {100};
        Sound::instruction_cycles = {100};
        spec.slices_per_frame = 100; // both CPUs run within every 1/6000 s
        start_and_reset();
    }

    // Fires what is queued and runs a little.
    void settle() {
        // One millisecond spans about six slices of 1/6000 s but is short against a frame of 1/60
        // s. A failed ASSERT_TRUE here leaves settle alone, not the test that called it.
        double until = timer_now() + 1e-3;
        while (timer_now() < until) ASSERT_TRUE(run_next_slice());
    }

    // Counts exact (line, state) pairs in the core's record, so {NMI_LINE_ID, 0} counts the clears
    // of that line and leaves out its asserts.
    template <typename Cpu>
    static int lines_seen(std::pair<int, int> change) {
        return static_cast<int>(std::count(Cpu::record.lines.begin(), Cpu::record.lines.end(), change));
    }

    // True for a suspended CPU only; one that yields is held instead and gives false here.
    static bool waiting(int cpu) { return timer_cpu_is_suspended(cpu, SUSPEND_BY_TRIGGER_WAIT); }
};

TEST_F(Interrupts, HeldLevelIsAutovectoredAndReleasedWhenTaken) {
    ASSERT_TRUE(run_to_frame(1));
    ASSERT_EQ(Main::record.acks.size(), 1u);
    // With no acknowledge callback installed the vector is -1, which stands for an autovector.
    EXPECT_EQ(Main::record.acks[0], std::make_pair(2, -1));
    std::vector<std::pair<int, int>> expected{{2, 1}, {2, 0}};
    EXPECT_EQ(Main::record.lines, expected) << "asserted, then cleared by the acknowledge";

    cpu_install_irq_ack_callback(0, [](int line) { return 0x40 + line; });
    ASSERT_TRUE(run_to_frame(2));
    ASSERT_EQ(Main::record.acks.size(), 2u);
    EXPECT_EQ(Main::record.acks[1], std::make_pair(2, 0x42));
}

TEST_F(Interrupts, NmiPulseAssertsAndClearsAtOnce) {
    cpu_queue_interrupt(1, IRQ_RESULT_NMI);
    EXPECT_TRUE(Sound::record.lines.empty()) << "nothing reaches the core before the queue is served";
    settle();
    // One queued request produces both changes, in this order, without an acknowledge in between.
    std::vector<std::pair<int, int>> expected{{NMI_LINE_ID, 1}, {NMI_LINE_ID, 0}};
    EXPECT_EQ(Sound::record.lines, expected);
}

TEST_F(Interrupts, VectorIsCarriedAsSixteenSignedBits) {
    // The low sixteen bits of 0x12345 are 0x2345. Bit 15 is clear, so the value stays positive.
    cpu_set_irq_line_with_vector(1, 0, IRQ_LINE_HOLD, 0x12345);
    settle();
    ASSERT_EQ(Sound::record.acks.size(), 1u);
    EXPECT_EQ(Sound::record.acks[0], std::make_pair(0, 0x2345));
    // As sixteen bits -2 is 0xFFFE; sign extension on the way out turns it back into -2 rather
    // than 65534.
    cpu_set_irq_line_with_vector(1, 0, IRQ_LINE_HOLD, -2);
    settle();
    EXPECT_EQ(Sound::record.acks.back(), std::make_pair(0, -2));
}

TEST_F(Interrupts, RewritingTheSameVectorClearsTheLinesOnce) {
    cpu_context_push(1);
    interrupt_vector_w(0, 0x10);
    // The vector already is 0x10, so this write queues no second clear; the count below would
    // otherwise be 2.
    interrupt_vector_w(0, 0x10);
    cpu_context_pop();
    settle();
    EXPECT_EQ(lines_seen<Sound>({NMI_LINE_ID, 0}), 1);
    cpu_context_push(1);
    interrupt_vector_w(0, 0x20);
    EXPECT_EQ(interrupt(), 0x20) << "a Z80 answers with the board's vector";
    cpu_context_pop();
    settle();
    EXPECT_EQ(lines_seen<Sound>({NMI_LINE_ID, 0}), 2);
}

TEST_F(Interrupts, DisabledInterruptsRequestNothing) {
    // The flag takes effect at once for interrupt() and nmi_interrupt(), while the clearing of the
    // lines waits for the next settle.
    cpu_enable_interrupts(1, 0);
    cpu_context_push(1);
    EXPECT_EQ(interrupt(), IRQ_RESULT_NONE);
    EXPECT_EQ(nmi_interrupt(), IRQ_RESULT_NONE);
    cpu_context_pop();
    settle();
    EXPECT_EQ(lines_seen<Sound>({NMI_LINE_ID, 1}), 0);
    EXPECT_EQ(lines_seen<Sound>({NMI_LINE_ID, 0}), 1) << "disabling clears the lines";
    cpu_enable_interrupts(0, 0);
    settle();
    for (int line = 0; line < 8; ++line)
        EXPECT_EQ(lines_seen<Main>({line, 0}), 1) << "every line of the core";
    EXPECT_EQ(lines_seen<Main>({8, 0}), 0);
}

TEST_F(Interrupts, DisablingInterruptsOfACpuHeldInResetQueuesNothing) {
    cpu_drive_reset_line(0, IRQ_LINE_ASSERT);
    settle();
    ASSERT_FALSE(cpu_is_active(0));
    // Taken once the CPU is held, so that changes recorded up to then do not count against the
    // disable call.
    size_t changes = Main::record.lines.size();
    cpu_enable_interrupts(0, 0);
    cpu_drive_reset_line(0, IRQ_LINE_CLEAR);
    settle();
    EXPECT_EQ(Main::record.lines.size(), changes) << "no line of the held CPU is cleared";
    cpu_context_push(0);
    EXPECT_EQ(interrupt(), IRQ_RESULT_NONE) << "the enable flag itself is still stored";
    cpu_context_pop();
}

TEST_F(Interrupts, ResetLinePulseResetsARunningCpuAssertHoldsItUntilTheClear) {
    int resets = Main::record.resets;
    cpu_drive_reset_line(0, IRQ_LINE_PULSE);
    settle();
    // The pulse alone is a full reset and leaves the CPU running.
    EXPECT_EQ(Main::record.resets, resets + 1);
    EXPECT_TRUE(cpu_is_active(0));

    cpu_drive_reset_line(0, IRQ_LINE_ASSERT);
    settle();
    EXPECT_FALSE(cpu_is_active(0));
    // The core's list of cycle budgets grows as it is run, so an unchanged size proves that it got
    // no time.
    size_t budgets = Main::record.budgets.size();
    settle();
    EXPECT_EQ(Main::record.budgets.size(), budgets) << "held in reset";
    cpu_set_irq_line(0, 1, IRQ_LINE_ASSERT);
    cpu_drive_reset_line(0, IRQ_LINE_CLEAR);
    settle();
    // One for the pulse and one for the whole assert and clear pair, which does not reset twice.
    EXPECT_EQ(Main::record.resets, resets + 2);
    EXPECT_TRUE(cpu_is_active(0));
    EXPECT_GT(Main::record.budgets.size(), budgets);
    EXPECT_EQ(lines_seen<Main>({1, 1}), 0) << "nothing is queued for a CPU held in reset";
}

TEST_F(Interrupts, SpinningCpuWakesAtItsNextInterrupt) {
    cpu_context_push(1);
    cpu_spinuntil_int();
    cpu_context_pop();
    EXPECT_TRUE(waiting(1));
    settle();
    // Time alone does not end the wait. The Z80 has no interrupt source here, so the line asserted
    // next is what wakes it.
    EXPECT_TRUE(waiting(1));
    cpu_set_irq_line(1, 0, IRQ_LINE_ASSERT);
    settle();
    EXPECT_FALSE(waiting(1));
}

TEST_F(Interrupts, TimedSpinTriggersRollOverAfter256) {
    // Each timed spin takes the next trigger number above WAKE_SPIN_TIMER_BASE. A duration of 0
    // lets the spin end within settle, so the loop uses up offsets 0 to 255.
    for (int i = 0; i < 256; ++i) {
        cpu_context_push(1);
        cpu_spin_for_time(0);
        cpu_context_pop();
        settle();
        ASSERT_FALSE(waiting(1)) << i;
    }
    cpu_context_push(1);
    // Ten seconds is far longer than the test runs, so the spin's own timer cannot wake the CPU
    // and only the triggers fired by hand can.
    cpu_spin_for_time(10.0);
    cpu_context_pop();
    // The neighbouring number must not wake it; this shows that the count restarted at offset 0
    // and not at 1.
    timer_fire_trigger(WAKE_SPIN_TIMER_BASE + 1);
    EXPECT_TRUE(waiting(1));
    timer_fire_trigger(WAKE_SPIN_TIMER_BASE);
    EXPECT_FALSE(waiting(1)) << "the 257th timed spin waits for trigger -4000 again";
}

TEST_F(Interrupts, YieldKeepsTheCpusTimeUntilTheTrigger) {
    cpu_context_push(1);
    cpu_yielduntil_trigger(77);
    cpu_context_pop();
    EXPECT_FALSE(timer_cpu_is_suspended(1, SUSPEND_BY_TRIGGER_WAIT)) << "held, not suspended";
    EXPECT_TRUE(timer_cpu_is_held(1, SUSPEND_BY_TRIGGER_WAIT));
    // The trigger comes after 10 microseconds, well within the millisecond that settle runs.
    trigger_after_time(1e-5, 77);
    settle();
    EXPECT_FALSE(timer_cpu_is_held(1, SUSPEND_BY_TRIGGER_WAIT));
}

TEST_F(Interrupts, CallsWithoutActiveCpuOrWithBadNumbersAreRefused) {
    LogCapture log;
    // No context is pushed here, so there is no active CPU to answer for; the call logs a message
    // and requests nothing.
    EXPECT_EQ(interrupt(), IRQ_RESULT_NONE);
    EXPECT_EQ(m68_irq_level<3>(), IRQ_RESULT_NONE);
    interrupt_enable_w(0, 0);
    cpu_spinuntil_trigger(5);
    std::string text = log.text();
    for (const char* line :
         {"interrupt() called with no active cpu!\n", "m68_irq() called with no active cpu!\n",
          "interrupt_enable_w() called with no active cpu!\n",
          "cpu_spinuntil_trigger() called with no active cpu!\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    // The board has CPUs 0 and 1, so 2 is the first number past them. The larger values and -1
    // probe numbers that must not be used as an index.
    for (int cpu : {-1, 2, 8, 255, 1 << 20}) {
        cpu_queue_interrupt(cpu, 3);
        cpu_set_irq_line(cpu, 0, IRQ_LINE_ASSERT);
        cpu_set_irq_line_vector(cpu, 0, 5);
        cpu_install_irq_ack_callback(cpu, nullptr);
        cpu_enable_interrupts(cpu, 0);
        cpu_drive_reset_line(cpu, IRQ_LINE_PULSE);
        cpu_drive_halt_line(cpu, IRQ_LINE_ASSERT);
        if (cpu < 0 || cpu >= MAX_CPU) {
            EXPECT_EQ(cpu_irq_ack_for(cpu), nullptr);
        }
    }
    // Here the CPU is valid and the line number is not.
    cpu_set_irq_line_vector(0, 200, 5);
    // Gives a request that was queued by mistake the time to show itself, such as a reset or halt
    // that stops a CPU.
    settle();
    EXPECT_TRUE(cpu_is_active(0));
    EXPECT_TRUE(cpu_is_active(1));
}

} // namespace
