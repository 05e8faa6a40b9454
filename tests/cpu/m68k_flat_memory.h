// A 68000-family CPU whose low 16 MB are RAM, repeated over the address space, for the cores' tests, the
// case runner and the benchmarks; the opcode window covers all of it and the memory slots read and write
// it directly. The memory system keeps a bus's words in host order, so on a 16-bit bus byte address a lives
// at a ^ 1 and on a 32-bit bus at a ^ 3.
#pragma once

#include <vector>

#include "core/memory/memory.h"
#include "cpu/m68000/memory_slots.h"

constexpr u32 FLAT_SPACE = 0x1000000;

struct FlatMemory {
    std::vector<u8> ram = std::vector<u8>(FLAT_SPACE + 8);
    std::vector<u32> writes; // addresses written, when recording
    bool record = false;
    // Addresses from this one up read as 0xFF and ignore writes, like an empty bus; by default the whole
    // 32-bit space is RAM.
    static constexpr u64 ALL_MAPPED = u64{1} << 32;
    u64 unmapped_from = ALL_MAPPED;
    int change_pc_calls = 0;
};

// ByteSwap is 1 for a 16-bit bus and 3 for a 32-bit one; a 16-bit bus drops A0 on word accesses, as the
// 68000 does.
template <u32 ByteSwap>
struct FlatRam {
    static constexpr u32 space = FLAT_SPACE;
    static constexpr u32 word_align = ByteSwap == 1 ? ~1u : ~0u;

    static FlatMemory& flat() {
        static FlatMemory m;
        return m;
    }

    static u8 peek(u32 a) { return flat().ram[(a & (space - 1)) ^ ByteSwap]; }
    static void poke(u32 a, u8 v) { flat().ram[(a & (space - 1)) ^ ByteSwap] = v; }
    static u16 peek16(u32 a) { return static_cast<u16>(peek(a) << 8 | peek(a + 1)); }
    static void poke16(u32 a, u16 v) { poke(a, static_cast<u8>(v >> 8)), poke(a + 1, static_cast<u8>(v)); }
    static u32 peek32(u32 a) { return u32{peek16(a)} << 16 | peek16(a + 2); }
    static void poke32(u32 a, u32 v) {
        poke16(a, static_cast<u16>(v >> 16)), poke16(a + 2, static_cast<u16>(v));
    }

    static u8 read8(u32 a) { return a >= flat().unmapped_from ? 0xFF : peek(a); }
    static u16 read16(u32 a) {
        a &= word_align;
        return static_cast<u16>(read8(a) << 8 | read8(a + 1));
    }
    static u32 read32(u32 a) {
        a &= word_align;
        return u32{read16(a)} << 16 | read16(a + 2);
    }
    static void write8(u32 a, u32 v) {
        if (a >= flat().unmapped_from) return;
        if (flat().record) flat().writes.push_back(a & (space - 1));
        poke(a, static_cast<u8>(v));
    }
    static void write16(u32 a, u32 v) {
        a &= word_align;
        write8(a, v >> 8), write8(a + 1, v);
    }
    static void write32(u32 a, u32 v) {
        a &= word_align;
        write16(a, v >> 16), write16(a + 2, v);
    }
    static void change_pc(u32) { flat().change_pc_calls++; }

    static void open_window() {
        OpcodeWindow& w = opcode_window();
        w.opcode_fetch_base = w.operand_fetch_base = flat().ram.data();
        w.start = 0;
        w.size = flat().unmapped_from < space ? static_cast<u32>(flat().unmapped_from) : space;
    }

    static void install_memory_slots(M68kMemorySlots& s) {
        s.read8 = read8;
        s.read16 = read16;
        s.read32 = read32;
        s.write8 = write8;
        s.write16 = write16;
        s.write32 = write32;
        s.change_pc = change_pc;
    }
};
