// The 68020 core on flat RAM: the dispatch tables and their cycles, and a table of results for the
// instructions and addressing forms that the 68020 adds.
#include <span>
#include <vector>

#include "cpu/m68000/core020/opcode_rows.h"
#include "cpu/m68020_fixture.h"

namespace {

using namespace m68020_test;

// This test pins totals over the whole opcode space and then samples single cycle entries. A
// changed record can shift the illegal count or a cost without breaking a single instruction test,
// so the exact totals catch rows that were added, lost or widened.
TEST(M68020Table, RecordsIllegalWordsAndShiftCycles) {
    load({});
    const auto records = m68020::m68k_opcode_records();
    // The count runs over the finished dispatch table, not the records, so it includes the words
    // that no record claims as well as 0x4AFC, whose own record names the same illegal handler.
    int illegal = 0;
    // The counter is 32 bits wide so that it can reach 0x10000 and end the loop; a 16-bit one
    // would wrap to 0 after 0xFFFF. Each comparison yields 0 or 1, which is added to the sum.
    for (u32 op = 0; op < 0x10000; ++op) illegal += engine.dispatch_table[op] == m68020::m68020_illegal;
    EXPECT_EQ(records.size(), 1962u);
    EXPECT_EQ(illegal, 9925);
    // 0xE100 is ASL.B #8,D0, because a count field of 0 stands for 8. On the first two CPUs the
    // table holds the record's 6 cycles plus 2 for each bit shifted, 6 + 2 * 8 = 22. The 68020
    // entry stays at the record's flat 8.
    for (int t = 0; t < 3; ++t) EXPECT_EQ(engine.cycle_tables[t][0xE100], t < 2 ? 22 : 8) << t;
    // The same shift with a count of 1 gives 6 + 2 * 1 = 8, which shows that the count field is
    // added per opcode and not once per record.
    EXPECT_EQ(engine.cycle_tables[0][0xE300], 8);
    // MOVEQ's record has mask 0xF100 and match 0x7000, so bit 8 must be clear. 0x7100 & 0xF100 is
    // 0x7100, which misses that record, and the word keeps a cost of 0.
    EXPECT_EQ(engine.cycle_tables[0][0x7100], 0);
    // MOVE costs a base plus its source and destination times, each with its own table.
    struct Move {
        // The full opcode word, used directly as the index into all three cycle tables, so each
        // row tests one exact register and addressing mode.
        u16 op;
        // Expected cycles on the 68000, 68010 and 68020, in the order of the engine's three
        // tables. An instruction that a CPU lacks stands as 0 here: 0x42F9, MOVE from CCR, has 0
        // on the 68000, 20 on the 68010 and 8 on the 68020.
        u8 c000, c010, c020;
    } moves[] = {
        {0x1000, 4, 4, 2},
        {0x1EDF, 12, 12, 8},
        {0x1F20, 14, 14, 10},
        {0x2100, 12, 14, 5},
        {0x203C, 12, 12, 6},
        {0x31FB, 22, 22, 11},
        {0x21B0, 32, 32, 14},
        // ADD: a base and the cost of the operand in memory, 2 more for an immediate on the 68000.
        {0xD03C, 10, 8, 4},
        {0xD0BC, 16, 14, 6},
        {0xD0FC, 14, 12, 4},
        {0xD1FC, 16, 14, 6},
        {0xD1B0, 26, 26, 11},
        {0xD0C0, 8, 8, 2},
        {0x06B0, 34, 34, 11},
        {0x0639, 24, 24, 8},
        {0x5060, 14, 14, 9},
        {0x50B9, 28, 28, 8},
        {0xC0FC, 58, 34, 29},
        {0x81FC, 162, 126, 58},
        {0x0190, 12, 14, 8},
        {0x08D0, 16, 16, 8},
        {0x013C, 8, 8, 6},
        {0x4C50, 0, 0, 88},
        {0x4ED0, 8, 8, 4},
        {0x4EFB, 14, 14, 7},
        {0x4E90, 16, 16, 4},
        {0x41D0, 4, 4, 6},
        {0x4850, 10, 10, 9},
        {0x4AD0, 18, 18, 16},
        {0x4210, 12, 8, 8},
        {0x4290, 20, 12, 8},
        {0x4810, 12, 12, 10},
        {0x4A00, 4, 4, 2},
        {0x4190, 14, 12, 12},
        {0xEFF9, 0, 0, 21},
        {0xEDD0, 0, 0, 32},
        {0xE8C0, 0, 0, 6},
        {0x4868, 16, 16, 10},
        {0x06D0, 0, 0, 64},
        {0x02F0, 0, 0, 25},
        {0x40E0, 14, 14, 13},
        {0x42F9, 0, 20, 8},
        {0x40C0, 6, 4, 8},
        {0x0C80, 14, 12, 2},
        {0x4A7C, 0, 0, 6},
        {0x4A3C, 0, 0, 6},
        {0x4ABC, 0, 0, 6},
        {0x5048, 4, 4, 2},
        {0x5148, 8, 4, 2},
        {0xB03C, 8, 8, 4},
        {0xB0FC, 10, 10, 6},
        {0xB1FC, 14, 14, 8},
        {0x80BC, 16, 14, 6},
        {0xE0D0, 12, 12, 9},
        {0xE1F9, 20, 20, 10},
        {0xE6F9, 20, 20, 11},
        {0xE5E0, 14, 14, 10},
        {0xE61B, 12, 12, 8},
        // EXG, EXT and SWAP.
        {0xC340, 6, 6, 2},
        {0xC388, 6, 6, 2},
        {0x48C0, 4, 4, 4},
        {0x4841, 4, 4, 4},
        // Scc to memory: 8 and the operand's time, 6 and its 68020 time; through A7 the same.
        {0x57E8, 16, 16, 11},
        {0x50DF, 12, 12, 10},
        {0x5FE7, 14, 14, 11},
        {0x52F0, 18, 18, 13},
        {0x5EF9, 20, 20, 10},
        // NEG, NEGX and NOT to memory count their operand once.
        {0x4410, 12, 12, 8},
        {0x4460, 14, 14, 9},
        {0x44B0, 26, 26, 11},
        {0x4039, 20, 20, 8},
        {0x46A8, 24, 24, 9},
        {0x4678, 16, 16, 8},
        // ABCD, SBCD, PACK and UNPK, register and memory forms.
        {0xC100, 6, 6, 4},
        {0xCF0F, 18, 18, 16},
        {0x8308, 18, 18, 16},
        {0x8140, 0, 0, 6},
        {0x8F4F, 0, 0, 13},
        {0x8180, 0, 0, 8},
        {0x818F, 0, 0, 13},
        // ADDX, SUBX and EOR: the long register form is 6 on the 68010; the memory forms of ADDX and SUBX.
        {0xD180, 8, 6, 2},
        {0x9380, 8, 6, 2},
        {0xB380, 8, 6, 2},
        {0xB540, 4, 4, 2},
        {0xD148, 18, 18, 12},
        {0xDF08, 18, 18, 12},
        {0x9188, 30, 30, 12},
        // CLR on the 68010: two entries off the rule of base and operand time.
        {0x4239, 20, 14, 8},
        {0x42B0, 26, 20, 11},
        {0x4270, 18, 14, 11},
        {0x42B9, 28, 20, 8},
        // Bit fields in memory: a displacement one more than (Ay), an index three more.
        {0xE8E8, 0, 0, 18},
        {0xE9FB, 0, 0, 22},
        {0xEDF0, 0, 0, 35},
        {0xEAE8, 0, 0, 25},
        {0xEFF0, 0, 0, 24},
        // CAS is the 68020's alone.
        {0x0AD0, 0, 0, 16},
        {0x0EE0, 0, 0, 17},
        {0x0CF0, 0, 0, 19},
        {0x0EF9, 0, 0, 16},
        // MOVEP, MOVEC, LINK and UNLK.
        {0x0188, 16, 16, 11},
        {0x01C8, 24, 24, 17},
        {0x0108, 16, 16, 12},
        {0x0148, 24, 24, 18},
        {0x4E7A, 0, 12, 6},
        {0x4E7B, 0, 10, 12},
        {0x4E57, 16, 16, 5},
        {0x4808, 0, 0, 6},
        {0x4E5F, 12, 12, 6},
        // TRAPcc with no operand, a word and a long.
        {0x57FC, 0, 0, 4},
        {0x50FA, 0, 0, 6},
        {0x5FFB, 0, 0, 8},
        // MOVE to SR from memory.
        {0x46D8, 16, 16, 12},
        {0x46F0, 22, 22, 15},
        {0x46FA, 20, 20, 13},
        {0x46FC, 16, 16, 10},
        // CMPI to memory: 2 and the operand's time on the 68020.
        {0x0C10, 12, 12, 6},
        {0x0C27, 14, 14, 7},
        {0x0CB0, 26, 26, 9},
        {0x0C79, 20, 20, 6},
        {0x0C3A, 0, 0, 7},
        {0x0CBB, 0, 0, 9},
        // ANDI.L to a register is 2 quicker than ORI.L on the 68000.
        {0x0280, 14, 14, 2},
        {0x0080, 16, 14, 2},
        {0x0240, 8, 8, 2},
        // JMP and JSR through an index; CHK2 and CMP2 take (d8,PC,Xn) at the cost of (d16,PC).
        {0x4EF0, 12, 12, 7},
        {0x4EB0, 22, 22, 7},
        {0x4EBB, 22, 22, 7},
        {0x4EF9, 12, 12, 4},
        {0x4EA8, 18, 18, 5},
        {0x00FB, 0, 0, 23},
        {0x04FB, 0, 0, 23},
        {0x02F0, 0, 0, 25},
        {0x06FB, 0, 0, 67}};
    // The checks don't stop at the first mismatch, so one run lists every opcode and CPU whose
    // cost moved. That helps when a change to a shared operand time touches many rows together.
    for (const Move& m : moves) {
        EXPECT_EQ(engine.cycle_tables[0][m.op], m.c000) << std::hex << m.op;
        EXPECT_EQ(engine.cycle_tables[1][m.op], m.c010) << std::hex << m.op;
        EXPECT_EQ(engine.cycle_tables[2][m.op], m.c020) << std::hex << m.op;
    }
}

// The records stand group by group, rising by mask and then by match inside each group, so that an
// index names one record; no two records share a mask and a match.
TEST(M68020Table, RecordOrderNamesTheSameRows) {
    // The dispatch table must be built before its handlers are compared with those of the records
    // below.
    load({});
    const auto records = m68020::m68k_opcode_records();
    // This one has to stop the test: the rows index up to 1961, the last record, and a shorter
    // list would be read past its end.
    ASSERT_EQ(records.size(), 1962u);
    // A record covers an opcode when the opcode and the mask together give the match. For record
    // 529, 0xE503 & 0xF1F8 = 0xE100, so ASL.B #2,D3 belongs to it. A new record moves the index of
    // those after it, and the rows here must then follow.
    struct Row {
        size_t index;
        // The mask says which opcode bits are fixed, and the match gives their values. Bits clear
        // in the mask must be clear in the match too, or no opcode could ever fit.
        u32 mask, match;
        // These are the cycles stored in the record, before anything that depends on the opcode is
        // added. Record 529 holds 6, 6 and 8, while the finished tables give 22, 22 and 8 for
        // 0xE100, one of its opcodes.
        u8 c000, c010, c020;
        u16 runs; // an opcode that the record's handler serves after the build
    } rows[] = {{0, 0xF000, 0xA000, 4, 4, 4, 0xA123},    {2, 0xF100, 0x7000, 4, 4, 2, 0x7E80},
                {6, 0xFF00, 0x6000, 10, 10, 10, 0x6002}, {8, 0xFF00, 0x6200, 8, 8, 6, 0x62FE},
                {529, 0xF1F8, 0xE100, 6, 6, 8, 0xE503},  {1732, 0xFFFF, 0x4AFC, 4, 4, 4, 0x4AFC},
                {1753, 0xFFFF, 0x4E70, 0, 0, 0, 0x4E70}, {1883, 0xFFFF, 0x6000, 10, 10, 10, 0x6000},
                {1961, 0xFFFF, 0xEFF9, 0, 0, 21, 0xEFF9}};
    // Two of the rows overlap on purpose of the check: 0x6000 fits record 6, with mask 0xFF00, and
    // also record 1883, with mask 0xFFFF. The rows expect 0x6002 to run the handler of record 6
    // and 0x6000 that of record 1883, so the exact record must win in the dispatch table.
    for (const Row& row : rows) {
        const m68020::M68kOpcodeRecord& rec = records[row.index];
        EXPECT_EQ(rec.mask, row.mask) << row.index;
        EXPECT_EQ(rec.match, row.match) << row.index;
        EXPECT_EQ(rec.cycles[0], row.c000) << row.index;
        EXPECT_EQ(rec.cycles[1], row.c010) << row.index;
        EXPECT_EQ(rec.cycles[2], row.c020) << row.index;
        // This ties the record list to the built table. It fails if the row has moved, and also if
        // another record that fits the same opcode has taken its place.
        EXPECT_EQ(rec.handler, engine.dispatch_table[row.runs]) << row.index;
    }
    // The ILLEGAL instruction has a record of its own and still shares the handler of unclaimed
    // words, so both take the same path; its record differs in carrying 4 cycles.
    EXPECT_EQ(records[1732].handler, m68020::m68020_illegal);
    // The order of the first group: line A, line F, MOVEQ, then the coprocessor forms.
    const u32 first[][2] = {{0xF000, 0xA000}, {0xF000, 0xF000}, {0xF100, 0x7000},
                            {0xF180, 0xF080}, {0xF1C0, 0xF000}, {0xF1C0, 0xF040}};
    // The masks rise from 0xF000 to 0xF1C0, and where two are equal the lower match comes first,
    // as with 0xA000 before 0xF000. Mask order holds inside a group and not across the list:
    // record 8 has mask 0xFF00, yet record 529 has the smaller 0xF1F8.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(records[i].mask, first[i][0]) << i;
        EXPECT_EQ(records[i].match, first[i][1]) << i;
    }
    // Starting at 1 gives each record a predecessor. Comparing neighbours finds duplicates because
    // the sorted order within a group puts equal pairs side by side; a record placed out of order
    // could hide one.
    for (size_t i = 1; i < records.size(); ++i)
        EXPECT_FALSE(records[i].mask == records[i - 1].mask && records[i].match == records[i - 1].match) << i;
}

// A case of the table: code, the registers and memory before, and what must hold after one instruction.
struct AddedCase {
    // Printed with each failed check, since all cases share the same few assertion lines and the
    // line number alone doesn't tell them apart.
    const char* name;
    // The opcode followed by its extension words in the order the CPU fetches them, such as a bit
    // field's offset and width or a 32-bit immediate, high word first.
    std::vector<u16> code;
    // Pairs of register number and value. 0 to 7 are D0 to D7, A0 + n is an address register, and
    // SR, PC and SP have numbers of their own. A data register's full 32 bits are set, so stray
    // high bits can show whether a byte or word form ignores or keeps them.
    std::vector<std::pair<int, u32>> regs_before;
    // Pairs of address and byte, in the CPU's big-endian view: the long 5 at 0x2004 is written as
    // the single pair 0x2007, 5. Bytes left out are expected to be zero already.
    std::vector<std::pair<u32, u8>> bytes_before;
    // Registers left out are not checked, so a case that must prove a register unchanged has to
    // list it, as the overflowing divisions do with D0.
    std::vector<std::pair<int, u32>> regs_after;
    // Memory is checked only at the listed bytes. BFSET therefore lists 0x2005 as 0 to show that
    // the field stops before that byte.
    std::vector<std::pair<u32, u8>> bytes_after;
    // X, N, Z, V and C are the bits 0x10, 8, 4, 2 and 1. The mask picks the flags that matter, and
    // the expected value must not have a bit outside it or the case can never pass. Both left at 0
    // means that no flag is checked.
    u32 ccr_mask = 0, ccr_after = 0;
};

// Declared ahead so that the tables can stand before the code that runs them. The span only refers
// to the caller's array, which must live until the call returns.
void run_cases(std::span<const AddedCase> cases);

// Two of the results by hand. BFSET {5:30} covers bits 5 to 34: the last 3 bits of the first byte
// (0x07), three whole bytes, and the top 3 bits of the fifth (0xE0), 3 + 24 + 3 = 30. The indirect
// MOVE reads the pointer 0x3000 at A0 + 4, then adds D1 * 2 = 0x20 and the outer 8, and so loads
// from 0x3028.
TEST(M68020Instructions, WhatThe68020Adds) {
    // CHK2 shows how a trap is checked: the 12-byte frame runs from STACK - 12, with the format
    // and vector word 0x2018 at STACK - 6 and the address of the instruction in the last long. PC
    // ends at 0 because the vector was left zero. For DIVU.L the dividend D1:D0 is 2^32 + 10,
    // which gives 0x55555558 and remainder 2.
    const AddedCase cases[] = {
        {"MULS.L D1,D2:D3 of 0x80000000 squared",
         {0x4C01, 0x3C02},
         {{1, 0x80000000}, {3, 0x80000000}},
         {},
         {{2, 0x40000000}, {3, 0}},
         {},
         0x0F,
         0x00},
        {"MULS.L D1,D3 overflows",
         {0x4C01, 0x3800},
         {{1, 0x80000000}, {3, 0x80000000}},
         {},
         {{3, 0}},
         {},
         0x06,
         0x06},
        {"BFSET (A0){5:30} on zeros",
         {0xEED0, 0x015E},
         {{A0, 0x2000}},
         {},
         {},
         {{0x2000, 0x07}, {0x2001, 0xFF}, {0x2002, 0xFF}, {0x2003, 0xFF}, {0x2004, 0xE0}, {0x2005, 0}},
         0x04,
         0x04},
        {"BFEXTS D0{28:8},D1 wraps round the register",
         {0xEBC0, 0x1708},
         {{0, 0x8000000F}},
         {},
         {{1, 0xFFFFFFF8}},
         {},
         0x08,
         0x08},
        {"BFFFO (A0){-4:8},D2 counts from the offset",
         {0xEDD0, 0x2000 | 0x800 | (3 << 6) | 8},
         {{A0, 0x2001}, {3, static_cast<u32>(-4)}},
         {{0x2000, 0x02}},
         {{2, static_cast<u32>(-4 + 2)}},
         {},
         0x04,
         0},
        {"MOVE.L ([4,A0],D1.L*2,8),D0 reads through memory",
         {0x2030, 0x1B26, 0x0004, 0x0008},
         {{A0, 0x2000}, {1, 0x10}},
         {{0x2004, 0},
          {0x2005, 0},
          {0x2006, 0x30},
          {0x2007, 0},
          {0x3028, 0xCA},
          {0x3029, 0xFE},
          {0x302A, 0xBA},
          {0x302B, 0xBE}},
         {{0, 0xCAFEBABE}},
         {},
         0x08,
         0x08},
        {"MOVE.W (2,A0,D1.W*4),D0 scales the brief index",
         {0x3030, 0x1402},
         {{0, 0}, {A0, 0x2000}, {1, 0xFFFF0003}},
         {{0x200E, 0x12}, {0x200F, 0x34}},
         {{0, 0x1234}},
         {},
         0,
         0},
        {"CAS2.L swaps both when both compare equal",
         {0x0EFC, 0x8080, 0x90C1},
         {{0, 5}, {1, 6}, {2, 0x77}, {3, 0x88}, {A0, 0x2000}, {A0 + 1, 0x3000}},
         {{0x2003, 5}, {0x3003, 6}},
         {},
         {{0x2003, 0x77}, {0x3003, 0x88}},
         0x04,
         0x04},
        {"CAS2.L loads both compare operands when one differs",
         {0x0EFC, 0x8080, 0x90C1},
         {{0, 5}, {1, 7}, {2, 0x77}, {3, 0x88}, {A0, 0x2000}, {A0 + 1, 0x3000}},
         {{0x2003, 5}, {0x3003, 6}},
         {{0, 5}, {1, 6}},
         {{0x2003, 5}, {0x3003, 6}},
         0x04,
         0},
        {"DIVS.W #-1,D0 of 0x80000000 overflows",
         {0x81FC, 0xFFFF},
         {{0, 0x80000000}},
         {},
         {{0, 0x80000000}},
         {},
         0x03,
         0x02},
        {"DIVS.L #-1,D0 of 0x80000000 overflows",
         {0x4C7C, 0x0800, 0xFFFF, 0xFFFF},
         {{0, 0x80000000}},
         {},
         {{0, 0x80000000}},
         {},
         0x03,
         0x02},
        {"DIVS.L #2,D1:D0 of -2^32 fits",
         {0x4C7C, 0x0C01, 0, 2},
         {{0, 0}, {1, 0xFFFFFFFF}},
         {},
         {{0, 0x80000000}, {1, 0}},
         {},
         0x0F,
         0x08},
        {"DIVU.L #3,D1:D0 keeps quotient and remainder apart",
         {0x4C7C, 0x0401, 0, 3},
         {{0, 10}, {1, 1}},
         {},
         {{0, 0x55555558}, {1, 2}},
         {},
         0x0F,
         0},
        {"CMP2.B (A0),D1 on the lower bound sets Z",
         {0x00D0, 0x1000},
         {{A0, 0x2000}, {1, 0x10}},
         {{0x2000, 0x10}, {0x2001, 0xF0}},
         {},
         {},
         0x05,
         0x04},
        {"CMP2.B (A0),D1 inside unsigned bounds 0x10..0xF0",
         {0x00D0, 0x1000},
         {{A0, 0x2000}, {1, 0x80}},
         {{0x2000, 0x10}, {0x2001, 0xF0}},
         {},
         {},
         0x05,
         0x00},
        {"CMP2.B (A0),D1 below the bounds sets C",
         {0x00D0, 0x1000},
         {{A0, 0x2000}, {1, 0x05}},
         {{0x2000, 0x10}, {0x2001, 0xF0}},
         {},
         {},
         0x05,
         0x01},
        {"CMP2.L (A0),D1 inside signed bounds -5..5",
         {0x04D0, 0x1000},
         {{A0, 0x2000}, {1, 3}},
         {{0x2000, 0xFF}, {0x2001, 0xFF}, {0x2002, 0xFF}, {0x2003, 0xFB}, {0x2007, 5}},
         {},
         {},
         0x05,
         0x00},
        {"CMP2.L (A0),D1 above signed bounds -5..5",
         {0x04D0, 0x1000},
         {{A0, 0x2000}, {1, 6}},
         {{0x2000, 0xFF}, {0x2001, 0xFF}, {0x2002, 0xFF}, {0x2003, 0xFB}, {0x2007, 5}},
         {},
         {},
         0x05,
         0x01},
        {"CMP2.B (A1),A0 of 0x200 against 0..0x7F compares all 32 bits",
         {0x00D1, 0x8000},
         {{A0 + 1, 0x2000}, {A0, 0x200}},
         {{0x2001, 0x7F}},
         {},
         {},
         0x05,
         0x01},
        {"CMP2.B (A1),A0 of -128 within sign-extended 0x80..0x7F",
         {0x00D1, 0x8000},
         {{A0 + 1, 0x2000}, {A0, 0xFFFFFF80}},
         {{0x2000, 0x80}, {0x2001, 0x7F}},
         {},
         {},
         0x05,
         0x04},
        {"CHK2.W (A0),D0 out of range traps",
         {0x02D0, 0x0800},
         {{A0, 0x2000}, {0, 0x8000}},
         {{0x2002, 0x7F}, {0x2003, 0xFF}},
         {{PC, 0}, {SP, STACK - 12}},
         {{STACK - 6, 0x20}, {STACK - 5, 0x18}, {STACK - 2, 0x10}},
         0,
         0},
        {"PACK -(A0),-(A1),#0 takes the high digit from the lower address",
         {0x8348, 0x0000},
         {{A0, 0x2002}, {A0 + 1, 0x3001}},
         {{0x2000, 0x03}, {0x2001, 0x04}},
         {{A0, 0x2000}, {A0 + 1, 0x3000}},
         {{0x3000, 0x34}},
         0,
         0},
        {"UNPK -(A0),-(A1),#0x3030 writes the high digit lower",
         {0x8388, 0x3030},
         {{A0, 0x2001}, {A0 + 1, 0x3002}},
         {{0x2000, 0x34}},
         {{A0, 0x2000}, {A0 + 1, 0x3000}},
         {{0x3000, 0x33}, {0x3001, 0x34}},
         0,
         0},
        {"EXTB.L D0", {0x49C0}, {{0, 0x12345680}}, {}, {{0, 0xFFFFFF80}}, {}, 0x08, 0x08},
        {"LINK.L A6,#-8",
         {0x480E, 0xFFFF, 0xFFF8},
         {{A0 + 6, 0xABCD}},
         {},
         {{A0 + 6, STACK - 4}, {SP, STACK - 12}},
         {{STACK - 2, 0xAB}, {STACK - 1, 0xCD}},
         0,
         0},
        {"CALLM skips its count and a full index with a long displacement",
         {0x06F0, 0x0003, 0x0930, 0, 0x10, 0x4E71},
         {},
         {},
         {{PC, CODE + 10}},
         {},
         0,
         0},
        {"BRA.L", {0x60FF, 0x0000, 0x1000}, {}, {}, {{PC, CODE + 2 + 0x1000}}, {}, 0, 0},
        // The flat memory reaches the whole 32-bit space, its last byte too.
        {"MOVE.B (0xFFFFFFFF).L,D0",
         {0x1039, 0xFFFF, 0xFFFF},
         {},
         {{0xFFFFFFFF, 0x5A}},
         {{0, 0x5A}},
         {},
         0,
         0},
        {"TRAPNE.W does not trap when Z is set",
         {0x56FA, 0x1234},
         {{SR, 0x2704}},
         {},
         {{PC, CODE + 4}},
         {},
         0,
         0},
        // CHK changes N only, and only on its way to the trap.
        {"CHK.L D1,D0 within the bound",
         {0x4101},
         {{SR, 0x271F}, {0, 5}, {1, 100}},
         {},
         {{PC, CODE + 2}},
         {},
         0x1F,
         0x1F},
        {"CHK.L D1,D0 above the bound", {0x4101}, {{SR, 0x271F}, {0, 200}, {1, 100}}, {}, {}, {}, 0x1F, 0x17},
        {"CHK.W D1,D0 with D0.W negative",
         {0x4181},
         {{SR, 0x2707}, {0, 0x8000}, {1, 100}},
         {},
         {},
         {},
         0x1F,
         0x0F},
    };
    run_cases(cases);
}

// The values sit where a simpler rule would fail. ABCD of 0x2D and 0x69 sums to 0x96; the low
// digits pass 9, so 6 makes 0x9C, and 0x60 more makes 0xFC with carry. NBCD of 0x7F with X gives
// 0x9A - 0x7F - 1 = 0x1A, and its low digit A carries to make 0x20.
TEST(M68020Instructions, DecimalFlagsFieldOffsetsAndArithmeticShifts) {
    // BFFFO with D2 = -1 starts at bit 31 and wraps to the top of D1, where the set bit is the
    // fourth one looked at, so the answer is 31 + 3 = 34 and not 2. Shift counts work modulo 64:
    // 64 shifts nothing, clears C and keeps X, while 17 on a word pushes the 1 out one step early
    // and leaves C and X clear.
    const AddedCase cases[] = {
        // ABCD and SBCD: N is bit 7 of the result, Z only clears, V stays.
        {"ABCD 0x01 + 0x99", {0xC101}, {{SR, 0x2704}, {0, 0x99}, {1, 0x01}}, {}, {{0, 0x00}}, {}, 0x1F, 0x15},
        {"ABCD 0x45 + 0x45", {0xC101}, {{SR, 0x2702}, {0, 0x45}, {1, 0x45}}, {}, {{0, 0x90}}, {}, 0x1F, 0x0A},
        {"ABCD 0xFF + 0xFF + X",
         {0xC101},
         {{SR, 0x2712}, {0, 0xFF}, {1, 0xFF}},
         {},
         {{0, 0x65}},
         {},
         0x1F,
         0x13},
        {"ABCD 0x2D + 0x69 corrects the whole sum",
         {0xC101},
         {{SR, 0x2700}, {0, 0x69}, {1, 0x2D}},
         {},
         {{0, 0xFC}},
         {},
         0x1F,
         0x19},
        {"SBCD 0x23 - 0x45", {0x8101}, {{SR, 0x2708}, {0, 0x23}, {1, 0x45}}, {}, {{0, 0x78}}, {}, 0x1F, 0x11},
        {"SBCD 0x45 - 0x23 - X",
         {0x8101},
         {{SR, 0x2710}, {0, 0x45}, {1, 0x23}},
         {},
         {{0, 0x21}},
         {},
         0x1F,
         0x00},
        // NBCD: 0x9A less operand and X, the low digit A carried into the high one.
        {"NBCD D0 of 0xFF with X",
         {0x4800},
         {{SR, 0x2717}, {0, 0x123456FF}},
         {},
         {{0, 0x123456FF}},
         {},
         0x1F,
         0x0E},
        {"NBCD D0 of 0x45", {0x4800}, {{SR, 0x2704}, {0, 0x45}}, {}, {{0, 0x55}}, {}, 0x1F, 0x11},
        {"NBCD (A0) of 0x7F with X",
         {0x4810},
         {{SR, 0x2710}, {A0, 0x2000}},
         {{0x2000, 0x7F}},
         {},
         {{0x2000, 0x20}},
         0x1F,
         0x11},
        // PACK and UNPK step A7 by 2 a byte.
        {"PACK -(A7),-(A7),#0",
         {0x8F4F, 0x0000},
         {{SP, 0x3000}},
         {{0x2FFC, 0x03}, {0x2FFE, 0x04}},
         {{SP, 0x2FFA}},
         {{0x2FFA, 0x34}},
         0,
         0},
        {"UNPK -(A7),-(A7),#0x3030",
         {0x8F8F, 0x3030},
         {{SP, 0x3000}},
         {{0x2FFE, 0x34}},
         {{SP, 0x2FFA}},
         {{0x2FFC, 0x34}, {0x2FFA, 0x33}},
         0,
         0},
        // BFFFO counts from the offset modulo 32 in a register.
        {"BFFFO D1{D2:D0},D4 with D2 = 40",
         {0xEDC1, 0x48A0},
         {{0, 8}, {1, 0x00100000}, {2, 40}},
         {},
         {{4, 11}},
         {},
         0x0F,
         0},
        {"BFFFO D1{D2:D0},D4 with D2 = -1",
         {0xEDC1, 0x48A0},
         {{0, 8}, {1, 0x20000000}, {2, 0xFFFFFFFF}},
         {},
         {{4, 34}},
         {},
         0x0F,
         0},
        {"BFFFO D1{7:8},D4", {0xEDC1, 0x41C8}, {{1, 0x00040000}}, {}, {{4, 13}}, {}, 0x0F, 0},
        {"BFFFO D1{31:32},D4 of zero", {0xEDC1, 0x47C0}, {{1, 0}}, {}, {{4, 63}}, {}, 0x0F, 0x04},
        {"BFFFO (A0){D2:8},D4 with D2 = -8",
         {0xEDD0, 0x48A8},
         {{A0, 0x2001}, {2, 0xFFFFFFF8}},
         {{0x2000, 0x80}},
         {{4, 0xFFFFFFF8}},
         {},
         0x0F,
         0x08},
        {"BFINS D1,D0{28:8}", {0xEFC0, 0x1708}, {{0, 0}, {1, 0xAB}}, {}, {{0, 0xB000000A}}, {}, 0x0F, 0x08},
        // ASR fills with the sign, ASL sets V when the sign changes on the way.
        {"ASR.B D1,D0 by 8 of 0x80",
         {0xE220},
         {{0, 0x12345680}, {1, 8}},
         {},
         {{0, 0x123456FF}},
         {},
         0x1F,
         0x19},
        {"ASR.L D1,D0 by 40 of a negative",
         {0xE2A0},
         {{0, 0x80000000}, {1, 40}},
         {},
         {{0, 0xFFFFFFFF}},
         {},
         0x1F,
         0x19},
        {"ASR.W D1,D0 by 64 keeps X",
         {0xE260},
         {{SR, 0x2711}, {0, 0x8001}, {1, 64}},
         {},
         {{0, 0x8001}},
         {},
         0x1F,
         0x18},
        {"ASL.B #8,D0 of 0xFF", {0xE100}, {{0, 0xFF}}, {}, {{0, 0}}, {}, 0x1F, 0x17},
        {"ASL.B #7,D0 of 0xFF", {0xEF00}, {{0, 0xFF}}, {}, {{0, 0x80}}, {}, 0x1F, 0x19},
        {"ASL.B #7,D0 of 0x7F", {0xEF00}, {{0, 0x7F}}, {}, {{0, 0x80}}, {}, 0x1F, 0x1B},
        {"ASL.W D1,D0 by 16 of 1", {0xE360}, {{0, 1}, {1, 16}}, {}, {{0, 0}}, {}, 0x1F, 0x17},
        {"ASL.W D1,D0 by 17 of 1", {0xE360}, {{0, 1}, {1, 17}}, {}, {{0, 0}}, {}, 0x1F, 0x06},
        {"ASL.W (A0) of 0x4000",
         {0xE1D0},
         {{A0, 0x2000}},
         {{0x2000, 0x40}},
         {},
         {{0x2000, 0x80}, {0x2001, 0}},
         0x1F,
         0x0A},
    };
    run_cases(cases);
}

// Each case is laid out in a fixed order: a fresh load, the code, the registers, the bytes, then
// one step and the checks. The registers follow the load so that a case's own SR or SP replaces
// the one the load has set.
void run_cases(std::span<const AddedCase> cases) {
    for (const AddedCase& c : cases) {
        // Reloading keeps the cases independent of their order. They count on zero memory where
        // they set nothing: CMP2.L has an upper bound of 5 only while 0x2004 to 0x2006 are zero.
        load({});
        u32 a = CODE;
        // Words go in high byte first and two bytes apart, starting where the CPU will fetch. The
        // comma joins the store and the advance into one loop body; as separate statements they
        // would need braces.
        for (u16 w : c.code) Ram::poke16(a, w), a += 2;
        for (auto [r, v] : c.regs_before) set(r, v);
        // This comes after the code, so a byte listed inside the code area would replace part of
        // an instruction.
        for (auto [addr, v] : c.bytes_before) Ram::poke(addr, v);
        // One instruction and no more, including any exception it raises. Whatever the code words
        // hold after it is never run, so a case needs no ending.
        step();
        for (auto [r, v] : c.regs_after) EXPECT_EQ(reg(r), v) << c.name << " register " << r;
        // Bytes are read back by their big-endian address, whatever order the host keeps them in,
        // so the expected lists read like a memory dump.
        for (auto [addr, v] : c.bytes_after)
            EXPECT_EQ(Ram::peek(addr), v) << c.name << std::hex << " at " << addr;
        // The status register's upper byte falls outside the masks in use, so a case doesn't see a
        // change of mode or interrupt level here.
        EXPECT_EQ(reg(SR) & c.ccr_mask, c.ccr_after) << c.name;
    }
}

// The quotient of -2^63 by -1 is 2^63, which fits neither the 32-bit result nor a signed 64-bit
// host integer, where the plain division would overflow too.
TEST(M68020Instructions, LongDivisionAndCarryWithMostNegativeDividends) {
    // DIVS.L #-1,D1:D0 of -2^63 overflows and keeps both registers.
    load({0x4C7C, 0x0C01, 0xFFFF, 0xFFFF});
    set(0, 0), set(1, 0x80000000), set(SR, 0x2701);
    // C is set going in, so finding it clear afterwards proves that the division wrote it rather
    // than left it alone.
    step();
    // D0 is the low half of the dividend and would receive the quotient; on overflow neither half
    // may be written.
    EXPECT_EQ(reg(0), 0u);
    EXPECT_EQ(reg(1), 0x80000000u);
    EXPECT_EQ(reg(SR) & 3, 2u); // V set, C cleared
}

} // namespace
