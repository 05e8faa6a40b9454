// The 68020 on the 68000's mixed loop through the memory system, on the bus adapters of a board's 68020.
// Reports emulated MHz and millions of instructions per second.
#include <benchmark/benchmark.h>

#include "core/cpu_interface.h"
#include "cpu/m68000/m68020_entry.h"
#include "cpu/m68020_machine.h"
#include "m68k_mixed_loop.h"

namespace {

using namespace m68k_bench;

constexpr int slice = 100000;

bool start() {
    if (!m68020_machine::build()) return false;
    m68020_machine::poke32(0, STACK);
    m68020_machine::poke32(4, CODE);
    u32 address = CODE;
    for (u16 w : mixed_loop) m68020_machine::poke16(address, w), address += 2;
    m68020_core_entry.reset(nullptr);
    return true;
}

void m68020_mixed_loop(benchmark::State& state) {
    if (!start()) {
        state.SkipWithError("the 68020 machine could not be built");
        return;
    }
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
