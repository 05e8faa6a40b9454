// The 68020 through its row under the scheduler: a board whose frame interrupt asks for level 3 while the
// program runs in the master state, over RAM of the real memory system's 32-bit bus.
#include <cstring>
#include <vector>

#include "core/interrupts.h"
#include "core/memory/memory_control.h"
#include "core/memory/memory_map.h"
#include "core/scripted_machine.h"
#include "cpu/m68000/m68020_entry.h"

namespace {

constexpr u32 RAM_SIZE = 0x10000, PROGRAM_REGION = 129;
constexpr MemoryReadEntry ram_read[] = {{0x000000, RAM_SIZE - 1, HANDLER_RAM}, MAP_END};
constexpr MemoryWriteEntry ram_write[] = {{0x000000, RAM_SIZE - 1, HANDLER_RAM}, MAP_END};

int level_3() { return 3; }

using m68k::Size;

// A device behind 0x20000-0x20FFF that keeps every access: its long offset, the data written and the keep
// mask of the lanes left alone. Each long reads 0x11223344.
constexpr u32 DEVICE_START = 0x20000;
struct DeviceAccess {
    char kind;
    u32 offset, data, keep;
    bool operator==(const DeviceAccess&) const = default;
};
std::vector<DeviceAccess> device_accesses;
u32 device_read(u32 offset, u32 keep) {
    device_accesses.push_back({'r', offset, 0, keep});
    return 0x11223344;
}
void device_write(u32 offset, u32 data, u32 keep) { device_accesses.push_back({'w', offset, data, keep}); }
constexpr MemoryReadEntry device_read_map[] = {
    {0x000000, RAM_SIZE - 1, HANDLER_RAM}, {DEVICE_START, DEVICE_START + 0xFFF, device_read}, MAP_END};
constexpr MemoryWriteEntry device_write_map[] = {
    {0x000000, RAM_SIZE - 1, HANDLER_RAM}, {DEVICE_START, DEVICE_START + 0xFFF, device_write}, MAP_END};

class M68020Machine : public ScriptedMachine {
  protected:
    u8* ram = nullptr;
    // The 32-bit bus keeps each long in host order: byte a lives at a ^ 3.
    void poke16(u32 a, u16 v) {
        ram[a ^ 3] = static_cast<u8>(v >> 8);
        ram[(a + 1) ^ 3] = static_cast<u8>(v);
    }
    u16 peek16(u32 a) const { return static_cast<u16>(ram[a ^ 3] << 8 | ram[(a + 1) ^ 3]); }
    void poke32(u32 a, u32 v) { poke16(a, static_cast<u16>(v >> 16)), poke16(a + 2, static_cast<u16>(v)); }

    void SetUp() override {
        add_cpu(0, CPU_M68020, 16000000, 1, level_3);
        spec.cpu[0].memory_read = ram_read;
        spec.cpu[0].memory_write = ram_write;
        MemoryRegion& region = Machine->regions[0];
        region.base = std::make_unique<u8[]>(RAM_SIZE);
        region.length = RAM_SIZE;
        region.number = PROGRAM_REGION;
        ram = region.base.get();
        std::memset(ram, 0, RAM_SIZE);
        poke32(0, 0x6000);      // the interrupt stack
        poke32(4, 0x1000);      // the program
        poke32(27 * 4, 0x2000); // the level 3 autovector
        const u16 program[] = {
            0x46FC, 0x3200,         // MOVE #0x3200,SR: master state, mask 2
            0x2E7C, 0x0000, 0x7000, // MOVEA.L #0x7000,A7: the master stack
            0x5279, 0x0000, 0x0200, // loop: ADDQ.W #1,(0x200).L
            0x60F8,                 // BRA loop
        };
        u32 a = 0x1000;
        for (u16 w : program) poke16(a, w), a += 2;
        const u16 handler[] = {
            0x5279, 0x0000, 0x0100, // ADDQ.W #1,(0x100).L
            0x4E73,                 // RTE
        };
        a = 0x2000;
        for (u16 w : handler) poke16(a, w), a += 2;
    }
    void TearDown() override { Machine->regions[0] = MemoryRegion{}; }
};

TEST_F(M68020Machine, LevelThreeInTheMasterStateUsesBothStacksAndRteUnwindsThem) {
    start();
    ASSERT_TRUE(memory_init());
    reset_machine();
    ASSERT_TRUE(run_to_frame(3));
    EXPECT_GE(peek16(0x100), 2);                     // the handler ran once a frame
    EXPECT_GT(peek16(0x200), 100);                   // and the program went on after each
    EXPECT_EQ(peek16(0x7000 - 2), 0x006Cu);          // format 0 on the master stack
    EXPECT_EQ(peek16(0x7000 - 8) & 0xFF00, 0x3200u); // with the interrupted SR
    EXPECT_EQ(peek16(0x6000 - 2), 0x106Cu);          // the throwaway frame on the interrupt stack
    EXPECT_EQ(peek16(0x6000 - 8) & 0xFF00, 0x3200u);
    cpu_context_push(0);
    EXPECT_EQ(activecpu_get_reg(6) & 0x3700, 0x3200u); // back in the master state, mask 2
    EXPECT_EQ(activecpu_get_reg(-3), 0x7000u);
    cpu_context_pop();
}

// The CPU interface's installer reaches this core's RESET: the callback runs once for the one RESET.
TEST_F(M68020Machine, ResetInstructionCallsTheInstalledCallback) {
    poke16(0x1000, 0x4E70); // RESET
    poke16(0x1002, 0x60FE); // BRA to itself
    start();
    ASSERT_TRUE(memory_init());
    reset_machine();
    static int resets;
    resets = 0;
    cpunum_set_m68k_reset_callback(0, [] { ++resets; });
    ASSERT_TRUE(run_to_frame(2));
    EXPECT_EQ(resets, 1);
}

// The bus adapters build words and longs at any alignment from the memory system's accesses.
TEST_F(M68020Machine, BusAdaptersReadAndWriteAtEveryAlignment) {
    start();
    ASSERT_TRUE(memory_init());
    reset_machine();
    cpu_context_push(0);
    for (u32 a = 0x300; a < 0x304; ++a) {
        std::memset(ram + 0x2F0, 0, 0x20);
        m68k_bus_write<mem32be_a32, Size::l>(a, 0x11223344);
        for (u32 i = 0; i < 4; ++i) EXPECT_EQ(ram[(a + i) ^ 3], 0x11 * (i + 1)) << a << " byte " << i;
        EXPECT_EQ(ram[(a - 1) ^ 3], 0) << a;
        EXPECT_EQ(ram[(a + 4) ^ 3], 0) << a;
        EXPECT_EQ((m68k_bus_read<mem32be_a32, Size::l>(a)), 0x11223344u) << a;
        EXPECT_EQ((m68k_bus_read<mem32be_a32, Size::w>(a + 1)), 0x2233u) << a;
        m68k_bus_write<mem32be_a32, Size::w>(a + 1, 0xABCD);
        EXPECT_EQ((m68k_bus_read<mem32be_a32, Size::l>(a)), 0x11ABCD44u) << a;
    }
    cpu_context_pop();
}

// A split access reaches the device highest part first: the order of the parts is what a device with side
// effects sees.
TEST_F(M68020Machine, BusAdaptersSplitHighPartFirst) {
    spec.cpu[0].memory_read = device_read_map;
    spec.cpu[0].memory_write = device_write_map;
    start();
    ASSERT_TRUE(memory_init());
    reset_machine();
    cpu_context_push(0);
    struct Case {
        const char* name;
        u32 (*access)();
        u32 value;
        std::vector<DeviceAccess> accesses;
    };
    const Case cases[] = {
        {"odd word: two bytes",
         [] { return u32{m68k_bus_read<mem32be_a32, Size::w>(DEVICE_START + 3)}; },
         0x4411,
         {{'r', 0, 0, 0xFFFFFF00}, {'r', 1, 0, 0x00FFFFFF}}},
        {"long at 4n + 2: two words",
         [] { return m68k_bus_read<mem32be_a32, Size::l>(DEVICE_START + 2); },
         0x33441122,
         {{'r', 0, 0, 0xFFFF0000}, {'r', 1, 0, 0x0000FFFF}}},
        {"odd long: byte, word, byte",
         [] { return m68k_bus_read<mem32be_a32, Size::l>(DEVICE_START + 1); },
         0x22334411,
         {{'r', 0, 0, 0xFF00FFFF}, {'r', 0, 0, 0xFFFF0000}, {'r', 1, 0, 0x00FFFFFF}}},
        {"odd word written",
         [] { return m68k_bus_write<mem32be_a32, Size::w>(DEVICE_START + 3, 0xAABB), 0u; },
         0,
         {{'w', 0, 0x000000AA, 0xFFFFFF00}, {'w', 1, 0xBB000000, 0x00FFFFFF}}},
        {"long at 4n + 2 written",
         [] { return m68k_bus_write<mem32be_a32, Size::l>(DEVICE_START + 2, 0xAABBCCDD), 0u; },
         0,
         {{'w', 0, 0x0000AABB, 0xFFFF0000}, {'w', 1, 0xCCDD0000, 0x0000FFFF}}},
        {"odd long written",
         [] { return m68k_bus_write<mem32be_a32, Size::l>(DEVICE_START + 1, 0xAABBCCDD), 0u; },
         0,
         {{'w', 0, 0x00AA0000, 0xFF00FFFF},
          {'w', 0, 0x0000BBCC, 0xFFFF0000},
          {'w', 1, 0xDD000000, 0x00FFFFFF}}},
    };
    for (const Case& c : cases) {
        device_accesses.clear();
        EXPECT_EQ(c.access(), c.value) << c.name;
        EXPECT_EQ(device_accesses, c.accesses) << c.name;
    }
    cpu_context_pop();
}

} // namespace
