// A 68020 whose low 16 MB are RAM, repeated over the address space, for the core's tests, the case runner
// and the benchmark. Longs are kept in host order, as the memory system keeps 32-bit buses, so byte address
// a lives at a ^ 3; the opcode window covers all of it.
#pragma once

#include <vector>

#include "core/memory/memory.h"
#include "cpu/m68000/core020/engine.h"
#include "cpu/m68000/m68020_entry.h"

namespace m68020_flat {

constexpr u32 SPACE = 0x1000000;

struct FlatMemory {
    std::vector<u8> ram = std::vector<u8>(SPACE + 8);
    std::vector<u32> writes; // addresses written, when recording
    bool record = false;
    // Addresses from this one up read as 0xFF and ignore writes, like an empty bus.
    u32 unmapped_from = 0xFFFFFFFF;
    int change_pc_calls = 0;
};

inline FlatMemory& flat() {
    static FlatMemory m;
    return m;
}

inline u8 peek(u32 a) { return flat().ram[(a & (SPACE - 1)) ^ 3]; }
inline void poke(u32 a, u8 v) { flat().ram[(a & (SPACE - 1)) ^ 3] = v; }
inline u16 peek16(u32 a) { return static_cast<u16>(peek(a) << 8 | peek(a + 1)); }
inline void poke16(u32 a, u16 v) { poke(a, static_cast<u8>(v >> 8)), poke(a + 1, static_cast<u8>(v)); }
inline u32 peek32(u32 a) { return u32{peek16(a)} << 16 | peek16(a + 2); }
inline void poke32(u32 a, u32 v) { poke16(a, static_cast<u16>(v >> 16)), poke16(a + 2, static_cast<u16>(v)); }

inline u8 read8(u32 a) { return a >= flat().unmapped_from ? 0xFF : peek(a); }
inline u16 read16(u32 a) { return static_cast<u16>(read8(a) << 8 | read8(a + 1)); }
inline u32 read32(u32 a) { return u32{read16(a)} << 16 | read16(a + 2); }
inline void write8(u32 a, u32 v) {
    if (a >= flat().unmapped_from) return;
    if (flat().record) flat().writes.push_back(a & (SPACE - 1));
    poke(a, static_cast<u8>(v));
}
inline void write16(u32 a, u32 v) { write8(a, v >> 8), write8(a + 1, v); }
inline void write32(u32 a, u32 v) { write16(a, v >> 16), write16(a + 2, v); }
inline void change_pc(u32) { flat().change_pc_calls++; }

inline void open_window() {
    OpcodeWindow& w = opcode_window();
    w.opcode_fetch_base = w.operand_fetch_base = flat().ram.data();
    w.start = 0;
    w.size = flat().unmapped_from < SPACE ? flat().unmapped_from : SPACE;
}

inline void install_slots() {
    M68kMemorySlots& s = m68020_memory_slots();
    s.reset_vector_address = 2;
    s.read8 = read8;
    s.read16 = read16;
    s.read32 = read32;
    s.write8 = write8;
    s.write16 = write16;
    s.write32 = write32;
    s.change_pc = change_pc;
}

// Sets the CPU up as the given type (1 68000, 2 68010, 3 68EC020, 4 68020) on the flat RAM and resets it
// from the vectors at 0.
inline void reset_cpu(int type = 4) {
    open_window();
    m68020::m68k_core_init();
    m68020::m68k_core_set_type(type);
    install_slots();
    m68020::m68k_core_reset();
}

} // namespace m68020_flat
