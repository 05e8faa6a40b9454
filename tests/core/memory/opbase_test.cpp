// The opcode-base setters: fetch bases and bounded windows for RAM, banks and handler ranges, bank switches
// of the running CPU, and the fetch bases of a CPU that another one interrupted.
#include <cstdint>

#include "core/memory/memory_board.h"

namespace memory_test {
namespace {

using OpcodeBase = MemoryBoard;

// Subtracts the addresses as integers, because C++ defines pointer subtraction only inside one
// array. A fetch base is memory biased by the start of its range, so it can lie outside the buffer
// and the result can be negative.
std::intptr_t distance(const u8* a, const u8* b) {
    return reinterpret_cast<std::intptr_t>(a) - reinterpret_cast<std::intptr_t>(b);
}

// Selecting a CPU does not look up its PC. The bases point at the start of the region, but the
// window stays empty until set_opbase runs, so even a one-byte fetch at address 0 is refused.
TEST_F(OpcodeBase, SelectionLeavesAnEmptyWindowAndASlotNoCellHolds) {
    ASSERT_TRUE(start());
    memory_select_cpu(1);
    const OpcodeWindow& w = opcode_window();
    EXPECT_EQ(w.opcode_fetch_slot, HANDLER_ROM);
    EXPECT_EQ(w.opcode_fetch_base, region(1));
    EXPECT_EQ(w.operand_fetch_base, region(1));
    EXPECT_FALSE(fetch_in_window(0, 1));
}

TEST_F(OpcodeBase, WindowCoversTheRunOfCellsThatHoldThePcsSlot) {
    ASSERT_TRUE(start());
    memory_select_cpu(1);
    // A reference, so the checks after each later set_opbase see the updated window without asking
    // for it again.
    const OpcodeWindow& w = opcode_window();
    set_opbase<mem8_a16>(0xF900);
    EXPECT_EQ(w.opcode_fetch_slot, HANDLER_RAM);
    EXPECT_EQ(w.operand_fetch_base, region(1));
    EXPECT_EQ(w.start, 0xF800u);
    EXPECT_EQ(w.size, 0x800u);
    // The window ends at 0xF800 + 0x800 = 0x10000, so the last byte of the address space is still
    // inside it.
    EXPECT_TRUE(fetch_in_window(0xFFFF, 1));

    // The program ROM is read as RAM; its window ends where bank 5 begins.
    set_opbase<mem8_a16>(0x0100);
    EXPECT_EQ(w.start, 0u);
    EXPECT_EQ(w.size, 0x8000u);
    EXPECT_TRUE(fetch_in_window(0x7FFC, 4));
    // The whole fetch has to fit: four bytes from 0x7FFD would run to 0x8000, one byte past the
    // window, while four from 0x7FFC end at 0x7FFF.
    EXPECT_FALSE(fetch_in_window(0x7FFD, 4));
    EXPECT_FALSE(fetch_in_window(0x8000, 1));
}

TEST_F(OpcodeBase, BankWindowIsCountedFromTheRangeStart) {
    ASSERT_TRUE(start());
    memory_select_cpu(0);
    const OpcodeWindow& w = opcode_window();
    set_opbase<mem16be_a24>(0x200100);
    EXPECT_EQ(w.opcode_fetch_slot, HANDLER_BANK(4));
    // The base is biased by the range start so that it can be indexed with the full address: base
    // + 0x200100 is byte 0x100 of the bank's memory.
    EXPECT_EQ(distance(w.operand_fetch_base, bank_base()[4]), -0x200000);
    EXPECT_EQ(w.opcode_fetch_base, w.operand_fetch_base);
    EXPECT_EQ(w.start, 0x200000u);
    EXPECT_EQ(w.size, 0x100000u);
    EXPECT_TRUE(fetch_in_window(0x2FFFFE, 2));
    EXPECT_FALSE(fetch_in_window(0x2FFFFF, 2)); // an odd word at the bank's last byte
}

TEST_F(OpcodeBase, JumpIntoIoIsLoggedAndKeepsTheBasesWithAnEmptyWindow) {
    ASSERT_TRUE(start());
    cpu_context_push(0);
    set_opbase<mem16be_a24>(0x000400);
    // A copy, not a reference, because the jump below changes the live window and the old bases
    // are needed for comparison.
    const OpcodeWindow before = opcode_window();
    EXPECT_EQ(before.operand_fetch_base, region(0));

    LogCapture log;
    // No core is running here, so the PC that the log line prints has to be stored by hand.
    cpu_pc[0] = 0x300010;
    set_opbase<mem16be_a24>(0x300010);
    const OpcodeWindow& w = opcode_window();
    EXPECT_EQ(log.text(), "cpu #0 (PC=00300010): warning - op-code execute on mapped I/O\n");
    EXPECT_EQ(w.operand_fetch_base, before.operand_fetch_base);
    EXPECT_EQ(w.opcode_fetch_base, before.opcode_fetch_base);
    EXPECT_FALSE(fetch_in_window(0x300010, 2));
    EXPECT_FALSE(fetch_in_window(0x000400, 2)); // the old range needs a new lookup as well
    // A core that finds the window empty reads through the bus, which reaches the handler.
    EXPECT_EQ(read_word<mem16be_a24>(0x300010), 0xA55A);
    cpu_context_pop();
}

TEST_F(OpcodeBase, WindowStopsAtAOneWordHandlerInsideABank) {
    ASSERT_TRUE(start());
    u8 work[0x10000] = {};
    set_bank_base(1, work);
    install_handler<Space::memory, Direction::read, 16>(0, 0x104FBC, 0x104FBD, other_read);
    memory_select_cpu(0);
    set_opbase<mem16be_a24>(0x100000);
    // The word at 0x104FBA ends just before the handler at 0x104FBC. One that starts a byte later
    // would take in the handler's first byte.
    EXPECT_TRUE(fetch_in_window(0x104FBA, 2));
    EXPECT_FALSE(fetch_in_window(0x104FBB, 2));
    set_opbase<mem16be_a24>(0x104FBE);
    // Behind the handler the same bank continues, and a new window starts there: 0x110000 -
    // 0x104FBE = 0xB042 bytes, up to the end of the bank's range.
    EXPECT_EQ(opcode_window().start, 0x104FBEu);
    EXPECT_EQ(opcode_window().size, 0x110000u - 0x104FBE);
}

TEST_F(OpcodeBase, WindowFollowsInstallsAndBasesStoredStraightIntoTheBankTable) {
    ASSERT_TRUE(start());
    static u8 work[0x10000];
    set_bank_base(1, work);
    memory_select_cpu(0);
    set_opbase<mem16be_a24>(0x100000);
    // Proves that the old window covered the word, so that the refusals after the install mean
    // something.
    ASSERT_TRUE(fetch_in_window(0x104FBC, 2));
    install_handler<Space::memory, Direction::read, 16>(0, 0x104FBC, 0x104FBD, other_read);
    // The install empties the window altogether. Even 0x100000, which the new handler does not
    // cover, needs another set_opbase first.
    EXPECT_FALSE(fetch_in_window(0x100000, 2));
    set_opbase<mem16be_a24>(0x100000);
    EXPECT_FALSE(fetch_in_window(0x104FBC, 2));

    // A driver that stores a bank's base itself gets the new base at the next setter call.
    static u8 other[0x10000];
    bank_base()[1] = other;
    // This PC lies inside the window set above, yet the setter must still read the bank table
    // again. Returning early for a PC in the window would keep the old base.
    set_opbase<mem16be_a24>(0x100002);
    EXPECT_EQ(distance(opcode_window().operand_fetch_base, other), -0x100000);
}

TEST_F(OpcodeBase, SwitchingTheRunningBankMovesTheFetchBases) {
    ASSERT_TRUE(start());
    cpu_context_push(0);
    cpu_pc[0] = 0x200100;
    activecpu_set_op_base(activecpu_get_pc_byte());
    ASSERT_EQ(opcode_window().opcode_fetch_slot, HANDLER_BANK(4));

    static u8 other[0x100000];
    // CPU 0 is active and its PC lies in bank 4, so this call alone has to move the fetch bases;
    // no set_opbase follows before the checks.
    set_bank_base(4, other);
    EXPECT_EQ(opcode_window().opcode_fetch_slot, HANDLER_BANK(4));
    EXPECT_EQ(distance(opcode_window().operand_fetch_base, other), -0x200000);

    // Another bank's switch leaves the bases alone.
    const u8* before = opcode_window().operand_fetch_base;
    static u8 work[0x10000];
    set_bank_base(1, work);
    EXPECT_EQ(opcode_window().operand_fetch_base, before);
    cpu_context_pop();
}

TEST_F(OpcodeBase, PopBackToTheInterruptedCpuRestoresItsFetchBases) {
    ASSERT_TRUE(start());
    cpu_context_push(0);
    set_opbase<mem16be_a24>(0x200100);
    const OpcodeWindow inside_bank = opcode_window();

    cpu_context_push(1);
    EXPECT_EQ(opcode_window().operand_fetch_base, region(1));
    cpu_context_pop();

    // The pop has to bring back the base, start and size found before CPU 1 was pushed, without a
    // new set_opbase for CPU 0.
    EXPECT_EQ(opcode_window().operand_fetch_base, inside_bank.operand_fetch_base);
    EXPECT_EQ(opcode_window().start, inside_bank.start);
    EXPECT_EQ(opcode_window().size, inside_bank.size);
    // The tables are CPU 0's again.
    EXPECT_EQ(read_word<mem16be_a24>(0x000400), (region(0)[0x401] << 8) | region(0)[0x400]);
    EXPECT_EQ(bank_base()[HANDLER_RAM], region(0));
    cpu_context_pop();
}

TEST_F(OpcodeBase, OpcodeCopyKeepsItsDistanceAndHooksRedirectThePc) {
    ASSERT_TRUE(start());
    static u8 copy[0x100000];
    memory_set_opcode_base(0, copy);
    memory_select_cpu(0);
    set_opbase<mem16be_a24>(0x000400);
    EXPECT_EQ(opcode_window().opcode_fetch_base, copy);
    EXPECT_EQ(opcode_window().operand_fetch_base, region(0));
    set_opbase<mem16be_a24>(0x200000);
    // With a separate opcode copy, a bank's opcode base is its operand base plus the distance from
    // the region to the copy, so the two bases stay equally far apart everywhere.
    EXPECT_EQ(distance(opcode_window().opcode_fetch_base, opcode_window().operand_fetch_base),
              distance(copy, region(0)));

    memory_set_opbase_handler(0, [](u32) -> u32 { return 0xFFFFFFFF; });
    // Selecting again puts the slot back to HANDLER_ROM. Without it the slot of bank 4 from the
    // lookup above would remain, and the check below could not tell whether the setter left the
    // window alone.
    memory_select_cpu(0);
    set_opbase<mem16be_a24>(0x200000);
    EXPECT_EQ(opcode_window().opcode_fetch_slot, HANDLER_ROM); // the hook set the bases itself
    memory_set_opbase_handler(0, [](u32 pc) -> u32 { return pc & 0xFFFFF; });
    memory_select_cpu(0);
    // The hook turns 0x300400 into 0x400, so the lookup finds the program ROM, which is read as
    // RAM, instead of the I/O range.
    set_opbase<mem16be_a24>(0x300400);
    EXPECT_EQ(opcode_window().opcode_fetch_slot, HANDLER_RAM);
}

} // namespace
} // namespace memory_test
