// A 68000 whose whole 16 MB address space is RAM, for the core's tests, the case runner and the
// benchmark: the opcode window covers all of it and the memory slots read and write it directly. Words are
// kept in host order, as the memory system keeps 16-bit buses, so byte address a lives at a ^ 1.
#pragma once

#include <vector>

#include "base/bits.h"
#include "core/memory/memory.h"
#include "cpu/m68000/m68000_adapter.h"

namespace m68000_flat {

constexpr u32 SPACE = 0x1000000;

struct FlatMemory {
    std::vector<u8> ram = std::vector<u8>(SPACE + 4);
    std::vector<u32> writes; // addresses written, when recording
    bool record = false;
    int change_pc_calls = 0;
};

inline FlatMemory& flat() {
    static FlatMemory m;
    return m;
}

inline u8 peek(u32 a) { return flat().ram[(a & (SPACE - 1)) ^ 1]; }
inline void poke(u32 a, u8 v) { flat().ram[(a & (SPACE - 1)) ^ 1] = v; }
inline u16 peek16(u32 a) { return static_cast<u16>(peek(a) << 8 | peek(a + 1)); }
inline void poke16(u32 a, u16 v) { poke(a, static_cast<u8>(v >> 8)), poke(a + 1, static_cast<u8>(v)); }
inline u32 peek32(u32 a) { return u32{peek16(a)} << 16 | peek16(a + 2); }
inline void poke32(u32 a, u32 v) { poke16(a, static_cast<u16>(v >> 16)), poke16(a + 2, static_cast<u16>(v)); }

inline u8 read8(u32 a) { return peek(a); }
inline u16 read16(u32 a) { return peek16(a & ~1u); }
inline u32 read32(u32 a) { return peek32(a & ~1u); }
inline void write8(u32 a, u32 v) {
    if (flat().record) flat().writes.push_back(a & (SPACE - 1));
    poke(a, static_cast<u8>(v));
}
inline void write16(u32 a, u32 v) { write8(a & ~1u, v >> 8), write8((a & ~1u) + 1, v); }
inline void write32(u32 a, u32 v) { write16(a, v >> 16), write16(a + 2, v); }
inline void change_pc(u32) { flat().change_pc_calls++; }

inline void open_window() {
    OpcodeWindow& w = opcode_window();
    w.opcode_fetch_base = w.operand_fetch_base = flat().ram.data();
    w.start = 0;
    w.size = SPACE;
}

inline void install_slots() {
    M68kMemorySlots& s = m68000_memory_slots();
    s.read8 = s.read8_pc = read8;
    s.read16 = s.read16_pc = s.read16_spare = read16;
    s.read32 = s.read32_pc = s.read32_spare = read32;
    s.write8 = write8;
    s.write16 = write16;
    s.write32 = write32;
    s.change_pc = change_pc;
}

// Resets the CPU from the vectors at 0 and points its slots at the flat RAM.
inline void reset_cpu() {
    open_window();
    m68000_reset(nullptr);
    install_slots();
}

} // namespace m68000_flat
