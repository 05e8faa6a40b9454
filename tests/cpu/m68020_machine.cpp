// The 68020 machine: a machine record with one 68020 and its program region mapped as RAM, brought up by the
// CPU interface and the memory system as a running machine would be.
#include "cpu/m68020_machine.h"

#include <memory>

#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/memory/memory.h"
#include "core/memory/memory_control.h"
#include "core/memory/memory_map.h"
#include "core/state.h"

namespace m68020_machine {

namespace {

constexpr u32 program_region = 129; // the first CPU's program

constexpr MemoryReadEntry ram_read[] = {{0x000000, RAM_SIZE - 1, HANDLER_RAM}, MAP_END};
constexpr MemoryWriteEntry ram_write[] = {{0x000000, RAM_SIZE - 1, HANDLER_RAM}, MAP_END};

MachineSpec spec;
u8* program = nullptr;

} // namespace

bool build() {
    state_registry_clear();
    spec = MachineSpec{};
    CpuSpec& cpu = spec.cpu[0];
    cpu.cpu_type = CPU_M68020;
    cpu.cpu_clock = 16000000;
    cpu.memory_read = ram_read;
    cpu.memory_write = ram_write;
    Machine->machine_spec = &spec;
    MemoryRegion& region = Machine->regions[0];
    region.base = std::make_unique<u8[]>(RAM_SIZE);
    region.length = RAM_SIZE;
    region.number = program_region;
    program = region.base.get();
    cpu_interface_start();
    if (cpunum_setup(0, CPU_M68020) != 0 || !memory_init()) return false;
    cpu_context_push(0);
    set_opbase<mem32be_a32>(0);
    return true;
}

u8* ram() { return program; }

} // namespace m68020_machine
