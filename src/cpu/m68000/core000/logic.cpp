// 68000 logic and bit operations: AND, OR, EOR, NOT, their immediate forms (to CCR and SR too), and
// BTST, BCHG, BCLR, BSET.
#include "cpu/m68000/core000/binary_ops.h"

namespace m68000 {

using m68k::Size;

namespace {

template <Size S, Ea Dst>
void m68000_not(u16 op) {
    modify_operand<S, Dst>(reg_y(op), [](u32 v) { return m68k::logic<S>(cpu.flags, ~v); });
    charge((S == Size::l ? 6 : 4) + ea_cost<S, Dst>);
}

template <BinOp Op>
u32 combine(u32 a, u32 b) {
    if constexpr (Op == BinOp::and_)
        return a & b;
    else if constexpr (Op == BinOp::or_)
        return a | b;
    else
        return a ^ b;
}

template <BinOp Op>
void ccr_form(u16) {
    const u32 imm = next_word() & 0xFF;
    m68k::set_ccr_bits(cpu.flags, combine<Op>(m68k::ccr_bits(cpu.flags), imm) & 31);
    charge(20);
}

template <BinOp Op>
void sr_form(u16) {
    if (!supervisor()) {
        privilege_violation();
        charge(20);
        return;
    }
    set_sr(combine<Op>(get_sr(), next_word()) & 0xFFFF);
    charge(20);
    irq_check_after_sr_change();
}

enum class BitOp { tst, chg, clr, set };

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
    const u32 number = Static ? next_word() : dreg(reg_x(op));
    if constexpr (Dst == Ea::dn) {
        u32& dn = dreg(reg_y(op));
        const u32 mask = u32{1} << (number & 31);
        cpu.flags.ccr = (cpu.flags.ccr & ~m68k::CCR_Z) | ((dn & mask) ? 0 : m68k::CCR_Z);
        dn = change_bit<Op>(dn, mask);
        charge(bit_dn_cycles<Op, Static>);
    } else {
        const u32 mask = u32{1} << (number & 7);
        auto test = [mask](u32 v) {
            cpu.flags.ccr = (cpu.flags.ccr & ~m68k::CCR_Z) | ((v & mask) ? 0 : m68k::CCR_Z);
            return change_bit<Op>(v, mask);
        };
        if constexpr (Op == BitOp::tst)
            test(read_operand<Size::b, Dst>(reg_y(op)));
        else
            modify_operand<Size::b, Dst>(reg_y(op), test);
        constexpr int base = Static ? (Op == BitOp::tst ? 8 : 12) : (Op == BitOp::tst ? 4 : 8);
        charge(Dst == Ea::imm ? 4 : base + ea_cost<Size::b, Dst>);
    }
}

void m68000_andi_ccr(u16 op) { ccr_form<BinOp::and_>(op); }
void m68000_ori_ccr(u16 op) { ccr_form<BinOp::or_>(op); }
void m68000_eori_ccr(u16 op) { ccr_form<BinOp::eor>(op); }
void m68000_andi_sr(u16 op) { sr_form<BinOp::and_>(op); }
void m68000_ori_sr(u16 op) { sr_form<BinOp::or_>(op); }
void m68000_eori_sr(u16 op) { sr_form<BinOp::eor>(op); }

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

template <BitOp Op>
void put_bit_rows(u16 code) {
    constexpr u32 dynamic_forms = Op == BitOp::tst ? EA_DATA : EA_DATA_ALTERABLE;
    constexpr u32 static_forms = Op == BitOp::tst ? EA_DATA & ~ea_bit(Ea::imm) : EA_DATA_ALTERABLE;
    for_each_ea<Size::b, dynamic_forms>(
        [&]<Ea M>(u16 f, u16 v) { put(0x0100 | code | f, v | 0x0E00, bit_handler<Op, Ea::dn, M>()); });
    for_each_ea<Size::b, static_forms>(
        [&]<Ea M>(u16 f, u16 v) { put(0x0800 | code | f, v, bit_handler<Op, Ea::imm, M>()); });
}

template <BinOp Op>
void put_logic_rows(u16 to_dn_base, u16 immediate_base) {
    for_each_size([&]<Size S>(u16 sf) {
        if (to_dn_base) {
            for_each_ea<S, EA_DATA>([&]<Ea M>(u16 f, u16 v) {
                put(to_dn_base | sf | f, v | 0x0E00, two_operand_handler<Op, S, M, Ea::dn>());
            });
        }
        for_each_ea<S, EA_MEMORY_ALTERABLE>([&]<Ea M>(u16 f, u16 v) {
            const u16 from_dn_base = Op == BinOp::eor ? 0xB100 : static_cast<u16>(to_dn_base | 0x0100);
            put(from_dn_base | sf | f, v | 0x0E00, two_operand_handler<Op, S, Ea::dn, M>());
        });
        for_each_ea<S, EA_DATA_ALTERABLE>(
            [&]<Ea M>(u16 f, u16 v) { put(immediate_base | sf | f, v, immediate_handler<Op, S, M>()); });
    });
    put(immediate_base | 0x003C, 0,
        Op == BinOp::and_  ? m68000_andi_ccr
        : Op == BinOp::or_ ? m68000_ori_ccr
                           : m68000_eori_ccr);
    put(immediate_base | 0x007C, 0,
        Op == BinOp::and_  ? m68000_andi_sr
        : Op == BinOp::or_ ? m68000_ori_sr
                           : m68000_eori_sr);
}

} // namespace

void m68000_put_logic_rows() {
    put_logic_rows<BinOp::or_>(0x8000, 0x0000);
    put_logic_rows<BinOp::and_>(0xC000, 0x0200);
    put_logic_rows<BinOp::eor>(0, 0x0A00);
    put(0xB100, 0x0E07, m68000_eor<Size::b, Ea::dn, Ea::dn>);
    put(0xB140, 0x0E07, m68000_eor<Size::w, Ea::dn, Ea::dn>);
    put(0xB180, 0x0E07, m68000_eor<Size::l, Ea::dn, Ea::dn>);
    for_each_size([]<Size S>(u16 sf) {
        for_each_ea<S, EA_DATA_ALTERABLE>(
            [&]<Ea M>(u16 f, u16 v) { put(0x4600 | sf | f, v, m68000_not<S, M>); });
    });
    put_bit_rows<BitOp::tst>(0x00);
    put_bit_rows<BitOp::chg>(0x40);
    put_bit_rows<BitOp::clr>(0x80);
    put_bit_rows<BitOp::set>(0xC0);
}

} // namespace m68000
