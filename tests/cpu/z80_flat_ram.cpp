// The flat-RAM Z80 machine: a machine record with one Z80, its program region and maps, brought up by the
// CPU interface and the memory system as a running machine would be.
#include "cpu/z80_flat_ram.h"

#include <cstring>
#include <memory>

#include "core/cpu_interface.h"
#include "core/machine.h"
#include "core/memory/memory_control.h"
#include "core/memory/memory_map.h"
#include "core/state.h"
#include "cpu/z80/z80.h"

namespace z80_flat {

FlatRam& flat() {
    static FlatRam m;
    return m;
}

namespace {

constexpr u32 program_region = 129; // the first CPU's program

void observe(char kind, u32 address, u32 data) {
    if (flat().observe) flat().observe(kind, static_cast<u16>(address), static_cast<u8>(data));
}

u32 handler_read(u32 offset) {
    const u8 data = flat().ram[HANDLER_START + offset];
    observe('r', HANDLER_START + offset, data);
    return data;
}
void handler_write(u32 offset, u32 data) {
    observe('w', HANDLER_START + offset, data);
    flat().ram[HANDLER_START + offset] = static_cast<u8>(data);
}
u32 port_read(u32 port) {
    const u32 data = (port >> 8) & 0xFF;
    observe('i', port, data);
    return data;
}
void port_write(u32 port, u32 data) {
    observe('o', port, data);
    flat().port_writes.emplace_back(static_cast<u16>(port), static_cast<u8>(data));
}

constexpr MemoryReadEntry whole_read[] = {{0x0000, 0xFFFF, HANDLER_RAM}, MAP_END};
constexpr MemoryWriteEntry whole_write[] = {{0x0000, 0xFFFF, HANDLER_RAM}, MAP_END};
constexpr MemoryReadEntry split_read[] = {{0x0000, BANK_START - 1, HANDLER_RAM},
                                          {BANK_START, HANDLER_START - 1, HANDLER_BANK(1)},
                                          {HANDLER_START, 0xFFFF, handler_read},
                                          MAP_END};
constexpr MemoryWriteEntry split_write[] = {{0x0000, BANK_START - 1, HANDLER_RAM},
                                            {BANK_START, HANDLER_START - 1, HANDLER_BANK(1)},
                                            {HANDLER_START, 0xFFFF, handler_write},
                                            MAP_END};
constexpr PortReadEntry ports_read[] = {{0x0000, 0xFFFF, port_read}, MAP_END};
constexpr PortWriteEntry ports_write[] = {{0x0000, 0xFFFF, port_write}, MAP_END};

MachineSpec spec;

} // namespace

// The machine is built afresh each time: the machine record, the CPU interface, the memory system and the
// state registry are shared by every machine of the program, and any other may have been built since.
bool reset(bool split) {
    FlatRam& m = flat();
    state_registry_clear();
    spec = MachineSpec{};
    CpuSpec& cpu = spec.cpu[0];
    cpu.cpu_type = CPU_Z80 | CPU_PORTS_16BIT;
    cpu.cpu_clock = 4000000;
    cpu.memory_read = split ? split_read : whole_read;
    cpu.memory_write = split ? split_write : whole_write;
    cpu.port_read = ports_read;
    cpu.port_write = ports_write;
    Machine->machine_spec = &spec;
    MemoryRegion& region = Machine->regions[0];
    if (!region.base || region.length != SPACE) region.base = std::make_unique<u8[]>(SPACE);
    region.length = SPACE;
    region.number = program_region;
    m.ram = region.base.get();
    m.split = split;
    cpu_interface_start();
    if (cpunum_setup(0, CPU_Z80) != 0 || !memory_init()) return false;
    set_bank_base(1, m.bank);
    cpu_context_push(0);
    std::memset(m.ram, 0, SPACE);
    std::memset(m.bank, 0, sizeof m.bank);
    m.port_writes.clear();
    m.observe = nullptr;
    z80_reset(nullptr);
    return true;
}

u8& at(u32 address) {
    FlatRam& m = flat();
    address &= 0xFFFF;
    if (m.split && address >= BANK_START && address < HANDLER_START) return m.bank[address - BANK_START];
    return m.ram[address];
}

} // namespace z80_flat
