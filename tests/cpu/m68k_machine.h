// A machine of one 68000-family CPU built through the real memory system, for the benchmarks and the tests
// that run a core over the memory system's own accessors: the CPU's program region mapped as RAM from
// address 0, brought up by the CPU interface as a running machine would be.
#pragma once

#include <memory>

#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/memory/memory.h"
#include "core/memory/memory_control.h"
#include "core/memory/memory_map.h"
#include "core/state.h"

namespace m68k_machine {

// The record of the running machine's one CPU; the memory system keeps pointers to its maps.
template <CpuType Type, u32 RamSize>
struct Board {
    static constexpr u32 program_region = 129; // the first CPU's program
    static constexpr MemoryReadEntry ram_read[] = {{0x000000, RamSize - 1, HANDLER_RAM}, MAP_END};
    static constexpr MemoryWriteEntry ram_write[] = {{0x000000, RamSize - 1, HANDLER_RAM}, MAP_END};
    static inline MachineSpec spec;
    static inline u8* ram = nullptr;
};

// The machine is built afresh each time: the machine record, its regions, the CPU interface, the memory
// system and the state registry are shared by every machine of the program, and any other may have been
// built or torn down since. False when the memory system refuses it; otherwise the CPU is left active with
// its fetch window in force, and the caller lays out the vectors and resets it.
template <CpuType Type, BusLayout L, u32 RamSize>
bool build(int clock) {
    using B = Board<Type, RamSize>;
    state_registry_clear();
    B::spec = MachineSpec{};
    CpuSpec& cpu = B::spec.cpu[0];
    cpu.cpu_type = Type;
    cpu.cpu_clock = clock;
    cpu.memory_read = B::ram_read;
    cpu.memory_write = B::ram_write;
    Machine->machine_spec = &B::spec;
    MemoryRegion& region = Machine->regions[0];
    region.base = std::make_unique<u8[]>(RamSize);
    region.length = RamSize;
    region.number = B::program_region;
    B::ram = region.base.get();
    cpu_interface_start();
    if (cpunum_setup(0, Type) != 0 || !memory_init()) return false;
    cpu_context_push(0);
    set_opbase<L>(0);
    return true;
}

} // namespace m68k_machine
