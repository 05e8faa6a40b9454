// The 68000 interpreter through its CPU row on flat RAM, with every vector pointing at an address of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cpu/m68000_flat_memory.h"

namespace m68000_test {

using Ram = M68000FlatRam;

constexpr u32 CODE = 0x1000, STACK = 0x10000;
constexpr u32 SR_C = 0x01, SR_V = 0x02, SR_Z = 0x04, SR_N = 0x08, SR_X = 0x10;

// Each vector points at its own even address far from code and data.
constexpr u32 vector_target(u32 v) { return 0xF00000 + v * 0x10; }

inline void lay_vectors() {
    Ram::poke32(0, STACK);
    Ram::poke32(4, CODE);
    for (u32 v = 2; v < 256; ++v) Ram::poke32(v * 4, vector_target(v));
}

inline void load(u32 address, const std::vector<u16>& words) {
    for (u16 w : words) Ram::poke16(address, w), address += 2;
}

inline const CpuCoreEntry& row = m68000_core_entry;

class M68000Test : public ::testing::Test {
  protected:
    void SetUp() override {
        std::fill(Ram::flat().ram.begin(), Ram::flat().ram.end(), u8{0});
        lay_vectors();
        Ram::reset_cpu();
        Ram::flat().change_pc_calls = 0;
    }
    static u32 reg(int n) { return row.get_reg(n); }
    static u32 d(int n) { return reg(M68K_D0 + n); }
    static u32 a(int n) { return reg(M68K_A0 + n); }
    static u32 pc() { return reg(M68K_PC); }
    static u32 sr() { return reg(M68K_SR); }
    static int step() { return row.execute(0); }
};

} // namespace m68000_test
