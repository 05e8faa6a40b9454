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

template <Size S>
void m68000_eor_dn_dn(u16 op) {
    u32& dst = dreg(reg_y(op));
    m68k::store_low<S>(dst, apply<BinOp::eor, S>(dreg(reg_x(op)), dst));
    charge(S == Size::l ? 12 : 8);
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
void m68000_op_ccr(u16) {
    const u32 imm = next_word() & 0xFF;
    m68k::set_ccr_bits(cpu.flags, combine<Op>(m68k::ccr_bits(cpu.flags), imm) & 31);
    charge(20);
}

template <BinOp Op>
void m68000_op_sr(u16) {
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
void m68000_bit(u16 op) {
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

template <BitOp Op>
void put_bit_rows(u16 code) {
    constexpr u32 dynamic_forms = Op == BitOp::tst ? EA_DATA : EA_DATA_ALTERABLE;
    constexpr u32 static_forms = Op == BitOp::tst ? EA_DATA & ~ea_bit(Ea::imm) : EA_DATA_ALTERABLE;
    for_each_ea<Size::b, dynamic_forms>(
        [&]<Ea M>(u16 f, u16 v) { put(0x0100 | code | f, v | 0x0E00, m68000_bit<Op, false, M>); });
    for_each_ea<Size::b, static_forms>(
        [&]<Ea M>(u16 f, u16 v) { put(0x0800 | code | f, v, m68000_bit<Op, true, M>); });
}

template <BinOp Op>
void put_logic_rows(u16 to_dn_base, u16 immediate_base) {
    for_each_size([&]<Size S>(u16 sf) {
        if (to_dn_base) {
            for_each_ea<S, EA_DATA>(
                [&]<Ea M>(u16 f, u16 v) { put(to_dn_base | sf | f, v | 0x0E00, m68000_op_to_dn<Op, S, M>); });
        }
        for_each_ea<S, EA_MEMORY_ALTERABLE>([&]<Ea M>(u16 f, u16 v) {
            const u16 from_dn_base = Op == BinOp::eor ? 0xB100 : static_cast<u16>(to_dn_base | 0x0100);
            put(from_dn_base | sf | f, v | 0x0E00, m68000_op_from_dn<Op, S, M>);
        });
        for_each_ea<S, EA_DATA_ALTERABLE>(
            [&]<Ea M>(u16 f, u16 v) { put(immediate_base | sf | f, v, m68000_op_imm<Op, S, M>); });
    });
    put(immediate_base | 0x003C, 0, m68000_op_ccr<Op>);
    put(immediate_base | 0x007C, 0, m68000_op_sr<Op>);
}

} // namespace

void m68000_put_logic_rows() {
    put_logic_rows<BinOp::or_>(0x8000, 0x0000);
    put_logic_rows<BinOp::and_>(0xC000, 0x0200);
    put_logic_rows<BinOp::eor>(0, 0x0A00);
    put(0xB100, 0x0E07, m68000_eor_dn_dn<Size::b>);
    put(0xB140, 0x0E07, m68000_eor_dn_dn<Size::w>);
    put(0xB180, 0x0E07, m68000_eor_dn_dn<Size::l>);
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
