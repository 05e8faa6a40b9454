// The 68000's cases on a core of the 68000 family: registers D0-D7 A0-A6 USP SSP SR PC. Each case runs one
// instruction, with the exception it raises, from a reset CPU through the row on flat RAM; SR is compared
// under the case's mask. A mode file names its core's flat RAM, its reset and its row in a Fixture, and
// whether a byte written that the case does not list counts against it.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/cpu_interface.h"
#include "cpu/m68000/m68000_adapter.h"
#include "cpu_cases_runners.h"

namespace m68k_cases {

constexpr int REGISTER_COUNT = 19;
constexpr int USP = 15, SSP = 16, SR = 17, PC = 18;
constexpr const char* register_names[REGISTER_COUNT] = {"D0", "D1",  "D2",  "D3", "D4", "D5", "D6",
                                                        "D7", "A0",  "A1",  "A2", "A3", "A4", "A5",
                                                        "A6", "USP", "SSP", "SR", "PC"};

inline u32 read_register(const CpuCoreEntry& row, int i) {
    if (i < 15) return row.get_reg(M68K_D0 + i);
    if (i == USP) return row.get_reg(M68K_USP);
    if (i == SSP) return row.get_reg(M68K_ISP);
    if (i == SR) return row.get_reg(M68K_SR);
    return row.get_reg(M68K_PC);
}

template <typename Fixture>
bool setup() {
    Fixture::reset();
    return true;
}

template <typename Fixture>
bool run(const CpuCase& c, std::string& report) {
    auto& m = Fixture::flat();
    for (u32 a : m.writes) Fixture::poke(a, 0);
    m.writes.clear();
    for (const CaseByte& b : c.memory_before) Fixture::poke(b.address, b.value);
    const CpuCoreEntry& row = Fixture::row();
    Fixture::reset();
    // SR first, so that the stack pointers land in the slots of the mode it selects.
    row.set_reg(M68K_SR, c.registers_before[SR]);
    for (int i = 0; i < 15; i++) row.set_reg(M68K_D0 + i, c.registers_before[i]);
    row.set_reg(M68K_USP, c.registers_before[USP]);
    row.set_reg(M68K_ISP, c.registers_before[SSP]);
    row.set_reg(M68K_PC, c.registers_before[PC]);
    m.record = true;
    row.execute(Fixture::execute_cycles);
    m.record = false;
    bool ok = true;
    char line[96];
    for (int i = 0; i < REGISTER_COUNT; i++) {
        u32 got = read_register(row, i), want = c.registers_after[i];
        if (i == SR) got &= c.flag_mask, want &= c.flag_mask;
        if (i == PC) got &= 0xFFFFFF, want &= 0xFFFFFF;
        if (got != want) {
            std::snprintf(line, sizeof line, " %s %X want %X", register_names[i], got, want);
            report += line;
            ok = false;
        }
    }
    for (const CaseByte& b : c.memory_after) {
        if (Fixture::peek(b.address) != b.value) {
            std::snprintf(line, sizeof line, " (%06X) %02X want %02X", b.address, Fixture::peek(b.address),
                          b.value);
            report += line;
            ok = false;
        }
    }
    if constexpr (Fixture::report_unlisted_writes) {
        std::vector<u32> unlisted;
        for (u32 a : m.writes) {
            const bool listed =
                std::any_of(c.memory_after.begin(), c.memory_after.end(),
                            [&](const CaseByte& b) { return (b.address & (Fixture::space - 1)) == a; });
            if (!listed && std::find(unlisted.begin(), unlisted.end(), a) == unlisted.end())
                unlisted.push_back(a);
        }
        for (u32 a : unlisted) {
            std::snprintf(line, sizeof line, " (%06X) written, not listed", a);
            report += line;
            ok = false;
        }
    }
    for (const CaseByte& b : c.memory_before) m.writes.push_back(b.address & (Fixture::space - 1));
    return ok;
}

template <typename Fixture>
constexpr CpuCaseRunner runner(const char* cpu) {
    return {cpu, REGISTER_COUNT, setup<Fixture>, run<Fixture>};
}

} // namespace m68k_cases
