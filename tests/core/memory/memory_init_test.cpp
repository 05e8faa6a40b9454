// memory_init on broken maps and exhausted resources: each fails the start with a message on standard output.
#include <cstdlib>
#include <vector>

#include "base/heap.h"
#include "core/memory/memory_board.h"
#include "core/memory/memory_system.h"

namespace memory_test {
namespace {

using MemoryInit = MemoryBoard;

// clang-format off
const MemoryReadEntry id_zero[] = {{0x0000, 0x00FF, 0u}, {MAP_END}};
const MemoryReadEntry id_29[] = {{0x0000, 0x00FF, 29u}, {MAP_END}};
const MemoryReadEntry id_unmapped[] = {{0x0000, 0x00FF, HANDLER_UNMAPPED}, {MAP_END}};
const MemoryReadEntry too_wide[] = {{0x0000, 0x1FFFF, HANDLER_RAM}, {MAP_END}};
const MemoryReadEntry wide_bits[] = {{map_address_bits(17)}, {0x0000, 0xFFFF, HANDLER_RAM}, {MAP_END}};
const MemoryReadEntry port_head[] = {{MapMarker{MARKER_READ | MARKER_PORT | MARKER_WIDTH_8}}, {MAP_END}};
const MemoryReadEntry write_head[] = {{MapMarker{MARKER_WRITE | MARKER_MEMORY | MARKER_WIDTH_8}}, {MAP_END}};
const MemoryReadEntry width_head[] = {{MapMarker{MARKER_READ | MARKER_MEMORY | MARKER_WIDTH_16}}, {MAP_END}};
const PortReadEntry memory_port_head[] = {{MapMarker{MARKER_READ | MARKER_MEMORY | MARKER_WIDTH_8}}, {MAP_END}};
const PortReadEntry rom_port[] = {{0x00, 0x0F, HANDLER_ROM}, {MAP_END}};
// clang-format on

struct BrokenSoundMap {
    const MemoryReadEntry* memory_read;
    const PortReadEntry* port_read;
    const char* message;
};

TEST_F(MemoryInit, BrokenMapsFailWithTheirMessage) {
    const BrokenSoundMap cases[] = {
        {id_zero, nullptr, "cpu #1: handler id 0 in the map at 00000000 is not valid\n"},
        {id_29, nullptr, "cpu #1: handler id 29 in the map at 00000000 is not valid\n"},
        {id_unmapped, nullptr, "cpu #1: handler id 31 in the map at 00000000 is not valid\n"},
        {too_wide, nullptr, "cpu #1: range 00000000-0001ffff lies beyond its 16-bit address space\n"},
        {wide_bits, nullptr, "cpu #1: 17 address bits do not fit its 16-bit address space\n"},
        {port_head, nullptr, "cpu #1 has port handlers in place of memory read handlers!\n"},
        {write_head, nullptr, "cpu #1 has memory write handlers in place of memory read handlers!\n"},
        {width_head, nullptr,
         "cpu #1 uses wrong data width memory handlers! (width = 8, memory = 50000002)\n"},
        {sound_read, memory_port_head, "cpu #1 has memory handlers in place of I/O read handlers!\n"},
        {sound_read, rom_port,
         "cpu #1: port read range at 00000000 names handler id 26, which cannot be read\n"},
    };
    for (const BrokenSoundMap& c : cases) {
        spec.cpu[1].memory_read = c.memory_read;
        spec.cpu[1].port_read = c.port_read;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(start()) << c.message;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        memory_shutdown();
    }
}

// Maps built at run time, each entry made by f(i) for i below count.
template <typename Entry, typename F>
std::vector<Entry> generated_map(int count, F f) {
    std::vector<Entry> map;
    for (int i = 0; i < count; ++i) map.push_back(f(static_cast<u32>(i)));
    map.push_back(MAP_END);
    return map;
}

// One single-byte no-op range in each of the first count 16-byte cells of the sound CPU.
std::vector<MemoryReadEntry> one_byte_ranges(int count) {
    return generated_map<MemoryReadEntry>(count, [](u32 i) {
        return MemoryReadEntry{i * 16 + 1, i * 16 + 1, HANDLER_NOP};
    });
}

TEST_F(MemoryInit, TheLastSubtableIsMadeAfterAWarning) {
    const auto map = one_byte_ranges(64);
    spec.cpu[1].memory_read = map.data();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(start());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error: ran out of memory subtables\n");
    memory_select_cpu(1);
    LogCapture log;
    for (u32 cell : {0u, 62u, 63u}) {
        const u32 a = cell * 16;
        EXPECT_EQ(read_byte<mem8_a16>(a + 1), 0) << cell;                // the no-op range
        EXPECT_EQ(read_byte<mem8_a16>(a + 2), region(1)[a + 2]) << cell; // unmapped: the region's byte
    }
}

// Fails the allocation of a new cell array once `fresh_left` more have been made, or every growth.
int fresh_left = 0;
bool fail_growth = false;
void* failing_allocator(void* old, size_t bytes) {
    if (old ? fail_growth : fresh_left-- == 0) return nullptr;
    return std::realloc(old, bytes);
}

TEST_F(MemoryInit, AFailedTableAllocationFailsTheStartWithItsMessage) {
    struct Case {
        int fresh;
        bool growth;
        const char* message;
    } cases[] = {
        {0, false, "cpu #0 couldn't allocate read table\n"},
        {1, false, "cpu #0 couldn't allocate write table\n"},
        {2, false, "cpu #0 couldn't allocate read table\n"}, // its port space
        {4, false, "cpu #1 couldn't allocate read table\n"},
        {100, true, "error: ran out of memory allocating memory subtable\n"},
        // Every cell array is had; the first RAM block beyond the 68000's 1 MiB region (bank 1) is not.
        {8, false, "malloc(65536) failed (lowest: 100000 - end: 10ffff)\n"},
    };
    for (const Case& c : cases) {
        fresh_left = c.fresh;
        fail_growth = c.growth;
        ASSERT_TRUE(setup_cpus());
        heap_set_allocator(failing_allocator);
        testing::internal::CaptureStdout();
        EXPECT_NE(memory_init(), 1) << c.message;
        heap_set_allocator(nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        memory_shutdown();
    }
}

TEST_F(MemoryInit, ExhaustedSlotsSubtablesBanksAndBlocksFailTheStart) {
    struct Case {
        int cpu;
        std::vector<MemoryReadEntry> map;
        const char* message;
    };
    Case cases[] = {
        // 161 starts of one function: one more than the dynamic slots. Maps install from their last entry.
        {1,
         generated_map<MemoryReadEntry>(161,
                                        [](u32 i) {
                                            return MemoryReadEntry{i * 16, i * 16 + 15, byte_port_read};
                                        }),
         "cpu #1: ran out of handler slots for the range at 00000000\n"},
        // 65 ranges that each begin inside a first-level cell: the 64th subtable is the last a cell can name.
        {1, one_byte_ranges(65), "error: ran out of memory subtables\nerror: ran out of memory subtables\n"},
        // 25 RAM ranges beyond the 68000's region: one more than the banks.
        {0,
         generated_map<MemoryReadEntry>(
             25,
             [](u32 i) {
                 return MemoryReadEntry{0x200000 + i * 0x10000, 0x2000FF + i * 0x10000, HANDLER_RAM};
             }),
         "cpu #0: ran out of banks for sparse memory regions!\n"},
        // 64 separate handler ranges beyond the region, each backed by a block.
        {0,
         generated_map<MemoryReadEntry>(
             64,
             [](u32 i) {
                 return MemoryReadEntry{0x200000 + i * 0x10000, 0x2000FF + i * 0x10000, other_read};
             }),
         "cpu #0: ran out of RAM blocks (lowest: 5f0000 - end: 5f00ff)\n"},
    };
    for (Case& c : cases) {
        spec.cpu[c.cpu].memory_read = c.map.data();
        spec.cpu[c.cpu].memory_write = nullptr;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(start()) << c.message;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        memory_shutdown();
        spec.cpu[0].memory_read = main_read;
        spec.cpu[1].memory_read = sound_read;
    }
}

TEST_F(MemoryInit, InstallOnASpaceOfAnotherWidthEndsTheProgram) {
    ASSERT_TRUE(start());
    auto byte_read_on_wide_cpu = [] {
        install_handler<Space::memory, Direction::read, 8>(0, 0x100, 0x1FF, byte_port_read);
    };
    auto unit_write_on_byte_cpu = [] {
        install_handler<Space::port, Direction::write, 16>(1, 0, 1, record_write);
    };
    EXPECT_EXIT(byte_read_on_wide_cpu(), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(unit_write_on_byte_cpu(), testing::ExitedWithCode(1), "");
}

TEST_F(MemoryInit, RamBeyondTheRegionGetsItsOwnZeroedMemoryAndReinstallsFindTheSameBank) {
    ASSERT_TRUE(start());
    memory_select_cpu(0);
    u8* first = memory_find_base(0, 0x6A0000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bank_base()[2], first); // banks 1 and 4 are the map's, so the sparse range took bank 2
    install_handler<Space::memory, Direction::read, 16>(0, 0x6A0000, 0x6A1FFF, HANDLER_RAM);
    EXPECT_EQ(bank_base()[2], first);
    EXPECT_EQ(bank_base()[3], nullptr);
    // Beyond the region and every block there is no memory of the CPU's to point at.
    EXPECT_EQ(memory_find_base(0, 0x800000), nullptr);
}

TEST_F(MemoryInit, RangesPastASmallRegionReachZeroedMemoryOfTheirOwn) {
    static const MemoryReadEntry reads[] = {
        {0x0000, 0xEFFF, HANDLER_ROM}, {0xF000, 0xFFFF, HANDLER_RAM}, {MAP_END}};
    static const MemoryWriteEntry writes[] = {{0xF000, 0xFFFF, HANDLER_RAM}, {MAP_END}};
    spec.cpu[1].memory_read = reads;
    spec.cpu[1].memory_write = writes;
    give_region(1, 0x8000);
    ASSERT_TRUE(start());
    memory_select_cpu(1);
    EXPECT_EQ(read_byte<mem8_a16>(0x7FFF), region(1)[0x7FFF]);
    EXPECT_EQ(read_byte<mem8_a16>(0x8000), 0);
    EXPECT_EQ(read_byte<mem8_a16>(0xEFFF), 0);
    write_byte<mem8_a16>(0xFFFF, 0x3C);
    EXPECT_EQ(read_byte<mem8_a16>(0xFFFF), 0x3C);
    set_opbase<mem8_a16>(0x7000);
    EXPECT_FALSE(fetch_in_window(0x7FFF, 2)); // the region's window ends with the region
}

TEST_F(MemoryInit, BankThatLeavesTheRegionIsBackedOverItsWholeRange) {
    static const MemoryReadEntry straddling[] = {{0x0F0000, 0x10FFFF, HANDLER_BANK(3)}, {MAP_END}};
    static const MemoryWriteEntry writes[] = {{0x0F0000, 0x10FFFF, HANDLER_BANK(3)}, {MAP_END}};
    spec.cpu[0].memory_read = straddling;
    spec.cpu[0].memory_write = writes;
    ASSERT_TRUE(start());
    memory_select_cpu(0);
    EXPECT_NE(bank_base()[3], region(0) + 0x0F0000);
    write_word<mem16be_a24>(0x10FFFE, 0x4321);
    EXPECT_EQ(read_word<mem16be_a24>(0x10FFFE), 0x4321);
    EXPECT_EQ(read_word<mem16be_a24>(0x0F0000), 0); // zeroed, not the region's bytes
    // The bank's own memory does not hide the region from the rest of the memory system.
    EXPECT_EQ(memory_find_base(0, 0x0F8000), region(0) + 0x0F8000);
}

TEST_F(MemoryInit, ABankReachedFromTwoStartsIsRefused) {
    static const MemoryReadEntry twice[] = {
        {0x100000, 0x10FFFF, HANDLER_BANK1}, {0x110000, 0x11FFFF, HANDLER_BANK1}, {MAP_END}};
    static const MemoryReadEntry shared[] = {{0x200000, 0x203FFF, HANDLER_BANK(5)}, {MAP_END}};
    struct Case {
        const MemoryReadEntry* main_read;
        const char* message;
    } cases[] = {
        // Maps install from their last entry.
        {twice, "cpu #0: bank 1 at 00100000, but the bank already serves the range at 00110000\n"},
        {shared, "cpu #1: bank 5 at 00008000, but the bank already serves the range at 00200000\n"},
    };
    for (const Case& c : cases) {
        spec.cpu[0].memory_read = c.main_read;
        spec.cpu[0].memory_write = nullptr;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(start()) << c.message;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        memory_shutdown();
    }
    // CPUs may share a bank that they reach from one start.
    static const MemoryReadEntry same_start[] = {{0x8000, 0xBFFF, HANDLER_BANK(5)}, {MAP_END}};
    spec.cpu[0].memory_read = same_start;
    ASSERT_TRUE(start());
    u8 shared_bytes[0x4000] = {};
    shared_bytes[0x11] = 0x77;
    set_bank_base(5, shared_bytes);
    memory_select_cpu(0);
    EXPECT_EQ(read_byte<mem16be_a24>(0x8010), 0x77); // a big-endian bus flips the byte lane
    memory_select_cpu(1);
    EXPECT_EQ(read_byte<mem8_a16>(0x8011), 0x77);
    memory_shutdown();

    spec.cpu[0].memory_read = main_read;
    spec.cpu[0].memory_write = main_write;
    ASSERT_TRUE(start());
    auto another_start = [] {
        install_handler<Space::memory, Direction::read, 16>(0, 0x120000, 0x12FFFF, HANDLER_BANK1);
    };
    EXPECT_EXIT(another_start(), testing::ExitedWithCode(1), "");
}

TEST_F(MemoryInit, ABankIsBackedOverItsLongestRange) {
    // The read range leaves the region; the write range, installed after it, does not.
    static const MemoryReadEntry reads[] = {{0x0F0000, 0x10FFFF, HANDLER_BANK(3)}, {MAP_END}};
    static const MemoryWriteEntry writes[] = {{0x0F0000, 0x0FFFFF, HANDLER_BANK(3)}, {MAP_END}};
    spec.cpu[0].memory_read = reads;
    spec.cpu[0].memory_write = writes;
    ASSERT_TRUE(start());
    memory_select_cpu(0);
    EXPECT_EQ(read_word<mem16be_a24>(0x10FFFE), 0);
    write_word<mem16be_a24>(0x0F0000, 0x4321);
    EXPECT_EQ(read_word<mem16be_a24>(0x0F0000), 0x4321);
    EXPECT_NE(bank_base()[3], region(0) + 0x0F0000);
}

} // namespace
} // namespace memory_test
