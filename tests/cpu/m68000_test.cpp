// The 68000 interpreter through its CPU row on flat RAM: the opcode map, results, flags and cycles of the
// instruction families, exceptions, interrupts, the stopped and halted states, and fetching at the edge of
// the memory that backs the code.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/state.h"
#include "cpu/m68000_flat_memory.h"

namespace {

using Ram = M68000FlatRam;

constexpr u32 CODE = 0x1000, STACK = 0x10000;
constexpr u32 SR_C = 0x01, SR_V = 0x02, SR_Z = 0x04, SR_N = 0x08, SR_X = 0x10;

// Each vector points at its own even address far from code and data.
constexpr u32 vector_target(u32 v) { return 0xF00000 + v * 0x10; }

void lay_vectors() {
    Ram::poke32(0, STACK);
    Ram::poke32(4, CODE);
    for (u32 v = 2; v < 256; ++v) Ram::poke32(v * 4, vector_target(v));
}

void load(u32 address, std::initializer_list<u16> words) {
    for (u16 w : words) Ram::poke16(address, w), address += 2;
}

const CpuCoreEntry& row = m68000_core_entry;

class M68000Test : public ::testing::Test {
  protected:
    void SetUp() override {
        std::fill(Ram::flat().ram.begin(), Ram::flat().ram.end(), u8{0});
        lay_vectors();
        Ram::reset_cpu();
        Ram::flat().change_pc_calls = 0;
    }
    static u32 reg(int n) { return row.get_reg(n); }
    static u32 d(int n) { return reg(M68K_D0 + n); }
    static u32 a(int n) { return reg(M68K_A0 + n); }
    static u32 pc() { return reg(M68K_PC); }
    static u32 sr() { return reg(M68K_SR); }
    static int step() { return row.execute(0); }
};

TEST_F(M68000Test, EveryOpcodeRunsAndTheUnclaimedOnesTakeTheirVectors) {
    int illegal = 0, line_a = 0, line_f = 0;
    for (u32 opcode = 0; opcode < 0x10000; ++opcode) {
        lay_vectors();
        load(CODE, {static_cast<u16>(opcode), 0, 0, 0, 0, 0, 0, 0, 0});
        Ram::reset_cpu();
        const int used = step();
        ASSERT_GE(used, 0) << std::hex << opcode;
        illegal += pc() == vector_target(4);
        line_a += pc() == vector_target(10);
        line_f += pc() == vector_target(11);
    }
    EXPECT_EQ(illegal, 8865);
    EXPECT_EQ(line_a, 4096);
    EXPECT_EQ(line_f, 4096);
}

struct InstructionRow {
    const char* name;
    std::vector<u16> code;
    u32 sr_before, d0, d1, a0;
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

TEST_F(M68000Test, InstructionResultsFlagsAndCycles) {
    for (const InstructionRow& r : instruction_rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        u32 address = CODE;
        for (u16 w : r.code) Ram::poke16(address, w), address += 2;
        row.set_reg(M68K_SR, r.sr_before);
        row.set_reg(M68K_D0, r.d0);
        row.set_reg(M68K_D0 + 1, r.d1);
        row.set_reg(M68K_A0, r.a0);
        EXPECT_EQ(step(), r.cycles);
        EXPECT_EQ(d(0), r.want_d0);
        EXPECT_EQ(sr() & 0x1F, r.want_ccr);
        EXPECT_EQ(pc(), address);
    }
}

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

TEST_F(M68000Test, CyclesOfEachShape) {
    for (const CycleRow& r : cycle_rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        u32 address = CODE;
        for (u16 w : r.code) Ram::poke16(address, w), address += 2;
        Ram::poke16(0x3000, 0x0003); // a divisor for DIVU
        row.set_reg(M68K_A0, 0x3000);
        row.set_reg(M68K_A0 + 1, 0x3100);
        row.set_reg(M68K_D0, 0);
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
    load(CODE, {0x48E0, 0x8080});
    EXPECT_EQ(step(), 8 + 2 * 8);
    EXPECT_EQ(a(0), 0x2FF8u);
    EXPECT_EQ(Ram::peek32(0x2FF8), 0x11111111u);
    EXPECT_EQ(Ram::peek32(0x2FFC), 0x3000u);

    // MOVEM.W (A0)+,D0/A0 leaves A0 at the final address, not the loaded word.
    SetUp();
    row.set_reg(M68K_A0, 0x3000);
    load(0x3000, {0x8001, 0x1234});
    load(CODE, {0x4C98, 0x0101});
    EXPECT_EQ(step(), 8);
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
    EXPECT_EQ(sr() & 0x1F, SR_Z);
    step();
    EXPECT_EQ(a(7), STACK + 2);
    EXPECT_EQ(d(0), 0x80u);
}

TEST_F(M68000Test, WordAccessesIgnoreAddressBitZero) {
    static std::vector<u32> addresses;
    addresses.clear();
    m68000_memory_slots().write16 = [](u32 address, u32) { addresses.push_back(address); };
    m68000_memory_slots().read16 = [](u32 address) -> u16 {
        addresses.push_back(address);
        return 0;
    };
    row.set_reg(M68K_A0, 0x2001);
    load(CODE, {0x3080, 0x3210}); // MOVE.W D0,(A0); MOVE.W (A0),D1
    step();
    step();
    EXPECT_EQ(addresses, (std::vector<u32>{0x2000, 0x2000}));
}

TEST_F(M68000Test, BranchesAndLoops) {
    load(CODE, {0x6700, 0x0010}); // BEQ.W not taken
    EXPECT_EQ(step(), 8);
    EXPECT_EQ(pc(), CODE + 4);

    SetUp();
    row.set_reg(M68K_SR, 0x2704);
    load(CODE, {0x6700, 0x0010}); // BEQ.W taken
    EXPECT_EQ(step(), 10);
    EXPECT_EQ(pc(), CODE + 2 + 0x10);

    // DBF branches on its own, without a call of the change-PC slot.
    SetUp();
    row.set_reg(M68K_D0, 0xABCD0005);
    load(CODE, {0x51C8, 0xFFFC});
    EXPECT_EQ(step(), 10);
    EXPECT_EQ(d(0), 0xABCD0004u);
    EXPECT_EQ(pc(), CODE - 2);
    EXPECT_EQ(Ram::flat().change_pc_calls, 0);

    SetUp();
    row.set_reg(M68K_D0, 0xABCD0000);
    load(CODE, {0x51C8, 0xFFFC});
    EXPECT_EQ(step(), 12);
    EXPECT_EQ(d(0), 0xABCDFFFFu);
    EXPECT_EQ(pc(), CODE + 4);

    // BSR after a jump whose target had a top byte pushes that byte with the return address.
    SetUp();
    row.set_reg(M68K_A0, 0xFF002000);
    load(CODE, {0x4ED0});           // JMP (A0)
    load(0x2000, {0x6100, 0x0010}); // BSR.W
    EXPECT_EQ(step(), 16);
    EXPECT_EQ(pc(), 0x2000u);
    EXPECT_EQ(step(), 18);
    EXPECT_EQ(Ram::peek32(a(7)), 0xFF002004u);
    EXPECT_EQ(pc(), 0x2012u);
}

// The stacked frame: SR at A7, the PC at A7 + 2.
u32 stacked_pc() { return Ram::peek32(m68000_core_entry.get_reg(M68K_A0 + 7) + 2); }
u16 stacked_sr() { return Ram::peek16(m68000_core_entry.get_reg(M68K_A0 + 7)); }

TEST_F(M68000Test, ExceptionsStackTheRightAddress) {
    struct Case {
        const char* name;
        std::vector<u16> code;
        u32 a0, d1;
        u32 vector, stacked;
        int cycles;
    };
    const Case cases[] = {
        {"illegal", {0x4AFC}, 0, 0, 4, CODE, 38},
        {"line A", {0xA123}, 0, 0, 10, CODE, 38},
        {"line F", {0xF123}, 0, 0, 11, CODE, 38},
        {"TRAP #15", {0x4E4F}, 0, 0, 47, CODE + 2, 38},
        {"DIVU.W D1,D0 by zero", {0x80C1}, 0, 0, 5, CODE + 2, 38 + 42},
        {"DIVU.W #0,D0", {0x80FC, 0x0000}, 0, 0, 5, CODE + 4, 42 + 42},
        {"CHK.W D1,D0 with D0 negative", {0x4181}, 0, 5, 6, CODE + 2, 10 + 44},
        {"JMP (A0) to an odd address", {0x4ED0}, 0x3001, 0, 3, 0x2FFF, 16},
        {"BRA.B -1", {0x60FF}, 0, 0, 3, CODE - 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        u32 address = CODE;
        for (u16 w : c.code) Ram::poke16(address, w), address += 2;
        row.set_reg(M68K_A0, c.a0);
        row.set_reg(M68K_D0 + 1, c.d1);
        row.set_reg(M68K_D0, 0xFFFF);
        row.set_reg(M68K_SR, 0x2701);
        EXPECT_EQ(step(), c.cycles);
        EXPECT_EQ(pc(), vector_target(c.vector));
        EXPECT_EQ(stacked_pc(), c.stacked);
    }
}

TEST_F(M68000Test, DivisionByZeroStacksTheFlagsWithCarryCleared) {
    row.set_reg(M68K_SR, 0x270B); // N, V, C
    row.set_reg(M68K_D0, 0x1234);
    load(CODE, {0x80C1});
    step();
    EXPECT_EQ(stacked_sr(), 0x270A);
    EXPECT_EQ(d(0), 0x1234u);
}

TEST_F(M68000Test, PrivilegedInstructionsInUserMode) {
    row.set_reg(M68K_SR, 0x0000);
    row.set_reg(M68K_USP, 0x8000);
    load(CODE, {0x46FC, 0x2700}); // MOVE #imm,SR
    EXPECT_EQ(step(), 38 + 12);
    EXPECT_EQ(pc(), vector_target(8));
    EXPECT_EQ(stacked_pc(), CODE);
    EXPECT_EQ(a(7), STACK - 6);
    EXPECT_EQ(reg(M68K_USP), 0x8000u);

    SetUp();
    row.set_reg(M68K_SR, 0x0000);
    load(CODE, {0x0A7C, 0x0000}); // EORI #0,SR
    EXPECT_EQ(step(), 58);
    EXPECT_EQ(stacked_pc(), CODE);
}

TEST_F(M68000Test, StatusRegisterWritesExchangeTheStacks) {
    row.set_reg(M68K_USP, 0x8000);
    load(CODE, {0x027C, 0xDFFF, 0x4E40}); // ANDI #0xDFFF,SR; TRAP #0
    EXPECT_EQ(step(), 20);
    EXPECT_EQ(a(7), 0x8000u);
    EXPECT_EQ(reg(M68K_ISP), STACK);
    EXPECT_EQ(reg(M68K_USP), 0x8000u);
    step();
    EXPECT_EQ(a(7), STACK - 6);
    EXPECT_EQ(reg(M68K_USP), 0x8000u);
    load(vector_target(32), {0x4E73}); // RTE back to user mode
    EXPECT_EQ(step(), 20);
    EXPECT_EQ(a(7), 0x8000u);
    EXPECT_EQ(pc(), CODE + 6);
    EXPECT_EQ(sr() & 0x2000, 0u);

    // The live SR through the register interface: undefined bits read back as written.
    SetUp();
    load(CODE, {0x46FC, 0x5B1F, 0x40C0}); // MOVE #0x5B1F,SR; MOVE SR,D0
    step();
    step();
    EXPECT_EQ(d(0) & 0xFFFF, 0x5B1Fu);
    row.set_reg(M68K_SR, 0x0000);
    EXPECT_EQ(sr(), 0u);
    EXPECT_EQ(reg(M68K_USP), a(7));
}

TEST_F(M68000Test, InterruptsByLevelAndMask) {
    load(CODE, {0x4E71, 0x4E71});
    row.set_reg(M68K_SR, 0x2300);
    m68k_icount = 1234;
    row.set_irq_line(3, 1);
    EXPECT_EQ(pc(), CODE); // level 3 is masked
    row.set_irq_line(3, 0);
    row.set_reg(M68K_SR, 0x2200);
    row.set_irq_line(3, 1);
    EXPECT_EQ(m68k_icount, 1234);
    EXPECT_EQ(pc(), vector_target(27));
    EXPECT_EQ(stacked_pc(), CODE);
    EXPECT_EQ(sr() & 0x0700, 0x0300u);

    // The level is consumed: RTE does not take it again.
    load(vector_target(27), {0x4E73});
    step();
    EXPECT_EQ(pc(), CODE);
    EXPECT_EQ(step(), 4);
    EXPECT_EQ(pc(), CODE + 2);

    // Level 7 passes mask 7; NMI is line 127; a callback may name its vector.
    SetUp();
    row.set_irq_line(NMI_LINE_ID, 1);
    EXPECT_EQ(pc(), vector_target(31));
    SetUp();
    row.set_irq_callback([](int) { return 0x40; });
    row.set_reg(M68K_SR, 0x2000);
    row.set_irq_line(2, 1);
    EXPECT_EQ(pc(), vector_target(0x40));
}

TEST_F(M68000Test, SlicesEndAtTheFirstNegativeCount) {
    load(CODE, {0x4E71, 0x4E71, 0x4E71});
    EXPECT_EQ(row.execute(4), 8); // a count of exactly 0 runs one more
    EXPECT_EQ(pc(), CODE + 4);

    // RESET runs the next instruction even when the slice is spent, and only that one.
    SetUp();
    load(CODE, {0x4E70, 0x7001, 0x7002});
    EXPECT_EQ(row.execute(0), 132 + 4);
    EXPECT_EQ(d(0), 1u);
}

TEST_F(M68000Test, StopOutlastsAClearAMaskedLevelAndASaveAndLoad) {
    state_registry_clear();
    state_save_set_tag(1);
    m68000_init();
    state_save_set_tag(0);
    Ram::reset_cpu();
    load(CODE, {0x4E72, 0x2300, 0x7005}); // STOP #0x2300; MOVEQ #5,D0
    row.execute(100);
    EXPECT_EQ(row.execute(100), 100);
    row.set_irq_line(3, 0);
    EXPECT_EQ(row.execute(100), 100);
    row.set_irq_line(3, 1);
    EXPECT_EQ(row.execute(100), 100);
    EXPECT_EQ(pc(), CODE + 4);

    ASSERT_TRUE(state_save_save_begin());
    state_save_set_tag(1);
    state_save_copy_tag();
    Ram::reset_cpu(); // the live state is gone...
    Ram::install_slots();
    state_load_copy_tag(); // ...and comes back from the image
    state_load_release();
    state_save_set_tag(0);
    EXPECT_EQ(row.execute(100), 100);
    EXPECT_EQ(d(0), 0u);

    row.set_irq_line(4, 1);
    EXPECT_EQ(pc(), vector_target(28));
    EXPECT_EQ(stacked_pc(), CODE + 4);
    state_registry_clear();
}

TEST_F(M68000Test, StopWithATakeableLevelTakesItAtOnce) {
    row.set_reg(M68K_SR, 0x2700);
    row.set_irq_line(1, 1); // pending under mask 7
    load(CODE, {0x4E72, 0x2000});
    step();
    EXPECT_EQ(pc(), vector_target(25));
    EXPECT_EQ(stacked_pc(), CODE + 4);
}

TEST_F(M68000Test, AnOddAddressErrorVectorHaltsUntilReset) {
    Ram::poke32(3 * 4, 0x5001);
    row.set_reg(M68K_A0, 0x3001);
    load(CODE, {0x4ED0}); // JMP (A0)
    EXPECT_EQ(row.execute(100), 100);
    EXPECT_EQ(row.execute(100), 100);
    const u32 halted_at = pc();
    row.set_reg(M68K_SR, 0x2000);
    row.set_irq_line(7, 1);
    EXPECT_EQ(pc(), halted_at);
    EXPECT_EQ(row.execute(100), 100);
    Ram::reset_cpu();
    EXPECT_EQ(pc(), CODE);
    load(CODE, {0x7005});
    step();
    EXPECT_EQ(d(0), 5u);
}

TEST_F(M68000Test, AnOddProgramCounterTakesTheAddressError) {
    row.set_reg(M68K_PC, CODE + 1);
    load(vector_target(3), {0x7003}); // MOVEQ #3,D0
    row.execute(0);
    EXPECT_EQ(d(0), 3u);
    EXPECT_EQ(stacked_pc(), CODE - 1);
}

TEST_F(M68000Test, StackRegistersAndStackWords) {
    row.set_reg(M68K_A0 + 7, 0x9000);
    EXPECT_EQ(reg(M68K_ISP), 0x9000u);
    EXPECT_EQ(reg(M68K_SP), 0x9000u);
    Ram::poke32(0x9000, 0x11223344);
    Ram::poke32(0x9004, 0x55667788);
    EXPECT_EQ(reg(-4), 0x11223344u);
    EXPECT_EQ(reg(-5), 0x55667788u);
    row.set_reg(-5, 0xCAFEF00D);
    EXPECT_EQ(Ram::peek32(0x9004), 0xCAFEF00Du);
    row.set_reg(M68K_A0 + 7, 0xFFFFFE);
    EXPECT_EQ(reg(-4), 0u);
    EXPECT_EQ(reg(REG_PREVIOUSPC), 0u);
    load(CODE, {0x4E71});
    step();
    EXPECT_EQ(reg(REG_PREVIOUSPC), CODE);
    EXPECT_STREQ(row.info(nullptr, CPU_INFO_FLAGS), "..S..III........");
}

// Code that runs out of the memory backing the window is fetched through the word reader.
TEST_F(M68000Test, FetchingPastTheWindow) {
    opcode_window().size = CODE;
    load(CODE - 4, {0x4E71, 0x203C, 0x1234, 0x5678}); // NOP; MOVE.L #imm,D0 across the edge
    row.set_reg(M68K_PC, CODE - 4);
    row.execute(4);
    EXPECT_EQ(d(0), 0x12345678u);
    EXPECT_EQ(pc(), CODE + 4);

    // Nothing backs the window at all.
    SetUp();
    opcode_window().size = 0;
    load(0x500000, {0x7007});
    row.set_reg(M68K_PC, 0x500000);
    step();
    EXPECT_EQ(d(0), 7u);
}

TEST_F(M68000Test, AnyMemoryReturnsFromTheSlice) {
    // ADDA.L (A5)+,A6 for ever; line F with an odd vector; RESET after RESET.
    for (u16 fill : {u16{0xDDDD}, u16{0xFBFB}, u16{0x4E70}}) {
        for (u32 addr = 0; addr < Ram::space; addr += 2) Ram::poke16(addr, fill);
        Ram::reset_cpu();
        row.set_reg(M68K_PC, CODE);
        for (int i = 0; i < 20; ++i) {
            const int used = row.execute(10000);
            EXPECT_GE(used, 10000);
            EXPECT_LT(used, 11000);
        }
    }
    std::mt19937 random(1);
    for (int seed = 0; seed < 8; ++seed) {
        for (u32 addr = 0; addr < 0x20000; addr += 4) Ram::poke32(addr, random());
        lay_vectors();
        for (u32 v = 2; v < 256; ++v) Ram::poke32(v * 4, (random() & 0x1FFFE) + 0x400);
        Ram::reset_cpu();
        for (int i = 0; i < 50; ++i) {
            const int used = row.execute(5000);
            ASSERT_GE(used, 5000);
            ASSERT_LT(used, 7000);
        }
    }
}

TEST_F(M68000Test, ResetArgumentReplacesThePcRelativeReaders) {
    static int calls = 0;
    M68kPcRelativeReaders readers = {
        [](u32) -> u8 { return 0; },
        [](u32) -> u16 {
            ++calls;
            return 0x4321;
        },
        [](u32) -> u32 { return 0; },
        [](u32) -> u16 { return 0; },
        [](u32) -> u32 { return 0; },
    };
    m68000_reset(&readers);
    m68000_reset(nullptr);
    EXPECT_EQ(m68000_memory_slots().read16_pc, readers.read16_pc);
    Ram::install_slots();
    m68000_memory_slots().read16_pc = readers.read16_pc;
    load(CODE, {0x303A, 0x0010}); // MOVE.W (d16,PC),D0
    step();
    EXPECT_EQ(d(0), 0x4321u);
    EXPECT_EQ(calls, 1);
}

} // namespace
