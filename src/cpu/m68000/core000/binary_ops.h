// The two-operand operations that share handler shapes across the arithmetic and logic families.
#pragma once

#include "cpu/m68000/core000/opcode_rows.h"

namespace m68000 {

enum class BinOp { add, sub, cmp, and_, or_, eor };

template <BinOp Op, Size S>
inline u32 apply(u32 src, u32 dst) {
    m68k::FlagWord& f = cpu.flags;
    if constexpr (Op == BinOp::add)
        return m68k::add<S>(f, src, dst);
    else if constexpr (Op == BinOp::sub)
        return m68k::sub<S>(f, src, dst);
    else if constexpr (Op == BinOp::cmp)
        return m68k::cmp<S>(f, src, dst);
    else if constexpr (Op == BinOp::and_)
        return m68k::logic<S>(f, src & dst);
    else if constexpr (Op == BinOp::or_)
        return m68k::logic<S>(f, src | dst);
    else
        return m68k::logic<S>(f, src ^ dst);
}

constexpr unsigned reg_y(u16 op) { return op & 7; }
constexpr unsigned reg_x(u16 op) { return (op >> 9) & 7; }

// <ea>,Dn: ADD, SUB, CMP, AND, OR. A long with a register source costs 8.
template <BinOp Op, Size S, Ea Src>
void m68000_op_to_dn(u16 op) {
    const u32 src = read_operand<S, Src>(reg_y(op));
    u32& dn = dreg(reg_x(op));
    const u32 r = apply<Op, S>(src, dn);
    if constexpr (Op != BinOp::cmp) m68k::store_low<S>(dn, r);
    if constexpr (S == Size::l)
        charge(is_register<Src> ? 8 : 6 + ea_cost<S, Src>);
    else
        charge(4 + ea_cost<S, Src>);
}

// Dn,<ea>: ADD, SUB, AND, OR, EOR; EOR also has Dn,Dn.
template <BinOp Op, Size S, Ea Dst>
void m68000_op_from_dn(u16 op) {
    const u32 src = dreg(reg_x(op));
    modify_operand<S, Dst>(reg_y(op), [src](u32 dst) { return apply<Op, S>(src, dst); });
    charge((S == Size::l ? 12 : 8) + ea_cost<S, Dst>);
}

// The immediate forms: ADDI, SUBI, CMPI, ANDI, ORI, EORI.
template <BinOp Op, Size S, Ea Dst>
void m68000_op_imm(u16 op) {
    const u32 src = immediate<S>();
    constexpr bool l = S == Size::l;
    if constexpr (Op == BinOp::cmp) {
        apply<Op, S>(src, read_operand<S, Dst>(reg_y(op)));
        charge(Dst == Ea::dn ? (l ? 14 : 8) : (l ? 12 : 8) + ea_cost<S, Dst>);
    } else {
        modify_operand<S, Dst>(reg_y(op), [src](u32 dst) { return apply<Op, S>(src, dst); });
        if constexpr (Dst == Ea::dn)
            charge(l ? (Op == BinOp::and_ ? 14 : 16) : 8);
        else
            charge((l ? 20 : 12) + ea_cost<S, Dst>);
    }
}

} // namespace m68000
