// The 68000's cases run on the 68020 core set up as a 68000: registers D0-D7 A0-A6 USP SSP SR PC. Each case
// runs one instruction, with the exception it raises, from a reset CPU through the row on flat RAM; SR is
// compared under the case's mask.
#include <cstdio>

#include "core/cpu_interface.h"
#include "cpu/m68020_flat_memory.h"
#include "cpu_cases_runners.h"

namespace {

using namespace m68020_flat;

constexpr int REGISTER_COUNT = 19;
constexpr int USP = 15, SSP = 16, SR = 17, PC = 18;
// The row's register numbers of PC, ISP, USP and SR, and of D0 (A0 follows D7).
constexpr int ROW_PC = 1, ROW_ISP = 3, ROW_USP = 4, ROW_SR = 6, ROW_D0 = 14;
constexpr const char* register_names[REGISTER_COUNT] = {"D0", "D1",  "D2",  "D3", "D4", "D5", "D6",
                                                        "D7", "A0",  "A1",  "A2", "A3", "A4", "A5",
                                                        "A6", "USP", "SSP", "SR", "PC"};

bool setup() {
    reset_cpu(1);
    return true;
}

u32 read_register(const CpuCoreEntry& row, int i) {
    if (i < 15) return row.get_reg(ROW_D0 + i);
    if (i == USP) return row.get_reg(ROW_USP);
    if (i == SSP) return row.get_reg(ROW_ISP);
    if (i == SR) return row.get_reg(ROW_SR);
    return row.get_reg(ROW_PC);
}

bool run(const CpuCase& c, std::string& report) {
    FlatMemory& m = flat();
    for (u32 a : m.writes) poke(a, 0);
    m.writes.clear();
    for (const CaseByte& b : c.memory_before) poke(b.address, b.value);
    const CpuCoreEntry& row = m68020_core_entry;
    reset_cpu(1);
    // SR first, so that the stack pointers land in the slots of the mode it selects.
    row.set_reg(ROW_SR, c.registers_before[SR]);
    for (int i = 0; i < 15; i++) row.set_reg(ROW_D0 + i, c.registers_before[i]);
    row.set_reg(ROW_USP, c.registers_before[USP]);
    row.set_reg(ROW_ISP, c.registers_before[SSP]);
    row.set_reg(ROW_PC, c.registers_before[PC]);
    m.record = true;
    row.execute(1);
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
        if (peek(b.address) != b.value) {
            std::snprintf(line, sizeof line, " (%06X) %02X want %02X", b.address, peek(b.address), b.value);
            report += line;
            ok = false;
        }
    }
    for (const CaseByte& b : c.memory_before) m.writes.push_back(b.address & (SPACE - 1));
    return ok;
}

const CpuCaseRunner m68020_runner = {"68020", REGISTER_COUNT, setup, run};
const CpuCaseMode m68020_mode(m68020_runner);

} // namespace
