// 68000 add, subtract, compare and negate: ADD, ADDA, ADDI, ADDQ, ADDX, the SUB forms, CMP, CMPA, CMPI,
// CMPM, NEG and NEGX.
#include "cpu/m68000/core000/binary_ops.h"

namespace m68000 {

using m68k::Size;

namespace {

// ADDA, SUBA, CMPA: all 32 bits of An, a word source sign-extended, no flags but CMPA's.
template <BinOp Op, Size S, Ea Src>
void to_an_form(u16 op) {
    // The source is read before An is used, so a step of the same register counts: ADDA.L (A0)+,A0
    // with A0 = 0x1000 and 5 in memory makes A0 0x1004 first, then 0x1009.
    const u32 v = read_operand<S, Src>(reg_y(op));
    // read_operand gives a word with a clear upper half, so the sign must be spread here: 0xFFFE
    // becomes 0xFFFFFFFE, and ADDA.W then lowers An by 2. The add, subtract or compare that
    // follows is a long one for either size.
    const u32 src = S == Size::w ? static_cast<u32>(static_cast<s16>(v)) : v;
    u32& an = areg(reg_x(op));
    if constexpr (Op == BinOp::add)
        an += src;
    else if constexpr (Op == BinOp::sub)
        an -= src;
    else
        m68k::cmp<Size::l>(cpu.flags, src, an);
    // An immediate long is not a register form, so it takes the 6 and an ea_cost of 0; a long from
    // (An) costs 6 + 8 = 14.
    if constexpr (S == Size::l)
        charge(is_register<Src> ? 8 : 6 + ea_cost<S, Src>);
    else
        charge(4 + ea_cost<S, Src>);
}

// Bits 9-11 hold the count 1 to 7, and 0 stands for 8: opcode 0x5248 gives 1, 0x5048 gives 8.
constexpr u32 quick(u16 op) { return ((op >> 9) & 7) ? (op >> 9) & 7 : 8; }

template <BinOp Op, Size S, Ea Dst>
void quick_form(u16 op) {
    const u32 q = quick(op);
    // The count goes in as the source operand, so apply sets the flags just as for a full ADD or
    // SUB of size S.
    modify_operand<S, Dst>(reg_y(op), [q](u32 dst) { return apply<Op, S>(q, dst); });
    if constexpr (Dst == Ea::dn)
        charge(S == Size::l ? 8 : 4);
    else
        charge((S == Size::l ? 12 : 8) + ea_cost<S, Dst>);
}

// ADDQ and SUBQ to An, every size alike.
template <BinOp Op>
void quick_an_form(u16 op) {
    // Plain 32-bit arithmetic in place of apply: an address register destination must leave the
    // condition codes alone, and the whole register changes even for a word opcode.
    u32& an = areg(reg_y(op));
    an = Op == BinOp::add ? an + quick(op) : an - quick(op);
    charge(8);
}

template <bool Add, Size S>
void extended_dn_form(u16 op) {
    u32& dx = dreg(reg_x(op));
    const u32 src = dreg(reg_y(op));
    // X comes in and goes out through cpu.flags, which chains several of these into a wider sum.
    // store_low keeps the bits of Dx above S.
    m68k::store_low<S>(dx, Add ? m68k::addx<S>(cpu.flags, src, dx) : m68k::subx<S>(cpu.flags, src, dx));
    charge(S == Size::l ? 8 : 4);
}

template <bool Add, Size S, Ea SrcForm, Ea DstForm>
void extended_dec_form(u16 op) {
    // The source step and read must come before the destination's, which shows when both name one
    // register: ADDX.W -(A0),-(A0) from 0x1004 takes its source at 0x1002 and its destination at
    // 0x1000.
    const u32 src = read_bus<S>(ea_address<S, SrcForm>(reg_y(op)));
    // The address is kept for the write below, because a second ea_address call would decrement Ax
    // again.
    const u32 address = ea_address<S, DstForm>(reg_x(op));
    const u32 dst = read_bus<S>(address);
    write_bus<S>(address, Add ? m68k::addx<S>(cpu.flags, src, dst) : m68k::subx<S>(cpu.flags, src, dst));
    // These counts cover both memory operands, so no ea_cost is added.
    charge(S == Size::l ? 30 : 18);
}

template <Size S, Ea SrcForm, Ea DstForm>
void m68000_cmpm(u16 op) {
    // Ay steps before Ax is looked at, so CMPM.W (A0)+,(A0)+ compares two neighbouring words and
    // leaves A0 4 higher. Nothing is written back.
    const u32 src = read_bus<S>(ea_address<S, SrcForm>(reg_y(op)));
    const u32 dst = read_bus<S>(ea_address<S, DstForm>(reg_x(op)));
    m68k::cmp<S>(cpu.flags, src, dst);
    charge(S == Size::l ? 20 : 12);
}

template <bool Extended, Size S, Ea Dst>
void negate_form(u16 op) {
    // The lambda works on the value already read, and modify_operand forms the address once, so
    // (An)+ and -(An) step a single time.
    modify_operand<S, Dst>(
        reg_y(op), [](u32 v) { return Extended ? m68k::negx<S>(cpu.flags, v) : m68k::neg<S>(cpu.flags, v); });
    charge((S == Size::l ? 6 : 4) + ea_cost<S, Dst>);
}

// From here on each instruction gets a handler of its own over the shared forms. Dst only
// completes the signature for the address register forms; the work depends on S and Src.
template <Size S, Ea Src, Ea Dst>
void m68000_adda(u16 op) {
    to_an_form<BinOp::add, S, Src>(op);
}
template <Size S, Ea Src, Ea Dst>
void m68000_suba(u16 op) {
    to_an_form<BinOp::sub, S, Src>(op);
}
template <Size S, Ea Src, Ea Dst>
void m68000_cmpa(u16 op) {
    to_an_form<BinOp::cmp, S, Src>(op);
}
template <Size S, Ea Dst>
void m68000_addq(u16 op) {
    quick_form<BinOp::add, S, Dst>(op);
}
template <Size S, Ea Dst>
void m68000_subq(u16 op) {
    quick_form<BinOp::sub, S, Dst>(op);
}
void m68000_addq_an(u16 op) { quick_an_form<BinOp::add>(op); }
void m68000_subq_an(u16 op) { quick_an_form<BinOp::sub>(op); }
template <Size S, Ea Src, Ea Dst>
void m68000_addx(u16 op) {
    // Src alone picks the form, since the rows pair Dn with Dn and decrement with decrement.
    if constexpr (Src == Ea::dn)
        extended_dn_form<true, S>(op);
    else
        extended_dec_form<true, S, Src, Dst>(op);
}
template <Size S, Ea Src, Ea Dst>
void m68000_subx(u16 op) {
    if constexpr (Src == Ea::dn)
        extended_dn_form<false, S>(op);
    else
        extended_dec_form<false, S, Src, Dst>(op);
}
template <Size S, Ea Dst>
void m68000_neg(u16 op) {
    negate_form<false, S, Dst>(op);
}
template <Size S, Ea Dst>
void m68000_negx(u16 op) {
    negate_form<true, S, Dst>(op);
}

// The register and memory forms of ADDX, SUBX and CMPM; byte forms through A7 on either side apart.
template <Size S, template <Size, Ea, Ea> class Form>
void put_pair_forms(u16 base) {
    // The rows overlap and run from broad to narrow: this one spans all 64 register pairs, the
    // next two those with A7 as Ay or as Ax, the last A7 as both. The narrower ones must stay
    // later to stand in place of the broad one. Words and longs need no split, as their step
    // through A7 is their own size.
    put(base, 0x0E07, Form<S, Ea::dec, Ea::dec>::handler);
    if constexpr (S == Size::b) {
        put(base | 0x0007, 0x0E00, Form<S, Ea::dec7, Ea::dec>::handler);
        put(base | 0x0E00, 0x0007, Form<S, Ea::dec, Ea::dec7>::handler);
        put(base | 0x0E07, 0x0000, Form<S, Ea::dec7, Ea::dec7>::handler);
    }
}

// Add is bound here so that the inner template has the Size, Ea, Ea shape that put_pair_forms
// expects.
template <bool Add>
struct ExtendedForm {
    template <Size S, Ea SrcForm, Ea DstForm>
    struct Of {
        static constexpr M68000Handler handler =
            Add ? m68000_addx<S, SrcForm, DstForm> : m68000_subx<S, SrcForm, DstForm>;
    };
};

// CMPM walks (Ay)+ and (Ax)+; the rows name its forms by the decrementing ones.
constexpr Ea incrementing(Ea m) { return m == Ea::dec7 ? Ea::inc7 : Ea::inc; }
// The same shape for CMPM: a dec7 row turns into inc7, which keeps the step of 2 for bytes through
// A7.
template <Size S, Ea SrcForm, Ea DstForm>
struct CompareForm {
    static constexpr M68000Handler handler = m68000_cmpm<S, incrementing(SrcForm), incrementing(DstForm)>;
};

template <BinOp Op>
void put_add_sub_rows(u16 base) {
    constexpr bool add = Op == BinOp::add;
    for_each_size([&]<Size S>(u16 sf) {
        // An address register cannot be a byte source.
        constexpr u32 sources = S == Size::b ? EA_DATA : EA_ALL;
        for_each_ea<S, sources>([&]<Ea M>(u16 f, u16 v) {
            put(base | sf | f, v | 0x0E00, two_operand_handler<Op, S, M, Ea::dn>());
        });
        // Register destinations are left out because their codings with bit 8 set belong to ADDX
        // and SUBX, placed just below: 0xD100 is ADDX.B Dy,Dx and 0xD108 its -(Ay),-(Ax) form.
        for_each_ea<S, EA_MEMORY_ALTERABLE>([&]<Ea M>(u16 f, u16 v) {
            put(base | 0x0100 | sf | f, v | 0x0E00, two_operand_handler<Op, S, Ea::dn, M>());
        });
        put(base | 0x0100 | sf, 0x0E07,
            add ? m68000_addx<S, Ea::dn, Ea::dn> : m68000_subx<S, Ea::dn, Ea::dn>);
        put_pair_forms<S, ExtendedForm<add>::template Of>(base | 0x0108 | sf);

        const u16 immediate_base = add ? 0x0600 : 0x0400, quick_base = add ? 0x5000 : 0x5100;
        for_each_ea<S, EA_DATA_ALTERABLE>([&]<Ea M>(u16 f, u16 v) {
            put(immediate_base | sf | f, v, immediate_handler<Op, S, M>());
            put(quick_base | sf | f, v | 0x0E00, add ? m68000_addq<S, M> : m68000_subq<S, M>);
        });
        put(quick_base | sf | 0x0008, 0x0E07, add ? m68000_addq_an : m68000_subq_an);
    });
    // Size field 3 marks an An destination, with bit 8 telling word from long: 0xD0C0 is ADDA.W,
    // 0xD1C0 ADDA.L. One walk over the word forms serves both.
    for_each_ea<Size::w, EA_ALL>([&]<Ea M>(u16 f, u16 v) {
        put(base | 0x00C0 | f, v | 0x0E00,
            add ? m68000_adda<Size::w, M, Ea::an> : m68000_suba<Size::w, M, Ea::an>);
        put(base | 0x01C0 | f, v | 0x0E00,
            add ? m68000_adda<Size::l, M, Ea::an> : m68000_suba<Size::l, M, Ea::an>);
    });
}

} // namespace

void m68000_put_arith_rows() {
    put_add_sub_rows<BinOp::add>(0xD000);
    put_add_sub_rows<BinOp::sub>(0x9000);
    // The compares cannot share put_add_sub_rows: they have no Dn,<ea> direction, no quick form
    // and no extended form.
    for_each_size([]<Size S>(u16 sf) {
        for_each_ea<S, EA_ALL>(
            [&]<Ea M>(u16 f, u16 v) { put(0xB000 | sf | f, v | 0x0E00, m68000_cmp<S, M, Ea::dn>); });
        for_each_ea<S, EA_DATA_ALTERABLE>(
            [&]<Ea M>(u16 f, u16 v) { put(0x0C00 | sf | f, v, m68000_cmpi<S, M>); });
        put_pair_forms<S, CompareForm>(0xB108 | sf);
        for_each_ea<S, EA_DATA_ALTERABLE>([&]<Ea M>(u16 f, u16 v) {
            put(0x4400 | sf | f, v, m68000_neg<S, M>);
            put(0x4000 | sf | f, v, m68000_negx<S, M>);
        });
    });
    for_each_ea<Size::w, EA_ALL>([]<Ea M>(u16 f, u16 v) {
        put(0xB0C0 | f, v | 0x0E00, m68000_cmpa<Size::w, M, Ea::an>);
        put(0xB1C0 | f, v | 0x0E00, m68000_cmpa<Size::l, M, Ea::an>);
    });
}

} // namespace m68000
