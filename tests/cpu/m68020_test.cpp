// The 68020 core on flat RAM: the dispatch tables, the engine, exceptions and interrupts, and a table of
// results for the instructions and addressing forms that the 68020 adds.
#include <gtest/gtest.h>

#include <initializer_list>
#include <random>

#include "cpu/m68000/core020/opcode_rows.h"
#include "cpu/m68020_flat_memory.h"

namespace {

using namespace m68020_flat;
using m68020::cpu;
using m68020::engine;

constexpr u32 CODE = 0x1000, STACK = 0x8000;

// Resets a CPU of the type with the stack at STACK and PC at CODE, the given words there.
void load(std::initializer_list<u16> words, int type = 4) {
    std::fill(flat().ram.begin(), flat().ram.end(), 0);
    flat().unmapped_from = 0xFFFFFFFF;
    poke32(0, STACK);
    poke32(4, CODE);
    u32 a = CODE;
    for (u16 w : words) poke16(a, w), a += 2;
    reset_cpu(type);
}

// Runs n instructions and returns the cycles they took.
int step(int n = 1) {
    int total = 0;
    for (int i = 0; i < n; ++i) total += m68020::m68k_core_execute(1);
    return total;
}

TEST(M68020Table, RecordsIllegalWordsAndShiftCycles) {
    load({});
    const auto records = m68020::m68k_opcode_records();
    int illegal = 0;
    for (u32 op = 0; op < 0x10000; ++op) illegal += engine.dispatch_table[op] == m68020::m68020_illegal;
    EXPECT_EQ(records.size(), 1962u);
    EXPECT_EQ(illegal, 9925);
    for (int t = 0; t < 3; ++t) EXPECT_EQ(engine.cycle_tables[t][0xE100], t < 2 ? 22 : 8) << t;
    EXPECT_EQ(engine.cycle_tables[0][0xE300], 8);
    EXPECT_EQ(engine.cycle_tables[0][0x7100], 0);
}

} // namespace
