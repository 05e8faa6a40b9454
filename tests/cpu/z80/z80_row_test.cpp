// The Z80's row: the execute loop and its budget, reset values, registers by number, R, stack words, cycle
// tables, burn and the info texts.
#include <cstring>
#include <string>

#include <climits>

#include "cpu/z80/z80_fixture.h"

namespace {

using Z80Row = Z80Test;

TEST_F(Z80Row, ExecuteRunsAtLeastOneInstructionAndChargesOwedCycles) {
    load(0, {0x01, 0x34, 0x12}); // LD BC,0x1234
    EXPECT_EQ(run(0), 10);
    EXPECT_EQ(reg(Z80_BC), 0x1234u);
    EXPECT_EQ(reg(REG_PREVIOUSPC), 0u);

    // An NMI between slices costs 11 cycles of the next one: 89 cycles of NOPs from 0x66 end at -3.
    z80_flat::reset();
    z80_core_entry.set_irq_line(NMI_LINE_ID, 1);
    EXPECT_EQ(run(100), 103);
    EXPECT_EQ(reg(Z80_PC), 0x66u + 23);
}

TEST_F(Z80Row, ResetValues) {
    load(0, {0x00});
    run(40);
    z80_core_entry.reset(nullptr);
    EXPECT_EQ(reg(Z80_AF), 0x0040u);
    EXPECT_EQ(reg(Z80_IX), 0xFFFFu);
    EXPECT_EQ(reg(Z80_IY), 0xFFFFu);
    EXPECT_EQ(reg(Z80_PC), 0u);
    EXPECT_EQ(reg(REG_PREVIOUSPC), 0u);
    EXPECT_EQ(ctx().request_irq, -1);
    EXPECT_EQ(ctx().service_irq, -1);
}

TEST_F(Z80Row, RefreshRegisterKeepsItsLoadedTopBit) {
    set(Z80_R, 0x85);
    EXPECT_EQ(reg(Z80_R), 0x85u);
    run(12); // three NOPs
    EXPECT_EQ(reg(Z80_R), 0x88u);
    set(Z80_R, 0x7F);
    run(1);
    EXPECT_EQ(reg(Z80_R), 0x00u);
    // LD A,R shows the same value.
    set(Z80_PC, 0x10);
    load(0x10, {0xED, 0x5F});
    set(Z80_R, 0xFE);
    run(1);
    EXPECT_EQ(a(), 0x80u);
}

TEST_F(Z80Row, RegistersByNumber) {
    const int pairs[] = {Z80_SP, Z80_AF,  Z80_BC,  Z80_DE,  Z80_HL, Z80_IX,
                         Z80_IY, Z80_AF2, Z80_BC2, Z80_DE2, Z80_HL2};
    for (int n : pairs) {
        set(n, 0x12345 + n);
        EXPECT_EQ(reg(n), (0x12345u + n) & 0xFFFF) << n;
    }
    set(REG_PC, 0x1ABCD);
    EXPECT_EQ(reg(Z80_PC), 0xABCDu);
    set(Z80_I, 0x1FF);
    EXPECT_EQ(reg(Z80_I), 0xFFu);
    EXPECT_EQ(reg(0), 0u);
    EXPECT_EQ(reg(25), 0u);
    set(25, 1); // ignored
}

TEST_F(Z80Row, StackWords) {
    load(0x1000, {0x34, 0x12, 0x78, 0x56});
    set(Z80_SP, 0x1000);
    EXPECT_EQ(reg(-4), 0x1234u);
    EXPECT_EQ(reg(-5), 0x5678u);
    set(-5, 0xBEEF);
    EXPECT_EQ(at(0x1002), 0xEF);
    EXPECT_EQ(at(0x1003), 0xBE);
    set(Z80_SP, 0xFFFF);
    at(0xFFFF) = 0x11;
    at(0x0000) = 0x22;
    EXPECT_EQ(reg(-4), 0u);
    set(-4, 0x9999);
    EXPECT_EQ(at(0xFFFF), 0x11);
    EXPECT_EQ(at(0x0000), 0x22);

    // An index far below -4 reaches past the top of memory; it does not wrap back into it.
    load(0x0008, {0xEF, 0xBE});
    set(Z80_SP, 0x0010);
    for (int index : {INT_MIN, INT_MIN + 1, -0x7FFF}) {
        EXPECT_EQ(reg(index), 0u) << index;
        set(index, 0x5555);
        EXPECT_EQ(at(0x0008), 0xEF) << index;
        EXPECT_EQ(at(0x0009), 0xBE) << index;
    }
}

TEST_F(Z80Row, CycleTables) {
    for (int i = 0; i < 5; i++) EXPECT_NE(z80_core_entry.get_cycle_table(i), nullptr) << i;
    EXPECT_EQ(z80_core_entry.get_cycle_table(5), nullptr);
    EXPECT_EQ(z80_core_entry.get_cycle_table(-1), nullptr);

    // A replaced table takes effect at the next instruction; a null one is ignored.
    Z80Table slow = z80_cycles_main;
    slow[0x00] = 9;
    z80_core_entry.set_cycle_table(Z80_TABLE_MAIN, slow.data());
    z80_core_entry.set_cycle_table(Z80_TABLE_MAIN, nullptr);
    z80_core_entry.set_cycle_table(6, slow.data());
    EXPECT_EQ(run(1), 9);
    z80_core_entry.set_cycle_table(Z80_TABLE_MAIN, z80_cycles_main.data());
    EXPECT_EQ(run(1), 4);
}

TEST_F(Z80Row, BurnRoundsUpToWholeFetches) {
    z80.icount = 100;
    z80_core_entry.burn(1);
    EXPECT_EQ(z80.icount, 96);
    EXPECT_EQ(reg(Z80_R), 1u);
    z80_core_entry.burn(0);
    z80_core_entry.burn(-5);
    EXPECT_EQ(z80.icount, 96);
    z80_core_entry.burn(9);
    EXPECT_EQ(z80.icount, 84);
    EXPECT_EQ(reg(Z80_R), 4u);
}

TEST_F(Z80Row, InfoTexts) {
    set(Z80_AF, 0x1241);
    EXPECT_STREQ(z80_core_entry.info(nullptr, CPU_INFO_FLAGS), ".Z.....C");
    EXPECT_STREQ(z80_core_entry.info(nullptr, Z80_AF), "AF:1241");
    set(Z80_HL2, 0xBEEF);
    EXPECT_STREQ(z80_core_entry.info(nullptr, Z80_HL2), "HL'BEEF");
    EXPECT_STREQ(z80_core_entry.info(nullptr, Z80_DC0), "");
    EXPECT_STREQ(z80_core_entry.info(nullptr, 0), "");
    EXPECT_STREQ(z80_core_entry.info(nullptr, CPU_INFO_NAME), "Z80");

    // A context other than the live one.
    Z80Context other{};
    other.IM = 2;
    EXPECT_STREQ(z80_core_entry.info(&other, Z80_IM), "IM:2");

    const char* first = z80_core_entry.info(nullptr, Z80_PC);
    for (int i = 0; i < 31; i++) z80_core_entry.info(nullptr, Z80_SP);
    EXPECT_EQ(z80_core_entry.info(nullptr, Z80_SP), first);
}

TEST_F(Z80Row, ContextsCopyWhole) {
    set(Z80_BC, 0x1234);
    const unsigned size = z80_core_entry.get_context(nullptr);
    ASSERT_EQ(size, sizeof(Z80Context));
    std::string saved(size, '\0');
    z80_core_entry.get_context(saved.data());
    set(Z80_BC, 0);
    z80_core_entry.set_context(nullptr);
    EXPECT_EQ(reg(Z80_BC), 0u);
    z80_core_entry.set_context(saved.data());
    EXPECT_EQ(reg(Z80_BC), 0x1234u);
}

} // namespace
