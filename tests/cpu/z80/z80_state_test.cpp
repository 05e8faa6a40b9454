// A Z80's state entries: a save and load brings the registers back, and loaded daisy-chain indexes cannot
// reach past the chain that reset installed.
#include "core/state.h"
#include "cpu/z80/z80_fixture.h"

namespace {

using Z80State = Z80Test;

void save() {
    ASSERT_TRUE(state_save_save_begin());
    state_save_set_tag(0);
    state_save_copy_tag();
}

void load_saved() {
    state_save_set_tag(0);
    state_load_copy_tag();
    state_load_release();
}

TEST_F(Z80State, SaveAndLoadRestoreTheRegisters) {
    struct Value {
        int number;
        unsigned value;
    };
    const Value values[] = {{Z80_PC, 0x1234},  {Z80_SP, 0x2345},  {Z80_AF, 0x3456},  {Z80_BC, 0x4567},
                            {Z80_DE, 0x5678},  {Z80_HL, 0x6789},  {Z80_IX, 0x789A},  {Z80_IY, 0x89AB},
                            {Z80_AF2, 0x9ABC}, {Z80_BC2, 0xABCD}, {Z80_DE2, 0xBCDE}, {Z80_HL2, 0xCDEF},
                            {Z80_I, 0x5A},     {Z80_IM, 2},       {Z80_IFF1, 1},     {Z80_IFF2, 1},
                            {Z80_R, 0x85}};
    for (const Value& v : values) set(v.number, v.value);
    save();
    for (const Value& v : values) set(v.number, 0);
    load_saved();
    for (const Value& v : values) EXPECT_EQ(reg(v.number), v.value) << v.number;
}

TEST_F(Z80State, LoadedChainIndexesStayInsideTheChain) {
    // A state file written with a chain of four devices, loaded on a machine without one.
    ctx().irq_max = 4;
    ctx().request_irq = 3;
    ctx().service_irq = 2;
    ctx().int_state[3] = 1;
    save();
    load_saved();
    EXPECT_EQ(ctx().irq_max, 0);
    EXPECT_EQ(ctx().request_irq, -1);
    EXPECT_EQ(ctx().service_irq, -1);
    EXPECT_STREQ(z80_core_entry.info(nullptr, Z80_DC3), "");

    // Nothing of the chain is called afterwards: an interrupt and a RETI behave as without one.
    set(Z80_IFF1, 1);
    set(Z80_IM, 1);
    set(Z80_SP, 0x2000);
    z80_core_entry.set_irq_line(0, 1);
    EXPECT_EQ(reg(Z80_PC), 0x38u);
    load(0x38, {0xED, 0x4D});
    run(1);
    EXPECT_EQ(reg(Z80_PC), 0u);
}

} // namespace
