// Timers: firing order, timers inside a CPU slice, periodic restarts, the timer pool and clock scaling.
#include "core/timer.h"

#include <set>
#include <vector>

#include "core/log_capture.h"
#include "core/scripted_machine.h"

namespace {

// One entry for each run of note_fire, in firing order. The vector outlives a test, so the
// fixture's constructor empties it.
struct Fired {
    int param;
    double time;
};
std::vector<Fired> fired;
// Callbacks here are lambdas without captures, so one that restarts or discards its own timer
// finds it through this pointer.
TimerRecord* self = nullptr;

void note_fire(int param) { fired.push_back({param, timer_now()}); }

// One-microsecond cycles: CPU 0 and CPU 1 run at 1 MHz, one cycle an instruction.
class Timers : public ScriptedMachine {
  protected:
    static constexpr double US = 1e-6;

    Timers() {
        fired.clear();
        self = nullptr;
        add_cpu(0, CPU_M68000, 1000000);
        add_cpu(1, CPU_Z80, 1000000);
        Main::instruction_cycles = {1};
        Sound::instruction_cycles = {1};
        start();
        // A state of 0 lifts the given reasons and 1 sets them; lifting all of them lets both CPUs
        // be picked.
        timer_cpu_suspend(0, 0, SUSPEND_ALL_REASONS);
        timer_cpu_suspend(1, 0, SUSPEND_ALL_REASONS);
    }

    // One pass of the emulation loop.
    void pass() {
        int cpu = -1;
        int cycles = 0;
        // A zero result means no CPU was picked, so nothing runs or is accounted. Otherwise the
        // cycles really executed are charged, which may differ from the budget.
        if (timer_advance_and_pick_cpu(&cpu, &cycles))
            timer_account_cpu_slice(cpu, cpunum_execute(cpu, cycles));
    }
    // The tolerance keeps a sum rounded just below the target from causing one more pass.
    void run_until(double time) {
        while (timer_now() < time - 1e-12) pass();
    }
};

TEST_F(Timers, KeysWithinANanosecondFireInStartOrder) {
    // A periodic timer without a callback records nothing but keeps an expiry ahead that bounds
    // the CPU slices.
    timer_start_periodic(100 * US, 0, nullptr);
    // Due half a nanosecond after timer 2 but started first, so it fires first. Timers 3 and 4 are
    // 2 ns apart, so there the earlier expiry wins over start order.
    timer_start_oneshot(10 * US + 0.5e-9, 1, note_fire);
    timer_start_oneshot(10 * US, 2, note_fire);
    timer_start_oneshot(20 * US + 2e-9, 3, note_fire);
    timer_start_oneshot(20 * US, 4, note_fire);
    run_until(30 * US);
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_EQ(fired[0].param, 1);
    EXPECT_EQ(fired[1].param, 2);
    EXPECT_EQ(fired[2].param, 4) << "2 ns apart is not the same time";
    EXPECT_EQ(fired[3].param, 3);
}

TEST_F(Timers, ZeroDelayTimerInsideASliceStopsTheCpuWhereItIs) {
    timer_start_periodic(1000 * US, 0, nullptr);
    int instructions = 0;
    Main::on_instruction = [&] {
        // The hook runs after the instruction's cycle is charged: at the 40th, 1000 - 40 = 960
        // cycles are left to burn, and the timer fires at 40 us.
        if (++instructions == 40) timer_start_oneshot(0, 7, note_fire);
    };
    pass();
    ASSERT_EQ(Main::record.burns.size(), 1u);
    EXPECT_EQ(Main::record.burns[0], 960) << "the rest of the 1000-cycle slice is burnt";
    EXPECT_EQ(instructions, 40);
    run_until(50 * US);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0].time, 40 * US, 1e-12);
}

TEST_F(Timers, TimerDueInsideTheSliceLeavesTheCyclesUpToIt) {
    timer_start_periodic(1000 * US, 0, nullptr);
    int instructions = 0;
    int left = -1;
    Main::on_instruction = [&] {
        if (++instructions != 10) return;
        // At 1 MHz the delay is 1.5 cycles, which leaves 2 on the counter, so instructions 11 and
        // 12 still run.
        timer_start_oneshot(1.5 * US, 0, note_fire);
        left = Main::icount;
    };
    pass();
    EXPECT_EQ(left, 2) << "trunc(1.5) + 1 cycles";
    EXPECT_EQ(instructions, 12);
}

TEST_F(Timers, PeriodicTimerRestartedByItsCallbackIsNotAdvanced) {
    self = timer_start_periodic(10 * US, 0, [](int) {
        note_fire(0);
        // The first firing at 10 us sets the next to 10 + 25 = 35 us. Adding the period on top
        // after the callback would give 45 us. The period itself stays 10 us, hence the third
        // firing at 45 us.
        if (fired.size() == 1) timer_restart(self, 25 * US);
    });
    run_until(50 * US);
    ASSERT_GE(fired.size(), 3u);
    EXPECT_NEAR(fired[0].time, 10 * US, 1e-12);
    EXPECT_NEAR(fired[1].time, 35 * US, 1e-12);
    EXPECT_NEAR(fired[2].time, 45 * US, 1e-12);
}

TEST_F(Timers, WholeSecondsMoveOutOfTheFractionWithoutChangingAbsoluteTimes) {
    // Long instructions keep 1.7 simulated seconds cheap: about 1700 instructions for each CPU
    // instead of 1.7 million.
    Main::instruction_cycles = {1000};
    Sound::instruction_cycles = {1000};
    TimerRecord* periodic = timer_start_periodic(0.3, 0, note_fire);
    run_until(1.7);
    ASSERT_GE(fired.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(fired[i].time, 0.3 * (i + 1), 1e-9);
    // The fifth firing at 1.5 s began the current period, so start and expiry are 1.5 and 1.8,
    // both counted from time zero although a whole second has passed.
    EXPECT_NEAR(timer_expire_time(periodic), 1.8, 1e-9);
    EXPECT_NEAR(timer_start_time(periodic), 1.5, 1e-9);
}

TEST_F(Timers, CpuLessThanACycleBehindEndsTheSearchAndTheTimersFire) {
    timer_cpu_suspend(1, 1, SUSPEND_BY_HALT_LINE);
    // 10.4 cycles truncate to a budget of 10, so CPU 0 stops at 10 us, 0.4 of a cycle short of the
    // expiry.
    timer_start_periodic(10.4 * US, 0, note_fire);
    pass();
    ASSERT_EQ(Main::record.budgets, std::vector<int>{10});
    int cpu = -1;
    int cycles = -1;
    ASSERT_EQ(timer_advance_and_pick_cpu(&cpu, &cycles), 1);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(cpu, 0);
    EXPECT_EQ(cycles, 10) << "from 10 us to the next expiry at 20.8 us";
}

TEST_F(Timers, SuspendedCpuFollowsTheGlobalTimeUnlessItKeepsItsOwn) {
    struct Case {
        bool keep_time;
        int first_budget_after_resume;
    };
    for (Case c : {Case{false, 10}, Case{true, 100}}) {
        SCOPED_TRACE(c.keep_time);
        // The constructor runs once for both cases, so the second needs time back at zero, the
        // suspend reasons lifted again and an empty record.
        timer_system_start();
        timer_cpu_suspend(0, 0, SUSPEND_ALL_REASONS);
        timer_cpu_suspend(1, 0, SUSPEND_ALL_REASONS);
        Sound::record = {};
        if (c.keep_time)
            timer_cpu_suspend_keep_time(1, 1, SUSPEND_BY_HALT_LINE);
        else
            timer_cpu_suspend(1, 1, SUSPEND_BY_HALT_LINE);
        timer_start_periodic(10 * US, 0, nullptr);
        run_until(100 * US);
        EXPECT_TRUE(Sound::record.budgets.empty());
        timer_cpu_suspend(1, 0, SUSPEND_BY_HALT_LINE);
        run_until(130 * US);
        ASSERT_FALSE(Sound::record.budgets.empty());
        // Without its own time CPU 1 resumes at the global 100 us and gets one 10 us period.
        // Keeping its time leaves it 100 us behind, which it is given as 100 cycles.
        EXPECT_NEAR(Sound::record.budgets[0], c.first_budget_after_resume, 1);
    }
}

TEST_F(Timers, CallbackDiscardingItsOwnTimerFreesItOnceAndAFullPoolIsLogged) {
    timer_start_periodic(100 * US, 0, nullptr);
    self = timer_start_oneshot(5 * US, 0, [](int) { timer_discard(self); });
    run_until(10 * US);
    std::set<TimerRecord*> distinct;
    // The periodic timer holds one record, so all the others must be free. A record freed twice
    // would be handed out twice and shrink the set; one never freed would make a start return
    // null.
    for (int i = 1; i < TIMER_POOL_SIZE; ++i) distinct.insert(timer_start_oneshot(1, i, nullptr));
    EXPECT_EQ(distinct.size(), size_t(TIMER_POOL_SIZE - 1));
    EXPECT_EQ(distinct.count(nullptr), 0u);
    LogCapture log;
    EXPECT_EQ(timer_start_periodic(1, 0, nullptr), nullptr);
    EXPECT_NE(log.text().find("timer pool exhausted"), std::string::npos);
}

TEST_F(Timers, SuspendGivesUpACounterThatRanPastTheSliceEnd) {
    timer_start_periodic(10 * US, 0, nullptr);
    // Two instructions of 7 cycles overrun the 10-cycle budget, the second starting with 3 left.
    Main::instruction_cycles = {7};
    int counter_after = 1;
    int instructions = 0;
    Main::on_instruction = [&] {
        if (++instructions != 2) return;
        timer_cpu_suspend(0, 1, SUSPEND_BY_HALT_LINE); // 10 - 14 leaves the counter at -4
        counter_after = Main::icount;
    };
    pass();
    EXPECT_EQ(Main::record.burns, std::vector<int>{-4}) << "the core's burn gets the counter as it is";
    EXPECT_EQ(counter_after, 0);
}

TEST_F(Timers, KeptHandleNamesNoTimerOnceItsRecordIsReusedOrThePoolRebuilt) {
    timer_start_periodic(100 * US, 0, nullptr);
    TimerHandle old = timer_handle(timer_start_oneshot(0, 0, nullptr));
    run_until(1 * US);
    EXPECT_EQ(timer_of(old), nullptr) << "a fired one-shot is back in the pool";
    TimerRecord* reused = timer_start_oneshot(5 * US, 9, note_fire);
    ASSERT_EQ(reused, old.record) << "the last record freed is the first taken";
    // The old handle resolves to null, so this discards nothing. Passing old.record instead would
    // discard timer 9, which now owns that record.
    timer_discard(timer_of(old));
    run_until(timer_now() + 10 * US);
    ASSERT_EQ(fired.size(), 1u) << "the new owner's timer still fires";

    // Due in a whole second, this timer is still pending when the pool is rebuilt, so the rebuild
    // alone makes its handle stale.
    TimerHandle live = timer_handle(timer_start_oneshot(1, 0, nullptr));
    EXPECT_EQ(timer_of(live), live.record);
    timer_system_start();
    EXPECT_EQ(timer_of(live), nullptr) << "a handle of an earlier pool";
    EXPECT_EQ(timer_of(TimerHandle{}), nullptr);
}

TEST_F(Timers, OperationsAcceptNull) {
    timer_restart(nullptr, 1);
    timer_discard(nullptr);
    EXPECT_EQ(timer_set_enabled(nullptr, 0), 0);
    EXPECT_EQ(timer_elapsed(nullptr), 0);
    EXPECT_EQ(timer_remaining(nullptr), 0);
    EXPECT_EQ(timer_start_time(nullptr), 0);
    EXPECT_EQ(timer_expire_time(nullptr), 0);
    // CPU numbers out of range answer 0, as null timers do.
    EXPECT_EQ(timer_cpu_is_suspended(-1, SUSPEND_ALL_REASONS), 0);
    EXPECT_EQ(timer_get_clock_scale(99), 0);
}

TEST_F(Timers, ClockScaleChangesTheCpusShareOfTime) {
    // With CPU 1 halted, the single pass goes to CPU 0.
    timer_cpu_suspend(1, 1, SUSPEND_BY_HALT_LINE);
    timer_set_clock_scale(0, 2.0);
    EXPECT_EQ(timer_get_clock_scale(0), 2.0);
    timer_start_periodic(10 * US, 0, nullptr);
    pass();
    // Doubling 1 MHz gives 2 cycles per microsecond, so the 10 us to the expiry hold 20 cycles.
    EXPECT_EQ(Main::record.budgets, std::vector<int>{20});
}

} // namespace
