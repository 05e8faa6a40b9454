// The handlers behind the static ids: unmapped and ROM loggers, no-ops, RAM+ROM writes into the opcode copy.
#include <cstring>

#include "core/memory/memory_board.h"

namespace memory_test {
namespace {

using StaticHandlers = MemoryBoard;

// Looks for one line anywhere in the captured text, for logs that hold several messages.
bool has(const std::string& text, const char* line) { return text.find(line) != std::string::npos; }

TEST_F(StaticHandlers, UnmappedAccessesAreLoggedAndReachTheRegionOnlyOnSmallSpaces) {
    static const MemoryReadEntry sound_rom_only[] = {{0x0000, 0x7FFF, HANDLER_ROM}, {MAP_END}};
    // The shortened map leaves everything from 0x8000 up unmapped. It has to be in the spec before
    // start() sets up the memory.
    spec.cpu[1].memory_read = sound_rom_only;
    ASSERT_TRUE(start());

    cpu_context_push(1);
    cpu_pc[1] = 0x0123;
    {
        LogCapture log;
        // In a 16-bit space an unmapped read is logged but still returns the byte of the region at
        // that address. The 24-bit space below returns 0 instead.
        EXPECT_EQ(read_byte<mem8_a16>(0x9000), region(1)[0x9000]);
        EXPECT_EQ(log.text(), "cpu #1 (PC=00000123): unmapped memory byte read from 00009000\n");
    }
    cpu_context_pop();

    cpu_context_push(0);
    cpu_pc[0] = 0x000456;
    LogCapture log;
    EXPECT_EQ(read_byte<mem16be_a24>(0x500000), 0);
    // On the 16-bit bus a byte access is logged as a word access with a lane mask. The bus is
    // big-endian, so the even address 0x500000 uses FF00 and the odd 0x500001 uses 00FF; both are
    // logged under the even address.
    write_byte<mem16be_a24>(0x500001, 0x12);
    EXPECT_EQ(read_word<mem16be_a24>(0x500000), 0);
    const std::string text = log.text();
    EXPECT_TRUE(has(text, "cpu #0 (PC=00000456): unmapped memory word read from 00500000 & FF00\n")) << text;
    EXPECT_TRUE(has(text, "cpu #0 (PC=00000456): unmapped memory word write to 00500000 = 0012 & 00FF\n"))
        << text;
    EXPECT_TRUE(has(text, "cpu #0 (PC=00000456): unmapped memory word read from 00500000 & FFFF\n")) << text;
    cpu_context_pop();
}

TEST_F(StaticHandlers, RomWritesAreLoggedAndDropped) {
    ASSERT_TRUE(start());
    const u8 rom_before[2] = {region(0)[0x400], region(0)[0x401]};
    cpu_context_push(0);
    LogCapture log;
    write_word<mem16be_a24>(0x000400, 0xBEEF);
    EXPECT_EQ(log.text(), "cpu #0 (PC=00000000): word write to 00000400 = BEEF & FFFF\n");
    EXPECT_EQ(region(0)[0x400], rom_before[0]);
    EXPECT_EQ(region(0)[0x401], rom_before[1]);
    cpu_context_pop();

    cpu_context_push(1);
    const u8 before = region(1)[0x0100];
    // Only the low eight bits count on a byte bus, so 0x15A is logged as 5A.
    write_byte<mem8_a16>(0x0100, 0x15A);
    // The capture still holds the line from CPU 0 above, so this searches the text instead of
    // comparing all of it.
    EXPECT_TRUE(has(log.text(), "cpu #1 (PC=00000000): byte write to ROM 00000100 = 5A\n"));
    EXPECT_EQ(region(1)[0x0100], before);
    cpu_context_pop();
}

TEST_F(StaticHandlers, UnmappedPortsReadZeroWhateverTheAddressWidth) {
    ASSERT_TRUE(start());
    cpu_context_push(1);
    LogCapture log;
    // Port space has 16 address bits here too, but unlike unmapped memory of that width it does
    // not fall back to the region's bytes.
    EXPECT_EQ(read_byte<port8_a16>(0x0020), 0);
    write_byte<port8_a16>(0x0021, 0x99);
    EXPECT_EQ(log.text(), "cpu #1 (PC=00000000): unmapped port byte read from 00000020\n"
                          "cpu #1 (PC=00000000): unmapped port byte write to 00000021 = 99\n");
    cpu_context_pop();
}

TEST_F(StaticHandlers, RamRomWriteChangesOnlyTheAccessedLaneInRamAndOpcodeCopy) {
    static const MemoryWriteEntry ramrom[] = {{0x000000, 0x0FFFFF, HANDLER_RAMROM}, {MAP_END}};
    spec.cpu[0].memory_write = ramrom;
    ASSERT_TRUE(start());
    static u8 copy[MAIN_REGION];
    // The copy starts out equal to the region, so one saved value of the low byte serves for both
    // checks of the untouched lane.
    std::memcpy(copy, region(0), MAIN_REGION);
    memory_set_opcode_base(0, copy);
    memory_select_cpu(0);
    set_opbase<mem16be_a24>(0x000400);

    const u8 low = region(0)[0x10];
    write_byte<mem16be_a24>(0x000010, 0xAB); // the high lane: keep mask 0x00FF
    // Words are kept in little-endian byte order, so the high lane of the word at 0x10 is the byte
    // at 0x11.
    EXPECT_EQ(region(0)[0x11], 0xAB);
    EXPECT_EQ(region(0)[0x10], low);
    EXPECT_EQ(copy[0x11], 0xAB);
    EXPECT_EQ(copy[0x10], low);
    write_word<mem16be_a24>(0x000020, 0x1234);
    EXPECT_EQ(read_word<mem16be_a24>(0x000020), 0x1234);
    // The same order for a full word: 0x1234 is stored as 34 at 0x20 and 12 at 0x21.
    EXPECT_EQ(copy[0x20], 0x34);
    EXPECT_EQ(copy[0x21], 0x12);
}

TEST_F(StaticHandlers, ByteBusBankSlotsCanBeRepointed) {
    ASSERT_TRUE(start());
    memory_select_cpu(1);
    // Bank 5's range now reaches the RAM, shifted: address 0x8000 + n reads RAM at 0x8000 + n + 0x10.
    memory_set_bank_read_handler(5, 0x10, HANDLER_RAM);
    EXPECT_EQ(read_byte<mem8_a16>(0x8003), region(1)[0x8013]);
    // Or a handler function, which sees offsets from the bank's range start minus the given offset.
    memory_set_bank_read_handler(5, 0, byte_port_read);
    EXPECT_EQ(read_byte<mem8_a16>(0x8002), 0x42);
    memory_set_bank_read_handler(5, 0, HANDLER_NOP);
    EXPECT_EQ(read_byte<mem8_a16>(0x8002), 0);
    // Another bank sees the address from its own range start (0xC000), shifted by the offset.
    u8 other[16] = {};
    other[3] = 0x5A;
    set_bank_base(6, other);
    // Address 0x8003 plus 0x4000 gives 0xC003, which is byte 3 of bank 6, where 0x5A was stored.
    memory_set_bank_read_handler(5, 0x4000, HANDLER_BANK(6));
    EXPECT_EQ(read_byte<mem8_a16>(0x8003), 0x5A);
}

TEST_F(StaticHandlers, BankSlotIsNotRepointedToAnIdWithoutAFunction) {
    ASSERT_TRUE(start());
    memory_select_cpu(1);
    u8 other[16] = {};
    other[3] = 0x5A;
    set_bank_base(6, other);
    // Gives the slot a target with a recognisable value first, so that a rejected call which still
    // changed the slot would show up in the read below.
    memory_set_bank_read_handler(5, 0x4000, HANDLER_BANK(6));
    for (u32 id : {0u, 29u, 30u}) {
        SCOPED_TRACE(id);
        // A new capture for each id, so a message logged for an earlier id cannot satisfy the
        // checks.
        LogCapture log;
        memory_set_bank_read_handler(5, 0, ReadHandler(id));
        memory_set_bank_write_handler(5, 0, WriteHandler(id));
        EXPECT_TRUE(has(log.text(), "memory_set_bank_read_handler() called for bank 5"));
        EXPECT_TRUE(has(log.text(), "memory_set_bank_write_handler() called for bank 5"));
        EXPECT_EQ(read_byte<mem8_a16>(0x8003), 0x5A) << "the slot keeps its target";
    }
}

} // namespace
} // namespace memory_test
