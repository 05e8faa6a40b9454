// A machine of scripted CPUs for the timer, interrupt and scheduler tests: a board description that a test
// fills, the CPUs set up through the CPU interface, and the scheduler's start and reset.
#pragma once

#include <gtest/gtest.h>

#include "core/alloc.h"
#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/memory/memory.h"
#include "core/memory/memory_control.h"
#include "core/scheduler.h"
#include "core/scripted_cpu.h"
#include "core/state.h"
#include "core/timer.h"
#include "fake_host/fake_host.h"
#include "run/stand_ins.h"

class ScriptedMachine : public ::testing::Test {
  protected:
    using Main = ScriptedCpu<CPU_M68000>;
    using Sound = ScriptedCpu<CPU_Z80>;

    MachineSpec spec{};
    GameEntry game{};

    int level = tracking_level();

    ScriptedMachine() {
        fake_host::reset();
        stand_ins::reset();
        Main::install();
        Sound::install();
        spec.frame_rate = 60.0f;
        spec.screen_width = 320;
        spec.screen_height = 224;
        spec.visible_area = {0, 319, 0, 223};
        game.short_name = "scripted";
        game.spec = &spec;
    }

    ~ScriptedMachine() override {
        // Leave no CPU and no timer behind for tests that run the timers without CPUs.
        cpu_exit_all();
        cpu_interface_start();
        timer_system_start();
        state_registry_clear();
        while (tracking_level() > level) tracking_pop();
        Main::remove();
        Sound::remove();
        Machine->machine_spec = nullptr;
        Machine->game_entry = nullptr;
        Machine->sample_rate = 0;
    }

    void add_cpu(int index, u32 type, int clock, int frame_interrupts = 0,
                 int (*frame_interrupt)() = nullptr) {
        spec.cpu[index].cpu_type = type;
        spec.cpu[index].cpu_clock = clock;
        spec.cpu[index].frame_interrupts = frame_interrupts;
        spec.cpu[index].frame_interrupt = frame_interrupt;
    }

    // CPU and timer start, as at machine preparation.
    void start() {
        Machine->machine_spec = &spec;
        Machine->game_entry = &game;
        Machine->visible_rect = spec.visible_area;
        // No tables of an earlier machine stay behind; a test that wants memory builds it after the start.
        memory_shutdown();
        ASSERT_EQ(cpu_system_init(), 0);
    }

    void start_and_reset() {
        start();
        reset_machine();
    }

    // Runs slices until the frame counter reaches `frame` or a quit or reset is requested; false then.
    bool run_to_frame(int frame) {
        while (cpu_frame_number() < frame)
            if (!run_next_slice()) return false;
        return true;
    }
};
