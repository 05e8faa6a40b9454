// The dispatch tables: the rows of every family gathered in the builder's order and expanded into the
// handler and the three cycle tables of each of the 65,536 opcode words, with the rows of the words that trap
// (line A, line F, the coprocessor forms, BKPT and ILLEGAL).
#include <algorithm>

#include "cpu/m68000/core020/engine.h"
#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

namespace {

void m68020_linea() { m68k_take_exception(VECTOR_LINE_A, Kind::error, cpu.ppc); }
void m68020_linef() { m68k_take_exception(VECTOR_LINE_F, Kind::error, cpu.ppc); }
void m68020_bkpt() { m68k_exception_illegal(); }
// Without a coprocessor every coprocessor form takes the F-line trap.
void m68020_cpgen() { m68020_linef(); }
void m68020_cpscc() { m68020_linef(); }
void m68020_cpdbcc() { m68020_linef(); }
void m68020_cptrapcc() { m68020_linef(); }
void m68020_cpbcc() { m68020_linef(); }

void put_trap_rows(Records& r) {
    put(r, m68020_linea, 0xF000, 0xA000, {4, 4, 4});
    put(r, m68020_linef, 0xF000, 0xF000, {4, 4, 4});
    put(r, m68020_cpbcc, 0xF180, 0xF080, {0, 0, 4});
    put(r, m68020_cpgen, 0xF1C0, 0xF000, {0, 0, 4});
    put(r, m68020_cpscc, 0xF1C0, 0xF040, {0, 0, 4});
    put(r, m68020_cpdbcc, 0xF1F8, 0xF048, {0, 0, 4});
    put(r, m68020_cptrapcc, 0xF1F8, 0xF078, {0, 0, 4});
    put(r, m68020_bkpt, 0xFFF8, 0x4848, {0, 10, 10});
    put(r, m68020_illegal, 0xFFFF, 0x4AFC, {4, 4, 4});
}

// The groups of records in the order the builder passes them.
int group_of(u32 mask) {
    switch (mask) {
    case 0xFF00: return 2;
    case 0xF1F8: return 3;
    case 0xFFF0: return 4;
    case 0xF1FF: return 5;
    case 0xFFF8: return 6;
    case 0xFFFF: return 7;
    default: return 1;
    }
}

void put_record(u32 op, const M68kOpcodeRecord& rec) {
    engine.dispatch_table[op] = rec.handler;
    for (int k = 0; k < 3; ++k) engine.cycle_tables[k][op] = rec.cycles[k];
    // A shift of a data register by an immediate count costs two cycles per bit on the 68000 and 68010.
    if (rec.mask == 0xF1F8 && (op & 0xF020) == 0xE000) {
        const u32 count = (((op >> 9) - 1) & 7) + 1;
        for (int k = 0; k < 2; ++k) engine.cycle_tables[k][op] = clamp_cycles(rec.cycles[k] + 2 * count);
    }
}

} // namespace

void m68020_illegal() { m68k_exception_illegal(); }

Records m68k_opcode_records() {
    Records r;
    put_trap_rows(r);
    put_move_rows(r);
    put_arith_rows(r);
    put_shift_rows(r);
    put_bit_rows(r);
    put_muldiv_rows(r);
    put_decimal_rows(r);
    put_flow_rows(r);
    put_system_rows(r);
    // The groups in the builder's order; inside a group the records rise by mask, then by match, which
    // puts the first group's coprocessor records after the line-F record that they partly overwrite.
    std::sort(r.begin(), r.end(), [](const M68kOpcodeRecord& a, const M68kOpcodeRecord& b) {
        const int ga = group_of(a.mask), gb = group_of(b.mask);
        if (ga != gb) return ga < gb;
        return a.mask != b.mask ? a.mask < b.mask : a.match < b.match;
    });
    return r;
}

void m68k_build_dispatch() {
    engine.dispatch_table.fill(m68020_illegal);
    for (auto& t : engine.cycle_tables) t.fill(0);
    for (const M68kOpcodeRecord& rec : m68k_opcode_records()) {
        if (group_of(rec.mask) == 1) {
            for (u32 op = 0; op < 0x10000; ++op)
                if ((op & rec.mask) == rec.match) put_record(op, rec);
            continue;
        }
        const u32 free = ~rec.mask & 0xFFFF;
        u32 sub = 0;
        do {
            put_record(rec.match | sub, rec);
            sub = (sub - free) & free;
        } while (sub);
    }
}

} // namespace m68020
