// The 68000 interpreter through its CPU row on flat RAM: the opcode map, and the results, flags and cycles
// of the instruction families.
#include <vector>

#include "cpu/m68000_fixture.h"

namespace {

using namespace m68000_test;

// Each opcode word runs as one step after a fresh reset, and the address the PC ends at tells
// which exception it took: vector 4 for an illegal instruction, 10 for a first hex digit of A, 11
// for F. An opcode that gains or loses its handler moves the first count.
TEST_F(M68000Test, EveryOpcodeRunsAndTheUnclaimedOnesTakeTheirVectors) {
    int illegal = 0, line_a = 0, line_f = 0;
    for (u32 opcode = 0; opcode < 0x10000; ++opcode) {
        // Some opcodes write to low memory when zeros follow them, such as 0x31C0, MOVE.W
        // D0,(xxx).W, which stores at address 0. The vectors and the code are therefore laid anew
        // for each opcode.
        lay_vectors();
        // The longest 68000 instruction has four extension words, so eight zero words cover
        // whatever an opcode fetches.
        load(CODE, {static_cast<u16>(opcode), 0, 0, 0, 0, 0, 0, 0, 0});
        Ram::reset_cpu();
        const int used = step();
        // Zero passes because a MOVEM load with an empty mask costs nothing in this core. The
        // assertion ends the sweep at the first bad opcode and prints it in hex.
        ASSERT_GE(used, 0) << std::hex << opcode;
        illegal += pc() == vector_target(4);
        line_a += pc() == vector_target(10);
        line_f += pc() == vector_target(11);
    }
    EXPECT_EQ(illegal, 8865);
    // One first hex digit spans 0x1000 = 4096 opcodes, so this count and the next expect the whole
    // of 0xAxxx and 0xFxxx to trap.
    EXPECT_EQ(line_a, 4096);
    EXPECT_EQ(line_f, 4096);
}

struct InstructionRow {
    const char* name;
    std::vector<u16> code;
    // sr_before is the whole status register, so a row can start with X or Z set and show whether
    // the instruction keeps it. D1 and A0 are inputs only; the test does not look at them
    // afterwards.
    u32 sr_before, d0, d1, a0;
    // All 32 bits of D0 are compared, which exposes a byte or word operation that disturbs the
    // upper part. want_ccr holds just X, N, Z, V and C.
    u32 want_d0, want_ccr;
    int cycles;
};

// Results, flags and cycles of single instructions; the counts are this core's, where an immediate or
// a register source costs nothing extra and multiplications and divisions charge a flat amount.
const InstructionRow instruction_rows[] = {
    {"DIVS.W #2,D0 of -7", {0x81FC, 0x0002}, 0x2700, 0xFFFFFFF9, 0, 0, 0xFFFFFFFD, SR_N, 154},
    {"DIVU.W #1,D0 overflow", {0x80FC, 0x0001}, 0x2704, 0x10000, 0, 0, 0x10000, SR_V | SR_Z, 137},
    {"DIVS.W #-1,D0 of -2^31", {0x81FC, 0xFFFF}, 0x2700, 0x80000000, 0, 0, 0x80000000, SR_V, 154},
    {"DIVS.W #-1,D0 of 2^15", {0x81FC, 0xFFFF}, 0x2700, 0x8000, 0, 0, 0x00008000, SR_N, 154},
    {"MULU.W #0xFFFF,D0", {0xC0FC, 0xFFFF}, 0x2700, 0xFFFF, 0, 0, 0xFFFE0001, SR_N, 70},
    {"MULS.W D1,D0 -1 * -1", {0xC1C1}, 0x2700, 0xFFFF, 0xFFFF, 0, 1, 0, 70},
    {"ADD.L #1,D0", {0xD0BC, 0x0000, 0x0001}, 0x2700, 0xFFFFFFFF, 0, 0, 0, SR_X | SR_Z | SR_C, 6},
    {"ADD.L D1,D0", {0xD081}, 0x2700, 0x7FFFFFFF, 1, 0, 0x80000000, SR_N | SR_V, 8},
    {"ADD.B D1,D0 keeps the upper bytes",
     {0xD001},
     0x2700,
     0x123456FF,
     1,
     0,
     0x12345600,
     SR_X | SR_Z | SR_C,
     4},
    {"CMP.L D1,D0", {0xB081}, 0x2710, 5, 5, 0, 5, SR_X | SR_Z, 8},
    {"NEGX.B D0 of 0xFF with X", {0x4000}, 0x2710, 0xFF, 0, 0, 0, SR_X | SR_C, 4},
    {"NEG.W D0 of 0x8000", {0x4440}, 0x2700, 0x8000, 0, 0, 0x8000, SR_X | SR_N | SR_V | SR_C, 4},
    {"ABCD D1,D0 0x45 + 0x38", {0xC101}, 0x2700, 0x45, 0x38, 0, 0x83, 0, 6},
    {"SBCD D1,D0 0x10 - 0x0B", {0x8101}, 0x2700, 0x10, 0x0B, 0, 0xFF, SR_X | SR_N | SR_C, 6},
    {"EOR.W D0,D0", {0xB140}, 0x2700, 0x12345678, 0, 0, 0x12340000, SR_Z, 8},
    {"MOVEQ with bit 8 set", {0x7180}, 0x2700, 0, 0, 0, 0xFFFFFF80, SR_N, 4},
    {"MOVE.B A0,D0", {0x1008}, 0x2700, 0, 0, 0x12345680, 0x80, SR_N, 4},
    {"CLR.L D0", {0x4280}, 0x2708, 0x1234, 0, 0, 0, SR_Z, 6},
    {"ASL.B #8,D0 of 0xFF", {0xE100}, 0x2700, 0xFF, 0, 0, 0, SR_X | SR_Z | SR_V | SR_C, 22},
    {"ASL.L D1,D0 by 31", {0xE3A0}, 0x2700, 0xC3263C64, 31, 0, 0, SR_Z | SR_V, 70},
    {"ASL.L D1,D0 by 32", {0xE3A0}, 0x2700, 0x00000003, 32, 0, 0, SR_X | SR_Z | SR_V | SR_C, 72},
    {"LSR.L D1,D0 by 32", {0xE2A8}, 0x2700, 0x80000000, 32, 0, 0, SR_X | SR_Z | SR_C, 72},
    {"LSR.L D1,D0 by 33", {0xE2A8}, 0x2700, 0x80000000, 33, 0, 0, SR_Z, 74},
    {"ASR.B #1,D0 of 0x81", {0xE200}, 0x2700, 0x81, 0, 0, 0xC0, SR_X | SR_N | SR_C, 8},
    {"ROXR.B D1,D0 by 9", {0xE230}, 0x2710, 0x5A, 9, 0, 0x5A, SR_X | SR_C, 24},
    {"ROXL.B D1,D0 by 37", {0xE330}, 0x2700, 0x81, 37, 0, 0x02, SR_X | SR_C, 80},
    {"LSL.W D1,D0 by 0", {0xE368}, 0x2711, 0x8000, 0, 0, 0x8000, SR_X | SR_N, 6},
    {"LSL.B D1,D0 by 63 charges 6 + 126", {0xE328}, 0x2700, 0x01, 63, 0, 0, SR_Z, 132},
    {"BTST D1,D0 takes the bit modulo 32", {0x0300}, 0x2700, 0x2, 33, 0, 0x2, 0, 6},
    {"BSET #31,D0", {0x08C0, 0x001F}, 0x2700, 0, 0, 0, 0x80000000, SR_Z, 12},
    {"EXT.L through the later EXTB.L opcode", {0x49C0}, 0x2700, 0x00008000, 0, 0, 0xFFFF8000, SR_N, 4},
    {"SWAP D0", {0x4840}, 0x2700, 0x80001234, 0, 0, 0x12348000, 0, 4},
    {"SNE D0 with Z clear", {0x56C0}, 0x2700, 0, 0, 0, 0xFF, 0, 6},
    {"MOVE.W #imm,D0", {0x303C, 0x8000}, 0x2700, 0, 0, 0, 0x8000, SR_N, 4},
};

// Runs each row as a single instruction at CODE. Rows must fall through to the next instruction,
// since a taken branch or a trap would fail the PC check at the end.
TEST_F(M68000Test, InstructionResultsFlagsAndCycles) {
    for (const InstructionRow& r : instruction_rows) {
        SCOPED_TRACE(r.name);
        // The framework calls SetUp once per test, so the loop calls it again to start each row
        // from the fixture's state and not from where the last row stopped.
        SetUp();
        load(CODE, r.code);
        row.set_reg(M68K_SR, r.sr_before);
        row.set_reg(M68K_D0, r.d0);
        row.set_reg(M68K_D0 + 1, r.d1);
        row.set_reg(M68K_A0, r.a0);
        // Shift time follows the full count in D1, not the reduced rotation. ROXL.B by 37 turns
        // nine bits, so it moves 37 mod 9 = 1 place and makes 0x02 of 0x81, yet it costs 6 + 2 *
        // 37 = 80.
        EXPECT_EQ(step(), r.cycles);
        // DIVS.W packs the remainder above the quotient: -7 / 2 gives -3 (0xFFFD) and remainder -1
        // (0xFFFF), hence 0xFFFFFFFD. Where the quotient does not fit 16 bits, as in 0x10000 / 1,
        // D0 stays as it was.
        EXPECT_EQ(d(0), r.want_d0);
        EXPECT_EQ(sr() & 0x1F, r.want_ccr);
        // Checks that the immediate words were consumed: ADD.L #1,D0 is three words long and must
        // end at CODE + 6.
        EXPECT_EQ(pc(), CODE + 2 * r.code.size());
    }
}

// There is no field for results or the PC, so rows may jump, return or store; their operands come
// from the register values that the test sets for all rows alike.
struct CycleRow {
    const char* name;
    std::vector<u16> code;
    int cycles;
};

// One instruction of each shape with A0 and A1 in RAM: the counts of this core, base plus operand cost.
const CycleRow cycle_rows[] = {
    {"MOVE.B D1,-(A0)", {0x1101}, 10},
    {"MOVE.L D1,-(A0)", {0x2101}, 14},
    {"MOVE.L (d8,A0,Xn),(xxx).L", {0x23F0, 0x0000, 0x0000, 0x4000}, 34},
    {"MOVE #imm,CCR", {0x44FC, 0x0000}, 12},
    {"MOVE SR,D0", {0x40C0}, 6},
    {"ADD.W (d16,A0),D0", {0xD068, 0x0000}, 12},
    {"SUB.L -(A0),D0", {0x90A0}, 16},
    {"ADDA.W (A0),A0", {0xD0D0}, 8},
    {"ADDA.L (d8,PC,Xn),A0", {0xD1FB, 0x0000}, 20},
    {"CMPA.L A1,A0", {0xB1C9}, 8},
    {"CMPA.W #imm,A0", {0xB0FC, 0x0000}, 4},
    {"CMP.B (xxx).L,D0", {0xB039, 0x0000, 0x4000}, 16},
    {"SUBI.L #imm,(xxx).L", {0x04B9, 0x0000, 0x0001, 0x0000, 0x4000}, 36},
    {"CMPI.W #imm,(d8,A0,Xn)", {0x0C70, 0x0001, 0x0000}, 18},
    {"ADDQ.L #1,(A0)+", {0x5298}, 20},
    {"SUBQ.W #1,A0", {0x5348}, 8},
    {"SUBX.L -(A1),-(A0)", {0x9189}, 30},
    {"CMPM.L (A1)+,(A0)+", {0xB189}, 20},
    {"NEG.B (A0)", {0x4410}, 8},
    {"NEGX.L (xxx).L", {0x40B9, 0x0000, 0x4000}, 22},
    {"OR.W (d16,PC),D0", {0x807A, 0x0000}, 12},
    {"AND.L #imm,D0", {0xC0BC, 0x0000, 0x00FF}, 6},
    {"AND.L D1,D0", {0xC081}, 8},
    {"EOR.B D1,D0", {0xB300}, 8},
    {"EOR.L D1,(xxx).L", {0xB3B9, 0x0000, 0x4000}, 28},
    {"ORI.B #imm,-(A7)", {0x0027, 0x00FF}, 18},
    {"ANDI.L #imm,D0", {0x0280, 0x0000, 0x00FF}, 14},
    {"EORI.L #imm,(d8,A0,Xn)", {0x0AB0, 0x0000, 0x0001, 0x0000}, 34},
    {"NOT.W (A0)", {0x4650}, 8},
    {"NOT.L -(A0)", {0x46A0}, 16},
    {"BTST D1,(d8,A0,Xn)", {0x0330, 0x0000}, 14},
    {"BSET #n,(xxx).L", {0x08F9, 0x0001, 0x0000, 0x4000}, 24},
    {"BCLR D0,-(A7)", {0x01A7}, 14},
    {"BTST #n,(d16,PC)", {0x083A, 0x0001, 0x0000}, 16},
    {"MULU.W (A0),D0", {0xC0D0}, 74},
    {"MULU.W (d8,A0,Xn),D0", {0xC0F0, 0x0000}, 80},
    {"LSR.W (A0)+", {0xE2D8}, 12},
    {"ASL.W #1,D0", {0xE340}, 8},
    {"ASL.L #1,D0", {0xE380}, 8},
    {"LEA (d8,PC,Xn),A0", {0x41FB, 0x0000}, 22},
    {"PEA (xxx).L", {0x4879, 0x0000, 0x4000}, 32},
    {"JMP (xxx).L", {0x4EF9, 0x0000, 0x4000}, 26},
    {"JSR (d16,PC)", {0x4EBA, 0x0100}, 30},
    {"RTS", {0x4E75}, 16},
    {"MOVEM.W to (A0), empty mask", {0x4890, 0x0000}, 16},
    {"MOVEM.W from (A0)+, empty mask", {0x4C98, 0x0000}, 0},
    {"MOVEM.L D0-D1 to (d16,A0)", {0x48E8, 0x0003, 0x0000}, 2 * 8 + 24},
    {"MOVEP.W (0,A0),D0", {0x0108, 0x0000}, 28},
    {"CLR.B (A0)", {0x4210}, 8},
    {"CLR.L (A0)", {0x4290}, 14},
    {"TAS (A0)", {0x4AD0}, 18},
    {"NBCD (A0)", {0x4810}, 12},
    {"ABCD -(A1),-(A0)", {0xC109}, 18},
    {"ST (A0)", {0x50D0}, 12},
    {"SF D0", {0x51C0}, 4},
    {"TRAPV with V clear", {0x4E76}, 4},
    {"LINK A0,#-8", {0x4E50, 0xFFF8}, 16},
    {"UNLK A0", {0x4E58}, 12},
    {"EXG D0,D1", {0xC141}, 6},
    {"CHK.W D1,D0 within the bound", {0x4181}, 10},
    {"TST.L A0", {0x4A88}, 4},
    {"DIVU.W (d8,A0,Xn),D0", {0x80F0, 0x0000}, 145},
};

// The operand cost shows when rows are compared: MULU.W is 70 with an immediate, 70 + 4 = 74 with
// (A0) and 70 + 10 = 80 with (d8,A0,Xn).
TEST_F(M68000Test, CyclesOfEachShape) {
    for (const CycleRow& r : cycle_rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        load(CODE, r.code);
        Ram::poke16(0x3000, 0x0003); // a divisor for DIVU
        row.set_reg(M68K_A0, 0x3000);
        row.set_reg(M68K_A0 + 1, 0x3100);
        // A zero extension word selects D0.W as index with displacement 0, so D0 must be 0 for
        // (d8,A0,Xn) to reach 0x3000. DIVU then finds the 3 there instead of a zero that would
        // trap.
        row.set_reg(M68K_D0, 0);
        // D1 is the bound of the CHK row: D0 = 0 lies within 0 to 5, so no exception is taken.
        row.set_reg(M68K_D0 + 1, 5);
        EXPECT_EQ(step(), r.cycles);
    }
}

TEST_F(M68000Test, MemoryOperandsAndTheirCosts) {
    row.set_reg(M68K_A0, 0x2000);
    load(CODE, {0x20BC, 0x1234, 0x5678}); // MOVE.L #imm,(A0)
    EXPECT_EQ(step(), 12);
    EXPECT_EQ(Ram::peek32(0x2000), 0x12345678u);

    // MOVEM.L D0/A0,-(A0) stores A0 as it was and lowers it by 8.
    SetUp();
    row.set_reg(M68K_D0, 0x11111111);
    row.set_reg(M68K_A0, 0x3000);
    // For -(An) the mask runs backwards: bit 15 is D0 and bit 7 is A0. The registers are stored
    // from A7 down to D0, so A0 lands at 0x2FFC and D0 below it at 0x2FF8.
    load(CODE, {0x48E0, 0x8080});
    EXPECT_EQ(step(), 8 + 2 * 8);
    EXPECT_EQ(a(0), 0x2FF8u);
    EXPECT_EQ(Ram::peek32(0x2FF8), 0x11111111u);
    EXPECT_EQ(Ram::peek32(0x2FFC), 0x3000u);

    // MOVEM.W (A0)+,D0/A0 leaves A0 at the final address, not the loaded word.
    SetUp();
    row.set_reg(M68K_A0, 0x3000);
    load(0x3000, {0x8001, 0x1234});
    // For (An)+ the mask runs forwards: bit 0 is D0 and bit 8 is A0.
    load(CODE, {0x4C98, 0x0101});
    EXPECT_EQ(step(), 8);
    // MOVEM.W sign-extends each loaded word to the full register, so 0x8001 arrives as 0xFFFF8001.
    EXPECT_EQ(d(0), 0xFFFF8001u);
    EXPECT_EQ(a(0), 0x3004u);

    // MOVEP.L D0,(0,A0) spreads D0 over alternate bytes, highest first.
    SetUp();
    row.set_reg(M68K_D0, 0xAABBCCDD);
    row.set_reg(M68K_A0, 0x4000);
    load(CODE, {0x01C8, 0x0000});
    EXPECT_EQ(step(), 36);
    EXPECT_EQ(Ram::peek(0x4000), 0xAA);
    EXPECT_EQ(Ram::peek(0x4002), 0xBB);
    EXPECT_EQ(Ram::peek(0x4004), 0xCC);
    EXPECT_EQ(Ram::peek(0x4006), 0xDD);

    // A byte through (A7)+ moves A7 by 2; TAS writes bit 7 back.
    SetUp();
    Ram::poke(STACK, 0x00);
    load(CODE, {0x4AD7, 0x101F}); // TAS (A7), MOVE.B (A7)+,D0
    EXPECT_EQ(step(), 18);
    EXPECT_EQ(Ram::peek(STACK), 0x80);
    // TAS sets the flags from the byte it read, 0x00, and not from the 0x80 it wrote, so Z is set
    // and N is clear.
    EXPECT_EQ(sr() & 0x1F, SR_Z);
    step();
    EXPECT_EQ(a(7), STACK + 2);
    EXPECT_EQ(d(0), 0x80u);
}

TEST_F(M68000Test, WordAccessesIgnoreAddressBitZero) {
    // The recorders are lambdas without captures, which can reach this vector only because it is
    // static. It outlives the test, hence the clear before use.
    static std::vector<u32> addresses;
    addresses.clear();
    m68000_memory_slots().write16 = [](u32 address, u32) { addresses.push_back(address); };
    m68000_memory_slots().read16 = [](u32 address) -> u16 {
        addresses.push_back(address);
        return 0;
    };
    // A0 is odd on purpose: both accesses must appear at 0x2000, with no address error in between.
    row.set_reg(M68K_A0, 0x2001);
    load(CODE, {0x3080, 0x3210}); // MOVE.W D0,(A0); MOVE.W (A0),D1
    step();
    step();
    // Exactly two entries also means that the opcode fetches do not pass through the read16 slot.
    EXPECT_EQ(addresses, (std::vector<u32>{0x2000, 0x2000}));
}

// A memory handler sees the PC past the whole instruction: LINK reads its displacement before it stacks
// the frame pointer.
TEST_F(M68000Test, LinkReadsItsDisplacementBeforeTheStackWrite) {
    static u32 pc_at_write;
    m68000_memory_slots().write32 = [](u32 address, u32 value) {
        // Reads the PC while LINK is still executing, which a check after the step could not see.
        pc_at_write = m68000_core_entry.get_reg(M68K_PC);
        Ram::write32(address, value);
    };
    row.set_reg(M68K_A0 + 6, 0x12345678);
    load(CODE, {0x4E56, 0xFFF8}); // LINK A6,#-8
    EXPECT_EQ(step(), 16);
    EXPECT_EQ(pc_at_write, CODE + 4);
    EXPECT_EQ(Ram::peek32(STACK - 4), 0x12345678u);
    EXPECT_EQ(a(6), STACK - 4);
    // A6 takes the address of the saved register, STACK - 4, and the displacement of -8 then puts
    // A7 at STACK - 12.
    EXPECT_EQ(a(7), STACK - 12);
}

TEST_F(M68000Test, BranchesAndLoops) {
    load(CODE, {0x6700, 0x0010}); // BEQ.W not taken
    EXPECT_EQ(step(), 8);
    EXPECT_EQ(pc(), CODE + 4);

    SetUp();
    row.set_reg(M68K_SR, 0x2704);
    load(CODE, {0x6700, 0x0010}); // BEQ.W taken
    EXPECT_EQ(step(), 10);
    // Displacements count from the word after the opcode, hence CODE + 2 + 0x10.
    EXPECT_EQ(pc(), CODE + 2 + 0x10);

    // DBF branches on its own, without a call of the change-PC slot.
    SetUp();
    row.set_reg(M68K_D0, 0xABCD0005);
    // 0xFFFC is -4, so the target is CODE + 2 - 4 = CODE - 2.
    load(CODE, {0x51C8, 0xFFFC});
    EXPECT_EQ(step(), 10);
    EXPECT_EQ(d(0), 0xABCD0004u);
    EXPECT_EQ(pc(), CODE - 2);
    EXPECT_EQ(Ram::flat().change_pc_calls, 0);

    SetUp();
    row.set_reg(M68K_D0, 0xABCD0000);
    load(CODE, {0x51C8, 0xFFFC});
    EXPECT_EQ(step(), 12);
    // DBF counts in the low word only: 0 wraps to 0xFFFF, which ends the loop, and the upper word
    // 0xABCD is untouched.
    EXPECT_EQ(d(0), 0xABCDFFFFu);
    EXPECT_EQ(pc(), CODE + 4);

    // BSR after a jump whose target had a top byte pushes that byte with the return address.
    SetUp();
    row.set_reg(M68K_A0, 0xFF002000);
    load(CODE, {0x4ED0});           // JMP (A0)
    load(0x2000, {0x6100, 0x0010}); // BSR.W
    EXPECT_EQ(step(), 16);
    // The visible PC drops the top byte, while the core keeps it for the return address that BSR
    // pushes next.
    EXPECT_EQ(pc(), 0x2000u);
    EXPECT_EQ(step(), 18);
    EXPECT_EQ(Ram::peek32(a(7)), 0xFF002004u);
    EXPECT_EQ(pc(), 0x2012u);
}

} // namespace
