// The scheduler: interleaving, the watchdog, vblank, beam queries and when state requests are served.
#include "core/scheduler.h"

#include <cmath>
#include <vector>

#include "core/interrupts.h"
#include "core/log_capture.h"
#include "core/memory/memory_map.h"
#include "core/osd.h"
#include "core/scripted_machine.h"

namespace {

struct Seen {
    int cpu;
    int iloops;
    double time;
};
std::vector<Seen> seen;

int note_main_interrupt() {
    seen.push_back({0, cpu_getiloops(), timer_now()});
    return IRQ_RESULT_NONE;
}
int note_sound_interrupt() {
    seen.push_back({1, cpu_getiloops(), timer_now()});
    return IRQ_RESULT_NONE;
}

class Scheduler : public ScriptedMachine {
  protected:
    Scheduler() { seen.clear(); }

    // The Neo-Geo's pair: a 12 MHz main CPU interrupted 262 times a frame and a 4 MHz sound CPU 4 times.
    void neo_pair() {
        add_cpu(0, CPU_M68000, 12000000, 262, note_main_interrupt);
        add_cpu(1, CPU_Z80, 4000000, 4, note_sound_interrupt);
        Machine->sample_rate = 44100;
        spec.cpu[1].cpu_type |= CPU_IS_AUDIO;
        Main::instruction_cycles = {40};
        Sound::instruction_cycles = {20};
    }

    std::vector<Seen> of_cpu(int cpu) const {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.cpu == cpu) out.push_back(s);
        return out;
    }
};

TEST_F(Scheduler, FrameOf262And4InterruptsHas524TicksAndCountsInterruptsDown) {
    neo_pair();
    start_and_reset();
    ASSERT_TRUE(run_to_frame(2));

    std::vector<Seen> main = of_cpu(0);
    std::vector<Seen> sound = of_cpu(1);
    ASSERT_GE(main.size(), 2u * 262);
    ASSERT_GE(sound.size(), 2u * 4);
    // Every second of the 524 ticks interrupts the main CPU, every 131st the sound CPU.
    const double tick = 1.0 / (60.0 * 524);
    EXPECT_NEAR(main[0].time, 2 * tick, 1e-9);
    EXPECT_NEAR(main[1].time - main[0].time, 2 * tick, 1e-9);
    EXPECT_NEAR(sound[0].time, 131 * tick, 1e-9);
    EXPECT_NEAR(sound[1].time - sound[0].time, 131 * tick, 1e-9);
    for (int frame = 0; frame < 2; ++frame) {
        for (int i = 0; i < 262; ++i) EXPECT_EQ(main[frame * 262 + i].iloops, 261 - i) << frame << " " << i;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(sound[frame * 4 + i].iloops, 3 - i);
    }
    EXPECT_NEAR(main[262].time, 1.0 / 60 + 2 * tick, 1e-9);
}

TEST_F(Scheduler, MultiplierIsSmallestCommonMultipleOfTheLargestCount) {
    add_cpu(0, CPU_M68000, 12000000, 3, note_main_interrupt);
    add_cpu(1, CPU_Z80, 4000000, 2, note_sound_interrupt);
    Machine->sample_rate = 44100;
    start_and_reset();
    ASSERT_TRUE(run_to_frame(1));
    // Six ticks a frame: the 3-count CPU on every second, the 2-count one on every third.
    ASSERT_EQ(of_cpu(0).size(), 3u);
    ASSERT_EQ(of_cpu(1).size(), 2u);
    EXPECT_NEAR(of_cpu(0)[0].time, 2.0 / 360, 1e-9);
    EXPECT_NEAR(of_cpu(1)[0].time, 3.0 / 360, 1e-9);
}

TEST_F(Scheduler, WatchdogResetsAfterThreeSecondsWithoutKicksThenDisarms) {
    neo_pair();
    bool kicking = true;
    Main::on_instruction = [&] {
        if (kicking) watchdog_kick_w<16>(0, 0, 0);
    };
    LogCapture log;
    start_and_reset();
    ASSERT_TRUE(run_to_frame(1));
    kicking = false;
    EXPECT_FALSE(run_to_frame(1000));
    // The last kicks fell in the slice that ran right after frame 1 began: 180 frame ends later the reset is
    // requested, and the frame counter has just passed 180.
    EXPECT_EQ(cpu_frame_number(), 181);
    std::string text = log.text();
    EXPECT_EQ(text.find("watchdog armed\n"), text.rfind("watchdog armed\n"));
    EXPECT_NE(text.find("watchdog armed\n"), std::string::npos);
    EXPECT_NE(text.find("reset caused by the watchdog\n"), std::string::npos);

    reset_machine();
    EXPECT_TRUE(run_to_frame(400)) << "a reset disarms the watchdog";
}

TEST_F(Scheduler, WatchdogHandlersFitTheMapsOfEachBusWidth) {
    ReadHandler r8 = watchdog_kick_r<8>, r16 = watchdog_kick_r<16>, r32 = watchdog_kick_r<32>;
    WriteHandler w8 = watchdog_kick_w<8>, w16 = watchdog_kick_w<16>;
    EXPECT_EQ(r8.kind, ReadHandler::Kind::byte_function);
    EXPECT_EQ(r16.kind, ReadHandler::Kind::unit_function);
    EXPECT_EQ(r32.kind, ReadHandler::Kind::unit_function);
    EXPECT_EQ(w8.kind, WriteHandler::Kind::byte_function);
    EXPECT_EQ(w16.kind, WriteHandler::Kind::unit_function);
    EXPECT_EQ(watchdog_kick_r<8>(0), 0xFFu);
    EXPECT_EQ(watchdog_kick_r<16>(0, 0), 0xFFFFu);
    EXPECT_EQ(watchdog_kick_r<32>(0, 0), 0xFFFFFFFFu);
}

TEST_F(Scheduler, AudioCpuStaysSuspendedWithoutSound) {
    neo_pair();
    Machine->sample_rate = 0;
    start_and_reset();
    ASSERT_TRUE(run_to_frame(3));
    EXPECT_TRUE(of_cpu(1).empty());
    EXPECT_TRUE(Sound::record.budgets.empty());
    EXPECT_FALSE(cpu_is_active(1));
    cpu_context_push(1);
    EXPECT_EQ(cpu_getiloops(), -1);
    cpu_context_pop();
}

TEST_F(Scheduler, VblankLongerThanATickRunsCatchUpTicksAtReset) {
    // 2500 us of VBLANK with ten ticks a frame: one tick (1/600 s) lies before the reset and is run at once
    // without interrupts, the next is due 1/300 - 0.0025 s after it.
    add_cpu(0, CPU_M68000, 12000000, 10, note_main_interrupt);
    spec.vblank_duration = 2500;
    start_and_reset();
    ASSERT_TRUE(run_to_frame(1));
    std::vector<Seen> main = of_cpu(0);
    ASSERT_FALSE(main.empty());
    EXPECT_NEAR(main[0].time, 1.0 / 300 - 0.0025, 1e-9);
    EXPECT_EQ(main[0].iloops, 9);
}

// A negative periodic rate makes a one-shot that fires at once and returns to the pool; the reset after it
// must not discard the record's next owner.
TEST_F(Scheduler, NegativePeriodicRateLeavesNoHandleThatDiscardsAnotherTimer) {
    static int fired = 0;
    fired = 0;
    add_cpu(0, CPU_M68000, 12000000);
    spec.cpu[0].periodic_rate = -1;
    spec.cpu[0].periodic_interrupt = [] { return IRQ_RESULT_NONE; };
    start_and_reset();
    ASSERT_TRUE(run_next_slice()); // the one-shot fires at time 0, its record first in the pool
    timer_start_oneshot(0.5, 0, [](int) { fired += 1; });
    reset_machine();
    ASSERT_TRUE(run_to_frame(40));
    EXPECT_EQ(fired, 1) << "the 0.5 s one-shot fires";
}

TEST_F(Scheduler, PositionQueries) {
    add_cpu(0, CPU_M68000, 12000000, 1, nullptr);
    struct Probe {
        double at;
        int scaled_100, scaled_minus_100, scanline;
    };
    std::vector<Probe> probes;
    Main::instruction_cycles = {100};
    Main::on_instruction = [&] {
        probes.push_back({timer_now(), cpu_scale_by_frame_position(100), cpu_scale_by_frame_position(-100),
                          cpu_current_scanline()});
    };
    start_and_reset();
    ASSERT_TRUE(run_to_frame(1));
    // Half a frame (within one instruction) after the frame began.
    int matched = 0;
    for (const Probe& p : probes) {
        double into = std::fmod(p.at, 1.0 / 60) * 60;
        if (into < 0.499 || into > 0.501) continue;
        ++matched;
        EXPECT_NEAR(p.scaled_100, 50, 1);
        EXPECT_NEAR(p.scaled_minus_100, -50, 1);
        EXPECT_NEAR(p.scanline, 112, 1);
    }
    EXPECT_GT(matched, 0);
    cpu_context_push(0);
    EXPECT_GE(cpu_gettotalcycles(), 200000u);
    cpu_context_pop();
}

TEST_F(Scheduler, QueriesWithoutActiveCpuLogAndGiveZero) {
    add_cpu(0, CPU_M68000, 12000000);
    start_and_reset();
    LogCapture log;
    EXPECT_EQ(cpu_getiloops(), 0);
    EXPECT_EQ(cycles_currently_ran(), 0);
    EXPECT_EQ(cpu_gettotalcycles(), 0u);
    EXPECT_NE(log.text().find("cpu_getiloops() called with no active cpu!\n"), std::string::npos);
    EXPECT_NE(log.text().find("cpu_gettotalcycles() called with no active cpu!\n"), std::string::npos);
}

TEST_F(Scheduler, ScaleByFramePositionSaturatesPastTheFrame) {
    add_cpu(0, CPU_M68000, 12000000);
    spec.vblank_duration = 1000000; // the refresh timer is not restarted for a second
    start_and_reset();
    while (timer_now() < 1.5 / 60) ASSERT_TRUE(run_next_slice());
    EXPECT_EQ(cpu_scale_by_frame_position(100), 100);
    EXPECT_EQ(cpu_scale_by_frame_position(-100), -100);
}

struct AtSave {
    size_t sound_lines = 99;
    size_t main_slices = 99;
};
AtSave at_save;

TEST_F(Scheduler, StateRequestIsServedAfterTheDueTimersAndBeforeAnyCpuRuns) {
    neo_pair();
    start_and_reset();
    at_save = AtSave{};
    state_register_presave([] {
        at_save = {ScriptedCpu<CPU_Z80>::record.lines.size(), ScriptedCpu<CPU_M68000>::record.budgets.size()};
    });
    cpu_set_irq_line(1, 0, IRQ_LINE_ASSERT);
    request_state_io(STATE_OP_SAVE, 'a');
    run_next_slice();
    EXPECT_FALSE(state_io_pending());
    EXPECT_EQ(at_save.sound_lines, 1u) << "the queued line change is in the saved state";
    EXPECT_EQ(at_save.main_slices, 0u);
    EXPECT_NE(fake_host::find_file(OSDF_STATE, "scripted", "a"), nullptr);
}

} // namespace
