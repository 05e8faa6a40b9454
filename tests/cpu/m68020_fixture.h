// The 68020 engine on flat RAM: a CPU of a given type reset with code at CODE, stepped an instruction at a
// time, and its registers by the engine's own numbers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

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

} // namespace m68020_test
