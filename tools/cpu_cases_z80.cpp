// The Z80's cases: registers AF BC DE HL AF' BC' DE' HL' IX IY SP PC I R IFF1 IFF2 IM, AF compared under the
// mask; a port read gives the high byte of the port number. Each case runs one instruction from reset
// through the row.
#include <cstdio>

#include "core/cpu_interface.h"
#include "cpu/z80/z80.h"
#include "cpu/z80_flat_ram.h"
#include "cpu_cases_runners.h"

namespace {

constexpr int register_numbers[] = {Z80_AF,  Z80_BC,  Z80_DE,   Z80_HL,   Z80_AF2, Z80_BC2,
                                    Z80_DE2, Z80_HL2, Z80_IX,   Z80_IY,   Z80_SP,  Z80_PC,
                                    Z80_I,   Z80_R,   Z80_IFF1, Z80_IFF2, Z80_IM};
constexpr const char* register_names[] = {"AF", "BC", "DE", "HL", "AF'", "BC'",  "DE'",  "HL'", "IX",
                                          "IY", "SP", "PC", "I",  "R",   "IFF1", "IFF2", "IM"};
constexpr size_t af_index = 0;

bool setup() { return z80_flat::reset(); }

bool run(const CpuCase& c, std::string& report) {
    const CpuCoreEntry& row = z80_core_entry;
    z80_flat::reset();
    u8* ram = z80_flat::flat().ram;
    for (const CaseByte& b : c.memory_before) ram[b.address & 0xFFFF] = b.value;
    for (size_t i = 0; i < std::size(register_numbers); i++)
        row.set_reg(register_numbers[i], c.registers_before[i]);
    row.set_reg(REG_PC, row.get_reg(Z80_PC));
    row.execute(1);
    bool ok = true;
    char line[96];
    for (size_t i = 0; i < std::size(register_numbers); i++) {
        u32 got = row.get_reg(register_numbers[i]), want = c.registers_after[i];
        if (i == af_index) got &= c.flag_mask, want &= c.flag_mask;
        if (got != want) {
            std::snprintf(line, sizeof line, " %s %X want %X", register_names[i], got, want);
            report += line;
            ok = false;
        }
    }
    for (const CaseByte& b : c.memory_after) {
        const u8 got = ram[b.address & 0xFFFF];
        if (got != b.value) {
            std::snprintf(line, sizeof line, " (%04X) %02X want %02X", b.address & 0xFFFF, got, b.value);
            report += line;
            ok = false;
        }
    }
    return ok;
}

const CpuCaseRunner z80_runner = {"z80", std::size(register_numbers), setup, run};
const CpuCaseMode z80_mode(z80_runner);

} // namespace
