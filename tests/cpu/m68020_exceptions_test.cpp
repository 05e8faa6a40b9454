// The 68020 engine on flat RAM: exceptions and their frames, interrupts, the row's register numbers, the
// slice and stop bits over a save and load, and every word on every CPU type.
#include <random>

#include "core/log_capture.h"
#include "core/state.h"
#include "cpu/m68020_fixture.h"

namespace {

using namespace m68020_test;

// Reads the frame at A7: SR, PC and the format word.
struct Frame {
    u32 sr, pc, format;
};
Frame frame_at(u32 a) { return {Ram::peek16(a), Ram::peek32(a + 2), Ram::peek16(a + 6)}; }

TEST(M68020Exceptions, FaultsStackTheInstructionsAddress) {
    Ram::poke32(4 * 4, 0x4000);
    struct Case {
        const char* name;
        u16 opcode;
        u32 sr;
        int type;
        u32 vector;
        int cycles;
    } cases[] = {
        {"ILLEGAL", 0x4AFC, 0x2700, 4, 4, 20},
        {"BKPT", 0x4848, 0x2700, 2, 4, 38},
        {"unassigned word", 0x4E00, 0x2700, 1, 4, 34},
        {"ANDI to SR in user mode", 0x027C, 0x0000, 4, 8, 34},
        {"cpGEN without a coprocessor", 0xF200, 0x2700, 4, 11, 20},
        {"EXTB.L on the 68EC020", 0x49C0, 0x2700, 3, 4, 20},
    };
    for (const Case& c : cases) {
        load({c.opcode, 0x4E71}, c.type);
        Ram::poke32(c.vector * 4, 0x4000);
        set(ISP, STACK);
        set(SR, c.sr);
        set(USP, 0x6000);
        const int cycles = step();
        EXPECT_EQ(cycles, c.cycles) << c.name;
        EXPECT_EQ(reg(PC), 0x4000u) << c.name;
        const u32 base = reg(SP);
        EXPECT_EQ(Ram::peek32(base + 2), CODE) << c.name;
        EXPECT_EQ(Ram::peek16(base), c.sr) << c.name;
        if (c.type != 1) {
            EXPECT_EQ(Ram::peek16(base + 6), c.vector * 4) << c.name;
        }
    }
}

// CHK.L leaves a trace line with the address after its opcode word, even where the type refuses it; the
// refusal reads no bound, so (A0)+ keeps A0.
TEST(M68020Exceptions, LongChkLeavesATraceLineOnEveryType) {
    struct Case {
        u16 opcode;
        int type;
        const char* line;
        u32 pc_after, a0_after;
    } cases[] = {
        {0x4101, 4, "00001002: Chk 32d\n", CODE + 2, 0x2000}, // CHK.L D1,D0 within bounds
        {0x4118, 4, "00001002: Chk 32\n", CODE + 2, 0x2004},  // CHK.L (A0)+,D0 within bounds
        {0x4118, 3, "00001002: Chk 32\n", 0x4000, 0x2000},    // the 68EC020 takes the illegal vector
        {0x4181, 4, "", CODE + 2, 0x2000},                    // CHK.W D1,D0 writes nothing
    };
    for (const Case& c : cases) {
        load({c.opcode, 0x4E71}, c.type);
        Ram::poke32(4 * 4, 0x4000);
        Ram::poke32(0x2000, 100);
        set(ISP, STACK);
        set(A0, 0x2000);
        set(D0 + 0, 5);
        set(D0 + 1, 100);
        LogCapture log;
        step();
        EXPECT_EQ(log.text(), c.line) << std::hex << c.opcode << " type " << c.type;
        EXPECT_EQ(reg(PC), c.pc_after) << std::hex << c.opcode << " type " << c.type;
        EXPECT_EQ(reg(A0), c.a0_after) << std::hex << c.opcode << " type " << c.type;
    }
}

TEST(M68020Exceptions, RteUnwindsAtMostSixteenThrowawayFrames) {
    load({0x4E73});
    Ram::poke32(14 * 4, 0x4000);
    // Memory that reads as throwaway frames for ever: SR 0x2000, PC 0, format 1.
    for (u32 a = STACK; a < STACK + 8 * 40; a += 8)
        Ram::poke16(a, 0x2000), Ram::poke32(a + 2, 0), Ram::poke16(a + 6, 0x1000);
    step();
    EXPECT_EQ(reg(PC), 0x4000u);
    // The format error stacks the RTE's own address.
    const Frame f = frame_at(reg(SP));
    EXPECT_EQ(f.pc, CODE);
    EXPECT_EQ(f.format, 14u * 4);
}

TEST(M68020Exceptions, RteTakesTheFramesOfItsType) {
    struct Case {
        int type;
        u16 format;
        u32 pc_after, sp_after;
    } cases[] = {
        {4, 0x2018, CODE + 0x100, STACK + 12}, // format 2 on the 020
        {2, 0x2018, 0x4000, 0},                // the 68010 has no format 2: format error
        {2, 0x0018, CODE + 0x100, STACK + 8},
        {1, 0x2018, CODE + 0x100, STACK + 6}, // the 68000 has no format word
    };
    for (const Case& c : cases) {
        load({0x4E73}, c.type);
        Ram::poke32(14 * 4, 0x4000);
        Ram::poke16(STACK, 0x2700), Ram::poke32(STACK + 2, CODE + 0x100), Ram::poke16(STACK + 6, c.format);
        step();
        EXPECT_EQ(reg(PC), c.pc_after) << c.type << " " << c.format;
        if (c.sp_after) {
            EXPECT_EQ(reg(SP), c.sp_after) << c.type;
        }
    }
}

TEST(M68020Interrupts, MasterStateStacksAThrowawayFrameAndRteUnwindsBoth) {
    load({0x4E71, 0x4E71});
    Ram::poke32(27 * 4, 0x5000);
    Ram::poke16(0x5000, 0x4E73); // RTE
    set(SR, 0x3200);             // S, M, mask 2
    set(MSP, 0x7000);
    set(ISP, 0x6000);
    m68020_core_entry.set_irq_line(3, 1);
    EXPECT_EQ(reg(PC), 0x5000u);
    EXPECT_EQ(reg(SR) & 0x3700, 0x2300u); // M clear, mask 3
    EXPECT_EQ(Ram::peek16(0x7000 - 2), 0x006Cu);
    EXPECT_EQ(Ram::peek16(0x6000 - 2), 0x106Cu);
    EXPECT_EQ(Ram::peek16(0x6000 - 8), 0x3200u);
    EXPECT_EQ(cpu.int_cycles, 30u);
    m68020_core_entry.set_irq_line(3, 0);
    step();
    EXPECT_EQ(reg(PC), CODE);
    EXPECT_EQ(reg(SR), 0x3200u);
    EXPECT_EQ(reg(SP), 0x7000u);
    EXPECT_EQ(reg(ISP), 0x6000u);

    // On the 68EC020 only the first frame is pushed, on the master stack, and M stays.
    load({0x4E71}, 3);
    Ram::poke32(27 * 4, 0x5000);
    set(SR, 0x3200), set(MSP, 0x7000), set(ISP, 0x6000);
    m68020_core_entry.set_irq_line(3, 1);
    EXPECT_EQ(reg(SP), 0x7000u - 8);
    EXPECT_EQ(reg(SR) & 0x1000, 0x1000u);

    // A CPU set up afresh keeps no level and no cycles of an interrupt that the one before it took: its
    // first NOP costs what its second does.
    load({0x4E71});
    Ram::poke32(27 * 4, 0x5000);
    set(SR, 0x2000);
    m68020_core_entry.set_irq_line(3, 1);
    ASSERT_EQ(reg(PC), 0x5000u);
    load({0x4E71, 0x4E71});
    const int first = step();
    EXPECT_EQ(first, step());
}

TEST(M68020Entry, RegisterNumbersOfTheRow) {
    load({0x4E71});
    Ram::poke32(STACK, 0x11111111);
    Ram::poke32(STACK + 4, 0x22222222);
    const CpuCoreEntry& row = m68020_core_entry;
    EXPECT_EQ(row.get_reg(-4), 0x11111111u);
    EXPECT_EQ(row.get_reg(-5), 0x22222222u);
    row.set_reg(-5, 0x33333333);
    EXPECT_EQ(Ram::peek32(STACK + 4), 0x33333333u);
    set(SP, 0xFFFFFFF8);
    EXPECT_EQ(row.get_reg(-5), 0u);
    set(SP, STACK);
    row.set_reg(12, 5);
    row.set_reg(-1, 5);
    EXPECT_EQ(row.get_reg(12), cpu.pref_addr);
    EXPECT_EQ(row.get_reg(-1), cpu.ppc);
    EXPECT_EQ(row.get_reg(1), CODE);
    EXPECT_EQ(m68020::m68k_core_get_reg(nullptr, 31), 4u);
    set(SR, 0x2704);
    EXPECT_STREQ(row.info(nullptr, CPU_INFO_FLAGS), "..S..III.....Z..");
    EXPECT_STREQ(row.info(nullptr, 6), "SR :2704");
    char text[16];
    EXPECT_EQ(row.dasm(text, CODE), 2u);
    EXPECT_STREQ(text, "$4E71");
}

TEST(M68020Interrupts, OnlyLevelLinesReachTheEngine) {
    load({0x4E71});
    m68020_core_entry.set_irq_line(9, 1);
    m68020_core_entry.set_irq_line(-1, 1);
    EXPECT_EQ(cpu.int_level, 0u);
    // The NMI line is level 7, taken on its rising edge whatever the mask.
    Ram::poke32(31 * 4, 0x5000);
    m68020_core_entry.set_irq_line(NMI_LINE_ID, 1);
    EXPECT_EQ(reg(PC), 0x5000u);
    EXPECT_EQ(reg(SR) & 0x700, 0x700u);
}

TEST(M68020Engine, SliceEndAndStopBitsAfterALoad) {
    load({0x4E71});
    engine.slice_cycles = 150;
    m68k_icount = 100;
    EXPECT_EQ(m68020::m68k_core_end_slice(), 100);
    EXPECT_EQ(m68020::m68k_core_cycles_used(), 50);

    cpu.stop_state = m68020::STOPPED | m68020::HALTED;
    m68020::m68k_core_pre_save();
    cpu.stop_state = 0;
    cpu.int_level = 0x7FF;
    m68020::m68k_core_post_load();
    EXPECT_EQ(cpu.stop_state, m68020::STOPPED | m68020::HALTED);
    EXPECT_EQ(cpu.int_level, 0x700u);
    EXPECT_EQ(m68020::m68k_core_execute(77), 77);
}

TEST(M68020Engine, AStateSavedMidRunEndsAlike) {
    // A loop that sums, shifts and stores: D0 += D1; D1 = ROL D1; (A0)+ = D0; DBF D2; then MOVE.W #0x2300,SR
    // and STOP, so the saved image may hold the stop bit too.
    load({0xD081, 0xE399, 0x20C0, 0x51CA, 0xFFF8, 0x46FC, 0x2300, 0x4E72, 0x2300});
    state_registry_clear();
    state_save_set_tag(1);
    m68020::m68k_core_register_state("m68020");
    state_save_set_tag(0);
    set(1, 0x12345), set(2, 200), set(A0, 0x3000);
    m68020::m68k_core_execute(300);
    const std::vector<u8> ram_before = Ram::flat().ram;
    ASSERT_TRUE(state_save_save_begin());
    state_save_set_tag(1);
    state_save_copy_tag();
    m68020::m68k_core_execute(20000);
    const std::vector<u8> ram_after = Ram::flat().ram;
    const u32 d0 = reg(0), d1 = reg(1), pc = reg(PC), sr = reg(SR), stop = cpu.stop_state;
    EXPECT_EQ(stop, m68020::STOPPED);

    Ram::flat().ram = ram_before;
    Ram::reset_cpu(4);     // the live state is gone...
    state_load_copy_tag(); // ...and comes back from the image
    state_load_release();
    state_save_set_tag(0);
    m68020::m68k_core_execute(20000);
    EXPECT_EQ(reg(0), d0);
    EXPECT_EQ(reg(1), d1);
    EXPECT_EQ(reg(PC), pc);
    EXPECT_EQ(reg(SR), sr);
    EXPECT_EQ(cpu.stop_state, stop);
    EXPECT_TRUE(Ram::flat().ram == ram_after);
    state_registry_clear();
}

// Every word on every type, with random registers and operands, runs to its end.
TEST(M68020Robustness, EveryWordOnEveryType) {
    std::mt19937 random(20);
    for (int type = 1; type <= 4; ++type) {
        load({}, type);
        for (u32 op = 0; op < 0x10000; ++op) {
            Ram::poke16(CODE, static_cast<u16>(op));
            for (u32 a = CODE + 2; a < CODE + 24; a += 2) Ram::poke16(a, static_cast<u16>(random()));
            for (int r = 0; r < 16; ++r) cpu.regs[r] = random();
            cpu.regs[15] = STACK;
            set(SR, 0x2700);
            set(PC, CODE);
            cpu.stop_state = 0;
            m68020::m68k_core_execute(1);
        }
    }
    // A jump where no memory backs the code reads the bus, and the empty bus keeps faulting in place.
    load({0x4EF9, 0x2000, 0x0000});
    Ram::flat().unmapped_from = Ram::space;
    Ram::open_window();
    m68020::m68k_core_execute(2000);
    Ram::flat().unmapped_from = FlatMemory::ALL_MAPPED;
    EXPECT_GE(m68020::m68k_core_cycles_used(), 2000);
}

} // namespace
