// NMI and IRQ acceptance, the modes and their costs, the instruction after EI, HALT and the daisy chain.
#include <vector>

#include "cpu/z80/z80_fixture.h"

namespace {

using Z80Interrupt = Z80Test;

int vector_for_test = 0;
int give_vector(int) { return vector_for_test; }

// The low byte comes first, as the Z80 stores words. at() masks its address, so the high byte of a
// word at 0xFFFF is read from 0x0000.
u16 word_at(u32 address) { return static_cast<u16>(z80_flat::at(address) | z80_flat::at(address + 1) << 8); }

TEST_F(Z80Interrupt, NmiIsTakenOnTheRisingEdgeOnly) {
    set(Z80_SP, 0x2000);
    set(Z80_IFF1, 1), set(Z80_IFF2, 1);
    z80_core_entry.set_irq_line(NMI_LINE_ID, 1);
    // The line is already high, so there is no edge and SP stays two below 0x2000; only the drop
    // and rise further down push a second return address.
    z80_core_entry.set_irq_line(NMI_LINE_ID, 1);
    EXPECT_EQ(reg(Z80_SP), 0x1FFEu);
    EXPECT_EQ(reg(Z80_PC), 0x66u);
    EXPECT_EQ(reg(Z80_IFF1), 0u);
    EXPECT_EQ(reg(Z80_IFF2), 1u);
    z80_core_entry.set_irq_line(NMI_LINE_ID, 0);
    z80_core_entry.set_irq_line(NMI_LINE_ID, 1);
    EXPECT_EQ(reg(Z80_SP), 0x1FFCu);
    // Nothing has run in between, so both entries of 11 cycles are still owed.
    EXPECT_EQ(ctx().extra_cycles, 22);
}

TEST_F(Z80Interrupt, NmiLeavesHaltPastTheHaltInstruction) {
    load(0x100, {0x76}); // HALT
    set(REG_PC, 0x100);
    set(Z80_SP, 0x2000);
    EXPECT_GE(run(50), 50);
    EXPECT_EQ(reg(Z80_HALT), 1u);
    EXPECT_EQ(reg(Z80_PC), 0x100u);
    z80_core_entry.set_irq_line(NMI_LINE_ID, 1);
    EXPECT_EQ(reg(Z80_HALT), 0u);
    // PC rests on the HALT at 0x100 while halted. The entry must push 0x101, or the return would
    // halt again.
    EXPECT_EQ(word_at(0x1FFE), 0x101);
    EXPECT_EQ(reg(Z80_PC), 0x66u);
    EXPECT_EQ(ctx().prev_pc, 0xFFFFFFFFu);
}

TEST_F(Z80Interrupt, IrqWaitsForTheInstructionAfterEi) {
    set(Z80_IM, 1);
    set(Z80_SP, 0x2000);
    load(0, {0xFB, 0x00, 0x00}); // EI; NOP
    z80_core_entry.set_irq_line(0, 1);
    EXPECT_EQ(reg(Z80_SP), 0x2000u); // IFF1 is 0: nothing happens
    // EI and the NOP come out of the slice, the entry's 13 cycles are owed on top.
    EXPECT_EQ(run(1), 4 + 4 + 13);
    EXPECT_EQ(reg(Z80_PC), 0x38u);
    // EI at 0 and the NOP at 1 have both run, so the return address is 2.
    EXPECT_EQ(word_at(0x1FFE), 0x0002);
    EXPECT_EQ(reg(Z80_IFF1), 0u);
}

TEST_F(Z80Interrupt, EiThenDiTakesNothing) {
    set(Z80_IM, 1);
    load(0, {0xFB, 0xF3, 0x00});
    z80_core_entry.set_irq_line(0, 1);
    // The DI clears IFF1 before the waiting line is looked at, so only two instructions of 4
    // cycles are charged and no entry cost is added.
    EXPECT_EQ(run(1), 8);
    EXPECT_EQ(reg(Z80_PC), 2u);
}

TEST_F(Z80Interrupt, RunOfEisIsOneStep) {
    set(Z80_IM, 1);
    set(Z80_SP, 0x2000);
    load(0, {0xFB, 0xFB, 0xFB, 0x00});
    z80_core_entry.set_irq_line(0, 1);
    // Three EIs and the NOP take 4 cycles each. Although the budget is 1, the interrupt cannot
    // come between them.
    EXPECT_EQ(run(1), 16 + 13);
    EXPECT_EQ(reg(Z80_R), 4u);
    EXPECT_EQ(word_at(0x1FFE), 0x0004);
}

TEST_F(Z80Interrupt, MemoryFullOfEiStillEndsTheSlice) {
    for (u32 a = 0; a < 0x10000; a++) at(a) = 0xFB;
    EXPECT_GE(run(100), 100);
    EXPECT_EQ(reg(Z80_IFF1), 1u);
    // The run is left after 65,536 bytes, each charged and counted like an EI.
    EXPECT_EQ(ctx().R, static_cast<u8>(65536));
}

TEST_F(Z80Interrupt, ModesAndTheirCosts) {
    struct Case {
        int mode;
        int vector;
        u16 pc;
        bool pushed;
        int cycles;
    };
    // In mode 2, I = 0x12 and the vector 0xFE address the word at 0x12FE, which holds 0x4567. In
    // mode 0, 0xCD1234 is a CALL and pushes, while 0xC31234 is a JP and does not. For a single
    // byte, bits 3 to 5 give the target: 0xD7 & 0x38 = 0x10, and 0x00 goes to 0 with a push as
    // well.
    const Case cases[] = {
        {1, 0, 0x0038, true, 13},         {2, 0xFE, 0x4567, true, 17}, {0, 0xCD1234, 0x1234, true, 19},
        {0, 0xC31234, 0x1234, false, 12}, {0, 0xFF, 0x0038, true, 13}, {0, 0x00, 0x0000, true, 13},
        {0, 0xD7, 0x0010, true, 13},
    };
    for (const Case& c : cases) {
        z80_flat::reset();
        z80_core_entry.set_irq_callback(give_vector);
        vector_for_test = c.vector;
        load(0x12FE, {0x67, 0x45});
        set(Z80_I, 0x12);
        set(Z80_IM, c.mode);
        set(REG_PC, 0x0100);
        set(Z80_SP, 0x2000);
        set(Z80_IFF1, 1), set(Z80_IFF2, 1);
        // Raising the line accepts the interrupt at once, without a run, so the callback, the
        // vector and the registers must be in place before it.
        z80_core_entry.set_irq_line(0, 1);
        EXPECT_EQ(reg(Z80_PC), c.pc) << c.mode << " " << c.vector;
        EXPECT_EQ(reg(Z80_SP), c.pushed ? 0x1FFEu : 0x2000u) << c.vector;
        if (c.pushed) {
            EXPECT_EQ(word_at(0x1FFE), 0x0100);
        }
        EXPECT_EQ(ctx().extra_cycles, c.cycles) << c.mode << " " << c.vector;
        EXPECT_EQ(reg(Z80_IFF1) | reg(Z80_IFF2), 0u);
    }
}

TEST_F(Z80Interrupt, ModeTwoTableWordWrapsAndNullCallbackGivesFF) {
    // I = 0xFF with vector 0xFF puts the low byte at 0xFFFF and the high byte at 0x0000, which
    // gives 0x1234.
    at(0xFFFF) = 0x34;
    at(0x0000) = 0x12;
    set(Z80_I, 0xFF);
    set(Z80_IM, 2);
    set(Z80_SP, 0x2000);
    set(Z80_IFF1, 1);
    z80_core_entry.set_irq_line(0, 1); // no callback: vector 0xFF
    EXPECT_EQ(reg(Z80_PC), 0x1234u);
}

// A chain of devices whose states the test scripts; the callback reports them one at a time.
struct Chain {
    // Each report is the device number << 8 | its state, where 1 is a request and 2 is in service.
    std::vector<int> reports;
    std::vector<int> acknowledged, returned;
};
Chain chain;
int next_report(int) {
    // front() needs a non-empty list, so a test must queue one report for each time the core asks.
    const int r = chain.reports.front();
    chain.reports.erase(chain.reports.begin());
    return r;
}
int acknowledge(int param) {
    chain.acknowledged.push_back(param);
    return 0x40;
}
void reti_hook(int param) { chain.returned.push_back(param); }
// The entry with parameter -1 ends the chain and is not counted. Parameters 10 and 11 differ from
// the device numbers 0 and 1, so the hooks' records show which value was passed.
const Z80DaisyEntry two_devices[] = {{nullptr, acknowledge, reti_hook, 10},
                                     {nullptr, acknowledge, reti_hook, 11},
                                     {nullptr, nullptr, nullptr, -1}};

// Device 1 in service holds back a request from device 0, but device 0 in service does not hold
// back device 1: the higher number wins.
TEST_F(Z80Interrupt, DaisyChainInServiceBlocksTheDevicesAfterIt) {
    chain = {};
    z80_core_entry.reset(const_cast<Z80DaisyEntry*>(two_devices));
    z80_core_entry.set_irq_callback(next_report);
    set(Z80_IM, 2);
    set(Z80_SP, 0x2000);
    set(Z80_IFF1, 1);
    ASSERT_EQ(ctx().irq_max, 2);
    chain.reports = {1 << 8 | 2, 0 << 8 | 1}; // device 1 in service, then device 0 requests
    z80_core_entry.set_irq_line(0, 1);
    z80_core_entry.set_irq_line(0, 1);
    EXPECT_TRUE(chain.acknowledged.empty());
    EXPECT_EQ(ctx().service_irq, 1);
    EXPECT_EQ(ctx().request_irq, -1);

    // Device 1 requests while device 0 is in service: device 1 is acknowledged.
    chain.reports = {0 << 8 | 2, 1 << 8 | 1};
    // Each raise takes one report. The second replaces device 1's in-service state with a request,
    // which leaves device 0 as the one in service.
    for (int i = 0; i < 2; i++) z80_core_entry.set_irq_line(0, 1);
    EXPECT_EQ(chain.acknowledged, std::vector<int>{11});
    EXPECT_EQ(ctx().service_irq, 0);

    // RETI calls the device in service; a device number outside the chain is ignored.
    load(0x1FFE, {0x00, 0x30});
    set(Z80_SP, 0x1FFE);
    set(REG_PC, 0x100);
    load(0x100, {0xED, 0x4D});
    run(1);
    EXPECT_EQ(reg(Z80_PC), 0x3000u);
    EXPECT_EQ(chain.returned, std::vector<int>{10});
    chain.reports = {7 << 8 | 1, -1};
    z80_core_entry.set_irq_line(0, 1);
    z80_core_entry.set_irq_line(0, 1);
    EXPECT_EQ(ctx().int_state[0], 2);
    EXPECT_EQ(chain.acknowledged.size(), 1u);
}

int report_device_0_requesting(int) { return 0 << 8 | 1; }
const Z80DaisyEntry silent_device[] = {{nullptr, nullptr, nullptr, 5}, {nullptr, nullptr, nullptr, -1}};

TEST_F(Z80Interrupt, DeviceWithoutFunctionsIsNeverCalled) {
    z80_core_entry.reset(const_cast<Z80DaisyEntry*>(silent_device));
    z80_core_entry.set_irq_callback(report_device_0_requesting);
    set(Z80_IM, 2);
    set(Z80_I, 0x30);
    load(0x30FF, {0x00, 0x40}); // the vector 0xFF in place of an acknowledge
    set(Z80_SP, 0x2000);
    set(Z80_IFF1, 1);
    z80_core_entry.set_irq_line(0, 1);
    EXPECT_EQ(reg(Z80_PC), 0x4000u);
    // Put in service by hand, so that the RETI finds a device whose hook is null.
    ctx().service_irq = 0;
    load(0x4000, {0xED, 0x4D}); // RETI with the device in service
    run(1);
    EXPECT_EQ(reg(Z80_PC), 0u);
}

TEST_F(Z80Interrupt, RetiWithoutChainIsAPlainReturn) {
    load(0x1000, {0x34, 0x12});
    set(Z80_SP, 0x1000);
    load(0, {0xED, 0x4D});
    EXPECT_EQ(run(1), 8);
    EXPECT_EQ(reg(Z80_PC), 0x1234u);
    EXPECT_EQ(reg(Z80_SP), 0x1002u);
}

TEST_F(Z80Interrupt, RetnAcceptsAWaitingInterruptAtOnce) {
    load(0x1000, {0x00, 0x02});
    set(Z80_SP, 0x1000);
    set(Z80_IM, 1);
    set(Z80_IFF2, 1);
    z80_core_entry.set_irq_line(0, 1); // IFF1 is 0: not taken
    load(0, {0xED, 0x45});
    run(1);
    EXPECT_EQ(reg(Z80_PC), 0x38u);
    // RETN pops 0x0200 and copies IFF2 to IFF1, which lets the waiting interrupt in during the
    // same run. The entry pushes 0x0200 back to the same place, so SP ends where it began.
    EXPECT_EQ(word_at(0x1000), 0x0200);
    EXPECT_EQ(reg(Z80_SP), 0x1000u);
}

} // namespace
