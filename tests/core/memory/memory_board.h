// A small two-CPU board for the memory tests: a 68000-like CPU on a 16-bit big-endian bus with 24 address
// bits and a Z80-like CPU on an 8-bit bus, with the maps, program regions and CPU rows that memory_init
// needs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cpu_interface.h"
#include "core/log_capture.h"
#include "core/machine.h"
#include "core/memory/memory_control.h"
#include "core/rom/rom.h"
#include "core/state.h"

namespace memory_test {

// Provides recording handlers, address maps, core rows and a fixture that turns them into a
// running memory system. Handlers append to the shared unit_calls, so a test can compare the
// offset, data and keep mask of its accesses with a list. SetUp clears that shared state and fills
// in the default board; a test may then swap maps, regions or flags before start(), which installs
// the rows, sets up the CPUs and calls memory_init. TearDown undoes this because Machine, the rows
// in force and the state registry outlive a single test.
struct UnitCall {
    u32 offset;
    u32 data;
    u32 keep;
    bool operator==(const UnitCall&) const = default;
};

// Global because the handlers are plain functions with no object to write to. start() does not
// clear it, so a test that compares several accesses clears it between them.
inline std::vector<UnitCall> unit_calls;
inline u32 cpu_pc[2] = {};

// Set bits in keep mark the part of the unit that the access leaves alone. The two bytes of 0xA55A
// differ, so a byte read shows its lane: 0xA5 from the high one, 0x5A from the low one.
inline u32 record_read(u32 offset, u32 keep) {
    unit_calls.push_back({offset, 0, keep});
    return 0xA55A;
}
inline void record_write(u32 offset, u32 data, u32 keep) { unit_calls.push_back({offset, data, keep}); }
// The offset counts from the start of the range: port 0x05 in the range 0x04 to 0x07 has offset 1
// and reads 0x41. Reads are not recorded.
inline u32 byte_port_read(u32 offset) { return 0x40 + offset; }
// Handlers of the 8-bit bus get no keep mask, so 0 is recorded in its place.
inline void byte_port_write(u32 offset, u32 data) { unit_calls.push_back({offset, data, 0}); }
// Its result differs from that of record_read, which tells a test which of two handlers answered.
// It records nothing.
inline u32 other_read(u32 offset, u32) { return 0x1000 + offset; }

// The cores keep no state of their own; the layer still wants a context buffer.
inline unsigned tiny_get_context(void*) { return 4; }
inline void tiny_set_context(const void*) {}

// A core's get_reg receives a register number but no CPU number, hence one function for each CPU.
// Registers other than the program counter read as 0.
inline unsigned pc_of_cpu0(int number) { return number == REG_PC ? cpu_pc[0] : 0; }
inline unsigned pc_of_cpu1(int number) { return number == REG_PC ? cpu_pc[1] : 0; }

inline u8 sram_shadow_unused = 0;
// Filled through the 0xD00000 entry of main_write when the tables are built. It stays null if no
// memory backs that range, while the size is still set to 0x10000.
inline u8* sram_base = nullptr;
inline u32 sram_size = 0;

// clang-format off
inline const MemoryReadEntry main_read[] = {
    {MapMarker{MARKER_READ | MARKER_MEMORY | MARKER_WIDTH_16}},
    {0x000000, 0x0FFFFF, HANDLER_ROM},
    {0x100000, 0x10FFFF, HANDLER_BANK1},
    {0x200000, 0x2FFFFF, HANDLER_BANK(4)},
    {0x300000, 0x3001FF, record_read},
    {0x400000, 0x401FFF, record_read},
    {0x6A0000, 0x6A1FFF, HANDLER_RAM},
    {0xC00000, 0xC0FFFF, HANDLER_NOP},
    {0xD00000, 0xD0FFFF, other_read},
    {MAP_END},
};
// Differs from main_read on purpose: 0x3C0000 has a handler for writes alone, and 0x300000 one for
// reads alone.
inline const MemoryWriteEntry main_write[] = {
    {MapMarker{MARKER_WRITE | MARKER_MEMORY | MARKER_WIDTH_16}},
    {0x000000, 0x0FFFFF, HANDLER_ROM},
    {0x100000, 0x10FFFF, HANDLER_BANK1},
    {0x3C0000, 0x3C000F, record_write},
    {0x400000, 0x401FFF, record_write},
    {0x6A0000, 0x6A1FFF, HANDLER_RAM},
    {0xD00000, 0xD0FFFF, record_write, &sram_base, &sram_size},
    {MAP_END},
};
// Bank 5 shows the region's own bytes from 0x8000 on until a test gives it another base.
inline const MemoryReadEntry sound_read[] = {
    {MapMarker{MARKER_READ | MARKER_MEMORY | MARKER_WIDTH_8}},
    {0x0000, 0x7FFF, HANDLER_ROM},
    {0x8000, 0xBFFF, HANDLER_BANK(5)},
    {0xC000, 0xDFFF, HANDLER_BANK(6)},
    {0xE000, 0xEFFF, HANDLER_BANK(7)},
    {0xF000, 0xF7FF, HANDLER_BANK(8)},
    {0xF800, 0xFFFF, HANDLER_RAM},
    {MAP_END},
};
inline const MemoryWriteEntry sound_write[] = {
    {MapMarker{MARKER_WRITE | MARKER_MEMORY | MARKER_WIDTH_8}},
    {0x0000, 0xF7FF, HANDLER_ROM},
    {0xF800, 0xFFFF, HANDLER_RAM},
    {MAP_END},
};
inline const PortReadEntry sound_port_read[] = {
    {MapMarker{MARKER_READ | MARKER_PORT | MARKER_WIDTH_8}},
    {0x04, 0x07, byte_port_read},
    {MAP_END},
};
inline const PortWriteEntry sound_port_write[] = {
    {MapMarker{MARKER_WRITE | MARKER_PORT | MARKER_WIDTH_8}},
    {0x08, 0x0B, byte_port_write},
    {MAP_END},
};
// clang-format on

inline CpuCoreEntry wide_row() {
    // Members not set below keep the values of the dummy row.
    CpuCoreEntry row = dummy_core_entry;
    row.cpu_id = CPU_M68000;
    row.databus_width = 16;
    // The accessors, databus_width and address_bits must describe the same bus: 16 bits wide,
    // big-endian, 24 address bits.
    row.read_byte = read_byte<mem16be_a24>;
    row.write_byte = write_byte<mem16be_a24>;
    row.set_op_base = set_opbase<mem16be_a24>;
    row.get_reg = pc_of_cpu0;
    row.address_bits = 24;
    row.info = nullptr;
    row.get_context = tiny_get_context;
    row.set_context = tiny_set_context;
    return row;
}

// Sets neither width nor accessors, so those of the dummy row stay in force; the maps for this CPU
// use 8-bit handlers.
inline CpuCoreEntry byte_row() {
    CpuCoreEntry row = dummy_core_entry;
    row.cpu_id = CPU_Z80;
    row.get_reg = pc_of_cpu1;
    row.info = nullptr;
    row.get_context = tiny_get_context;
    row.set_context = tiny_set_context;
    return row;
}

// Not part of the default board; a test selects it by giving a CPU the type CPU_M68020.
inline CpuCoreEntry dword_row() {
    CpuCoreEntry row = dummy_core_entry;
    row.cpu_id = CPU_M68020;
    row.databus_width = 32;
    row.read_byte = read_byte<mem32be_a32>;
    row.write_byte = write_byte<mem32be_a32>;
    row.set_op_base = set_opbase<mem32be_a32>;
    row.get_reg = pc_of_cpu0;
    row.address_bits = 32;
    row.info = nullptr;
    row.get_context = tiny_get_context;
    row.set_context = tiny_set_context;
    return row;
}

// The board: CPU specs, program regions filled with a pattern, and rows put in place for the CPU types.
class MemoryBoard : public ::testing::Test {
  protected:
    // Ends at 0x0FFFFF, exactly where the ROM range of the maps ends. RAM and banks from 0x100000
    // up therefore lie beyond the region.
    static constexpr u32 MAIN_REGION = 0x100000;
    // Covers the whole 16-bit address space of the sound CPU, so its RAM at 0xF800 lies inside the
    // region.
    static constexpr u32 SOUND_REGION = 0x10000;

    // An empty list is not the same as none: with a null list, handler ranges beyond the region
    // get no memory behind them.
    static constexpr RomModule no_files[] = {rom_end()};

    MachineSpec spec{};
    GameEntry game{.roms = no_files};
    // Indexed by CPU type, since setup_cpus installs rows[type] for type; the order must follow
    // the type numbers.
    CpuCoreEntry rows[CPU_COUNT] = {dummy_core_entry, byte_row(), wide_row(), dword_row()};

    void SetUp() override {
        unit_calls.clear();
        cpu_pc[0] = cpu_pc[1] = 0;
        sram_base = nullptr;
        sram_size = 0;
        spec.cpu[0] = CpuSpec{.cpu_type = CPU_M68000, .memory_read = main_read, .memory_write = main_write};
        spec.cpu[1] = CpuSpec{.cpu_type = CPU_Z80 | CPU_IS_AUDIO,
                              .memory_read = sound_read,
                              .memory_write = sound_write,
                              .port_read = sound_port_read,
                              .port_write = sound_port_write};
        give_region(0, MAIN_REGION);
        give_region(1, SOUND_REGION);
    }

    void TearDown() override {
        memory_shutdown();
        for (int cpu = 0; cpu < MAX_CPU; ++cpu) cpunum_shutdown(cpu);
        // The rows are members of the fixture and die with it, so the overrides have to be dropped
        // here.
        for (int type = 0; type < CPU_COUNT; ++type) cpu_core_row_override(type, nullptr);
        for (MemoryRegion& r : Machine->regions) r = MemoryRegion{};
        Machine->machine_spec = nullptr;
        Machine->game_entry = nullptr;
        state_registry_clear();
    }

    // Program region 129 + cpu, each byte holding the low byte of its address plus the CPU number.
    void give_region(int cpu, u32 length) {
        // May be called again before start() to change the size. The old bytes are then freed, and
        // pointers from region() to them become invalid. The pattern wraps at 256: for CPU 1
        // address 0x0123 holds 0x24.
        MemoryRegion& r = Machine->regions[cpu];
        r.base = std::make_unique<u8[]>(length);
        r.length = length;
        r.number = 129 + cpu;
        for (u32 i = 0; i < length; ++i) r.base[i] = static_cast<u8>(i + cpu);
    }
    u8* region(int cpu) { return Machine->regions[cpu].base.get(); }

    // Sets up the CPUs and builds the tables; false when memory_init fails.
    bool start() { return setup_cpus() && memory_init() == 1; }
    // The CPUs, without their memory.
    bool setup_cpus() {
        // The rows go in before the interface starts and the CPUs are set up, so that both steps
        // find the test's cores.
        for (int type = 0; type < CPU_COUNT; ++type) cpu_core_row_override(type, &rows[type]);
        Machine->machine_spec = &spec;
        Machine->game_entry = &game;
        if (cpu_interface_start() != 0) return false;
        // The count follows the spec, so a test that blanks spec.cpu[1] gets a board with one CPU.
        int count = machine_cpu_count(spec);
        for (int cpu = 0; cpu < count; ++cpu)
            if (cpunum_setup(cpu, cpu_type_of(spec.cpu[cpu].cpu_type)) != 0) return false;
        // Lets memory_init begin with an empty registry, also when one test starts the board
        // several times.
        state_registry_clear();
        return true;
    }
};

} // namespace memory_test
