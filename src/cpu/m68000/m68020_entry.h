// Row 3 of cpu_core_table and the bus adapters of the 68020 core.
#pragma once

#include "core/cpu_interface.h"
#include "core/memory/memory.h"
#include "cpu/m68000/memory_slots.h"

// The bus adapters of a 32-bit big-endian layout: words and longs at any address from its byte, word and
// long accesses, and the move of the opcode base.
template <BusLayout L>
u16 m68k_bus_read16(u32 a) {
    if (a & 1) return static_cast<u16>((read_byte<L>(a) << 8) | read_byte<L>(a + 1));
    return read_word<L>(a);
}
template <BusLayout L>
void m68k_bus_write16(u32 a, u32 v) {
    if (a & 1) {
        write_byte<L>(a, (v >> 8) & 0xFF);
        write_byte<L>(a + 1, v & 0xFF);
        return;
    }
    write_word<L>(a, v & 0xFFFF);
}
template <BusLayout L>
u32 m68k_bus_read32(u32 a) {
    if ((a & 3) == 0) return read_dword<L>(a);
    if ((a & 3) == 2) return (u32{read_word<L>(a)} << 16) | read_word<L>(a + 2);
    const u32 high = read_byte<L>(a);
    const u32 middle = read_word<L>(a + 1);
    return (high << 24) | (middle << 8) | read_byte<L>(a + 3);
}
template <BusLayout L>
void m68k_bus_write32(u32 a, u32 v) {
    if ((a & 3) == 0) return write_dword<L>(a, v);
    if ((a & 3) == 2) {
        write_word<L>(a, v >> 16);
        write_word<L>(a + 2, v & 0xFFFF);
        return;
    }
    write_byte<L>(a, v >> 24);
    write_word<L>(a + 1, (v >> 8) & 0xFFFF);
    write_byte<L>(a + 3, v & 0xFF);
}
// The opcode base moves only when the new PC lies outside the memory behind it.
template <BusLayout L>
void m68k_bus_change_pc(u32 a) {
    if (!fetch_in_window(a, 2)) set_opbase<L>(a);
}

// The bus records of the 32-bit bus with 32 and with 24 address bits.
extern const M68kMemorySlots m68k_bus32_template;
extern const M68kMemorySlots m68k_bus24_template;

// The live bus record; tests and tools may point its slots elsewhere after init.
M68kMemorySlots& m68020_memory_slots();
