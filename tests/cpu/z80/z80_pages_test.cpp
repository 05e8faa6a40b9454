// Results of the prefixed pages that the single-instruction cases leave out or that matter most: 16-bit
// carries, NEG, the block instructions and their repeats, port forms, illegal ED opcodes, the index
// prefixes' refresh counts and their fallback.
#include <cstdio>
#include <string>

#include "core/log_capture.h"
#include "cpu/z80/z80_fixture.h"

namespace {

using Z80Pages = Z80Test;

TEST_F(Z80Pages, SixteenBitCarries) {
    struct Case {
        u8 op; // after ED
        u16 hl, other;
        bool carry;
        u16 result;
        u8 flags;
    };
    const Case cases[] = {
        {0x62, 0x1234, 0x1234, true, 0xFFFF, 0xBB},  // SBC HL,HL: S 5 H 3 N C
        {0x62, 0x1234, 0x1234, false, 0x0000, 0x42}, // Z N
        {0x5A, 0x7FFF, 0x0000, true, 0x8000, 0x94},  // ADC HL,DE: S H P/V
        {0x5A, 0xFFFF, 0x0001, false, 0x0000, 0x51}, // Z H C
        {0x52, 0x8000, 0x0001, false, 0x7FFF, 0x3E}, // SBC HL,DE: 5 H 3 P/V N
    };
    for (const Case& c : cases) {
        z80_flat::reset();
        load(0, {0xED, c.op});
        set(Z80_HL, c.hl);
        set(Z80_DE, c.other);
        set(Z80_AF, c.carry ? 0x0001 : 0x0000);
        EXPECT_EQ(run(1), 15);
        EXPECT_EQ(reg(Z80_HL), c.result) << std::hex << int(c.op) << " " << c.hl;
        EXPECT_EQ(f(), c.flags) << std::hex << int(c.op) << " " << c.hl;
    }
}

TEST_F(Z80Pages, Neg) {
    load(0, {0xED, 0x44, 0xED, 0x44});
    set(Z80_AF, 0x8000);
    run(1);
    EXPECT_EQ(a(), 0x80);
    EXPECT_EQ(f() & (z80f::P | z80f::C), z80f::P | z80f::C);
    set(Z80_AF, 0x0000);
    run(1);
    EXPECT_EQ(f() & (z80f::Z | z80f::C), z80f::Z);
}

TEST_F(Z80Pages, LdirWithBcZeroCopiesTheWholeSpace) {
    load(0, {0xED, 0xB0});
    load(0x8000, {0x11, 0x22});
    // Onto itself, so that the copy cannot overwrite the instruction.
    set(Z80_HL, 0x8000);
    set(Z80_DE, 0x8000);
    set(Z80_BC, 0);
    // One step per pass of the loop: 65,535 repeats of 21 cycles and the last step of 16.
    const int cycles = 65535 * 21 + 16;
    EXPECT_EQ(run(cycles), cycles);
    EXPECT_EQ(reg(Z80_BC), 0u);
    EXPECT_EQ(reg(Z80_HL), 0x8000u);
    EXPECT_EQ(reg(Z80_DE), 0x8000u);
    EXPECT_EQ(reg(Z80_PC), 2u);
    EXPECT_EQ(at(0x8000), 0x11);
    EXPECT_EQ(at(0x8001), 0x22);
    EXPECT_EQ(f() & z80f::P, 0);
}

TEST_F(Z80Pages, CpirStopsOnAMatch) {
    for (const u8 wanted : {0x03, 0x02}) {
        z80_flat::reset();
        load(0, {0xED, 0xB1});
        load(0x100, {0x01, 0x02, 0x03});
        set(Z80_AF, wanted << 8);
        set(Z80_HL, 0x100);
        set(Z80_BC, 3);
        const bool last = wanted == 0x03;
        EXPECT_EQ(run(last ? 16 + 21 * 2 : 16 + 21), last ? 58 : 37);
        EXPECT_EQ(reg(Z80_BC), last ? 0u : 1u);
        EXPECT_EQ(reg(Z80_PC), 2u);
        EXPECT_EQ(f() & (z80f::Z | z80f::P), last ? z80f::Z : z80f::Z | z80f::P);
    }
}

TEST_F(Z80Pages, BlockOutputAndInput) {
    load(0, {0xED, 0xA3}); // OUTI
    load(0x100, {0x56});
    set(Z80_BC, 0x0134);
    set(Z80_HL, 0x100);
    run(1);
    ASSERT_EQ(z80_flat::flat().port_writes.size(), 1u);
    EXPECT_EQ(z80_flat::flat().port_writes[0], std::make_pair(u16{0x0034}, u8{0x56}));
    EXPECT_NE(f() & z80f::Z, 0);
    EXPECT_EQ(reg(Z80_HL), 0x101u);

    // INIR with B = 0 moves 256 bytes; each reads the port's high byte, the B of that step.
    z80_flat::reset();
    load(0, {0xED, 0xB2});
    set(Z80_BC, 0x0010);
    set(Z80_HL, 0x1000);
    run(255 * 21 + 16);
    EXPECT_EQ(reg(Z80_BC), 0x0010u);
    EXPECT_EQ(reg(Z80_HL), 0x1100u);
    EXPECT_EQ(at(0x1000), 0x00);
    EXPECT_EQ(at(0x1001), 0xFF);
    EXPECT_EQ(at(0x10FF), 0x01);
}

// The three parts of the block I/O parity table as the data sheet lists them.
TEST(Z80Tables, BlockIoParity) {
    const u8 increment[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 0}};
    const u8 decrement[4][4] = {{0, 1, 0, 0}, {1, 0, 0, 1}, {0, 0, 1, 0}, {0, 1, 0, 1}};
    const u8 b_first[8] = {0, 0, 1, 1, 0, 1, 0, 0};
    for (int row = 0; row < 4; row++)
        for (int column = 0; column < 4; column++) {
            EXPECT_EQ(z80_blockio_flags.increment[row][column], increment[row][column]) << row << column;
            EXPECT_EQ(z80_blockio_flags.decrement[row][column], decrement[row][column]) << row << column;
        }
    for (int b = 0; b < 8; b++) EXPECT_EQ(z80_blockio_flags.b[b], b_first[b]) << b;
}

TEST_F(Z80Pages, PortFormsOnC) {
    load(0, {0xED, 0x70, 0xED, 0x71}); // IN F,(C); OUT (C),0
    set(Z80_BC, 0x8012);
    set(Z80_AF, 0x1201);
    run(1);
    EXPECT_EQ(reg(Z80_AF), 0x1200u | z80f::S | z80f::C);
    EXPECT_EQ(reg(Z80_BC), 0x8012u);
    run(1);
    ASSERT_EQ(z80_flat::flat().port_writes.size(), 1u);
    EXPECT_EQ(z80_flat::flat().port_writes[0], std::make_pair(u16{0x8012}, u8{0}));
}

TEST_F(Z80Pages, IllegalEdOpcodesLogAndChangeNothing) {
    LogCapture log;
    load(0, {0xED, 0x77, 0xED, 0x7F, 0xED, 0x00});
    set(Z80_AF, 0x12FF);
    set(Z80_HL, 0x3456);
    EXPECT_EQ(run(24), 24);
    EXPECT_EQ(reg(Z80_AF), 0x12FFu);
    EXPECT_EQ(reg(Z80_HL), 0x3456u);
    EXPECT_EQ(reg(Z80_PC), 6u);
    EXPECT_EQ(log.text(),
              "Z80 #0 ill. opcode $ed $77\nZ80 #0 ill. opcode $ed $7f\nZ80 #0 ill. opcode $ed $00\n");
}

TEST_F(Z80Pages, IndexPrefixRefreshAndCost) {
    struct Case {
        const char* name;
        std::initializer_list<u8> code;
        int cycles;
        unsigned r;
    };
    const Case cases[] = {
        {"ld ixh,ixh", {0xDD, 0x64}, 9, 2},
        {"ld ix,nn after a second prefix", {0xDD, 0xDD, 0x21, 0x34, 0x12}, 18, 3},
        {"ld iy,nn after dd", {0xDD, 0xFD, 0x21, 0x34, 0x12}, 18, 3},
        {"set 0,(ix+5)", {0xDD, 0xCB, 0x05, 0xC6}, 23, 2},
        {"bit 0,(iy-1)", {0xFD, 0xCB, 0xFF, 0x46}, 20, 2},
        {"fallback inc b", {0xDD, 0x04}, 4, 2},
        {"ld a,r", {0xDD, 0xED, 0x5F}, 13, 3},
    };
    for (const Case& c : cases) {
        z80_flat::reset();
        load(0, c.code);
        EXPECT_EQ(run(1), c.cycles) << c.name;
        EXPECT_EQ(reg(Z80_R), c.r) << c.name;
        EXPECT_EQ(reg(Z80_PC), c.code.size()) << c.name;
    }
}

TEST_F(Z80Pages, IndexFormsReachTheirRegister) {
    load(0, {0xDD, 0x21, 0x00, 0x10,   // LD IX,0x1000
             0xDD, 0x36, 0xFE, 0x77,   // LD (IX-2),0x77
             0xFD, 0x21, 0xF0, 0x0F,   // LD IY,0x0FF0
             0xFD, 0x7E, 0x0E,         // LD A,(IY+14)
             0xDD, 0x6C,               // LD IXl,IXh
             0xDD, 0xCB, 0x7F, 0x06,   // RLC (IX+127)
             0xDD, 0xCB, 0x01, 0x10}); // RL (IX+1),B
    run(14 + 19 + 14 + 19);
    EXPECT_EQ(at(0x0FFE), 0x77);
    EXPECT_EQ(a(), 0x77);
    run(9);
    EXPECT_EQ(reg(Z80_IX), 0x1010u);
    at(0x1010 + 0x7F) = 0x81;
    run(23);
    EXPECT_EQ(at(0x1010 + 0x7F), 0x03);
    at(0x1011) = 0x80;
    run(23);
    EXPECT_EQ(at(0x1011), 0x01); // RL shifts in the carry that RLC left
    EXPECT_EQ(reg(Z80_BC) >> 8, 0x01u);
}

TEST_F(Z80Pages, MemoryFullOfPrefixesStillEndsTheSlice) {
    for (const u8 prefix : {0xDD, 0xFD}) {
        z80_flat::reset();
        for (u32 a = 0; a < 0x10000; a++) at(a) = prefix;
        EXPECT_GE(run(100), 100);
        EXPECT_EQ(reg(Z80_PC), 0u); // the run was left after the whole space
        EXPECT_LE(run(100), 100 + 4 * 65536);
    }
}

} // namespace
