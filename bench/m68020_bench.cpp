// The 68020 core on the 68000's mixed loop, on flat RAM. Reports emulated MHz and millions of instructions
// per second.
#include <benchmark/benchmark.h>

#include "cpu/m68020_flat_memory.h"
#include "m68k_mixed_loop.h"

namespace {

using namespace m68k_bench;

constexpr int slice = 100000;

void start() {
    using Ram = M68020FlatRam;
    Ram::poke32(0, STACK);
    Ram::poke32(4, CODE);
    u32 address = CODE;
    for (u16 w : mixed_loop) Ram::poke16(address, w), address += 2;
    Ram::reset_cpu(4);
}

void m68020_mixed_loop(benchmark::State& state) {
    start();
    // A slice of 1 runs one instruction: the loop's mean cost per instruction.
    double instructions = 0, stepped = 0;
    for (; instructions < 100000; instructions++) stepped += m68020_core_entry.execute(1);
    const double cycles_per_instruction = stepped / instructions;

    double cycles = 0;
    for (auto _ : state) cycles += m68020_core_entry.execute(slice);
    state.counters["mhz"] = benchmark::Counter(cycles / 1e6, benchmark::Counter::kIsRate);
    state.counters["mips"] =
        benchmark::Counter(cycles / cycles_per_instruction / 1e6, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(m68020_mixed_loop)->Name("m68020");
