// The two-operand operations that share handler shapes across the arithmetic and logic families.
#pragma once

#include "cpu/m68000/core000/opcode_rows.h"

namespace m68000 {

// The values serve only as template arguments, so each choice on them is settled at compile time.
enum class BinOp { add, sub, cmp, and_, or_, eor };

// Operand order matters for sub and cmp, which work out dst - src. The logic operations compute
// their result here and hand it to m68k::logic for the flags. Flags are set as a side effect, so a
// caller may drop the result, as the compares do.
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

// <ea>,Dn: ADD, SUB, CMP, AND, OR. A long with a register source costs 8.
template <BinOp Op, Size S, Ea Src>
void to_dn_form(u16 op) {
    // This read may step an address register or take extension words, but it cannot change Dn, so
    // binding dn afterwards is only a matter of order.
    const u32 src = read_operand<S, Src>(reg_y(op));
    u32& dn = dreg(reg_x(op));
    const u32 r = apply<Op, S>(src, dn);
    // A compare leaves Dn as it was. For the others store_low keeps the upper bits: ADD.B of 1 to
    // 0x123456FF gives 0x12345600, with the carry going to the flags only.
    if constexpr (Op != BinOp::cmp) m68k::store_low<S>(dn, r);
    if constexpr (S == Size::l)
        charge(is_register<Src> ? 8 : 6 + ea_cost<S, Src>);
    else
        charge(4 + ea_cost<S, Src>);
}

// Dn,<ea>: ADD, SUB, AND, OR, EOR; EOR also has Dn,Dn.
template <BinOp Op, Size S, Ea Dst>
void from_dn_form(u16 op) {
    // Taken whole, with bits above S still in place; the destination passed by modify_operand has
    // just S bits.
    const u32 src = dreg(reg_x(op));
    modify_operand<S, Dst>(reg_y(op), [src](u32 dst) { return apply<Op, S>(src, dst); });
    // A word to (An) costs 8 + 4 = 12, a long 12 + 8 = 20.
    charge((S == Size::l ? 12 : 8) + ea_cost<S, Dst>);
}

// The immediate forms: ADDI, SUBI, CMPI, ANDI, ORI, EORI.
template <BinOp Op, Size S, Ea Dst>
void immediate_form(u16 op) {
    // The immediate words come straight after the opcode, ahead of any words of the address.
    // Reading them later would take the displacement of ADDI.W #1,(4,A0) for the immediate and the
    // 1 for the displacement.
    const u32 src = immediate<S>();
    constexpr bool l = S == Size::l;
    if constexpr (Op == BinOp::cmp) {
        // CMPI uses read_operand in place of modify_operand, so memory sees no write.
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

// EOR Dn,Dn has counts of its own.
template <Size S>
void eor_dn_dn_form(u16 op) {
    u32& dst = dreg(reg_y(op));
    // Both registers are read before the store, so EOR.L D0,D0 yields 0.
    m68k::store_low<S>(dst, apply<BinOp::eor, S>(dreg(reg_x(op)), dst));
    charge(S == Size::l ? 12 : 8);
}

// The handlers by instruction: a data-register destination is the <ea>,Dn form, any other the Dn,<ea> form.
template <BinOp Op, Size S, Ea Src, Ea Dst>
void two_operand(u16 op) {
    // EOR is tested first because its Dn,Dn form has the source in bits 9-11 and the destination
    // in bits 0-2, the reverse of the <ea>,Dn form. Src matters only in to_dn_form; the other two
    // take their source from the register in bits 9-11.
    if constexpr (Op == BinOp::eor && Dst == Ea::dn)
        eor_dn_dn_form<S>(op);
    else if constexpr (Dst == Ea::dn && Op != BinOp::eor)
        to_dn_form<Op, S, Src>(op);
    else
        from_dn_form<Op, S, Dst>(op);
}
template <Size S, Ea Src, Ea Dst>
void m68000_add(u16 op) {
    two_operand<BinOp::add, S, Src, Dst>(op);
}
template <Size S, Ea Src, Ea Dst>
void m68000_sub(u16 op) {
    two_operand<BinOp::sub, S, Src, Dst>(op);
}
template <Size S, Ea Src, Ea Dst>
void m68000_cmp(u16 op) {
    two_operand<BinOp::cmp, S, Src, Dst>(op);
}
template <Size S, Ea Src, Ea Dst>
void m68000_and(u16 op) {
    two_operand<BinOp::and_, S, Src, Dst>(op);
}
template <Size S, Ea Src, Ea Dst>
void m68000_or(u16 op) {
    two_operand<BinOp::or_, S, Src, Dst>(op);
}
template <Size S, Ea Src, Ea Dst>
void m68000_eor(u16 op) {
    two_operand<BinOp::eor, S, Src, Dst>(op);
}

// Immediate handlers need no Src parameter, as the source is part of the instruction stream.
template <Size S, Ea Dst>
void m68000_addi(u16 op) {
    immediate_form<BinOp::add, S, Dst>(op);
}
template <Size S, Ea Dst>
void m68000_subi(u16 op) {
    immediate_form<BinOp::sub, S, Dst>(op);
}
template <Size S, Ea Dst>
void m68000_cmpi(u16 op) {
    immediate_form<BinOp::cmp, S, Dst>(op);
}
template <Size S, Ea Dst>
void m68000_andi(u16 op) {
    immediate_form<BinOp::and_, S, Dst>(op);
}
template <Size S, Ea Dst>
void m68000_ori(u16 op) {
    immediate_form<BinOp::or_, S, Dst>(op);
}
template <Size S, Ea Dst>
void m68000_eori(u16 op) {
    immediate_form<BinOp::eor, S, Dst>(op);
}

// The named handler of an operation, for the rows that several operations share.
template <BinOp Op, Size S, Ea Src, Ea Dst>
constexpr M68000Handler two_operand_handler() {
    // A new BinOp needs a branch here, in apply and in immediate_handler; without one it falls
    // into the last else and runs as EOR.
    if constexpr (Op == BinOp::add)
        return m68000_add<S, Src, Dst>;
    else if constexpr (Op == BinOp::sub)
        return m68000_sub<S, Src, Dst>;
    else if constexpr (Op == BinOp::cmp)
        return m68000_cmp<S, Src, Dst>;
    else if constexpr (Op == BinOp::and_)
        return m68000_and<S, Src, Dst>;
    else if constexpr (Op == BinOp::or_)
        return m68000_or<S, Src, Dst>;
    else
        return m68000_eor<S, Src, Dst>;
}
// Like two_operand_handler, this runs at compile time and yields a plain function pointer for the
// table rows.
template <BinOp Op, Size S, Ea Dst>
constexpr M68000Handler immediate_handler() {
    if constexpr (Op == BinOp::add)
        return m68000_addi<S, Dst>;
    else if constexpr (Op == BinOp::sub)
        return m68000_subi<S, Dst>;
    else if constexpr (Op == BinOp::cmp)
        return m68000_cmpi<S, Dst>;
    else if constexpr (Op == BinOp::and_)
        return m68000_andi<S, Dst>;
    else if constexpr (Op == BinOp::or_)
        return m68000_ori<S, Dst>;
    else
        return m68000_eori<S, Dst>;
}

} // namespace m68000
