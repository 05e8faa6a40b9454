// The data accesses of the 68020 core where an instruction fixes their order and width, seen through the
// fixture's logging slots: bit fields in memory, NBCD's unwritten result and RTE's frames.
#include <string>
#include <vector>

#include "cpu/m68020_fixture.h"

namespace {

using namespace m68020_test;

using Log = std::vector<std::string>;

struct FieldCase {
    const char* name;
    u16 opcode, ext;
    u32 a0, d2;
    std::vector<u8> before; // bytes from 0x2000 up
    Log log;
    std::vector<std::pair<u32, u8>> after;
    u32 d1;        // the source of BFINS, the result of BFEXTU
    u32 ccr_after; // N Z V C
};

TEST(M68020BusOrder, BitFieldsTakeTheLongWholeAndTheFifthByteOnlyWhenReached) {
    const FieldCase cases[] = {
        {"BFEXTU (A0){7:26},D1 ends in the fifth byte",
         0xE9D0,
         0x11DA,
         0x2000,
         0,
         {0, 0, 0, 1, 0x80},
         {"r32 2000", "r8 2004"},
         {},
         3,
         0},
        {"BFEXTU (A0){3:29},D1 fills the long",
         0xE9D0,
         0x10DD,
         0x2000,
         0,
         {0x1F, 0, 0, 1, 0xFF},
         {"r32 2000"},
         {},
         0x1F000001,
         0x8},
        {"BFEXTU (A0){3:30},D1 takes one bit of the fifth byte",
         0xE9D0,
         0x10DE,
         0x2000,
         0,
         {0x1F, 0, 0, 1, 0x80},
         {"r32 2000", "r8 2004"},
         {},
         0x3E000003,
         0x8},
        {"BFTST (A0){5:30} ignores the fifth byte's bits past the field",
         0xE8D0,
         0x015E,
         0x2000,
         0,
         {0, 0, 0, 0, 0x04},
         {"r32 2000", "r8 2004"},
         {},
         0,
         0x4},
        {"BFTST (A0){5:30} sees the field's last bit",
         0xE8D0,
         0x015E,
         0x2000,
         0,
         {0, 0, 0, 0, 0x20},
         {"r32 2000", "r8 2004"},
         {},
         0,
         0},
        {"BFSET (A0){5:30} writes the long before it reads the fifth byte",
         0xEED0,
         0x015E,
         0x2000,
         0,
         {0, 0, 0, 0, 0},
         {"r32 2000", "w32 2000", "r8 2004", "w8 2004"},
         {{0x2000, 0x07}, {0x2001, 0xFF}, {0x2003, 0xFF}, {0x2004, 0xE0}, {0x2005, 0}},
         0,
         0x4},
        {"BFCHG (A0){7:32} of zeros",
         0xEAD0,
         0x01C0,
         0x2000,
         0,
         {0, 0, 0, 0, 0},
         {"r32 2000", "w32 2000", "r8 2004", "w8 2004"},
         {{0x2000, 0x01}, {0x2003, 0xFF}, {0x2004, 0xFE}},
         0,
         0x4},
        {"BFCLR (A0){5:30} with the first bit set",
         0xECD0,
         0x015E,
         0x2000,
         0,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         {"r32 2000", "w32 2000", "r8 2004", "w8 2004"},
         {{0x2000, 0xF8}, {0x2002, 0}, {0x2004, 0x1F}},
         0,
         0x8},
        {"BFINS D1,(A0){4:8} stays in the long",
         0xEFD0,
         0x1108,
         0x2000,
         0,
         {0, 0, 0, 0, 0x55},
         {"r32 2000", "w32 2000"},
         {{0x2000, 0x0A}, {0x2001, 0x50}, {0x2004, 0x55}},
         0xA5,
         0x8},
        {"BFSET (A0){31:1} takes the long at A0 + 3",
         0xEED0,
         0x07C1,
         0x2000,
         0,
         {0, 0, 0, 0, 0},
         {"r32 2003", "w32 2003"},
         {{0x2003, 0x01}, {0x2004, 0}},
         0,
         0x4},
        {"BFCHG (A0){D2:1} with D2 = -1 takes the long below A0",
         0xEAD0,
         0x0881,
         0x2001,
         0xFFFFFFFF,
         {0, 0, 0, 0, 0},
         {"r32 2000", "w32 2000"},
         {{0x2000, 0x01}, {0x2001, 0}},
         0,
         0x4},
    };
    for (const FieldCase& c : cases) {
        load({c.opcode, c.ext});
        for (size_t i = 0; i < c.before.size(); ++i) Ram::poke(0x2000 + static_cast<u32>(i), c.before[i]);
        set(A0, c.a0), set(D0 + 2, c.d2);
        if (c.opcode == 0xEFD0) set(D0 + 1, c.d1);
        log_accesses();
        step();
        EXPECT_EQ(accesses(), c.log) << c.name;
        for (auto [a, v] : c.after) EXPECT_EQ(Ram::peek(a), v) << c.name << std::hex << " at " << a;
        if (c.opcode == 0xE9D0) {
            EXPECT_EQ(reg(D0 + 1), c.d1) << c.name;
        }
        EXPECT_EQ(reg(SR) & 0xF, c.ccr_after) << c.name;
    }
}

// 0x9A less a zero operand and a clear X is no decimal result: nothing is written, C and X clear, N set.
TEST(M68020BusOrder, NbcdOfZeroWritesNothing) {
    load({0x4810}); // NBCD (A0)
    set(A0, 0x2000), set(SR, 0x2701);
    log_accesses();
    step();
    EXPECT_EQ(accesses(), Log{"r8 2000"});
    EXPECT_EQ(reg(SR) & 0x1F, 0x08u);
}

TEST(M68020BusOrder, RteLooksAtTheFormatWordFirstAndSkipsAThrowawayFramesPc) {
    // A throwaway frame above a format 0 frame, on the 68EC020 as on the 68020.
    for (int type : {3, 4}) {
        load({0x4E73}, type);
        Ram::poke16(STACK, 0x2000), Ram::poke32(STACK + 2, 0xDEADBEEF), Ram::poke16(STACK + 6, 0x1064);
        Ram::poke16(STACK + 8, 0x2704), Ram::poke32(STACK + 10, CODE + 0x100),
            Ram::poke16(STACK + 14, 0x0064);
        log_accesses();
        step();
        const Log want = {"r16 8006", "r16 8000", "r16 800E", "r16 8008", "r32 800A"};
        EXPECT_EQ(accesses(), want) << type;
        EXPECT_EQ(reg(PC), CODE + 0x100) << type;
        EXPECT_EQ(reg(SP), STACK + 16) << type;
        EXPECT_EQ(reg(SR), 0x2704u) << type;
    }
}

TEST(M68020BusOrder, ARejectedFrameIsReadOnlyForItsFormat) {
    // The 68010 has no format 2; the format error stacks the RTE's own address and costs 4 cycles.
    load({0x4E73}, 2);
    Ram::poke32(14 * 4, 0x4000);
    Ram::poke16(STACK, 0x2700), Ram::poke32(STACK + 2, 0x3000), Ram::poke16(STACK + 6, 0x2018);
    log_accesses();
    EXPECT_EQ(step(), 4);
    const Log want = {"r16 8006", "w16 7FFE", "w32 7FFA", "w16 7FF8", "r32 38"};
    EXPECT_EQ(accesses(), want);
    EXPECT_EQ(reg(PC), 0x4000u);
    EXPECT_EQ(Ram::peek32(STACK - 6), CODE);
    EXPECT_EQ(Ram::peek16(STACK - 2), 0x0038u);
}

// Outside the PC-relative window an operand read gives the bus the whole address, which the 68EC020's
// 24-bit mask would otherwise cut.
TEST(M68020BusOrder, PcRelativeOperandsReachTheBusUnmasked) {
    load({0xD07A, 0x0100}, 3); // ADD.W (0x100,PC),D0
    set(PC, 0x01000000 | CODE);
    log_accesses();
    step();
    EXPECT_EQ(accesses(), Log{"r16 1001102"});
}

// Inside the PC-relative window an operand outside the memory behind the opcode base is read a word at a
// time from the bus, the lower address first; a word or long at an odd address takes its bytes from the
// words that hold them.
TEST(M68020BusOrder, PcRelativeOperandsInTheWindowComeInAddressOrder) {
    struct Case {
        const char* name;
        u16 opcode, displacement; // from the extension word at CODE + 2
        Log log;
        u32 d0;
    };
    const Case cases[] = {
        {"ADD.W (d16,PC),D0 at an odd address", 0xD07A, 0x1FFF, {"r16 3000", "r16 3002"}, 0x2233},
        {"ADD.L (d16,PC),D0 at an odd address",
         0xD0BA,
         0x1FFF,
         {"r16 3000", "r16 3002", "r16 3002", "r16 3004"},
         0x22334455},
        {"ADD.L (d16,PC),D0 at an even address", 0xD0BA, 0x1FFE, {"r16 3000", "r16 3002"}, 0x11223344},
    };
    for (const Case& c : cases) {
        load({c.opcode, c.displacement});
        for (u32 i = 0; i < 6; ++i) Ram::poke(0x3000 + i, static_cast<u8>(0x11 * (i + 1)));
        // The opcode base covers the code only; the window lets the operand bypass the data read.
        opcode_window().size = 0x2000;
        MemorySelection& selection = memory_detail::bus.selection;
        selection.pcrel_window_start = 0x3000, selection.pcrel_window_end = 0x4000;
        log_accesses();
        step();
        selection.pcrel_window_start = selection.pcrel_window_end = 0;
        EXPECT_EQ(accesses(), c.log) << c.name;
        EXPECT_EQ(reg(D0), c.d0) << c.name;
    }
}

} // namespace

// CHK takes Dn before it reads the bound: a read handler that clears D0 does not save a value of 6 from
// a bound of 5, in either size.
TEST(M68020BusOrder, ChkTakesDnBeforeItReadsTheBound) {
    struct Case {
        u16 opcode;
        bool long_bound;
    };
    for (const Case c : {Case{0x4190, false}, Case{0x4110, true}}) { // CHK.W (A0),D0; CHK.L (A0),D0
        load({c.opcode});
        set(A0, 0x2000), set(D0, 6), set(SR, 0x2700);
        Ram::poke32(6 * 4, 0x3000); // the CHK vector
        if (c.long_bound)
            Ram::poke32(0x2000, 5);
        else
            Ram::poke16(0x2000, 5);
        M68kMemorySlots& s = m68020_memory_slots();
        s.read16 = [](u32 a) { return set(D0, 0), Ram::read16(a); };
        s.read32 = [](u32 a) { return set(D0, 0), Ram::read32(a); };
        step();
        EXPECT_EQ(reg(PC), 0x3000u) << c.opcode;
        EXPECT_EQ(reg(SR) & 0x08, 0u) << c.opcode; // above the bound: N clear
    }
}
