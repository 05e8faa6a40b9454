// Lookups and accessors over the test board: direct banks and RAM, handler offsets, lanes and keep masks.
#include <cstring>

#include "core/memory/memory_board.h"

namespace memory_test {
namespace {

using MemoryAccess = MemoryBoard;

TEST_F(MemoryAccess, ByteLanesOfA16BitHandlerCarryTheirShiftAndKeepMask) {
    ASSERT_TRUE(start());
    memory_select_cpu(0);
    write_byte<mem16be_a24>(0x3C0000, 0x12);
    write_byte<mem16be_a24>(0x3C0001, 0x12);
    write_word<mem16be_a24>(0x3C0002, 0xBEEF);
    EXPECT_EQ(unit_calls, (std::vector<UnitCall>{{0, 0x1200, 0x00FF}, {0, 0x0012, 0xFF00}, {1, 0xBEEF, 0}}));

    unit_calls.clear();
    EXPECT_EQ(read_word<mem16be_a24>(0x400002), 0xA55A);
    EXPECT_EQ(read_byte<mem16be_a24>(0x400004), 0xA5); // the high lane of the unit
    EXPECT_EQ(read_byte<mem16be_a24>(0x400005), 0x5A);
    EXPECT_EQ(unit_calls, (std::vector<UnitCall>{{1, 0, 0}, {2, 0, 0x00FF}, {2, 0, 0xFF00}}));
}

TEST_F(MemoryAccess, BanksAndRamAreReachedDirectlyInHostOrder) {
    ASSERT_TRUE(start());
    memory_select_cpu(0);
    u8 work[0x10000] = {};
    set_bank_base(1, work);
    write_word<mem16be_a24>(0x100000, 0x1234);
    EXPECT_EQ(work[0], 0x34); // each unit in host order
    EXPECT_EQ(work[1], 0x12);
    EXPECT_EQ(read_byte<mem16be_a24>(0x100000), 0x12);
    EXPECT_EQ(read_byte<mem16be_a24>(0x100001), 0x34);
    // Addresses above the 24 bits are masked away first.
    EXPECT_EQ(read_word<mem16be_a24>(0x01100000), 0x1234);

    // The program ROM is read straight from the region; its words are big-endian units in host order.
    EXPECT_EQ(read_word<mem16be_a24>(0x000400), (region(0)[0x401] << 8) | region(0)[0x400]);
    // RAM beyond the region lives in zeroed memory of its own.
    EXPECT_EQ(read_word<mem16be_a24>(0x6A0010), 0);
    write_word<mem16be_a24>(0x6A0010, 0xCAFE);
    EXPECT_EQ(read_word<mem16be_a24>(0x6A0010), 0xCAFE);
    EXPECT_EQ(read_word<mem16be_a24>(0xC00000), 0); // no-op range
}

TEST_F(MemoryAccess, AnUnalignedWordAtTheLastByteOfABlockStaysInsideIt) {
    ASSERT_TRUE(start());
    memory_select_cpu(0);
    // Address 0x6A1FFE is the block's last host byte on a big-endian bus. A word at 0x6A1FFF straddles the
    // block's end; the block is padded, so this is defined and reads that byte in its low lane.
    write_byte<mem16be_a24>(0x6A1FFE, 0x77);
    EXPECT_EQ(read_word<mem16be_a24>(0x6A1FFF) & 0xFF, 0x77);
    write_word<mem16be_a24>(0x6A1FFF, 0x1122);
    EXPECT_EQ(read_byte<mem16be_a24>(0x6A1FFE), 0x22);
}

TEST_F(MemoryAccess, ByteBusReachesRamBanksAndPortsThroughTheirSlots) {
    ASSERT_TRUE(start());
    memory_select_cpu(1);
    EXPECT_EQ(read_byte<mem8_a16>(0x0123), region(1)[0x0123]);
    EXPECT_EQ(read_byte<mem8_a16>(0x8000), region(1)[0x8000]); // bank 5 starts at the region's 0x8000
    u8 window[0x4000];
    for (int i = 0; i < 0x4000; ++i) window[i] = static_cast<u8>(0xFF - i);
    set_bank_base(5, window);
    EXPECT_EQ(read_byte<mem8_a16>(0x8000), 0xFF);
    EXPECT_EQ(read_byte<mem8_a16>(0x8003), 0xFC);

    write_byte<mem8_a16>(0xF800, 0x5A);
    EXPECT_EQ(region(1)[0xF800], 0x5A);

    // Without the 16-bit port flag only the low eight address bits select a port.
    EXPECT_EQ(read_byte<port8_a16>(0x0005), 0x41);
    EXPECT_EQ(read_byte<port8_a16>(0x1205), 0x41);
    write_byte<port8_a16>(0x3409, 0x1FF);
    EXPECT_EQ(unit_calls, (std::vector<UnitCall>{{1, 0xFF, 0}}));
}

TEST_F(MemoryAccess, SixteenBitPortFlagKeepsTheHighAddressByte) {
    spec.cpu[1].cpu_type |= CPU_PORTS_16BIT;
    ASSERT_TRUE(start());
    memory_select_cpu(1);
    LogCapture log;
    EXPECT_EQ(read_byte<port8_a16>(0x0005), 0x41);
    EXPECT_EQ(read_byte<port8_a16>(0x1205), 0); // unmapped
    EXPECT_NE(log.text().find("unmapped port byte read from 00001205"), std::string::npos);
}

TEST_F(MemoryAccess, WriteMapBaseAndSizeOutsAreFilled) {
    ASSERT_TRUE(start());
    ASSERT_NE(sram_base, nullptr);
    EXPECT_EQ(sram_base, memory_find_base(0, 0xD00000));
    EXPECT_EQ(sram_size, 0x10000u);
    EXPECT_EQ(memory_find_base(1, 0x1234), region(1) + 0x1234);
}

TEST_F(MemoryAccess, WithoutARomListOnlyRangesTheAccessorsReachGetMemory) {
    game.roms = nullptr;
    ASSERT_TRUE(start());
    // The SRAM range is a handler beyond the region: no block, so no host pointer for its base out.
    EXPECT_EQ(sram_base, nullptr);
    EXPECT_EQ(sram_size, 0x10000u);
    // RAM beyond the region still reaches zeroed memory of its own.
    memory_select_cpu(0);
    write_word<mem16be_a24>(0x6A1FFE, 0x1234);
    EXPECT_EQ(read_word<mem16be_a24>(0x6A1FFE), 0x1234);
    EXPECT_EQ(read_word<mem16be_a24>(0x6A0000), 0);
}

TEST_F(MemoryAccess, OverlappingEntriesLetTheEarlierOneWin) {
    // clang-format off
    static const MemoryReadEntry map[] = {
        {0x3C0000, 0x3C0001, other_read},
        {0x3C0000, 0x3CFFFF, record_read},
        {0x3D0000, 0x3D0001, record_read}, // same function, another start: a second slot
        {0x3E0000, 0x3E0001, record_read}, // and another
        {MAP_END},
    };
    // clang-format on
    spec.cpu[0].memory_read = map;
    ASSERT_TRUE(start());
    memory_select_cpu(0);
    EXPECT_EQ(read_word<mem16be_a24>(0x3C0000), 0x1000);
    EXPECT_EQ(read_word<mem16be_a24>(0x3C0002), 0xA55A);
    EXPECT_EQ(read_word<mem16be_a24>(0x3C0800), 0xA55A); // the next first-level cell
    read_word<mem16be_a24>(0x3D0000);
    read_word<mem16be_a24>(0x3E0000);
    // Each range's function sees offsets from its own start.
    EXPECT_EQ(unit_calls, (std::vector<UnitCall>{{1, 0, 0}, {0x400, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
}

TEST_F(MemoryAccess, RunTimeInstallSplitsOneWordOutOfABank) {
    ASSERT_TRUE(start());
    u8 work[0x10000] = {};
    set_bank_base(1, work);
    memory_select_cpu(0);
    // The install grows the selected CPU's cells; the accessors must see the grown array at once.
    u8* host = install_handler<Space::memory, Direction::read, 16>(0, 0x104FBC, 0x104FBD, other_read);
    EXPECT_EQ(host, memory_find_base(0, 0x104FBC));
    work[0x4FBA] = 0x11;
    work[0x4FBE] = 0x22;
    EXPECT_EQ(read_word<mem16be_a24>(0x104FBC), 0x1000);
    EXPECT_EQ(read_word<mem16be_a24>(0x104FBA), 0x11);
    EXPECT_EQ(read_word<mem16be_a24>(0x104FBE), 0x22);
}

TEST_F(MemoryAccess, EmptyRangesFillNothingAndTheTopAddressIsARange) {
    // clang-format off
    static const MemoryReadEntry map[] = {
        {0x00000010, 0x0000000F, other_read},
        {0xFFFFFFFF, 0xFFFFFFFF, record_read}, // an ordinary one-address range, not a marker
        {MAP_END},
    };
    // clang-format on
    spec.cpu[0] = CpuSpec{.cpu_type = CPU_M68020, .memory_read = map};
    spec.cpu[1] = CpuSpec{};
    ASSERT_TRUE(start());
    memory_select_cpu(0);
    EXPECT_EQ(read_byte<mem32be_a32>(0xFFFFFFFF), 0);
    EXPECT_EQ(unit_calls, (std::vector<UnitCall>{{0, 0, 0x00FFFFFF}}));
    LogCapture log;
    EXPECT_EQ(read_dword<mem32be_a32>(0x00000010), 0u);
    EXPECT_NE(log.text().find("unmapped memory dword read from 00000010 & FFFFFFFF"), std::string::npos);
}

// Lanes of a 32-bit big-endian bus: the unit offset, the value passed and the keep mask of each access.
TEST_F(MemoryAccess, DwordBusLanesAndDirectUnits) {
    static const MemoryReadEntry rom[] = {
        {0x00000000, 0x000FFFFF, HANDLER_ROM},
        {MAP_END},
    };
    static const MemoryWriteEntry map[] = {
        {0x10000000, 0x1000000F, record_write},
        {MAP_END},
    };
    spec.cpu[0] = CpuSpec{.cpu_type = CPU_M68020, .memory_read = rom, .memory_write = map};
    spec.cpu[1] = CpuSpec{};
    ASSERT_TRUE(start());
    memory_select_cpu(0);
    struct Case {
        void (*write)(u32, u32);
        u32 address;
        u32 data;
        UnitCall expected;
    };
    const Case cases[] = {
        {write_byte<mem32be_a32>, 0x10000000, 0xAB, {0, 0xAB000000, 0x00FFFFFF}},
        {write_byte<mem32be_a32>, 0x10000001, 0xAB, {0, 0x00AB0000, 0xFF00FFFF}},
        {write_byte<mem32be_a32>, 0x10000007, 0xAB, {1, 0x000000AB, 0xFFFFFF00}},
        {write_word<mem32be_a32>, 0x10000008, 0x1234, {2, 0x12340000, 0x0000FFFF}},
        {write_word<mem32be_a32>, 0x1000000E, 0x1234, {3, 0x00001234, 0xFFFF0000}},
        {write_dword<mem32be_a32>, 0x10000004, 0xDEADBEEF, {1, 0xDEADBEEF, 0}},
    };
    for (const Case& c : cases) {
        unit_calls.clear();
        c.write(c.address, c.data);
        ASSERT_EQ(unit_calls.size(), 1u);
        EXPECT_EQ(unit_calls[0], c.expected) << std::hex << c.address;
    }

    // The program region is RAM on reads only; written through the host, read back by lanes.
    const u32 unit = 0x11223344;
    std::memcpy(region(0) + 0x100, &unit, 4);
    EXPECT_EQ(read_dword<mem32be_a32>(0x100), 0x11223344u);
    EXPECT_EQ(read_byte<mem32be_a32>(0x100), 0x11);
    EXPECT_EQ(read_byte<mem32be_a32>(0x103), 0x44);
    EXPECT_EQ(read_word<mem32be_a32>(0x100), 0x1122);
    EXPECT_EQ(read_word<mem32be_a32>(0x102), 0x3344);
}

} // namespace
} // namespace memory_test
