// Instruction bytes come from the memory behind the current range: across a bank edge, from a handler range
// without direct memory, wrapping at 0xFFFF, after a jump into a bank; and random code always gives the
// slice back.
#include <random>

#include "cpu/z80/z80_fixture.h"

namespace {

class Z80Fetch : public Z80Test {
    bool split_layout() const override { return true; }
};

TEST_F(Z80Fetch, OperandAcrossTheBankEdge) {
    load(0x7FFE, {0x21, 0x34}); // LD HL,nn with its last byte in the bank
    at(0x8000) = 0x12;
    z80_flat::flat().ram[0x8000] = 0x99; // the program region behind the bank
    set(REG_PC, 0x7FFE);
    run(1);
    EXPECT_EQ(reg(Z80_HL), 0x1234u);
    EXPECT_EQ(reg(Z80_PC), 0x8001u);
}

TEST_F(Z80Fetch, OpcodesAcrossTheBankEdgeAndIntoTheHandlerRange) {
    load(0x7FFF, {0x3E}); // LD A,n
    at(0x8000) = 0x5A;
    load(0xEFFE, {0x06, 0x77, 0x0E, 0x66}); // LD B,0x77 in the bank; LD C,0x66 served by a handler
    z80_flat::flat().ram[0x7FFF + 1] = 0x00;
    set(REG_PC, 0x7FFF);
    run(1);
    EXPECT_EQ(a(), 0x5A);
    set(REG_PC, 0xEFFE);
    run(14);
    EXPECT_EQ(reg(Z80_BC), 0x7766u);
    EXPECT_EQ(reg(Z80_PC), 0xF002u);
}

TEST_F(Z80Fetch, WrapAtTheTopOfTheSpace) {
    load(0xFFFF, {0x01}); // LD BC,nn, its operand at 0x0000
    load(0x0000, {0x34, 0x12, 0x3E, 0x42});
    set(REG_PC, 0xFFFF);
    run(1);
    EXPECT_EQ(reg(Z80_BC), 0x1234u);
    run(1);
    EXPECT_EQ(a(), 0x42);
}

TEST_F(Z80Fetch, JumpsIntoABank) {
    load(0x0000, {0xC3, 0x00, 0x90});                               // JP 0x9000
    z80_flat::flat().ram[0x9000] = 0x00;                            // would be a NOP from the wrong memory
    load(0x9000, {0x3E, 0x77, 0xDD, 0x21, 0x00, 0xA0, 0xDD, 0xE9}); // LD A; LD IX,0xA000; JP (IX)
    load(0xA000, {0x06, 0x55});
    run(10 + 7 + 14 + 8 + 7);
    EXPECT_EQ(a(), 0x77);
    EXPECT_EQ(reg(Z80_BC) >> 8, 0x55u);
}

// A disassembly shows the byte behind each address but leaves the fetch window where it was and never
// calls a handler: the handler range above 0xF000 shows no byte.
TEST_F(Z80Fetch, DisassemblyMovesNothingAndReadsNoHandler) {
    static int handler_reads = 0;
    handler_reads = 0;
    z80_flat::flat().observe = [](char kind, u16, u8) { handler_reads += kind == 'r'; };
    load(0x1000, {0x3E});
    at(0x9000) = 0xC9;
    at(0xF010) = 0x76;
    set(REG_PC, 0x1000);
    const OpcodeWindow before = opcode_window();
    struct Case {
        unsigned pc;
        const char* text;
    };
    for (const Case c : {Case{0x1000, "$3E"}, Case{0x9000, "$C9"}, Case{0xF010, "$??"}}) {
        char text[8] = {};
        EXPECT_EQ(z80_core_entry.dasm(text, c.pc), 1u);
        EXPECT_STREQ(text, c.text) << std::hex << c.pc;
        EXPECT_EQ(opcode_window().start, before.start) << std::hex << c.pc;
        EXPECT_EQ(opcode_window().size, before.size) << std::hex << c.pc;
        EXPECT_EQ(opcode_window().opcode_fetch_base, before.opcode_fetch_base) << std::hex << c.pc;
    }
    EXPECT_EQ(handler_reads, 0);
}

TEST_F(Z80Fetch, RandomCodeAlwaysReturns) {
    std::mt19937 random(1234);
    for (int trial = 0; trial < 20; trial++) {
        z80_flat::reset(true);
        for (u32 a = 0; a < 0x10000; a++) at(a) = static_cast<u8>(random());
        set(REG_PC, random() & 0xFFFF);
        set(Z80_SP, random() & 0xFFFF);
        for (int slice = 0; slice < 20; slice++) {
            const int ran = run(5000);
            EXPECT_GE(ran, 5000);
            // The last instruction may pass the budget; a repeating block step or a prefix run is bounded.
            EXPECT_LT(ran, 5000 + 4 * 65536 + 100);
        }
    }
}

} // namespace
