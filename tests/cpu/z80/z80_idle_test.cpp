// The loops that the core charges in bulk: jumps to themselves or to a short loop, the delay loops on a
// pair, and HALT.
#include "cpu/z80/z80_fixture.h"
#include "cpu/z80/z80_idle.h"

namespace {

using Z80Idle = Z80Test;

TEST_F(Z80Idle, JumpToItself) {
    load(0, {0x18, 0xFE}); // JR $
    // 100 cycles left after the jump: 8 iterations burned, 4 cycles left, then one more JR ends at -8.
    EXPECT_EQ(run(112), 120);
    EXPECT_EQ(reg(Z80_R), 10u);
}

TEST_F(Z80Idle, NopAndJumpBack) {
    load(0, {0x00, 0x18, 0xFD}); // NOP; JR $-1
    set(REG_PC, 1);
    // 50 cycles left after the first JR: two 16-cycle iterations burned, 18 left for NOP, JR, NOP.
    EXPECT_EQ(run(62), 64);
    EXPECT_EQ(reg(Z80_R), 8u);
    EXPECT_EQ(reg(Z80_PC), 1u);
}

TEST_F(Z80Idle, StackLoadAndJumpBack) {
    load(0, {0x31, 0x00, 0x20, 0xC3, 0x00, 0x00}); // LD SP,0x2000; JP 0
    set(REG_PC, 3);
    // 100 cycles left after the JP: four 20-cycle iterations, then LD SP and JP for the last 20.
    EXPECT_EQ(run(110), 110);
    EXPECT_EQ(reg(Z80_R), 11u);
    EXPECT_EQ(reg(Z80_SP), 0x2000u);
}

TEST_F(Z80Idle, NoBurnRightAfterEi) {
    load(0, {0xFB, 0x18, 0xFE});
    set(Z80_IM, 1);
    set(Z80_SP, 0x2000);
    z80_core_entry.set_irq_line(0, 1);
    // The JR runs inside the EI and burns nothing; the interrupt comes right after it, and the 184 cycles
    // left go to 46 NOPs at 0x38.
    EXPECT_EQ(run(200), 200 + 13);
    EXPECT_EQ(reg(Z80_PC), 0x38u + 46);
    EXPECT_EQ(at(0x1FFE), 0x01);
}

struct DelayCase {
    const char* name;
    u8 code[6];
    int pair; // register number of the counted pair
    int budget, returned;
    unsigned count_after;
};

// The loops start at 0, with the pair at 1000 before the DEC unless the name says otherwise, and 1,000
// cycles left after it.
const DelayCase delay_cases[] = {
    // 49 iterations of 20 cycles leave 20 for LD, OR and the taken JR.
    {"bc_jr", {0x0B, 0x78, 0xB1, 0x20, 0xFB, 0x00}, Z80_BC, 1006, 1006, 950},
    // LD A,lo; OR hi counts as well.
    {"bc_jr_swapped", {0x0B, 0x79, 0xB0, 0x20, 0xFB, 0x00}, Z80_BC, 1006, 1006, 950},
    // 55 iterations of 18 cycles leave 10; LD, OR and JP end at -8.
    {"de_jp", {0x1B, 0x7B, 0xB2, 0xC2, 0x00, 0x00}, Z80_DE, 1006, 1014, 944},
    {"hl_jp", {0x2B, 0x7C, 0xB5, 0xC2, 0x00, 0x00}, Z80_HL, 1006, 1014, 944},
    // JP NZ elsewhere: LD, OR and the JP, then 246 NOPs at 0x10 for the 982 cycles left.
    {"de_jp_elsewhere", {0x1B, 0x7B, 0xB2, 0xC2, 0x10, 0x00}, Z80_DE, 1006, 1008, 999},
    // A test of another pair is no delay loop: DE is 0, so the JR falls through to 247 NOPs.
    {"bc_tests_de", {0x0B, 0x7A, 0xB3, 0x20, 0xFB, 0x00}, Z80_BC, 1006, 1009, 999},
};

TEST_F(Z80Idle, DelayLoops) {
    for (const DelayCase& c : delay_cases) {
        z80_flat::reset();
        for (int i = 0; i < 6; i++) at(i) = c.code[i];
        set(c.pair, 1000);
        EXPECT_EQ(run(c.budget), c.returned) << c.name;
        EXPECT_EQ(reg(c.pair), c.count_after) << c.name;
    }
}

TEST_F(Z80Idle, DelayLoopCountsR) {
    load(0, {0x0B, 0x78, 0xB1, 0x20, 0xFB});
    set(Z80_BC, 1000);
    run(1006);
    EXPECT_EQ(ctx().R, 1 + 196 + 3);
    EXPECT_EQ(reg(Z80_PC), 0u);
}

TEST_F(Z80Idle, DelayLoopLimits) {
    // Down to 1 after the DEC: run for real, 26 cycles for DEC, LD, OR, JR and the next DEC.
    load(0, {0x0B, 0x78, 0xB1, 0x20, 0xFB});
    set(Z80_BC, 2);
    EXPECT_EQ(run(27), 32);
    EXPECT_EQ(reg(Z80_BC), 0u);
    EXPECT_EQ(reg(Z80_R), 5u);

    // After 0xFFFB the pattern is not looked for.
    z80_flat::reset();
    load(0xFFFB, {0x0B, 0x78, 0xB1, 0x20, 0xFB});
    set(REG_PC, 0xFFFB);
    set(Z80_BC, 1000);
    EXPECT_EQ(run(1006), 1014);
    EXPECT_EQ(reg(Z80_BC), 961u);
}

TEST_F(Z80Idle, HaltBurnsTheSlice) {
    load(0, {0x76});
    EXPECT_EQ(run(7), 8); // its own 4, then 3 burned as one fetch of 4
    EXPECT_EQ(reg(Z80_R), 2u);
    EXPECT_EQ(reg(Z80_PC), 0u);
    EXPECT_EQ(run(100), 100);
}

TEST_F(Z80Idle, ZeroCostTablesBurnNothing) {
    Z80Table free_loop = z80_cycles_main;
    free_loop[0x00] = 0;
    free_loop[0x18] = 0;
    free_loop[0xC3] = 0;
    z80_core_entry.set_cycle_table(Z80_TABLE_MAIN, free_loop.data());
    load(0, {0x00, 0x18, 0xFD});
    for (u16 target : {0, 1}) {
        set(REG_PC, target);
        z80.icount = 100;
        z80_idle_jump(1, 0x18);
        z80_idle_jump(1, 0xC3);
        EXPECT_EQ(z80.icount, 100);
    }
}

} // namespace
