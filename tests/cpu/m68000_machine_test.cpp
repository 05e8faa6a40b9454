// The 68000 over the real memory system: the slot template, long accesses as two words high first, word
// accesses at odd addresses, and code that runs off its region or jumps where no memory backs it.
#include <gtest/gtest.h>

#include <vector>

#include "core/cpu_interface.h"
#include "core/memory/memory.h"
#include "core/memory/memory_control.h"
#include "cpu/m68000/m68000_adapter.h"
#include "cpu/m68000_machine.h"

namespace {

using namespace m68000_machine;

constexpr u32 CODE = 0x1000, STACK = 0x8000;

class M68000MachineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(build());
        poke32(0, STACK);
        poke32(4, CODE);
        m68000_reset(nullptr);
    }
    static void load(u32 address, std::initializer_list<u16> words) {
        for (u16 w : words) poke16(address, w), address += 2;
    }
    static u32 reg(int n) { return m68000_core_entry.get_reg(n); }
};

TEST_F(M68000MachineTest, ResetTakesTheVectorsAndInstallsTheTemplate) {
    EXPECT_EQ(reg(M68K_PC), CODE);
    EXPECT_EQ(reg(M68K_A0 + 7), STACK);
    EXPECT_EQ(m68000_memory_slots().read16, read_word<mem16be_a24>);
    EXPECT_EQ(m68000_memory_slots().read32, m68000_bus_read32);
    EXPECT_EQ(m68000_memory_slots().change_pc, m68000_bus_change_pc);
}

TEST_F(M68000MachineTest, LongsAreTwoWordsHighFirst) {
    m68000_core_entry.set_reg(M68K_A0, 0x2000);
    m68000_core_entry.set_reg(M68K_A0 + 1, 0xFFFFF); // the region's last byte
    m68000_core_entry.set_reg(M68K_D0 + 1, 0xBEEF);
    // MOVE.L #imm,(A0); MOVE.L (A0),D2; MOVE.W D1,(A1)
    load(CODE, {0x20BC, 0x1234, 0x5678, 0x2410, 0x3281});
    m68000_core_entry.execute(12 + 12 + 7);
    EXPECT_EQ(peek16(0x2000), 0x1234);
    EXPECT_EQ(peek16(0x2002), 0x5678);
    EXPECT_EQ(reg(M68K_D0 + 2), 0x12345678u);
    EXPECT_EQ(peek16(0xFFFFE), 0xBEEF); // the word at the odd address lands on the even one
}

// RAM is reached without the slots' calls, so its byte lanes and the handlers beside it are checked here:
// a long to a handler is two unit writes high first, a byte write keeps the other lane.
TEST_F(M68000MachineTest, RamBytesAndHandlersBehindTheStockSlots) {
    static std::vector<u32> writes;
    writes.clear();
    install_handler<Space::memory, Direction::write, 16>(
        0, 0x200000, 0x2000FF, +[](u32 offset, u32 data, u32 keep) {
            writes.insert(writes.end(), {offset, data, keep});
        });
    install_handler<Space::memory, Direction::read, 16>(
        0, 0x200000, 0x2000FF, +[](u32 offset, u32) -> u32 { return 0xA500 | offset; });
    m68000_core_entry.set_reg(M68K_A0, 0x200010);
    m68000_core_entry.set_reg(M68K_A0 + 1, 0x3000);
    m68000_core_entry.set_reg(M68K_D0, 0x11223344);
    poke16(0x3000, 0x5678);
    // MOVE.L D0,(A0); MOVE.B D0,1(A0); MOVE.B (A1),D2; MOVE.B 1(A1),D3; MOVE.W 2(A0),D4; MOVE.B D0,(A1)
    load(CODE, {0x2080, 0x1140, 0x0001, 0x1411, 0x1629, 0x0001, 0x3828, 0x0002, 0x1280});
    for (int i = 0; i < 6; ++i) m68000_core_entry.execute(0);
    EXPECT_EQ(writes, (std::vector<u32>{8, 0x1122, 0, 9, 0x3344, 0, 8, 0x0044, 0xFF00}));
    EXPECT_EQ(reg(M68K_D0 + 2) & 0xFF, 0x56u);
    EXPECT_EQ(reg(M68K_D0 + 3) & 0xFF, 0x78u);
    EXPECT_EQ(reg(M68K_D0 + 4) & 0xFFFF, 0xA509u);
    EXPECT_EQ(peek16(0x3000), 0x4478);
}

TEST_F(M68000MachineTest, CodeThatLeavesItsMemoryStillRuns) {
    // MOVEQ #1,D0 at the end of RAM, then on into the unmapped range.
    load(RAM_SIZE - 4, {0x7001, 0x4E71});
    m68000_core_entry.set_reg(M68K_PC, RAM_SIZE - 4);
    for (int i = 0; i < 5; ++i) EXPECT_GE(m68000_core_entry.execute(1000), 1000);
    EXPECT_EQ(reg(M68K_D0), 1u);

    // A jump where nothing backs the code reads its words through the bus.
    SetUp();
    m68000_core_entry.set_reg(M68K_A0, 0x200000);
    load(CODE, {0x4ED0}); // JMP (A0)
    m68000_core_entry.execute(0);
    EXPECT_EQ(reg(M68K_PC), 0x200000u);
    EXPECT_GE(m68000_core_entry.execute(1000), 1000);
}

} // namespace
