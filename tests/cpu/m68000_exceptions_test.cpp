// The 68000 interpreter through its CPU row on flat RAM: exceptions, interrupts, the stopped and halted
// states, the stack registers, fetching at the edge of the memory that backs the code, and the reset
// argument.
#include <random>
#include <vector>

#include "core/state.h"
#include "cpu/m68000_fixture.h"

namespace {

using namespace m68000_test;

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
        load(CODE, c.code);
        row.set_reg(M68K_A0, c.a0);
        row.set_reg(M68K_D0 + 1, c.d1);
        row.set_reg(M68K_D0, 0xFFFF);
        row.set_reg(M68K_SR, 0x2701);
        EXPECT_EQ(step(), c.cycles);
        EXPECT_EQ(pc(), vector_target(c.vector));
        EXPECT_EQ(stacked_pc(), c.stacked);
    }
}

// The frame holds the PC in 24 bits: a TRAP in the last word of the address space stacks address 0, and
// an odd jump to 1 stacks 1 - 2 as 0xFFFFFF.
TEST_F(M68000Test, TheFrameHoldsTheMaskedPc) {
    load(0xFFFFFE, {0x4E40}); // TRAP #0
    row.set_reg(M68K_PC, 0xFFFFFE);
    step();
    EXPECT_EQ(pc(), vector_target(32));
    EXPECT_EQ(stacked_pc(), 0u);

    SetUp();
    row.set_reg(M68K_A0, 1);
    load(CODE, {0x4ED0}); // JMP (A0)
    step();
    EXPECT_EQ(pc(), vector_target(3));
    EXPECT_EQ(stacked_pc(), 0xFFFFFFu);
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

// RESET reads the word after it before it drives the reset line: a callback that rewrites that word
// does not change what runs next.
TEST_F(M68000Test, ResetRunsTheWordItReadBeforeTheCallback) {
    static int calls = 0;
    calls = 0;
    load(CODE, {0x4E70, 0x7001, 0x7003}); // RESET; MOVEQ #1,D0; MOVEQ #3,D0
    m68000_set_reset_callback([] {
        ++calls;
        Ram::poke16(CODE + 2, 0x7002); // MOVEQ #2,D0
    });
    Ram::flat().change_pc_calls = 0;
    EXPECT_EQ(row.execute(0), 132 + 4);
    m68000_set_reset_callback(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Ram::flat().change_pc_calls, 1); // the fetch base is taken again after the callback
    EXPECT_EQ(d(0), 1u);
    EXPECT_EQ(pc(), CODE + 4);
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
