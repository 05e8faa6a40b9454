// Results of the prefixed pages that the single-instruction cases leave out or that matter most: 16-bit
// carries, NEG, the block instructions and their repeats, port forms, illegal ED opcodes, the index
// prefixes' refresh counts and their fallback.
#include <cstdio>
#include <string>
#include <vector>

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

// What a memory or port handler sees of the block instructions: each access with the registers of that
// moment. The accesses come at the starting HL (and DE); HL and DE step after them, and B counts down
// after an input's port read but before an output's port write.
struct BlockAccess {
    char kind;
    u16 address;
    u8 data;
    u16 hl, de, bc;
    bool operator==(const BlockAccess&) const = default;
};

std::vector<BlockAccess> block_accesses;

void record_block_access(char kind, u16 address, u8 data) {
    const Z80Context& c = z80.ctx;
    block_accesses.push_back(
        {kind, address, data, static_cast<u16>(c.HL), static_cast<u16>(c.DE), static_cast<u16>(c.BC)});
}

class Z80BlockOrder : public Z80Test {
    bool split_layout() const override { return true; }
};

TEST_F(Z80BlockOrder, AccessesComeBeforeTheRegisterSteps) {
    // HL and DE lie in the handler range; the port answers with its high byte, here B = 0x81.
    constexpr u16 hl = 0xF100, de = 0xF200, bc = 0x8100;
    const BlockAccess read_hl{'r', hl, 0x5A, hl, de, bc};
    const BlockAccess write_de{'w', de, 0x5A, hl, de, bc};
    const BlockAccess port_in{'i', bc, 0x81, hl, de, bc};
    const BlockAccess store_hl{'w', hl, 0x81, hl, de, 0x8000};
    const BlockAccess port_out{'o', 0x8000, 0x5A, hl, de, 0x8000};
    struct Case {
        u8 op; // after ED
        std::vector<BlockAccess> accesses;
        u16 hl_after, de_after, bc_after;
        u8 flags;
    };
    // Flags with A = 0 and the byte 0x5A at HL. Transfers: bits 5 and 3 from A + 0x5A, P/V for BC != 0.
    // Compares: 0 - 0x5A = 0xA6 gives S, H and N, then 0xA5 gives neither bit 5 nor 3. Input 0x81 and
    // output 0x5A: S from B = 0x80, N from bit 7 of the byte, H and C where (C +- 1) + byte passes 255,
    // P/V from the parity of ((C +- 1 + byte) & 7) xor the new B.
    const Case cases[] = {
        {0xA0, {read_hl, write_de}, 0xF101, 0xF201, 0x80FF, 0x2C}, // LDI
        {0xA8, {read_hl, write_de}, 0xF0FF, 0xF1FF, 0x80FF, 0x2C}, // LDD
        {0xB0, {read_hl, write_de}, 0xF101, 0xF201, 0x80FF, 0x2C}, // LDIR
        {0xB8, {read_hl, write_de}, 0xF0FF, 0xF1FF, 0x80FF, 0x2C}, // LDDR
        {0xA1, {read_hl}, 0xF101, de, 0x80FF, 0x96},               // CPI
        {0xA9, {read_hl}, 0xF0FF, de, 0x80FF, 0x96},               // CPD
        {0xB1, {read_hl}, 0xF101, de, 0x80FF, 0x96},               // CPIR
        {0xB9, {read_hl}, 0xF0FF, de, 0x80FF, 0x96},               // CPDR
        {0xA2, {port_in, store_hl}, 0xF101, de, 0x8000, 0x86},     // INI: c + 0x81 = 0x82
        {0xAA, {port_in, store_hl}, 0xF0FF, de, 0x8000, 0x93},     // IND: 0xFF + 0x81 carries
        {0xB2, {port_in, store_hl}, 0xF101, de, 0x8000, 0x86},     // INIR
        {0xBA, {port_in, store_hl}, 0xF0FF, de, 0x8000, 0x93},     // INDR
        {0xA3, {read_hl, port_out}, 0xF101, de, 0x8000, 0x80},     // OUTI: 1 + 0x5A
        {0xAB, {read_hl, port_out}, 0xF0FF, de, 0x8000, 0x95},     // OUTD: 0xFF + 0x5A carries
        {0xB3, {read_hl, port_out}, 0xF101, de, 0x8000, 0x80},     // OTIR
        {0xBB, {read_hl, port_out}, 0xF0FF, de, 0x8000, 0x95},     // OTDR
    };
    for (const Case& c : cases) {
        z80_flat::reset(true);
        load(0, {0xED, c.op});
        at(hl) = 0x5A;
        set(Z80_AF, 0x0000);
        set(Z80_HL, hl);
        set(Z80_DE, de);
        set(Z80_BC, bc);
        block_accesses.clear();
        z80_flat::flat().observe = record_block_access;
        run(1);
        EXPECT_EQ(block_accesses, c.accesses) << std::hex << int(c.op);
        EXPECT_EQ(reg(Z80_HL), c.hl_after) << std::hex << int(c.op);
        EXPECT_EQ(reg(Z80_DE), c.de_after) << std::hex << int(c.op);
        EXPECT_EQ(reg(Z80_BC), c.bc_after) << std::hex << int(c.op);
        EXPECT_EQ(f(), c.flags) << std::hex << int(c.op);
        // Every repeating form goes round again: BC and B are still non-zero and the compare missed.
        EXPECT_EQ(reg(Z80_PC), c.op & 0x10 ? 0u : 2u) << std::hex << int(c.op);
    }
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
