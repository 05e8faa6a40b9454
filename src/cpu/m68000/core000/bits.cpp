// 68000 bit operations: BTST, BCHG, BCLR and BSET on a data register or a byte in memory, the bit
// number from a data register or an immediate word.
#include "cpu/m68000/core000/binary_ops.h"

namespace m68000 {

using m68k::Size;

namespace {

enum class BitOp { tst, chg, clr, set };

// For tst the value comes back unchanged, which lets bit_form store the result to a data register
// without a special case.
template <BitOp Op>
u32 change_bit(u32 v, u32 mask) {
    if constexpr (Op == BitOp::chg)
        return v ^ mask;
    else if constexpr (Op == BitOp::clr)
        return v & ~mask;
    else if constexpr (Op == BitOp::set)
        return v | mask;
    else
        return v;
}

// Cycles of a bit operation on a data register, the standard's maxima whatever the bit.
template <BitOp Op, bool Static>
constexpr int bit_dn_cycles = (Op == BitOp::tst   ? 6
                               : Op == BitOp::clr ? 10
                                                  : 8) +
                              (Static ? 4 : 0);

template <BitOp Op, bool Static, Ea Dst>
void bit_form(u16 op) {
    // The immediate bit number precedes the words of the address, so it has to be fetched before
    // the operand is touched.
    const u32 number = Static ? next_word() : dreg(reg_x(op));
    if constexpr (Dst == Ea::dn) {
        u32& dn = dreg(reg_y(op));
        // A data register is always worked on as a long, the number taken modulo 32: 33 selects
        // bit 1.
        const u32 mask = u32{1} << (number & 31);
        // Z shows the bit as it was before the change, so this must precede the store below. The
        // other flags are kept.
        cpu.flags.ccr = (cpu.flags.ccr & ~m68k::CCR_Z) | ((dn & mask) ? 0 : m68k::CCR_Z);
        dn = change_bit<Op>(dn, mask);
        charge(bit_dn_cycles<Op, Static>);
    } else {
        // Memory is worked on by the byte, the number taken modulo 8: 9 selects bit 1.
        const u32 mask = u32{1} << (number & 7);
        auto test = [mask](u32 v) {
            cpu.flags.ccr = (cpu.flags.ccr & ~m68k::CCR_Z) | ((v & mask) ? 0 : m68k::CCR_Z);
            return change_bit<Op>(v, mask);
        };
        // BTST only reads, so it causes no bus write and can also take PC-relative and immediate
        // operands, which modify_operand does not cater for.
        if constexpr (Op == BitOp::tst)
            test(read_operand<Size::b, Dst>(reg_y(op)));
        else
            modify_operand<Size::b, Dst>(reg_y(op), test);
        // BSET #n,(A0) costs 12 + 4 = 16, BTST Dn,(A0) 4 + 4 = 8.
        constexpr int base = Static ? (Op == BitOp::tst ? 8 : 12) : (Op == BitOp::tst ? 4 : 8);
        charge(Dst == Ea::imm ? 4 : base + ea_cost<Size::b, Dst>);
    }
}

// The bit number comes from Dn or, for an immediate source, from the extension word.
template <Ea Src, Ea Dst>
void m68000_btst(u16 op) {
    bit_form<BitOp::tst, Src == Ea::imm, Dst>(op);
}
template <Ea Src, Ea Dst>
void m68000_bchg(u16 op) {
    bit_form<BitOp::chg, Src == Ea::imm, Dst>(op);
}
template <Ea Src, Ea Dst>
void m68000_bclr(u16 op) {
    bit_form<BitOp::clr, Src == Ea::imm, Dst>(op);
}
template <Ea Src, Ea Dst>
void m68000_bset(u16 op) {
    bit_form<BitOp::set, Src == Ea::imm, Dst>(op);
}

template <BitOp Op, Ea Src, Ea Dst>
constexpr M68000Handler bit_handler() {
    if constexpr (Op == BitOp::tst)
        return m68000_btst<Src, Dst>;
    else if constexpr (Op == BitOp::chg)
        return m68000_bchg<Src, Dst>;
    else if constexpr (Op == BitOp::clr)
        return m68000_bclr<Src, Dst>;
    else
        return m68000_bset<Src, Dst>;
}

// The operation sits in bits 6-7; bit 8 marks a number from Dn, 0x0800 one from the extension
// word. BSET D3,(A0) is 0x0100 | 0x00C0 | 0x0600 | 0x0010 = 0x07D0.
template <BitOp Op>
void put_bit_rows(u16 code) {
    constexpr u32 dynamic_forms = Op == BitOp::tst ? EA_DATA : EA_DATA_ALTERABLE;
    // BTST #n has no immediate operand form, so that bit is taken out of the set.
    constexpr u32 static_forms = Op == BitOp::tst ? EA_DATA & ~ea_bit(Ea::imm) : EA_DATA_ALTERABLE;
    // The walk is by byte to get the separate A7 forms; the Dn form it also yields still works on
    // all 32 bits.
    for_each_ea<Size::b, dynamic_forms>(
        [&]<Ea M>(u16 f, u16 v) { put(0x0100 | code | f, v | 0x0E00, bit_handler<Op, Ea::dn, M>()); });
    for_each_ea<Size::b, static_forms>(
        [&]<Ea M>(u16 f, u16 v) { put(0x0800 | code | f, v, bit_handler<Op, Ea::imm, M>()); });
}

} // namespace

void m68000_put_bit_rows() {
    put_bit_rows<BitOp::tst>(0x00);
    put_bit_rows<BitOp::chg>(0x40);
    put_bit_rows<BitOp::clr>(0x80);
    put_bit_rows<BitOp::set>(0xC0);
}

} // namespace m68000
