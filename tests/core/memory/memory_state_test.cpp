// State registration of the memory: which ranges and banks are saved, and a round trip through the registry,
// a bank that the driver re-pointed included.
#include <vector>

#include "core/memory/memory_board.h"

namespace memory_test {
namespace {

using MemoryState = MemoryBoard;

struct Expected {
    const char* module;
    int instance;
    const char* name;
    int bits;
    int count;
};

// The layout that registering exactly these entries gives.
u32 layout_of(const std::vector<Expected>& entries) {
    state_registry_clear();
    static u8 dummy[4];
    for (const Expected& e : entries) {
        if (e.bits == 8)
            state_register(e.module, e.instance, e.name, dummy, e.count);
        else if (e.bits == 16)
            state_register(e.module, e.instance, e.name, reinterpret_cast<u16*>(dummy), e.count);
        else
            state_register(e.module, e.instance, e.name, reinterpret_cast<u32*>(dummy), e.count);
    }
    const u32 crc = registry_layout_crc();
    state_registry_clear();
    return crc;
}

TEST_F(MemoryState, RamInEitherDirectionAndEveryNamedBankAreRegistered) {
    ASSERT_TRUE(start());
    const u32 registered = registry_layout_crc();
    EXPECT_EQ(registered, layout_of({
                              {"memory", 0, "006a0000-006a1fff", 16, 4096},
                              {"memory", 0, "00d00000-00d0ffff", 16, 32768}, // written through a base out
                              {"memory", 1, "0000f800-0000ffff", 8, 2048},   // the rest of the region is ROM
                              {"bank", 1, "ram", 16, 32768},
                              {"bank", 4, "ram", 16, 524288},
                              {"bank", 5, "ram", 8, 16384},
                              {"bank", 6, "ram", 8, 8192},
                              {"bank", 7, "ram", 8, 4096},
                              {"bank", 8, "ram", 8, 2048},
                          }));
}

TEST_F(MemoryState, TouchingRangesAreOneEntryAndAGapSplitsThem) {
    // clang-format off
    static const MemoryReadEntry touching[] = {
        {0x0000, 0x7FFF, HANDLER_ROM}, {0x8000, 0x8FFF, HANDLER_RAM}, {0x9000, 0x9FFF, HANDLER_RAM},
        {0xA000, 0xAFFF, HANDLER_NOP}, {0xB000, 0xFFFF, HANDLER_ROM}, {MAP_END},
    };
    static const MemoryWriteEntry gap[] = {
        {0x0000, 0x7FFF, HANDLER_ROM}, {0x8000, 0x8FFF, HANDLER_RAM}, {0x9000, 0x9FFF, HANDLER_RAM},
        {0xA000, 0xAFFF, HANDLER_NOP}, {0xB000, 0xBFFF, HANDLER_ROM}, {0xC000, 0xC0FF, byte_port_write, &sram_base},
        {0xC100, 0xFFFF, HANDLER_ROM}, {MAP_END},
    };
    // clang-format on
    spec.cpu[1].memory_read = touching;
    spec.cpu[1].memory_write = gap;
    spec.cpu[0] = CpuSpec{};
    spec.cpu[0].cpu_type = CPU_Z80;
    spec.cpu[0].memory_read = touching;
    spec.cpu[0].memory_write = gap;
    give_region(0, SOUND_REGION);
    ASSERT_TRUE(start());
    const u32 registered = registry_layout_crc();
    // 0xC000-0xC0FF is RAM for writes only (a function with a base out over a ROM read).
    EXPECT_EQ(registered, layout_of({
                              {"memory", 0, "00008000-00009fff", 8, 0x2000},
                              {"memory", 0, "0000c000-0000c0ff", 8, 0x100},
                              {"memory", 1, "00008000-00009fff", 8, 0x2000},
                              {"memory", 1, "0000c000-0000c0ff", 8, 0x100},
                          }));
}

TEST_F(MemoryState, RoundTripRestoresRamBlocksRegionRamAndARepointedBank) {
    ASSERT_TRUE(start());
    std::vector<u8> work(0x10000);
    set_bank_base(1, work.data()); // the driver's work RAM, after memory_init

    memory_select_cpu(0);
    write_word<mem16be_a24>(0x100000, 0x1234);
    write_word<mem16be_a24>(0x10FFFE, 0x5678);
    write_word<mem16be_a24>(0x6A0000, 0x9ABC);
    memory_select_cpu(1);
    write_byte<mem8_a16>(0xF800, 0xDE);

    ASSERT_TRUE(state_save_save_begin());
    state_save_copy_tag();

    memory_select_cpu(0);
    write_word<mem16be_a24>(0x100000, 0);
    write_word<mem16be_a24>(0x10FFFE, 0);
    write_word<mem16be_a24>(0x6A0000, 0);
    memory_select_cpu(1);
    write_byte<mem8_a16>(0xF800, 0);

    state_load_copy_tag();
    state_load_release();

    memory_select_cpu(0);
    EXPECT_EQ(read_word<mem16be_a24>(0x100000), 0x1234);
    EXPECT_EQ(read_word<mem16be_a24>(0x10FFFE), 0x5678);
    EXPECT_EQ(read_word<mem16be_a24>(0x6A0000), 0x9ABC);
    memory_select_cpu(1);
    EXPECT_EQ(read_byte<mem8_a16>(0xF800), 0xDE);

    // A state saved from one work RAM loads into wherever the bank points at the time of the load.
    ASSERT_TRUE(state_save_save_begin());
    state_save_copy_tag();
    std::vector<u8> moved(0x10000);
    set_bank_base(1, moved.data());
    state_load_copy_tag();
    state_load_release();
    memory_select_cpu(0);
    EXPECT_EQ(read_word<mem16be_a24>(0x100000), 0x1234);
}

} // namespace
} // namespace memory_test
