// A made-up board for the cheat and high-score tests: two Z80s, each with ROM below 0x8000 and RAM above it,
// and a frame counter that a "game" keeps in RAM.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/common.h"
#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/memory/memory_control.h"
#include "core/memory/memory_map.h"
#include "core/osd.h"
#include "core/rom/rom.h"
#include "core/scheduler.h"
#include "fake_host/fake_host.h"
#include "ui/cheat/cheat_engine.h"
#include "ui_fixture.h"

namespace cheat_test {

// clang-format off
inline const MemoryReadEntry board_read_map[] = {{0x0000, 0xffff, HANDLER_RAM}, {MAP_END}};
// Reads treat the whole 64K as RAM, so only writes tell the areas apart. The window at 0x8800 goes
// through bank 1, whose base SetUp must set before anything is written there.
inline const MemoryWriteEntry board_write_map[] = {
    {0x0000, 0x7fff, HANDLER_ROM},
    {0x8000, 0x87ff, HANDLER_RAM},
    {0x8800, 0x8fff, HANDLER_BANK(1)},
    {0x9000, 0xffff, HANDLER_RAM},
    {MAP_END},
};
// clang-format on

// The interface's screen with the board's CPUs behind it.
class CheatBoard : public ui_test::UiScreen {
  protected:
    void SetUp() override {
        UiScreen::SetUp();
        common_state().cheat_used_flag = 0;
        for (int cpu = 0; cpu < 2; ++cpu) {
            spec.cpu[size_t(cpu)].cpu_type = CPU_Z80;
            spec.cpu[size_t(cpu)].cpu_clock = 4000000;
            spec.cpu[size_t(cpu)].memory_read = board_read_map;
            spec.cpu[size_t(cpu)].memory_write = board_write_map;
        }
        game.short_name = "cheatgame";
        // Empties every region slot first, so the two allocations below don't start from regions
        // set earlier.
        for (MemoryRegion& r : Machine->regions) r = MemoryRegion{};
        ASSERT_EQ(region_allocate(REGION_CPU1, 0x10000, 0), 0);
        ASSERT_EQ(region_allocate(REGION_CPU2, 0x10000, 0), 0);
        ASSERT_EQ(cpu_system_init(), 0);
        // Success is 1 here, but 0 for the calls above. A failed ASSERT leaves SetUp at once and
        // gtest skips the test body, yet still runs TearDown, which then meets a half-built board.
        ASSERT_EQ(memory_init(), 1);
        // Bank 1 points at the same offset it is mapped to, so a write by the first CPU to 0x8810
        // lands at 0x8800 + 0x10 = 0x8810 in its own region, where a plain read finds it.
        set_bank_base(1, region_base(REGION_CPU1) + 0x8800);
    }

    // The base fixture goes last, mirroring SetUp, which starts with it.
    void TearDown() override {
        cheat_exit();
        memory_shutdown();
        cpu_exit_all();
        region_free_all();
        state_registry_clear();
        UiScreen::TearDown();
    }

    static void put_text(int type, std::string_view game, std::string_view name, std::string_view text) {
        fake_host::put_file(type, game, name, std::vector<u8>(text.begin(), text.end()));
    }
    static std::string file_text(int type, std::string_view game, std::string_view name) {
        const std::vector<u8>* data = fake_host::find_file(type, game, name);
        // A missing file gives an empty string, so callers can't tell it from an empty one.
        return data ? std::string(data->begin(), data->end()) : std::string();
    }
    static int peek(int cpu, u32 address) { return cpunum_read_byte(cpu, address); }
    static void poke(int cpu, u32 address, int value) { cpunum_write_byte(cpu, address, value); }
    static CheatEngine& engine() { return cheat_engine(); }
};

} // namespace cheat_test
