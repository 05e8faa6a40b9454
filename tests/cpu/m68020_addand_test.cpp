// ADD, ADDA, ADDI, ADDQ, ADDX, ABCD, AND and ANDI on the 68020 core: every opcode of their rows against
// cycles worked out from the operand-cost table, the words they leave illegal, and what the register
// steps, the immediate forms and the status-register form do.
#include <optional>
#include <string>
#include <vector>

#include "cpu/m68000/core020/opcode_rows.h"
#include "cpu/m68020_fixture.h"

namespace {

using namespace m68020_test;

// One count per cycle table of the engine: c000 is checked against table 0, c010 against table 1
// and c020 against table 2.
struct Cost {
    int c000, c010, c020;
};
Cost operator+(Cost a, Cost b) { return {a.c000 + b.c000, a.c010 + b.c010, a.c020 + b.c020}; }

// The addressing forms of the mode and register fields, in the order of the operand-cost table.
enum Form { dn, an, ind, inc, dec, disp, idx, absw, absl, pcdisp, pcidx, imm, none };

// Modes 0 to 6 are cast straight to Form, and mode 7 counts on from absw, so the enumerators must
// keep their order. Mode 7 with register 4 gives 7 + 4 = 11, imm; registers 5 to 7 name no form.
Form form_of(unsigned mode, unsigned reg) {
    if (mode < 7) return Form(mode);
    return reg <= 4 ? Form(absw + reg) : none;
}

// The extra cycles for fetching the operand, where l means a long. In the first two columns a long
// adds 4 to each memory form and to an immediate; in the third only the immediate depends on size.
// Registers cost nothing.
Cost operand_cost(Form f, bool l) {
    switch (f) {
    case ind:
    case inc: return {l ? 8 : 4, l ? 8 : 4, 4};
    case dec: return {l ? 10 : 6, l ? 10 : 6, 5};
    case disp:
    case pcdisp: return {l ? 12 : 8, l ? 12 : 8, 5};
    case idx:
    case pcidx: return {l ? 14 : 10, l ? 14 : 10, 7};
    case absw: return {l ? 12 : 8, l ? 12 : 8, 4};
    case absl: return {l ? 16 : 12, l ? 16 : 12, 4};
    case imm: return {l ? 8 : 4, l ? 8 : 4, l ? 4 : 2};
    default: return {0, 0, 0};
    }
}

// Relies on the enum order: ind to absl are the memory forms that can be written, which leaves out
// both register forms, the PC-relative ones and the immediate.
bool memory_alterable(Form f) { return f >= ind && f <= absl; }

// The cycles an opcode of these rows must have, or nothing where it must run the illegal instruction; the
// rows that other instructions share (EXG, MULU, MULS, CALLM, CHK2) are left out.
struct Expect {
    // When this is false the sweep skips the opcode. When it is true, an empty cost means that the
    // opcode must be illegal, so the two fields together tell three cases apart.
    bool covered;
    std::optional<Cost> cost;
};

// Works out lines D and C together, since ADD and AND share their layout: opmodes 0 to 2 write Dn,
// 4 to 6 write memory, and 3 and 7 are ADDA on line D.
Expect line_d_or_c(u16 op, bool is_and) {
    const unsigned opmode = (op >> 6) & 7, mode = (op >> 3) & 7, reg = op & 7;
    const Form f = form_of(mode, reg);
    // Opmode 7 is ADDA.L, while opmode 3 is ADDA.W and takes the word costs.
    const bool l = opmode == 2 || opmode == 6 || opmode == 7;
    if (opmode == 3 || opmode == 7) {
        if (is_and) return {false, {}}; // MULU and MULS
        if (f == none) return {true, {}};
        const Cost base = opmode == 3 ? Cost{8, 8, 2} : Cost{6, 6, 2};
        // The extra 2 for an immediate applies to the first column only: ADDA.W #imm costs 8 + 4 +
        // 2 = 14, then 8 + 4 = 12, then 2 + 2 = 4.
        return {true, base + operand_cost(f, l) + Cost{f == imm ? 2 : 0, 0, 0}};
    }
    if (opmode < 3) {
        // An address register is no source for a byte ADD, nor for AND in any size.
        if (f == none || (f == an && (opmode == 0 || is_and))) return {true, {}};
        const Cost base = l ? Cost{6, 6, 2} : Cost{4, 4, 2};
        return {true, base + operand_cost(f, l) + Cost{f == imm ? 2 : 0, 0, 0}};
    }
    // A register cannot be the destination of the Dn-to-memory form, so modes 0 and 1 of these
    // opmodes encode ADDX and ABCD instead; mode 1 is their -(Ay),-(Ax) form.
    if (mode < 2) {
        if (is_and && opmode != 4) return {false, {}}; // EXG
        const bool mem = mode == 1;
        if (is_and) return {true, mem ? Cost{18, 18, 16} : Cost{6, 6, 4}};
        if (opmode == 6) return {true, mem ? Cost{30, 30, 12} : Cost{8, 6, 2}};
        return {true, mem ? Cost{18, 18, 12} : Cost{4, 4, 2}};
    }
    if (!memory_alterable(f)) return {true, {}};
    // ADD.L D0,(xxx).L costs 12 + 16 = 28 in the first two columns and 4 + 4 = 8 in the third.
    return {true, (l ? Cost{12, 12, 4} : Cost{8, 8, 4}) + operand_cost(f, l)};
}

Expect immediate(u16 op, bool is_and) {
    const unsigned size = (op >> 6) & 3;
    const Form f = form_of((op >> 3) & 7, op & 7);
    if (size == 3) return {false, {}};
    // The CCR and SR forms use the encoding of an immediate destination, so they must be picked
    // out before the memory test below would call them illegal.
    if (is_and && op == 0x023C) return {true, Cost{20, 16, 12}};
    if (is_and && op == 0x027C) return {true, Cost{20, 16, 12}};
    const bool l = size == 2;
    // The long register form is the one place where ADDI and ANDI differ, and only in the first
    // column: 16 against 14.
    if (f == dn) return {true, l ? Cost{is_and ? 14 : 16, 14, 2} : Cost{8, 8, 2}};
    if (!memory_alterable(f)) return {true, {}};
    return {true, (l ? Cost{20, 20, 4} : Cost{12, 12, 4}) + operand_cost(f, l)};
}

Expect quick(u16 op) {
    const unsigned size = (op >> 6) & 3;
    const Form f = form_of((op >> 3) & 7, op & 7);
    // Bit 8 marks SUBQ, and size 3 holds the condition-code instructions such as Scc and DBcc;
    // neither belongs to this sweep.
    if (size == 3 || (op & 0x100)) return {false, {}};
    const bool l = size == 2;
    // ADDQ reaches an address register as a word or a long; the byte form falls through to the
    // memory test and comes out illegal.
    if (f == dn || (f == an && size != 0)) return {true, l ? Cost{8, 8, 2} : Cost{4, 4, 2}};
    if (!memory_alterable(f)) return {true, {}};
    return {true, (l ? Cost{12, 12, 4} : Cost{8, 8, 4}) + operand_cost(f, l)};
}

// Compares the tables themselves and executes nothing, so a wrong entry shows up without the side
// effects of running 65536 opcodes.
TEST(M68020AddAnd, EveryOpcodeOfTheRowsHasItsCyclesOrIsIllegal) {
    load({});
    for (u32 op = 0; op < 0x10000; ++op) {
        Expect e{false, {}};
        if ((op >> 12) == 0xD) e = line_d_or_c(op, false);
        if ((op >> 12) == 0xC) e = line_d_or_c(op, true);
        if ((op >> 8) == 0x06) e = immediate(op, false);
        if ((op >> 8) == 0x02) e = immediate(op, true);
        if ((op >> 12) == 0x5) e = quick(op);
        if (!e.covered) continue;
        const bool illegal = engine.dispatch_table[op] == m68020::m68020_illegal;
        // Checks both directions: a legal opcode must not point to the illegal handler, and an
        // opcode without a cost must point to it.
        ASSERT_EQ(illegal, !e.cost) << std::hex << op;
        if (!e.cost) continue;
        EXPECT_EQ(int{engine.cycle_tables[0][op]}, e.cost->c000) << std::hex << op;
        EXPECT_EQ(int{engine.cycle_tables[1][op]}, e.cost->c010) << std::hex << op;
        EXPECT_EQ(int{engine.cycle_tables[2][op]}, e.cost->c020) << std::hex << op;
    }
}

// The register steps, the order of immediate and extension words, the source read before an address
// register that it steps is added to, and the flags that ADDX and ABCD can only clear.
TEST(M68020AddAnd, StepsWordsAndFlags) {
    struct Poke {
        u32 address, value;
        int bytes;
    };
    struct Case {
        const char* name;
        // These lists refer to arrays that live as long as cases does, so a Case copied out of
        // this test would be left with dangling lists.
        std::initializer_list<u16> code;
        u32 sr;
        std::initializer_list<std::pair<int, u32>> regs;
        std::initializer_list<Poke> before, after;
        // Only the registers listed here are compared, whereas SR and PC are checked in full for
        // each case.
        std::initializer_list<std::pair<int, u32>> regs_after;
        u32 sr_after, pc_after;
    } cases[] = {
        {"ADDA.W (A0)+,A0 adds the sign-extended word to the stepped A0",
         {0xD0D8},
         0x2700,
         {{A0, 0x2000}},
         {{0x2000, 0x8000, 2}},
         {},
         {{A0, 0xFFFFA002}},
         0x2700,
         CODE + 2},
        {"ADD.B D0,-(A7) steps A7 by 2 and adds the byte there",
         {0xD127},
         0x2700,
         {{D0, 0x12345601}, {SP, 0x7000}},
         {{0x6FFE, 0x7F, 1}, {0x6FFF, 0x55, 1}},
         {{0x6FFE, 0x80, 1}, {0x6FFF, 0x55, 1}},
         {{SP, 0x6FFE}, {D0, 0x12345601}},
         0x270A,
         CODE + 2},
        {"ADD.B (A7)+,D0 steps A7 by 2 and keeps bits 8-31 of D0",
         {0xD01F},
         0x2700,
         {{D0, 0xABCD00F0}, {SP, 0x7000}},
         {{0x7000, 0x20, 1}},
         {},
         {{SP, 0x7002}, {D0, 0xABCD0010}},
         0x2711,
         CODE + 2},
        {"ADDI.L #imm,(xxx).L takes the immediate before the address",
         {0x06B9, 0x1234, 0x5678, 0x0000, 0x3000},
         0x2700,
         {},
         {{0x3000, 0x00000001, 4}},
         {{0x3000, 0x12345679, 4}},
         {},
         0x2700,
         CODE + 10},
        {"ADDI.W #imm,(d16,A0) reads the displacement after the immediate",
         {0x0668, 0x0101, 0x0010},
         0x2700,
         {{A0, 0x3000}},
         {{0x3010, 0xFFFF, 2}},
         {{0x3010, 0x0100, 2}},
         {},
         0x2711,
         CODE + 6},
        {"ADDI.B #imm,(A7)+ steps A7 by 2 and ignores the immediate's high byte",
         {0x061F, 0xFF01},
         0x2700,
         {{SP, 0x7000}},
         {{0x7000, 0x7F, 1}},
         {{0x7000, 0x80, 1}},
         {{SP, 0x7002}},
         0x270A,
         CODE + 4},
        {"ADDQ.B #1,-(A7) steps A7 by 2",
         {0x5227},
         0x2700,
         {{SP, 0x7000}},
         {{0x6FFE, 0xFF, 1}},
         {{0x6FFE, 0x00, 1}},
         {{SP, 0x6FFE}},
         0x2715,
         CODE + 2},
        {"AND.B D0,(A7)+ steps A7 by 2",
         {0xC11F},
         0x2700,
         {{D0, 0x81}, {SP, 0x7000}},
         {{0x7000, 0xF0, 1}},
         {{0x7000, 0x80, 1}},
         {{SP, 0x7002}},
         0x2708,
         CODE + 2},
        {"ADDX.B -(A7),-(A7) steps A7 by 2 twice",
         {0xDF0F},
         0x2710,
         {{SP, 0x7000}},
         {{0x6FFE, 0x01, 1}, {0x6FFC, 0x02, 1}},
         {{0x6FFC, 0x04, 1}, {0x6FFE, 0x01, 1}},
         {{SP, 0x6FFC}},
         0x2700,
         CODE + 2},
        {"ADDQ.W #1,A0 carries into bit 16 and leaves the flags",
         {0x5248},
         0x271F,
         {{A0, 0xFFFF}},
         {},
         {},
         {{A0, 0x10000}},
         0x271F,
         CODE + 2},
        {"ADDQ.B #8,D0 adds 8 for a data field of 0",
         {0x5000},
         0x2700,
         {{D0, 0x000000F8}},
         {},
         {},
         {{D0, 0}},
         0x2715,
         CODE + 2},
        {"ADDX.W -(A0),-(A0): source at A0-2, destination and result at A0-4; Z stays set",
         {0xD148},
         0x2714,
         {{A0, 0x2004}},
         {{0x2002, 0x0001, 2}, {0x2000, 0xFFFE, 2}},
         {{0x2000, 0x0000, 2}, {0x2002, 0x0001, 2}},
         {{A0, 0x2000}},
         0x2715,
         CODE + 2},
        {"ADDX.B D1,D0 of zeros with X clear keeps a clear Z clear",
         {0xD101},
         0x2700,
         {{D0, 0x100}, {D0 + 1, 0x200}},
         {},
         {},
         {{D0, 0x100}},
         0x2700,
         CODE + 2},
        {"ADDX.L -(A0),-(A0) steps A0 by 4 twice",
         {0xD188},
         0x2700,
         {{A0, 0x2008}},
         {{0x2004, 0x7FFFFFFF, 4}, {0x2000, 0x00000001, 4}},
         {{0x2000, 0x80000000, 4}},
         {{A0, 0x2000}},
         0x270A,
         CODE + 2},
        {"ABCD -(A7),-(A7) steps A7 by 2 twice; V is left as it was",
         {0xCF0F},
         0x2716,
         {{SP, 0x7000}},
         {{0x6FFE, 0x45, 1}, {0x6FFC, 0x27, 1}},
         {{0x6FFC, 0x73, 1}, {0x6FFE, 0x45, 1}},
         {{SP, 0x6FFC}},
         0x2702,
         CODE + 2},
        {"AND.B D1,D0 to zero keeps X and clears V and C",
         {0xC001},
         0x2713,
         {{D0, 0x55AA00F0}, {D0 + 1, 0x0F}},
         {},
         {},
         {{D0, 0x55AA0000}},
         0x2714,
         CODE + 2},
        {"AND.L #imm,D0",
         {0xC0BC, 0x8000, 0x0000},
         0x2700,
         {{D0, 0xFFFFFFFF}},
         {},
         {},
         {{D0, 0x80000000}},
         0x2708,
         CODE + 6},
        {"ANDI #0,CCR in user mode clears the flags and nothing else",
         {0x023C, 0x0000},
         0x001F,
         {},
         {},
         {},
         {},
         0x0000,
         CODE + 4},
        {"ANDI #0xDFFF,SR leaves supervisor mode: A7 to ISP, A7 from USP",
         {0x027C, 0xDFFF},
         0x2715,
         {{SP, 0x7000}, {USP, 0x5000}},
         {},
         {},
         {{SP, 0x5000}, {ISP, 0x7000}},
         0x0715,
         CODE + 4},
        {"ANDI #0xEFFF,SR leaves master mode: A7 to MSP, A7 from ISP",
         {0x027C, 0xEFFF},
         0x3700,
         {{SP, 0x7000}, {ISP, 0x6000}},
         {},
         {},
         {{SP, 0x6000}, {MSP, 0x7000}},
         0x2700,
         CODE + 4},
    };
    for (const Case& c : cases) {
        load(c.code);
        set(SR, c.sr);
        // The registers come after SR because its S and M bits decide which stack pointer A7 is.
        // With 0x3700 already set, writing SP fills the master stack pointer and ISP stays
        // separate, as the master-mode case needs.
        for (auto [r, v] : c.regs) set(r, v);
        for (const Poke& p : c.before)
            p.bytes == 1   ? Ram::poke(p.address, static_cast<u8>(p.value))
            : p.bytes == 2 ? Ram::poke16(p.address, static_cast<u16>(p.value))
                           : Ram::poke32(p.address, p.value);
        step();
        // The lists also name neighbours and sources that must survive: ADDX.B -(A7),-(A7) reads 1
        // at 0x6FFE, writes 2 + 1 + X = 4 at 0x6FFC and leaves the 1 in place.
        for (const Poke& p : c.after) {
            const u32 got = p.bytes == 1   ? Ram::peek(p.address)
                            : p.bytes == 2 ? Ram::peek16(p.address)
                                           : Ram::peek32(p.address);
            EXPECT_EQ(got, p.value) << c.name << std::hex << " at " << p.address;
        }
        // In the ADDA.W (A0)+,A0 case the step comes first: 0x2000 + 2 = 0x2002, and adding 0x8000
        // as 0xFFFF8000 gives 0xFFFFA002.
        for (auto [r, v] : c.regs_after) EXPECT_EQ(reg(r), v) << c.name << " register " << r;
        // ADDX of 0xFFFE + 1 + X gives 0 and keeps the Z that was set, while 0 + 0 with Z clear
        // leaves it clear. ABCD likewise clears Z for its result of 0x73.
        EXPECT_EQ(reg(SR), c.sr_after) << c.name;
        EXPECT_EQ(reg(PC), c.pc_after) << c.name;
    }
}

// ANDI to SR lowers the mask and takes the pending interrupt before the next instruction.
TEST(M68020AddAnd, AndiToSrTakesAPendingInterruptAtOnce) {
    load({0x027C, 0xF8FF, 0x4E71});
    // Level 3 uses autovector 24 + 3 = 27.
    Ram::poke32(27 * 4, 0x5000);
    set(SR, 0x2700);
    m68020_core_entry.set_irq_line(3, 1);
    // With the mask at 7 the level 3 request has to wait, so the PC must not have moved yet.
    ASSERT_EQ(reg(PC), CODE);
    step();
    EXPECT_EQ(reg(PC), 0x5000u);
    EXPECT_EQ(reg(SR) & 0x0700, 0x0300u);
    // The frame returns to the NOP at CODE + 4, which shows that it had not run when the interrupt
    // was taken.
    EXPECT_EQ(Ram::peek32(reg(SP) + 2), CODE + 4);
    // The stacked SR already has the mask that ANDI lowered to 0; the raise to level 3 appears
    // only in the live SR.
    EXPECT_EQ(Ram::peek16(reg(SP)), 0x2000u);
    // Releases the line so that the request does not stay pending in the core after this test.
    m68020_core_entry.set_irq_line(3, 0);
}

// Each memory form reads its operand once and writes the result once to the same address; the 68000's
// 24-bit mask reaches the bus.
TEST(M68020AddAnd, MemoryFormsReadOnceAndWriteOnce) {
    struct Case {
        const char* name;
        std::initializer_list<u16> code;
        int type;
        // Each entry gives the direction, the width in bits and the address in hex, in bus order;
        // instruction fetches are not listed.
        std::vector<std::string> want;
    } cases[] = {
        {"ADD.L D0,(d16,A0)", {0xD1A8, 0x0010}, 4, {"r32 2010", "w32 2010"}},
        {"ANDI.W #imm,(A0)+", {0x0258, 0x00FF}, 4, {"r16 2000", "w16 2000"}},
        {"ADDQ.L #1,-(A0)", {0x52A0}, 4, {"r32 1FFC", "w32 1FFC"}},
        {"ADDX.W -(A1),-(A0)", {0xD149}, 4, {"r16 2FFE", "r16 1FFE", "w16 1FFE"}},
        {"ABCD -(A1),-(A0)", {0xC109}, 4, {"r8 2FFF", "r8 1FFF", "w8 1FFF"}},
        {"ADD.B (xxx).L,D0 on the 68000", {0xD039, 0x0100, 0x2000}, 1, {"r8 2000"}},
        {"ADD.B (xxx).L,D0 on the 68020", {0xD039, 0x0100, 0x2000}, 4, {"r8 1002000"}},
    };
    for (const Case& c : cases) {
        load(c.code, c.type);
        set(A0, 0x2000), set(A0 + 1, 0x3000);
        // Logging starts after the setup, so the log holds only what the single step does.
        log_accesses();
        step();
        // The same address 0x01002000 appears as 2000 for type 1, where the top byte is cut, and
        // as 1002000 for type 4. In ADDX the source at 2FFE is read before the destination at
        // 1FFE.
        EXPECT_EQ(accesses(), c.want) << c.name;
    }
}

} // namespace
