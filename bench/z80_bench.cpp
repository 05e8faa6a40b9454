// The Z80 on a mixed loop through the memory system: loads and stores through HL and IX, 8-bit arithmetic
// and logic, rotates and shifts, a call with pushes and a conditional jump, DJNZ and a far jump back; no
// loop that the core could skip. Reports emulated MHz and millions of instructions per second.
#include <benchmark/benchmark.h>

#include <initializer_list>

#include "core/cpu_interface.h"
#include "cpu/z80/z80.h"
#include "cpu/z80_flat_ram.h"

namespace {

// clang-format off
constexpr u8 mixed_loop[] = {
    0x31, 0x00, 0xF0,       // 0000 LD SP,0xF000
    0xDD, 0x21, 0x00, 0x50, // 0003 LD IX,0x5000
    0x21, 0x00, 0x40,       // 0007 LD HL,0x4000
    0x06, 0x40,             // 000A LD B,64
    0x7E,                   // 000C loop: LD A,(HL)
    0x81,                   // 000D ADD A,C
    0x77,                   // 000E LD (HL),A
    0x23,                   // 000F INC HL
    0x07,                   // 0010 RLCA
    0xCB, 0x21,             // 0011 SLA C
    0xAA,                   // 0013 XOR D
    0x57,                   // 0014 LD D,A
    0xCD, 0x23, 0x00,       // 0015 CALL sub
    0xDD, 0x5E, 0x01,       // 0018 LD E,(IX+1)
    0x8B,                   // 001B ADC A,E
    0xDD, 0x77, 0x02,       // 001C LD (IX+2),A
    0x10, 0xEB,             // 001F DJNZ loop
    0x18, 0xE4,             // 0021 JR 0x0007
    0xC5,                   // 0023 sub: PUSH BC
    0x1C,                   // 0024 INC E
    0xCB, 0x3F,             // 0025 SRL A
    0xFE, 0x40,             // 0027 CP 0x40
    0x30, 0x01,             // 0029 JR NC,+1
    0x14,                   // 002B INC D
    0x0E, 0x05,             // 002C LD C,5
    0xC1,                   // 002E POP BC
    0xC9,                   // 002F RET
};
// clang-format on

constexpr int slice = 100000;

void start() {
    z80_flat::reset();
    int address = 0;
    for (u8 b : mixed_loop) z80_flat::at(address++) = b;
}

void z80_mixed_loop(benchmark::State& state) {
    start();
    // One instruction per call of a budget of 1: the loop's mean cost per instruction.
    double instructions = 0, stepped = 0;
    for (; instructions < 100000; instructions++) stepped += z80_core_entry.execute(1);
    const double cycles_per_instruction = stepped / instructions;

    double cycles = 0;
    for (auto _ : state) cycles += z80_core_entry.execute(slice);
    state.counters["mhz"] = benchmark::Counter(cycles / 1e6, benchmark::Counter::kIsRate);
    state.counters["mips"] =
        benchmark::Counter(cycles / cycles_per_instruction / 1e6, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(z80_mixed_loop)->Name("z80");
