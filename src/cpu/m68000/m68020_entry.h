// Row 3 of cpu_core_table and the bus adapters of the 68020 core.
#pragma once

#include "core/cpu_interface.h"
#include "core/memory/memory.h"
#include "cpu/m68000/alu.h"
#include "cpu/m68000/memory_slots.h"

// The bus adapters of a 32-bit big-endian layout: words and longs at any address from its byte, word and
// long accesses, and the move of the opcode base.

// A word or long that the bus does not take at once goes in parts, the highest first: a byte at an odd
// address, else a word (or the last byte). An odd word is thus two bytes, a long at 4n + 2 two words and an
// odd long byte, word, byte. Each part is a statement of its own, so the bus sees them in that order.
constexpr unsigned m68k_bus_part_bytes(u32 a, unsigned bytes_left) {
    return (a & 1) || bytes_left == 1 ? 1 : 2;
}

template <BusLayout L>
u32 m68k_bus_read_parts(u32 a, unsigned bytes) {
    u32 value = 0;
    for (unsigned part; bytes != 0; a += part, bytes -= part) {
        part = m68k_bus_part_bytes(a, bytes);
        const u32 data = part == 1 ? read_byte<L>(a) : read_word<L>(a);
        value = (value << (8 * part)) | data;
    }
    return value;
}
template <BusLayout L>
void m68k_bus_write_parts(u32 a, u32 v, unsigned bytes) {
    for (unsigned part; bytes != 0; a += part, bytes -= part) {
        part = m68k_bus_part_bytes(a, bytes);
        const u32 data = v >> (8 * (bytes - part));
        if (part == 1)
            write_byte<L>(a, data & 0xFF);
        else
            write_word<L>(a, data & 0xFFFF);
    }
}

template <BusLayout L, m68k::Size S>
auto m68k_bus_read(u32 a) {
    static_assert(S != m68k::Size::b, "bytes go to the layout's own reader");
    if constexpr (S == m68k::Size::w)
        return (a & 1) ? static_cast<u16>(m68k_bus_read_parts<L>(a, 2)) : read_word<L>(a);
    else
        return (a & 3) ? m68k_bus_read_parts<L>(a, 4) : read_dword<L>(a);
}
template <BusLayout L, m68k::Size S>
void m68k_bus_write(u32 a, u32 v) {
    static_assert(S != m68k::Size::b, "bytes go to the layout's own writer");
    if constexpr (S == m68k::Size::w) {
        if (a & 1) return m68k_bus_write_parts<L>(a, v, 2);
        write_word<L>(a, v & 0xFFFF);
    } else {
        if (a & 3) return m68k_bus_write_parts<L>(a, v, 4);
        write_dword<L>(a, v);
    }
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
