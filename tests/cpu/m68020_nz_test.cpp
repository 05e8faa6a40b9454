// The 68020 core's moves, multiplications, rotates, returns and traps, run on flat RAM with values worked
// out by hand: register results, flags, frames and the cycles of each CPU type.
#include <functional>
#include <vector>

#include "cpu/m68020_fixture.h"

namespace {

using namespace m68020_test;

// The numbers are the ones Ram::reset_cpu takes, so a case can pass its type straight through.
constexpr int TYPE_68000 = 1, TYPE_68010 = 2, TYPE_68EC020 = 3, TYPE_68020 = 4;
// These go on from the fixture's D0 = 0 and A0 = 8: data registers are 0 to 7 and address
// registers 8 to 15. Registers without a name here are written as sums, such as D0 + 4 for D4 or
// A0 + 5 for A5.
constexpr int D1 = 1, D2 = 2, A1 = 9, A2 = 10, A3 = 11, A7 = 15;
// Condition code bits at their places in the low byte of SR, so a case can OR them into an
// expected value: X | N | C is 0x19.
constexpr u32 X = 0x10, N = 8, Z = 4, V = 2, C = 1;

// Masks off the system byte and the unused bits, so an SR of 0x2711 compares as 0x11, which is X |
// C, whatever the supervisor state or interrupt mask.
u32 ccr() { return reg(SR) & 0x1F; }

// One instruction with the state before it and the state expected after it. The code is a vector
// of words with the opcode first, and the two functions work on the global CPU and RAM, so they
// must not be kept for use after run has moved on to the next case.
struct Case {
    const char* name;
    int type;
    std::vector<u16> code;
    // May be left empty, since run tests it before the call. It runs after the reset, so the
    // registers and memory it writes are what the instruction sees.
    std::function<void()> setup;
    // Must hold a function even when there is nothing to compare: run calls it without a test, and
    // an empty std::function throws.
    std::function<void()> check;
    // The whole charge of the one step, with any exception or interrupt taken in it. Sums such as
    // 8 + 32 keep the base cost apart from the part that grows with the count or the register
    // list.
    int cycles;
};

// Gives each case a cleared RAM and a fresh reset, so no case depends on the one before it. It
// repeats the work of the fixture's load because that takes an initializer list, which a vector of
// words cannot be turned into.
void run(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing also zeroes the exception vectors. A case that sets no vector lands at PC 0
        // after an exception, which does no harm because only one instruction is stepped and the
        // frame is what gets checked.
        std::fill(Ram::flat().ram.begin(), Ram::flat().ram.end(), 0);
        Ram::flat().unmapped_from = FlatMemory::ALL_MAPPED;
        // The reset takes A7 and PC from the longs at 0 and 4, so both must be in RAM before
        // reset_cpu runs.
        Ram::poke32(0, STACK);
        Ram::poke32(4, CODE);
        u32 a = CODE;
        for (u16 w : c.code) Ram::poke16(a, w), a += 2;
        Ram::reset_cpu(c.type);
        set(SR, 0x2700);
        // Comes after SR is set to supervisor state with mask 7 and clear flags, so a setup can
        // replace that SR, and a case without one starts from known flags.
        if (c.setup) c.setup();
        // Exactly one instruction runs, so the check sees the state right after it, before the
        // next word at the new PC is executed.
        EXPECT_EQ(step(), c.cycles);
        c.check();
    }
}

// Covers the counts where a rotate comes back to its start or wraps. On the 68020 a plain rotate
// by register charges 8 plus the count and one through X charges 12 plus the count, while the
// 68000 charges 2 per bit.
TEST(M68020Rotates, CountsFlagsAndCycles) {
    run({
        {"ROL.B #8 keeps the byte, C from bit 0",
         TYPE_68020,
         {0xE118},
         [] { set(D0, 0x12345681), set(SR, 0x2700); },
         [] {
             // Eight steps bring 0x81 back to itself. The last bit to leave bit 7 is also the one
             // that lands in bit 0, so C is 1, and N follows bit 7 of the result.
             EXPECT_EQ(reg(D0), 0x12345681u);
             EXPECT_EQ(ccr(), N | C);
         },
         8},
        {"ROR.B #8 takes C from bit 7, X untouched",
         TYPE_68020,
         {0xE018},
         [] { set(D0, 0x12345601), set(SR, 0x2710); },
         [] {
             // The last bit rotated out lands in bit 7, which is 0 for 0x01, so C is clear. X was
             // set through SR 0x2710 and a plain rotate leaves it alone.
             EXPECT_EQ(reg(D0), 0x12345601u);
             EXPECT_EQ(ccr(), X);
         },
         8},
        {"ROR.B #3 costs 2 per bit on the 68000",
         TYPE_68000,
         {0xE618},
         [] { set(D0, 0x01); },
         [] {
             // 0x01 goes to 0x80, 0x40 and then 0x20. Only the first step carries a 1 out, so C
             // ends clear. The charge is 6 + 3 * 2 = 12.
             EXPECT_EQ(reg(D0) & 0xFF, 0x20u);
             EXPECT_EQ(ccr(), 0u);
         },
         12},
        {"ROL.W by 64 is a count of 0",
         TYPE_68020,
         {0xE378},
         [] { set(D0, 0xFFFF8000), set(D1, 0x40), set(SR, 0x2701); },
         [] {
             // The count is taken modulo 64, so 0x40 rotates nothing and charges nothing beyond
             // the base 8.
             EXPECT_EQ(reg(D0), 0xFFFF8000u);
             // A zero count clears C, which was set on entry through SR 0x2701, while N is still
             // worked out from the unmoved word 0x8000.
             EXPECT_EQ(ccr(), N);
         },
         8},
        {"ROR.L by 32 keeps D0, C from bit 31",
         TYPE_68020,
         {0xE2B8},
         [] { set(D0, 0x80000001), set(D1, 32); },
         [] {
             // A full turn restores the long, but C must still come from the last step, so a count
             // of 32 can't be treated as 0. The charge also counts all 32 steps.
             EXPECT_EQ(reg(D0), 0x80000001u);
             EXPECT_EQ(ccr(), N | C);
         },
         8 + 32},
        {"ROR.L by 32 on the 68000",
         TYPE_68000,
         {0xE2B8},
         [] { set(D0, 1), set(D1, 32); },
         [] {
             // Bit 31 of 1 is clear, so C is clear here, where the same opcode on 0x80000001 sets
             // it. The 68000 pays 2 for each of the 32 steps.
             EXPECT_EQ(reg(D0), 1u);
             EXPECT_EQ(ccr(), 0u);
         },
         8 + 64},
        {"ROL.L by 32 takes C from bit 0",
         TYPE_68020,
         {0xE3B8},
         [] { set(D0, 1), set(D1, 32); },
         [] {
             // The other direction leaves its last carry in bit 0, which is 1, so the same value
             // and count that gave a clear C for ROR set it here.
             EXPECT_EQ(reg(D0), 1u);
             EXPECT_EQ(ccr(), C);
         },
         8 + 32},
        {"ROXL.B by 9 keeps byte and X, C from X",
         TYPE_68020,
         {0xE330},
         [] { set(D0, 0x42), set(D1, 9), set(SR, 0x2710); },
         [] {
             // X and the byte turn together as a ring of nine bits, so nine steps bring both back.
             // C ends equal to X, which was set on entry.
             EXPECT_EQ(reg(D0), 0x42u);
             EXPECT_EQ(ccr(), X | C);
         },
         12 + 9},
        {"ROXL.B by 0 copies X into C and charges nothing",
         TYPE_68020,
         {0xE330},
         [] { set(D0, 0x80), set(D1, 0), set(SR, 0x2710); },
         [] {
             // Nothing moves, yet C is not cleared as it is for a plain rotate by 0: it takes the
             // value of X. N comes from bit 7 of 0x80.
             EXPECT_EQ(reg(D0), 0x80u);
             EXPECT_EQ(ccr(), X | N | C);
         },
         12},
        {"ROXR.L #1 moves X into bit 31",
         TYPE_68020,
         {0xE290},
         [] { set(D0, 1), set(SR, 0x2710); },
         [] {
             // The old X enters at bit 31 while bit 0, which is 1, leaves into both X and C, so
             // all that is left of D0 is the bit that came from X.
             EXPECT_EQ(reg(D0), 0x80000000u);
             EXPECT_EQ(ccr(), X | N | C);
         },
         12},
        {"ROXL.L #1 moves X into bit 0",
         TYPE_68020,
         {0xE390},
         [] { set(D0, 0x80000000), set(SR, 0x2710); },
         [] {
             // Bit 31 leaves into X and C as the old X comes in at bit 0, so 0x80000000 becomes 1
             // and N is clear.
             EXPECT_EQ(reg(D0), 1u);
             EXPECT_EQ(ccr(), X | C);
         },
         12},
        {"ROXL.L by 33 keeps D0 and X",
         TYPE_68020,
         {0xE3B0},
         [] { set(D0, 0x12345678), set(D1, 33); },
         [] {
             // With X the ring is 33 bits long, so 33 steps change nothing. X is clear on entry
             // and so C ends clear too.
             EXPECT_EQ(reg(D0), 0x12345678u);
             EXPECT_EQ(ccr(), 0u);
         },
         12 + 33},
        {"ROXL.L by 32 is ROXR.L by 1",
         TYPE_68020,
         {0xE3B0},
         [] { set(D0, 0x00000003), set(D1, 32), set(SR, 0x2710); },
         [] {
             // 32 steps left in a ring of 33 equal one step right: 3 shifts down to 1, its bit 0
             // goes to X and C, and the old X enters bit 31, giving 0x80000001.
             EXPECT_EQ(reg(D0), 0x80000001u);
             EXPECT_EQ(ccr(), X | N | C);
         },
         12 + 32},
        {"ROR.W #1 of 1",
         TYPE_68020,
         {0xE258},
         [] { set(D0, 0x12340001); },
         [] {
             // Bit 0 wraps round to bit 15 of the word, not to bit 31 of the register, so the
             // upper 0x1234 stays.
             EXPECT_EQ(reg(D0), 0x12348000u);
             EXPECT_EQ(ccr(), N | C);
         },
         8},
        {"ROXR.W (A0) with X set",
         TYPE_68020,
         {0xE4D0},
         [] { set(A0, 0x2000), Ram::poke16(0x2000, 0x0001), set(SR, 0x2710); },
         [] {
             // The memory form turns one word by one bit: the old X becomes bit 15 and the 1 in
             // bit 0 goes to X and C.
             EXPECT_EQ(Ram::peek16(0x2000), 0x8000u);
             EXPECT_EQ(ccr(), X | N | C);
         },
         9},
        {"ROL.W (A0) of 0x8001",
         TYPE_68020,
         {0xE7D0},
         [] { set(A0, 0x2000), Ram::poke16(0x2000, 0x8001); },
         [] {
             // 0x8001 shifts to 0x0002 and the 1 that left bit 15 comes back at bit 0, giving
             // 0x0003 with C set.
             EXPECT_EQ(Ram::peek16(0x2000), 0x0003u);
             EXPECT_EQ(ccr(), C);
         },
         11},
    });
}

// A 6-byte frame at the top of the interrupt stack, or a format 0 frame with its vector word.
void expect_frame(u32 sr, u32 pc, int vector_word = -1) {
    // The 68000 stacks SR and PC only, 6 bytes at 0x7FFA. The later types add a word after them, 8
    // bytes at 0x7FF8, so the caller leaves vector_word out only for a 68000 case.
    const u32 top = vector_word < 0 ? STACK - 6 : STACK - 8;
    // Holds only if the interrupt stack pointer was STACK when the exception was taken, so a case
    // that moves A7 or runs in the master state reads its frame by hand.
    EXPECT_EQ(reg(SP), top);
    EXPECT_EQ(Ram::peek16(top), sr);
    // For a refused instruction this is its own address, CODE. For TRAP and TRAPV it is the
    // address after the instruction, where a return goes on.
    EXPECT_EQ(Ram::peek32(top + 2), pc);
    // The word is the format in the top four bits over the vector offset. An illegal instruction,
    // vector 4, gives 0x0010, and a privilege violation, vector 8, gives 0x0020.
    if (vector_word >= 0) {
        EXPECT_EQ(Ram::peek16(top + 6), static_cast<u32>(vector_word));
    }
}
// The bits passed become the whole of SR, so S is clear and A7 switches to the user stack at
// 0x6000. STACK is kept as the interrupt stack pointer, which is where expect_frame then looks for
// a frame.
void enter_user(u32 ccr_bits = 0) { set(USP, 0x6000), set(SR, ccr_bits); }

// Covers which type allows which move to or from SR and CCR, and how a write to SR swaps the stack
// pointer behind A7. Refused moves must leave their destination and the user stack pointer as they
// were.
TEST(M68020Moves, StatusRegisterMovesAndTheirGates) {
    run({
        {"MOVE CCR,D0 is illegal on the 68000",
         TYPE_68000,
         {0x42C0},
         [] { set(D0, 0x12345678); },
         [] {
             // The instruction exists from the 68010 on. The 68000 takes the illegal vector before
             // anything is stored.
             EXPECT_EQ(reg(D0), 0x12345678u);
             expect_frame(0x2700, CODE);
         },
         34},
        {"MOVE CCR,D0 on the 68010 stores X and C",
         TYPE_68010,
         {0x42C0},
         [] { set(D0, 0xABCD0000), set(SR, 0x2711); },
         [] { EXPECT_EQ(reg(D0), 0xABCD0011u); },
         4},
        {"MOVE SR,D0 in user state on the 68000",
         TYPE_68000,
         {0x40C0},
         [] { set(D0, 0xFFFFFFFF), enter_user(C); },
         [] { EXPECT_EQ(reg(D0), 0xFFFF0001u); },
         6},
        {"MOVE SR,D0 in user state on the 68010",
         TYPE_68010,
         {0x40C0},
         [] { set(D0, 0xFFFFFFFF), enter_user(C); },
         [] {
             // The 68010 made reading SR privileged, so the same opcode that stores 0x0001 on the
             // 68000 traps here and leaves D0 alone.
             EXPECT_EQ(reg(D0), 0xFFFFFFFFu);
             // The stacked SR is the user one with only C set, not the supervisor value in force
             // while the frame is written.
             expect_frame(0x0001, CODE, 0x0020);
         },
         38},
        {"MOVE #imm,SR in user state",
         TYPE_68020,
         {0x46FC, 0x2700},
         [] { enter_user(); },
         [] {
             expect_frame(0x0000, CODE, 0x0020);
             // The frame goes on the interrupt stack, so entering the exception must not move the
             // user stack pointer.
             EXPECT_EQ(reg(USP), 0x6000u);
         },
         34},
        {"MOVE #0x3000,SR switches to the master stack",
         TYPE_68020,
         {0x46FC, 0x3000},
         [] { set(MSP, 0x7000); },
         [] {
             // The value has S and M set, so A7 is now backed by the master stack pointer.
             EXPECT_EQ(reg(SP), 0x7000u);
             // The old A7 is put away as the interrupt stack pointer in the same write. Without
             // that, a later return to M clear would find the wrong stack.
             EXPECT_EQ(reg(ISP), STACK);
             EXPECT_EQ(reg(SR), 0x3000u);
         },
         10},
        {"the 68010 drops M",
         TYPE_68010,
         {0x46FC, 0x3000},
         [] {},
         [] {
             // The type has no master state, so bit 12 is masked out of the value and A7 stays on
             // the only supervisor stack.
             EXPECT_EQ(reg(SP), STACK);
             EXPECT_EQ(reg(SR), 0x2000u);
         },
         16},
        {"MOVE #0,SR makes the USP active",
         TYPE_68020,
         {0x46FC, 0x0000},
         [] { set(USP, 0x6000); },
         [] {
             // S is clear in the new SR, so A7 takes the user pointer and the supervisor value is
             // kept for the next exception.
             EXPECT_EQ(reg(SP), 0x6000u);
             EXPECT_EQ(reg(ISP), STACK);
         },
         10},
        {"MOVE to SR that unmasks a pending level takes it at once",
         TYPE_68020,
         {0x46FC, 0x2000},
         [] { Ram::poke32(27 * 4, 0x4000), m68020::m68k_core_set_irq_level(3); },
         [] {
             // Level 3 is refused while the mask is 7. The new SR lowers the mask to 0, and the
             // interrupt is taken within the same step, so its 30 cycles are added to the 10 of
             // the move.
             EXPECT_EQ(reg(PC), 0x4000u);
             // The frame holds the new SR and the address past the immediate word: the move is
             // finished, and RTE goes on after it. The last word is the level 3 autovector, 27 * 4
             // = 0x6C.
             expect_frame(0x2000, CODE + 4, 27 * 4);
             // The mask is raised to the level taken, so the line that is still asserted doesn't
             // interrupt its own handler.
             EXPECT_EQ(reg(SR) & 0x0700, 0x0300u);
         },
         10 + 30},
        {"MOVE #0xFFFF,CCR in user state",
         TYPE_68020,
         {0x44FC, 0xFFFF},
         [] { enter_user(); },
         [] { EXPECT_EQ(reg(SR), 0x001Fu); },
         6},
        {"MOVE (A7)+,SR saves the stepped A7",
         TYPE_68020,
         {0x46DF},
         [] { Ram::poke16(STACK, 0x2000); },
         [] { EXPECT_EQ(reg(ISP), STACK + 2); },
         12},
        {"MOVE A7,USP and MOVE USP,A7", TYPE_68020, {0x4E67}, [] {}, [] { EXPECT_EQ(reg(USP), STACK); }, 2},
        {"MOVE USP,A7 replaces the supervisor A7",
         TYPE_68020,
         {0x4E6F},
         [] { set(USP, 0x6000); },
         [] { EXPECT_EQ(reg(SP), 0x6000u); },
         2},
        {"MOVEA.L (A0)+,A0 keeps the loaded long",
         TYPE_68020,
         {0x2058},
         [] { set(A0, 0x2000), Ram::poke32(0x2000, 0x12345678); },
         [] { EXPECT_EQ(reg(A0), 0x12345678u); },
         6},
        {"MOVEA.W sign-extends and leaves the flags",
         TYPE_68020,
         {0x3040},
         [] { set(D0, 0x00008000), set(SR, 0x2704); },
         [] {
             // An address register is written whole, so the word 0x8000 becomes 0xFFFF8000. Z was
             // set on entry and stays, as MOVEA changes no flags.
             EXPECT_EQ(reg(A0), 0xFFFF8000u);
             EXPECT_EQ(ccr(), Z);
         },
         2},
        {"MOVE.L (A0)+,(0,A1,A0.L) indexes with the stepped A0",
         TYPE_68020,
         {0x2398, 0x8800},
         [] { set(A0, 0x2000), set(A1, 0x3000), Ram::poke32(0x2000, 0xCAFEBABE); },
         [] {
             // The source is read and A0 stepped to 0x2004 before the destination address is
             // worked out: 0x3000 + 0x2004 + 0 = 0x5004. Working out both addresses first would
             // store at 0x5000.
             EXPECT_EQ(Ram::peek32(0x5004), 0xCAFEBABEu);
             EXPECT_EQ(ccr(), N);
         },
         11},
        {"MOVE.B (A7)+,(A7)+",
         TYPE_68020,
         {0x1EDF},
         [] { Ram::poke(STACK, 0x5A); },
         [] {
             // A byte access through A7 steps by 2 to keep the stack even. The read at STACK
             // leaves the write address at STACK + 2, and the write steps A7 once more to STACK +
             // 4.
             EXPECT_EQ(Ram::peek(STACK + 2), 0x5Au);
             EXPECT_EQ(reg(SP), STACK + 4);
         },
         8},
        {"MOVE.W #0,D2 keeps the upper word",
         TYPE_68020,
         {0x343C, 0x0000},
         [] { set(D2, 0xFFFFFFFF), set(SR, 0x2710); },
         [] {
             // A word move to a data register replaces only the low half, and Z is judged on that
             // half, not on the whole register.
             EXPECT_EQ(reg(D2), 0xFFFF0000u);
             EXPECT_EQ(ccr(), X | Z);
             EXPECT_EQ(reg(PC), CODE + 4);
         },
         4},
    });
}

// Covers the order in which a register list is walked, what happens when the address register is
// in its own list, and the charge per register: on the 68020 4 for each register moved.
TEST(M68020Moves, MovemAndMovep) {
    run({
        {"MOVEM.W to -(A3) stores A3's old value",
         TYPE_68020,
         {0x48A3, 0x8811},
         [] { set(A3, 0x2000), set(D0, 0x2222BBBB), set(D0 + 4, 0x1111AAAA); },
         [] {
             // With -(An) the list bits run backwards, from A7 in bit 0 to D0 in bit 15. So 0x8811
             // names A7, A3, D4 and D0, stored in that order downwards from 0x2000, with the low
             // word of A7, 0x8000, at the top.
             EXPECT_EQ(Ram::peek16(0x1FFE), 0x8000u);
             EXPECT_EQ(Ram::peek16(0x1FFC), 0x2000u);
             EXPECT_EQ(Ram::peek16(0x1FFA), 0xAAAAu);
             EXPECT_EQ(Ram::peek16(0x1FF8), 0xBBBBu);
             // Four words were stored, 0x2000 - 8. A3 gets its final value only after the
             // transfer, which is why its own slot holds 0x2000.
             EXPECT_EQ(reg(A3), 0x1FF8u);
         },
         4 + 16},
        {"MOVEM.L on the 68000 costs 8 a register",
         TYPE_68000,
         {0x48F9, 0x0003, 0x0000, 0x2000},
         [] {},
         [] { EXPECT_EQ(reg(PC), CODE + 8); },
         24 + 16},
        {"MOVEM.L (A2)+ loses the loaded A2",
         TYPE_68020,
         {0x4CDA, 0x0401},
         [] { set(A2, 0x2000), Ram::poke32(0x2000, 0x11111111), Ram::poke32(0x2004, 0x22222222); },
         [] {
             // For loads the list runs forwards, D0 in bit 0 and A2 in bit 10, so D0 takes the
             // first long and A2 the second.
             EXPECT_EQ(reg(D0), 0x11111111u);
             // The stepped address is written back last, 0x2000 + 2 * 4, over the 0x22222222 that
             // the list had put in A2.
             EXPECT_EQ(reg(A2), 0x2008u);
         },
         8 + 8},
        {"MOVEM.W (A0) sign-extends into every register",
         TYPE_68020,
         {0x4C90, 0x0202},
         [] { set(A0, 0x2000), Ram::poke16(0x2000, 0x8000), Ram::poke16(0x2002, 0x7FFF); },
         [] {
             // Unlike MOVE.W, a word loaded by MOVEM fills the whole of a data register too, so
             // the upper half of D1 becomes 0xFFFF.
             EXPECT_EQ(reg(D1), 0xFFFF8000u);
             EXPECT_EQ(reg(A1), 0x00007FFFu);
         },
         12 + 8},
        {"MOVEM.W (d16,PC) counts from the displacement word",
         TYPE_68020,
         {0x4CBA, 0x0001, 0x0010},
         [] { Ram::poke16(CODE + 4 + 0x10, 0x1234); },
         [] { EXPECT_EQ(reg(D0), 0x1234u); },
         9 + 4},
        {"an empty list moves nothing",
         TYPE_68020,
         {0x48A3, 0x0000},
         [] { set(A3, 0x2000); },
         [] {
             // With no register in the list the address is not stepped and no bus write is made,
             // so only the base charge is left.
             EXPECT_EQ(reg(A3), 0x2000u);
             EXPECT_EQ(Ram::peek16(0x1FFE), 0u);
         },
         4},
        {"MOVEP.W (0,A0),D0",
         TYPE_68020,
         {0x0108, 0x0000},
         [] { set(A0, 0x2000), set(D0, 0x12340000), Ram::poke(0x2000, 0xAB), Ram::poke(0x2002, 0xCD); },
         [] { EXPECT_EQ(reg(D0), 0x1234ABCDu); },
         12},
        {"MOVEP.L D0,(1,A0)",
         TYPE_68020,
         {0x01C8, 0x0001},
         [] { set(A0, 0x2000), set(D0, 0x11223344); },
         [] {
             // The four bytes go to every other address from 0x2001, highest first: 0x11, 0x22,
             // 0x33 and 0x44 at 0x2001, 0x2003, 0x2005 and 0x2007. The even bytes between them
             // keep their zeros.
             EXPECT_EQ(Ram::peek32(0x2000), 0x00110022u);
             EXPECT_EQ(Ram::peek32(0x2004), 0x00330044u);
         },
         17},
    });
}

// Covers the control registers each type knows and MOVES, which is refused in user state. An
// unknown register number takes the illegal vector just as an unknown opcode does.
TEST(M68020Moves, MovecAndMoves) {
    run({
        {"MOVEC D0,SFC keeps three bits",
         TYPE_68020,
         {0x4E7B, 0x0000},
         [] { set(D0, 0xFFFFFFFF); },
         [] { EXPECT_EQ(reg(22), 7u); },
         12},
        {"CACR is the 68020's alone",
         TYPE_68EC020,
         {0x4E7A, 0x0002},
         [] { set(D0, 0x5555); },
         [] {
             // The control register number is checked before anything is stored, so a refused
             // MOVEC leaves its destination register alone.
             EXPECT_EQ(reg(D0), 0x5555u);
             expect_frame(0x2700, CODE, 0x0010);
         },
         20},
        {"an unknown control register",
         TYPE_68020,
         {0x4E7A, 0x0003},
         [] {},
         [] { expect_frame(0x2700, CODE, 0x0010); },
         20},
        {"MOVEC is illegal on the 68000",
         TYPE_68000,
         {0x4E7A, 0x0000},
         [] {},
         [] { expect_frame(0x2700, CODE); },
         34},
        {"MOVEC A0,MSP with M clear writes the slot",
         TYPE_68020,
         {0x4E7B, 0x8803},
         [] { set(A0, 0x5000); },
         [] {
             // With M clear the active A7 is the interrupt stack pointer, so the new master value
             // is only stored away and must not reach A7.
             EXPECT_EQ(reg(MSP), 0x5000u);
             EXPECT_EQ(reg(SP), STACK);
         },
         12},
        {"MOVEC A0,ISP with M clear replaces A7",
         TYPE_68020,
         {0x4E7B, 0x8804},
         [] { set(A0, 0x5000); },
         [] { EXPECT_EQ(reg(SP), 0x5000u); },
         12},
        {"MOVEC USP,A7",
         TYPE_68020,
         {0x4E7A, 0xF800},
         [] { set(USP, 0x6000); },
         [] {
             // Reading the user stack pointer into A7 changes the active supervisor stack pointer
             // and leaves the user one as it was.
             EXPECT_EQ(reg(SP), 0x6000u);
             EXPECT_EQ(reg(USP), 0x6000u);
         },
         6},
        {"MOVES in user state",
         TYPE_68010,
         {0x0E10, 0x0000},
         [] { enter_user(); },
         [] { expect_frame(0x0000, CODE, 0x0020); },
         38},
        {"MOVES.B A0,(A0)+ stores the stepped A0",
         TYPE_68020,
         {0x0E18, 0x8800},
         [] { set(A0, 0x2000); },
         [] {
             // A0 is stepped to 0x2001 before the register is read for the store, so the byte
             // written at the old address is 0x01, not 0x00.
             EXPECT_EQ(Ram::peek(0x2000), 0x01u);
             EXPECT_EQ(reg(A0), 0x2001u);
         },
         9},
        {"MOVES.B (A7)+ steps by 2",
         TYPE_68020,
         {0x0E1F, 0x0000},
         [] {},
         [] { EXPECT_EQ(reg(SP), STACK + 2); },
         9 + 2},
        {"MOVES.W (A0),A1 sign-extends",
         TYPE_68020,
         {0x0E50, 0x9000},
         [] { set(A0, 0x2000), Ram::poke16(0x2000, 0x8001); },
         [] { EXPECT_EQ(reg(A1), 0xFFFF8001u); },
         9 + 2},
        {"MOVES.W (A0),D1 keeps the upper word",
         TYPE_68020,
         {0x0E50, 0x1000},
         [] { set(A0, 0x2000), set(D1, 0xAAAA0000), Ram::poke16(0x2000, 0x8001); },
         [] { EXPECT_EQ(reg(D1), 0xAAAA8001u); },
         9 + 2},
        {"MOVES.L D0,(A0) costs 2 more",
         TYPE_68020,
         {0x0E90, 0x0800},
         [] { set(A0, 0x2000), set(D0, 7); },
         [] { EXPECT_EQ(Ram::peek32(0x2000), 7u); },
         9 + 2},
        {"MOVES.W D0,(A0) does not",
         TYPE_68020,
         {0x0E50, 0x0800},
         [] { set(A0, 0x2000), set(D0, 7); },
         [] { EXPECT_EQ(Ram::peek16(0x2000), 7u); },
         9},
    });
}

// Covers signed and unsigned products of words and longs. The second word of a long multiplication
// chooses signed in bit 11 and a 64-bit result in bit 10, and names the register for the high half
// in its low three bits.
TEST(M68020Multiply, ProductsAndFlags) {
    run({
        {"MULS.W 0x8000 * 0x8000",
         TYPE_68020,
         {0xC1C1},
         [] { set(D0, 0x8000), set(D1, 0x8000); },
         [] {
             // Both words are -32768, so the product is 2 to the 30th, positive, and N stays
             // clear.
             EXPECT_EQ(reg(D0), 0x40000000u);
             EXPECT_EQ(ccr(), 0u);
         },
         27},
        {"MULU.W 0xFFFF * 0xFFFF",
         TYPE_68020,
         {0xC0C1},
         [] { set(D0, 0x1234FFFF), set(D1, 0xFFFF); },
         [] {
             // Only the low words are factors, but the product fills the whole register, so the
             // old upper half 0x1234 is lost.
             EXPECT_EQ(reg(D0), 0xFFFE0001u);
             EXPECT_EQ(ccr(), N);
         },
         27},
        {"MULS.L to 32 bits overflows",
         TYPE_68020,
         {0x4C01, 0x0800},
         [] { set(D0, 0x00010000), set(D1, 0x8000), set(SR, 0x2711); },
         [] {
             // The product is 2 to the 31st, one more than a signed long can hold. V is set and
             // the low 32 bits are stored all the same.
             EXPECT_EQ(reg(D0), 0x80000000u);
             // C was set on entry and is cleared, while X is kept: a multiplication never writes
             // X.
             EXPECT_EQ(ccr(), X | N | V);
         },
         43},
        {"MULU.L of the same fits",
         TYPE_68020,
         {0x4C01, 0x0000},
         [] { set(D0, 0x00010000), set(D1, 0x8000); },
         [] {
             // The same bits are within the unsigned range, so V stays clear. N is just bit 31 of
             // the result, even for an unsigned product.
             EXPECT_EQ(reg(D0), 0x80000000u);
             EXPECT_EQ(ccr(), N);
         },
         43},
        {"MULS.L -1 * 1",
         TYPE_68020,
         {0x4C01, 0x0800},
         [] { set(D0, 0xFFFFFFFF), set(D1, 1); },
         [] {
             // The 64-bit product is all ones, so its high half is the sign extension of the low
             // half. That is the test for a signed fit, and V stays clear.
             EXPECT_EQ(reg(D0), 0xFFFFFFFFu);
             EXPECT_EQ(ccr(), N);
         },
         43},
        {"MULS.L to 64 bits",
         TYPE_68020,
         {0x4C01, 0x0C02},
         [] { set(D0, 0x80000000), set(D1, 0x80000000); },
         [] {
             // The product is 2 to the 62nd: 0x40000000 in the high register D2 and 0 in the low
             // register D0.
             EXPECT_EQ(reg(D2), 0x40000000u);
             EXPECT_EQ(reg(D0), 0u);
             EXPECT_EQ(ccr(), 0u);
         },
         43},
        {"Dh = Dl keeps the low long",
         TYPE_68020,
         {0x4C01, 0x0C00},
         [] { set(D0, 0x80000000), set(D1, 0x80000000); },
         [] {
             // Both halves are aimed at D0 and the low one, 0, is what must remain, so it has to
             // be written after the high one.
             EXPECT_EQ(reg(D0), 0u);
             // Z is clear although D0 holds 0, since the flags describe the whole 64-bit product,
             // whose high half is 0x40000000.
             EXPECT_EQ(ccr(), 0u);
         },
         43},
        {"MULU.L -1 * -1 to 64 bits",
         TYPE_68020,
         {0x4C01, 0x0402},
         [] { set(D0, 0xFFFFFFFF), set(D1, 0xFFFFFFFF); },
         [] {
             // Taken as unsigned, the square of 0xFFFFFFFF is 0xFFFFFFFE00000001. N comes from bit
             // 63, the top of D2, not from D0.
             EXPECT_EQ(reg(D2), 0xFFFFFFFEu);
             EXPECT_EQ(reg(D0), 1u);
             EXPECT_EQ(ccr(), N);
         },
         43},
        {"MULS.L is illegal on the 68EC020",
         TYPE_68EC020,
         {0x4C01, 0x0800},
         [] {},
         [] { expect_frame(0x2700, CODE, 0x0010); },
         20},
        {"MULU.L (d16,PC) counts past the second word",
         TYPE_68020,
         {0x4C3A, 0x0000, 0x0010},
         [] { set(D0, 3), Ram::poke32(CODE + 4 + 0x10, 5); },
         [] { EXPECT_EQ(reg(D0), 15u); },
         48},
    });
}

// Covers the borrow, the overflow and the rule that NEGX can clear Z but not set it, which lets Z
// speak for a number negated in several pieces.
TEST(M68020Negate, NegNegxNot) {
    run({
        {"NEGX.B 0 with X set",
         TYPE_68020,
         {0x4000},
         [] { set(D0, 0x1200), set(SR, 0x2714); },
         [] {
             // 0 - 0 - 1 gives 0xFF with a borrow into X and C, and the nonzero result clears the
             // Z set on entry. The byte above, 0x12, is not touched.
             EXPECT_EQ(reg(D0), 0x12FFu);
             EXPECT_EQ(ccr(), X | N | C);
         },
         2},
        {"NEGX.B 0 with X clear keeps Z set",
         TYPE_68020,
         {0x4000},
         [] { set(SR, 0x2704); },
         [] { EXPECT_EQ(ccr(), Z); },
         2},
        {"NEGX.B 0 with X clear keeps Z clear",
         TYPE_68020,
         {0x4000},
         [] { set(SR, 0x2700); },
         [] { EXPECT_EQ(ccr(), 0u); },
         2},
        {"NEG.B 0x80",
         TYPE_68020,
         {0x4400},
         [] { set(D0, 0x80); },
         [] {
             // 0 - 0x80 is 0x80 again, as +128 does not fit a signed byte, so V is set together
             // with the borrow.
             EXPECT_EQ(reg(D0), 0x80u);
             EXPECT_EQ(ccr(), X | N | V | C);
         },
         2},
        {"NEGX.B 0x80 with X set",
         TYPE_68020,
         {0x4000},
         [] { set(D0, 0x80), set(SR, 0x2710); },
         [] {
             // The extra 1 taken through X brings the result to 127, which does fit, so V is clear
             // where plain NEG of 0x80 sets it.
             EXPECT_EQ(reg(D0), 0x7Fu);
             EXPECT_EQ(ccr(), X | C);
         },
         2},
        {"NEGX.L 1 with X set",
         TYPE_68020,
         {0x4080},
         [] { set(D0, 1), set(SR, 0x2710); },
         [] {
             EXPECT_EQ(reg(D0), 0xFFFFFFFEu);
             EXPECT_EQ(ccr(), X | N | C);
         },
         2},
        {"NOT.B 0xFF keeps X",
         TYPE_68020,
         {0x4600},
         [] { set(D0, 0x12FF), set(SR, 0x2713); },
         [] {
             // Only the low byte is inverted. V and C, set on entry, are cleared and X is kept.
             EXPECT_EQ(reg(D0), 0x1200u);
             EXPECT_EQ(ccr(), X | Z);
         },
         2},
        {"NEG.B (A7)+ steps by 2",
         TYPE_68020,
         {0x441F},
         [] { Ram::poke(STACK, 1); },
         [] {
             EXPECT_EQ(Ram::peek(STACK), 0xFFu);
             EXPECT_EQ(reg(SP), STACK + 2);
         },
         8},
    });
}

// Covers returns and frame instructions, mostly by where A7 ends and how much of a popped value is
// used.
TEST(M68020Returns, StackAndReturnInstructions) {
    run({
        {"RTD is illegal on the 68000",
         TYPE_68000,
         {0x4E74, 0x0004},
         [] {},
         [] { expect_frame(0x2700, CODE); },
         34},
        {"RTD with a negative displacement",
         TYPE_68010,
         {0x4E74, 0xFFFC},
         [] { set(SP, 0x7000), Ram::poke32(0x7000, 0x3000); },
         [] {
             // RTD pops the long at 0x7000 and then adds the signed displacement: 0x7000 + 4 - 4
             // leaves A7 where it began.
             EXPECT_EQ(reg(PC), 0x3000u);
             EXPECT_EQ(reg(SP), 0x7000u);
         },
         16},
        {"RTM is a no-operation on the 020s",
         TYPE_68EC020,
         {0x06C3},
         [] { set(D0 + 3, 0x4000); },
         [] {
             // The engine only steps over the word and charges 19. D3, the register the opcode
             // names, and the stack stay as they are.
             EXPECT_EQ(reg(PC), CODE + 2);
             EXPECT_EQ(reg(SP), STACK);
         },
         19},
        {"RTM is illegal on the 68010",
         TYPE_68010,
         {0x06C3},
         [] {},
         [] { expect_frame(0x2700, CODE, 0x0010); },
         38},
        {"RTR sets the five flags only",
         TYPE_68020,
         {0x4E77},
         [] { set(SP, 0x7000), Ram::poke16(0x7000, 0xFF1F), Ram::poke32(0x7002, 0x3000); },
         [] {
             // The popped word is 0xFF1F, but only its low five bits reach SR. The system byte
             // stays 0x27, so RTR can't change the mask or the supervisor state.
             EXPECT_EQ(reg(SR), 0x271Fu);
             EXPECT_EQ(reg(SP), 0x7006u);
             EXPECT_EQ(reg(PC), 0x3000u);
         },
         14},
        {"UNLK A7 loads A7 without the step",
         TYPE_68020,
         {0x4E5F},
         [] { set(SP, 0x7000), Ram::poke32(0x7000, 0x12345678); },
         [] { EXPECT_EQ(reg(SP), 0x12345678u); },
         6},
        {"UNLK A5",
         TYPE_68020,
         {0x4E5D},
         [] { set(A0 + 5, 0x7000), Ram::poke32(0x7000, 0x6000); },
         [] {
             // A7 is loaded from A5, 0x7000, and the old A5 is popped from there, which leaves A7
             // at 0x7004.
             EXPECT_EQ(reg(SP), 0x7004u);
             EXPECT_EQ(reg(A0 + 5), 0x6000u);
         },
         6},
        {"PEA (A7) pushes A7 before the push",
         TYPE_68020,
         {0x4857},
         [] {},
         [] { EXPECT_EQ(Ram::peek32(STACK - 4), STACK); },
         9},
        {"PEA (xxx).W pushes all 32 bits",
         TYPE_68000,
         {0x4878, 0x8000},
         [] {},
         [] { EXPECT_EQ(Ram::peek32(STACK - 4), 0xFFFF8000u); },
         16},
        {"RTS keeps the top byte of the target",
         TYPE_68000,
         {0x4E75},
         [] { set(SP, 0x7000), Ram::poke32(0x7000, 0xFF003000); },
         [] { EXPECT_EQ(reg(PC), 0xFF003000u); },
         16},
    });
}

TEST(M68020Traps, FramesAndCycles) {
    // Checks the longer frame that TRAPV and TRAPcc leave on the 68020 types. It needs both the
    // address to return to and the address of the instruction that trapped, because the stacked PC
    // is already past it.
    auto format2 = [](u32 sr, u32 pc, u32 instruction) {
        // SR, PC, format word and instruction address take 2 + 4 + 2 + 4 = 12 bytes.
        EXPECT_EQ(reg(SP), STACK - 12);
        EXPECT_EQ(Ram::peek16(STACK - 12), sr);
        EXPECT_EQ(Ram::peek32(STACK - 10), pc);
        // Format 2 in the top four bits over the offset of vector 7, 7 * 4 = 0x1C.
        EXPECT_EQ(Ram::peek16(STACK - 6), 0x201Cu);
        EXPECT_EQ(Ram::peek32(STACK - 4), instruction);
    };
    // Some checks hold format2 by reference. That works because run calls them before it returns,
    // while the lambda is still alive.
    run({
        {"TRAP #15 on the 68010",
         TYPE_68010,
         {0x4E4F},
         [] { Ram::poke32(188, 0x4000); },
         [] {
             // TRAP #n uses vector 32 + n, so #15 reads the long at 47 * 4 = 188, the 0xBC seen in
             // the frame.
             EXPECT_EQ(reg(PC), 0x4000u);
             expect_frame(0x2700, CODE + 2, 0x00BC);
         },
         42},
        {"TRAP #0 on the 68020 is format 0",
         TYPE_68020,
         {0x4E40},
         [] { Ram::poke32(128, 0x4000); },
         [] {
             EXPECT_EQ(reg(PC), 0x4000u);
             expect_frame(0x2700, CODE + 2, 0x0080);
         },
         24},
        {"TRAP in user state",
         TYPE_68000,
         {0x4E41},
         [] { enter_user(N); },
         [] {
             // The stacked SR is the user one with N, so a return goes back to user state with its
             // flags.
             expect_frame(0x0008, CODE + 2);
             EXPECT_EQ(reg(USP), 0x6000u);
         },
         38},
        {"TRAPV with V set on the 68EC020",
         TYPE_68EC020,
         {0x4E76},
         [] { set(SR, 0x2702); },
         [&] { format2(0x2702, CODE + 2, CODE); },
         24},
        {"TRAPV with V set on the 68010",
         TYPE_68010,
         {0x4E76},
         [] { set(SR, 0x2702); },
         [] { expect_frame(0x2702, CODE + 2, 0x001C); },
         38},
        {"TRAPV with V clear", TYPE_68000, {0x4E76}, [] {}, [] { EXPECT_EQ(reg(SP), STACK); }, 4},
        {"TRAPT.W always traps",
         TYPE_68020,
         {0x50FA, 0x1234},
         [] {},
         [&] { format2(0x2700, CODE + 4, CODE); },
         26},
        {"TRAPF.L passes its operand",
         TYPE_68020,
         {0x51FB, 0x1234, 0x5678},
         [] {},
         [] {
             // The condition is false, so the instruction only steps over itself: 2 bytes of
             // opcode and 4 of operand.
             EXPECT_EQ(reg(PC), CODE + 6);
             EXPECT_EQ(reg(SP), STACK);
         },
         8},
        {"a trap with M set stays on the master stack",
         TYPE_68020,
         {0x4E40},
         [] { set(MSP, 0x7000), set(SR, 0x3700); },
         [] {
             // With M set A7 is the master stack pointer, so the 8-byte frame goes below 0x7000
             // and not below STACK.
             EXPECT_EQ(reg(SP), 0x7000u - 8);
             EXPECT_EQ(Ram::peek16(0x7000 - 8), 0x3700u);
             // A trap leaves S and M as they were; it is an interrupt that clears M on the 68020.
             EXPECT_EQ(reg(SR) & 0x3000, 0x3000u);
         },
         24},
        {"TRAPHI is illegal on the 68EC020",
         TYPE_68EC020,
         {0x52FC},
         [] {},
         [] { expect_frame(0x2700, CODE, 0x0010); },
         20},
    });
}

// Covers tests of operands and the Scc family, whose cost on the 68000 depends on the outcome: 6
// when the byte in a data register is set and 4 when it is cleared.
TEST(M68020Tests, TstTasSwapSccNop) {
    run({
        {"TST.W A0 on the 68020",
         TYPE_68020,
         {0x4A48},
         [] { set(A0, 0x8000); },
         [] { EXPECT_EQ(ccr(), N); },
         2},
        {"TST.W A0 is illegal on the 68EC020",
         TYPE_68EC020,
         {0x4A48},
         [] { set(A0, 0x8000); },
         [] { expect_frame(0x2700, CODE, 0x0010); },
         20},
        {"TST.W A0 on the 68000 has the short frame",
         TYPE_68000,
         {0x4A48},
         [] {},
         [] { expect_frame(0x2700, CODE); },
         34},
        {"TST.B #imm tests the low byte",
         TYPE_68020,
         {0x4A3C, 0x80FF},
         [] {},
         [] {
             EXPECT_EQ(ccr(), N);
             // A byte immediate still takes a whole extension word, so PC steps over 4 bytes.
             EXPECT_EQ(reg(PC), CODE + 4);
         },
         6},
        {"TAS of 0x80",
         TYPE_68020,
         {0x4AD0},
         [] { set(A0, 0x2000), Ram::poke(0x2000, 0x80); },
         [] {
             EXPECT_EQ(Ram::peek(0x2000), 0x80u);
             // The flags describe the byte as it was before bit 7 was set. It was already 0x80, so
             // N is set.
             EXPECT_EQ(ccr(), N);
         },
         16},
        {"TAS D0 changes the low byte only",
         TYPE_68020,
         {0x4AC0},
         [] { set(D0, 0x12345600); },
         [] {
             EXPECT_EQ(reg(D0), 0x12345680u);
             // The old byte was 0, so Z is set and N clear even though the byte now in D0 is 0x80.
             EXPECT_EQ(ccr(), Z);
         },
         4},
        {"SWAP",
         TYPE_68020,
         {0x4840},
         [] { set(D0, 0x0000FFFF); },
         [] {
             // N comes from bit 31 after the halves have changed places.
             EXPECT_EQ(reg(D0), 0xFFFF0000u);
             EXPECT_EQ(ccr(), N);
         },
         4},
        {"ST D0 on the 68000", TYPE_68000, {0x50C0}, [] {}, [] { EXPECT_EQ(reg(D0), 0xFFu); }, 6},
        {"SF D0 on the 68000",
         TYPE_68000,
         {0x51C0},
         [] { set(D0, 0x1FF); },
         [] { EXPECT_EQ(reg(D0), 0x100u); },
         4},
        {"SEQ D0 true on the 68000",
         TYPE_68000,
         {0x57C0},
         [] { set(SR, 0x2704); },
         [] { EXPECT_EQ(reg(D0), 0xFFu); },
         6},
        {"SEQ D0 true on the 68010",
         TYPE_68010,
         {0x57C0},
         [] { set(SR, 0x2704); },
         [] { EXPECT_EQ(reg(D0), 0xFFu); },
         4},
        {"SGE with N and V",
         TYPE_68020,
         {0x5CC0},
         [] { set(SR, 0x270A); },
         [] { EXPECT_EQ(reg(D0), 0xFFu); },
         4},
        {"SLE with Z set and N = V",
         TYPE_68020,
         {0x5FC0},
         [] { set(SR, 0x2704); },
         [] { EXPECT_EQ(reg(D0), 0xFFu); },
         4},
        {"Scc (A7)+ steps by 2",
         TYPE_68020,
         {0x50DF},
         [] {},
         [] {
             EXPECT_EQ(Ram::peek(STACK), 0xFFu);
             EXPECT_EQ(reg(SP), STACK + 2);
         },
         10},
        {"NOP on the 68000", TYPE_68000, {0x4E71}, [] {}, [] { EXPECT_EQ(reg(PC), CODE + 2); }, 4},
        {"NOP on the 68020", TYPE_68020, {0x4E71}, [] {}, [] { EXPECT_EQ(reg(PC), CODE + 2); }, 2},
    });
}

// Covers shifts by the operand's width and beyond, and short instructions where part of a register
// or a flag must survive.
TEST(M68020ShortForms, ShiftsDbtExgExtMoveq) {
    run({
        {"LSR.B #8",
         TYPE_68020,
         {0xE008},
         [] { set(D0, 0x180); },
         [] {
             // The byte 0x80 is shifted out whole and its bit 7 is the last to leave, so X and C
             // are set. Bit 8 of D0 is outside the byte and stays.
             EXPECT_EQ(reg(D0), 0x100u);
             EXPECT_EQ(ccr(), X | Z | C);
         },
         4},
        {"LSR.B #8 on the 68000", TYPE_68000, {0xE008}, [] { set(D0, 0x80); }, [] {}, 6 + 16},
        {"LSL.L #8 takes bit 24",
         TYPE_68020,
         {0xE188},
         [] { set(D0, 0x01000000); },
         [] {
             // Eight steps left push out bits 31 down to 24. The last of them is the 1, which goes
             // to X and C.
             EXPECT_EQ(reg(D0), 0u);
             EXPECT_EQ(ccr(), X | Z | C);
         },
         4},
        {"LSR.L by 32",
         TYPE_68020,
         {0xE2A8},
         [] { set(D0, 0x80000000), set(D1, 32); },
         [] {
             // The last of 32 steps carries out bit 31. A plain host shift by 32 is undefined in
             // C++, so this count needs handling of its own.
             EXPECT_EQ(reg(D0), 0u);
             EXPECT_EQ(ccr(), X | Z | C);
         },
         6 + 32},
        {"LSR.L by 33",
         TYPE_68020,
         {0xE2A8},
         [] { set(D0, 0xFFFFFFFF), set(D1, 33), set(SR, 0x2710); },
         [] {
             // One step past the width carries out a 0, so C is clear and X, set on entry, is
             // cleared with it.
             EXPECT_EQ(reg(D0), 0u);
             EXPECT_EQ(ccr(), Z);
         },
         6 + 33},
        {"LSL by 0 keeps X and clears C",
         TYPE_68020,
         {0xE3A8},
         [] { set(D0, 0x80000000), set(SR, 0x2711); },
         [] {
             // The setup leaves D1 alone, so the count is the 0 it holds after the reset. With no
             // shift C is cleared but X keeps its value, unlike a shift by 33.
             EXPECT_EQ(reg(D0), 0x80000000u);
             EXPECT_EQ(ccr(), X | N);
         },
         6},
        {"DBT skips its displacement",
         TYPE_68020,
         {0x50C8, 0xFFFE},
         [] { set(D0, 5); },
         [] {
             // The condition is true, so the loop ends at once: D0 isn't counted down and the
             // branch back by 2 isn't taken.
             EXPECT_EQ(reg(D0), 5u);
             EXPECT_EQ(reg(PC), CODE + 4);
         },
         6},
        {"EXG D1,A1",
         TYPE_68020,
         {0xC389},
         [] { set(D1, 1), set(A1, 2); },
         [] {
             EXPECT_EQ(reg(D1), 2u);
             EXPECT_EQ(reg(A1), 1u);
         },
         2},
        {"EXT.W",
         TYPE_68020,
         {0x4880},
         [] { set(D0, 0x12345680); },
         [] {
             EXPECT_EQ(reg(D0), 0x1234FF80u);
             EXPECT_EQ(ccr(), N);
         },
         4},
        {"EXT.L",
         TYPE_68020,
         {0x48C0},
         [] { set(D0, 0x00008000); },
         [] {
             EXPECT_EQ(reg(D0), 0xFFFF8000u);
             EXPECT_EQ(ccr(), N);
         },
         4},
        {"MOVEQ #-1 keeps X",
         TYPE_68020,
         {0x70FF},
         [] { set(SR, 0x2713); },
         [] {
             // The byte 0xFF is sign-extended to the whole register. V and C, set on entry, are
             // cleared.
             EXPECT_EQ(reg(D0), 0xFFFFFFFFu);
             EXPECT_EQ(ccr(), X | N);
         },
         2},
        {"JSR (d8,PC,D0.W)",
         TYPE_68020,
         {0x4EBB, 0x0000},
         [] { set(D0, 0x100); },
         [] {
             // The base is the address of the extension word, CODE + 2, not that of the opcode or
             // of the next instruction.
             EXPECT_EQ(reg(PC), CODE + 2 + 0x100);
             // The return address is past the extension word, so the called routine comes back to
             // the next instruction.
             EXPECT_EQ(Ram::peek32(STACK - 4), CODE + 4);
         },
         7},
        {"EOR.B D0,(A7)+",
         TYPE_68020,
         {0xB11F},
         [] { set(D0, 0xFF), Ram::poke(STACK, 0x0F); },
         [] {
             EXPECT_EQ(Ram::peek(STACK), 0xF0u);
             EXPECT_EQ(reg(SP), STACK + 2);
         },
         8},
    });
}

// Slots that note the condition codes at each write and A7 at each read, then pass the access on.
struct Seen {
    // The fields start at all ones, which can't equal any five-bit flag value or the stack
    // addresses expected here, so a test whose access never came through a watched slot fails.
    u32 ccr_at_write = ~0u, sp_at_read = ~0u;
};
// The lambdas put into the slots capture nothing, so what they note has to live somewhere they can
// reach without a capture.
Seen& seen() {
    static Seen s;
    return s;
}
// A later write replaces the note, so it holds the flags at the last watched write of the step.
void note_write() { seen().ccr_at_write = ccr(); }
// A later read replaces the note too. For an instruction that pops twice, it shows A7 at the
// second pop.
void note_read() { seen().sp_at_read = reg(SP); }

// Must be called after load, because reset_cpu installs the plain RAM slots again and would undo
// it. Only 16 and 32-bit reads and 8 and 16-bit writes are watched.
void watch_bus() {
    M68kMemorySlots& s = m68020_memory_slots();
    s.read16 = [](u32 a) { return note_read(), Ram::read16(a); };
    s.read32 = [](u32 a) { return note_read(), Ram::read32(a); };
    s.write8 = [](u32 a, u32 v) { note_write(), Ram::write8(a, v); };
    s.write16 = [](u32 a, u32 v) { note_write(), Ram::write16(a, v); };
    // Clears the notes last, so nothing from an earlier case can satisfy the next one.
    seen() = Seen{};
}

// SR starts as 0x2704, with Z alone set. If the note at the write is still Z, the old flags were
// in force then; the arithmetic rows show the new flags there instead.
TEST(M68020BusOrder, LogicalResultsSetTheFlagsAfterTheWrite) {
    struct Order {
        const char* name;
        std::vector<u16> code;
        u32 d0;
        u16 before; // the word at 0x2000
        // The flags seen from inside the bus write and those left when the instruction is done. A
        // difference between the two shows that the flags were set after the write.
        u32 ccr_at_write, ccr_after;
    } cases[] = {
        {"MOVE.B #imm,(A0)", {0x10BC, 0x0080}, 0, 0, Z, N},
        {"OR.B D0,(A0)", {0x8110}, 0x80, 0, Z, N},
        {"ORI.B #imm,(A0)", {0x0010, 0x0080}, 0, 0, Z, N},
        {"EOR.B D0,(A0)", {0xB110}, 0x80, 0, Z, N},
        {"NOT.B (A0)", {0x4610}, 0, 0x7F00, Z, N},
        {"ROL.W (A0)", {0xE7D0}, 0, 0x4000, Z, N},
        {"LSR.W (A0)", {0xE2D0}, 0, 0x0003, Z, X | C},
        // The arithmetic results are in the flags before the write.
        {"NEG.B (A0)", {0x4410}, 0, 0x0100, X | N | C, X | N | C},
        {"SUB.B D0,(A0)", {0x9110}, 1, 0, X | N | C, X | N | C},
    };
    for (const Order& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u16> code = c.code;
        // Resets on cleared RAM without code, since load can't take a vector. The words are put at
        // CODE afterwards, before the first step reads them.
        load({});
        u32 a = CODE;
        for (u16 w : code) Ram::poke16(a, w), a += 2;
        // A byte operand at 0x2000 is the high half of this word, so NOT.B on 0x7F00 sees 0x7F and
        // makes it 0x80, which sets N.
        Ram::poke16(0x2000, c.before);
        set(A0, 0x2000), set(D0, c.d0), set(SR, 0x2704);
        watch_bus();
        step();
        EXPECT_EQ(seen().ccr_at_write, c.ccr_at_write);
        EXPECT_EQ(ccr(), c.ccr_after);
    }
}

// A bus handler that looks at A7 during a pop must see it already stepped past what is being read.
TEST(M68020BusOrder, PopsStepA7BeforeTheRead) {
    // RTS and RTR: the first pops one long, the second a word of flags and then a long.
    for (u16 op : {u16{0x4E75}, u16{0x4E77}}) {
        load({op});
        set(SP, 0x7000), Ram::poke32(0x7000, 0x3000), Ram::poke32(0x7002, 0x3000);
        watch_bus();
        step();
        // RTS reads its long with A7 at 0x7000 + 4. For RTR the note is from the second pop, after
        // 2 + 4 bytes.
        EXPECT_EQ(seen().sp_at_read, op == 0x4E75 ? 0x7004u : 0x7006u) << std::hex << op;
    }
    load({0x4E5D});
    set(A0 + 5, 0x7000), Ram::poke32(0x7000, 0x6000);
    watch_bus();
    step();
    // UNLK reads the long at 0x7000, but A7 has been loaded from A5 and stepped by 4 before that
    // read.
    EXPECT_EQ(seen().sp_at_read, 0x7004u);
    EXPECT_EQ(reg(A0 + 5), 0x6000u);
}

// Checks the table entries directly, without running anything. They hold the base cost only, and
// the charge for each register moved comes on top: 0x48F9 is 24 here, and a MOVEM.L of two
// registers on the 68000 costs 24 + 16.
TEST(M68020Table, MovemBaseCycles) {
    // Needed for its set-up of the core, not for any code: nothing is stepped here.
    load({});
    struct Row {
        // The opcode with 0 in its register field, or the exact word for the forms that don't name
        // a register.
        u16 op;
        u8 c000, c010, c020;
    } rows[] = {
        {0x4890, 12, 12, 8},  {0x48A0, 8, 8, 4},    {0x48A8, 16, 16, 9},  {0x48B0, 18, 18, 11},
        {0x48B8, 16, 16, 8},  {0x48B9, 20, 20, 8},  {0x48D0, 16, 16, 8},  {0x48E0, 8, 8, 4},
        {0x48E8, 20, 20, 9},  {0x48F0, 22, 22, 11}, {0x48F8, 20, 20, 8},  {0x48F9, 24, 24, 8},
        {0x4C90, 16, 16, 12}, {0x4C98, 12, 12, 8},  {0x4CA8, 20, 20, 13}, {0x4CB0, 22, 22, 15},
        {0x4CB8, 20, 20, 12}, {0x4CB9, 24, 24, 12}, {0x4CBA, 16, 16, 9},  {0x4CBB, 18, 18, 11},
        {0x4CD0, 20, 20, 12}, {0x4CD8, 12, 12, 8},  {0x4CE8, 24, 24, 13}, {0x4CF0, 26, 26, 15},
        {0x4CF8, 24, 24, 12}, {0x4CF9, 28, 28, 12}, {0x4CFA, 20, 20, 9},  {0x4CFB, 22, 22, 11},
    };
    for (const Row& row : rows) {
        // When the mode bits are all ones, the low three bits choose an addressing form, so only
        // that one word belongs to the row. For any other mode they name an address register:
        // 0x4890 stands for 0x4890 to 0x4897.
        for (u16 y = 0; y < ((row.op & 0x38) == 0x38 ? 1 : 8); ++y) {
            const u16 op = static_cast<u16>(row.op + y);
            EXPECT_EQ(engine.cycle_tables[0][op], row.c000) << std::hex << op;
            EXPECT_EQ(engine.cycle_tables[1][op], row.c010) << std::hex << op;
            // The third table is compared with the 68020 column; the two before it belong to the
            // 68000 and the 68010.
            EXPECT_EQ(engine.cycle_tables[2][op], row.c020) << std::hex << op;
        }
    }
}

// Covers ORI to SR and CCR, with the same gates and stack switch as a move to SR, and subtractions
// that step A7 or write an address register.
TEST(M68020Subtract, OrAndSubtractForms) {
    run({
        {"ORI #0x1000,SR moves to the master stack",
         TYPE_68020,
         {0x007C, 0x1000},
         [] { set(MSP, 0x7000); },
         [] {
             // 0x2700 with 0x1000 added sets M, so A7 changes to the master stack within the
             // instruction.
             EXPECT_EQ(reg(SP), 0x7000u);
             EXPECT_EQ(reg(ISP), STACK);
         },
         12},
        {"ORI #0x1000,SR on the 68010 drops M",
         TYPE_68010,
         {0x007C, 0x1000},
         [] {},
         [] {
             // Bit 12 is dropped, which leaves SR as it was, so no stack is switched.
             EXPECT_EQ(reg(SR), 0x2700u);
             EXPECT_EQ(reg(SP), STACK);
         },
         16},
        {"ORI #imm,SR in user state",
         TYPE_68000,
         {0x007C, 0x0700},
         [] { enter_user(); },
         [] { expect_frame(0x0000, CODE); },
         34},
        {"ORI #0xFF00,CCR changes nothing",
         TYPE_68020,
         {0x003C, 0xFF00},
         [] { set(SR, 0x2705); },
         [] { EXPECT_EQ(reg(SR), 0x2705u); },
         12},
        {"ORI.B #0xFF00 leaves D0",
         TYPE_68020,
         {0x0000, 0xFF00},
         [] { set(D0, 0x1280); },
         [] {
             // The byte operand is the low half of the extension word, 0x00. D0 keeps 0x80 in its
             // low byte, and N comes from that.
             EXPECT_EQ(reg(D0), 0x1280u);
             EXPECT_EQ(ccr(), N);
         },
         2},
        {"SUBX.B -(A7),-(A7)",
         TYPE_68020,
         {0x9F0F},
         [] { Ram::poke(STACK - 2, 3), Ram::poke(STACK - 4, 5), set(SR, 0x2714); },
         [] {
             // Each operand steps A7 down by 2, the source first: 3 is read at STACK - 2 and 5 at
             // STACK - 4.
             EXPECT_EQ(reg(SP), STACK - 4);
             // The second operand less the first and less X: 5 - 3 - 1 = 1, written where the
             // second operand was.
             EXPECT_EQ(Ram::peek(STACK - 4), 1u);
             // A nonzero result clears the Z set on entry, and without a borrow X is cleared too.
             EXPECT_EQ(ccr(), 0u);
         },
         12},
        {"SUBQ.W #1,A0 works on the whole register",
         TYPE_68000,
         {0x5348},
         [] { set(SR, 0x2704); },
         [] {
             // The word size doesn't limit the write to an address register: 0 - 1 borrows through
             // all 32 bits, and Z stays because the flags are left alone.
             EXPECT_EQ(reg(A0), 0xFFFFFFFFu);
             EXPECT_EQ(ccr(), Z);
         },
         8},
        {"SUBA.W #0x8000", TYPE_68020, {0x90FC, 0x8000}, [] {}, [] { EXPECT_EQ(reg(A0), 0x00008000u); }, 4},
        {"SUB.W 0x8000 - 1 overflows",
         TYPE_68020,
         {0x9041},
         [] { set(D0, 0x8000), set(D1, 1); },
         [] {
             // -32768 - 1 does not fit a signed word, so the sign flips and V is set. Seen as
             // unsigned there is no borrow, so X and C stay clear.
             EXPECT_EQ(reg(D0), 0x7FFFu);
             EXPECT_EQ(ccr(), V);
         },
         2},
        {"SUB.B (A7)+,D0 steps by 2",
         TYPE_68020,
         {0x901F},
         [] { set(D0, 0x100); },
         [] {
             EXPECT_EQ(reg(SP), STACK + 2);
             EXPECT_EQ(reg(D0), 0x100u);
             // The byte at STACK is 0 and so is the low byte of D0, so the result is 0 and Z is
             // set although D0 as a whole holds 0x100.
             EXPECT_EQ(ccr(), Z);
         },
         6},
    });
}

} // namespace
