// The 68020 engine on flat RAM: a CPU of a given type reset with code at CODE, stepped an instruction at a
// time, and its registers by the engine's own numbers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "cpu/m68020_flat_memory.h"

namespace m68020_test {

using Ram = M68020FlatRam;
using m68020::cpu;
using m68020::engine;

constexpr u32 CODE = 0x1000, STACK = 0x8000;

// Resets a CPU of the type with the stack at STACK and PC at CODE, the given words there.
inline void load(std::initializer_list<u16> words, int type = 4) {
    std::fill(Ram::flat().ram.begin(), Ram::flat().ram.end(), 0);
    Ram::flat().unmapped_from = FlatMemory::ALL_MAPPED;
    Ram::poke32(0, STACK);
    Ram::poke32(4, CODE);
    u32 a = CODE;
    for (u16 w : words) Ram::poke16(a, w), a += 2;
    Ram::reset_cpu(type);
}

// Runs n instructions and returns the cycles they took.
inline int step(int n = 1) {
    int total = 0;
    for (int i = 0; i < n; ++i) total += m68020::m68k_core_execute(1);
    return total;
}

inline u32 reg(int n) { return m68020::m68k_core_get_reg(nullptr, n); }
inline void set(int n, u32 v) { m68020::m68k_core_set_reg(n, v); }
constexpr int PC = 16, SR = 17, SP = 18, USP = 19, ISP = 20, MSP = 21, D0 = 0, A0 = 8;

// The data accesses since log_accesses(), each as "r16 1FFE" or "w8 2000", seen through memory slots that
// note each access before passing it to the flat RAM.
inline std::vector<std::string>& accesses() {
    static std::vector<std::string> log;
    return log;
}
namespace logged {
inline void note(const char* kind, u32 a) {
    char text[24];
    std::snprintf(text, sizeof text, "%s %X", kind, a);
    accesses().push_back(text);
}
inline u8 read8(u32 a) { return note("r8", a), Ram::read8(a); }
inline u16 read16(u32 a) { return note("r16", a), Ram::read16(a); }
inline u32 read32(u32 a) { return note("r32", a), Ram::read32(a); }
inline void write8(u32 a, u32 v) { note("w8", a), Ram::write8(a, v); }
inline void write16(u32 a, u32 v) { note("w16", a), Ram::write16(a, v); }
inline void write32(u32 a, u32 v) { note("w32", a), Ram::write32(a, v); }
} // namespace logged

// Puts the logging slots in place and empties the log.
inline void log_accesses() {
    M68kMemorySlots& s = m68020_memory_slots();
    s.read8 = logged::read8, s.read16 = logged::read16, s.read32 = logged::read32;
    s.write8 = logged::write8, s.write16 = logged::write16, s.write32 = logged::write32;
    accesses().clear();
}

} // namespace m68020_test
