// Arithmetic and logic: ADD, SUB, AND, OR, EOR and CMP with their address, immediate, quick and extended
// forms, NEG, NEGX, NOT, and the immediate operations on CCR and SR.
#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

// The operations are template arguments, so each choice between them is made at compile time. Only
// cmp yields a result that is not stored.
enum class Op { add, sub, and_, or_, eor, cmp };

namespace {

template <Op O, Size S>
inline u32 logic(u32 src, u32 dst) {
    // Anything other than and_ or or_ is treated as an exclusive or, so callers must keep the
    // arithmetic operations out. The truncation matters because a source register arrives with all
    // 32 bits, even for a byte operation.
    return m68k::truncate<S>(O == Op::and_ ? src & dst : O == Op::or_ ? src | dst : src ^ dst);
}

template <Op O, Size S>
inline u32 apply(u32 src, u32 dst) {
    // Computes dst op src and sets the flags in the same step. A compare is a subtraction with the
    // second template argument of sub_flags set to true, as in CMPA and CMPM; a compare leaves X
    // as it was.
    if constexpr (O == Op::add)
        return add_flags<S>(src, dst);
    else if constexpr (O == Op::sub)
        return sub_flags<S>(src, dst);
    else if constexpr (O == Op::cmp)
        return sub_flags<S, true>(src, dst);
    else {
        const u32 res = logic<O, S>(src, dst);
        set_logic<S>(res);
        return res;
    }
}

// The logical operations set their flags once the result is stored.
template <Op O>
constexpr bool is_logic = O == Op::and_ || O == Op::or_ || O == Op::eor;

// Reads, changes and writes the operand, then sets the flags. The lambda keeps a copy of its
// result in res because the flags are worked out only after modify_ea has returned.
template <Op O, Size S, Ea M>
inline void modify_logic(u32 src) {
    u32 res = 0;
    modify_ea<S, M>([&](u32 dst) { return res = logic<O, S>(src, dst); });
    set_logic<S>(res);
}

// <op> <ea>,Dn
template <Op O, Size S, Ea M>
void op_ea_dn() {
    // The source is read in full before Dn is used, so any extension words are consumed and
    // address registers stepped first.
    const u32 src = read_ea<S, M>();
    u32& d = dreg(rx());
    const u32 res = apply<O, S>(src, d);
    // CMP wants only the flags, so the difference is dropped and Dn keeps its value.
    if constexpr (O != Op::cmp) m68k::store_low<S>(d, res);
}

// <op> Dn,<ea>
template <Op O, Size S, Ea M>
void op_dn_ea() {
    // The whole register is passed on, and the operation itself limits it to size S. For ADD and
    // SUB the flags are set inside the callback, before the write; the logical operations go
    // through modify_logic, which sets them after it.
    const u32 src = dreg(rx());
    if constexpr (is_logic<O>)
        modify_logic<O, S, M>(src);
    else
        modify_ea<S, M>([&](u32 dst) { return apply<O, S>(src, dst); });
}

// ADDA, SUBA and CMPA work on the whole address register with a sign-extended source.
template <Op O, Size S, Ea M>
void op_a() {
    // A word source of 0x8000 becomes 0xFFFF8000. The read comes before the address register is
    // used, so when both name the same register, as in ADDA.W (A0)+,A0, the source is added to the
    // already incremented A0.
    const u32 src = static_cast<u32>(m68k::sign_extend<S>(read_ea<S, M>()));
    u32& a = areg(rx());
    if constexpr (O == Op::add)
        a += src;
    else if constexpr (O == Op::sub)
        a -= src;
    else
        sub_flags<Size::l, true>(src, a);
}

template <Op O, Size S, Ea M>
void op_imm() {
    // The 68020 test is built only into the PC-relative forms of CMPI. It comes before the
    // immediate is fetched, so on the other processors the extension words are not consumed.
    if constexpr (O == Op::cmp && is_pcrel<M>)
        if (!is_020()) return m68k_exception_illegal();
    // The immediate lies directly after the opcode, ahead of any extension words of the effective
    // address, so it must be fetched before read_ea or modify_ea runs.
    const u32 src = read_imm<S>();
    if constexpr (O == Op::cmp)
        apply<O, S>(src, read_ea<S, M>());
    else if constexpr (is_logic<O>)
        modify_logic<O, S, M>(src);
    else
        modify_ea<S, M>([&](u32 dst) { return apply<O, S>(src, dst); });
}

// ADDQ and SUBQ; to an address register they work on all 32 bits and leave the flags.
template <Op O, Size S, Ea M>
void op_q() {
    // The field holds 1 to 7 as they are and 8 as 0: 0 - 1 wraps, & 7 gives 7, and + 1 gives 8. A
    // field of 3 gives 2 + 1 = 3.
    const u32 q = ((rx() - 1) & 7) + 1;
    if constexpr (M == Ea::an) {
        // SUBQ adds the two's complement, so a q of 8 adds 0xFFFFFFF8, which wraps to a
        // subtraction of 8.
        areg(ry()) += O == Op::add ? q : 0u - q;
    } else {
        modify_ea<S, M>([&](u32 dst) { return apply<O, S>(q, dst); });
    }
}

// ADDX and SUBX only clear Z, so a chain over a long value tests every part.
template <Op O, Size S>
inline u32 extended(u32 src, u32 dst) {
    // The helpers work on a packed flag word, so the current flags are packed first: the sum needs
    // the old X, and the old Z has to survive a zero result. The updated word is then spread back
    // over the core's flags.
    m68k::FlagWord f = give_flags();
    const u32 res = O == Op::add ? m68k::addx<S>(f, src, dst) : m68k::subx<S>(f, src, dst);
    take_flags(f, true);
    return res;
}

// Y is the source and X the destination, either both data registers or both predecremented address
// registers.
template <Op O, Size S, Ea Y, Ea X>
void opx() {
    if constexpr (Y == Ea::dn) {
        u32& d = dreg(rx());
        m68k::store_low<S>(d, extended<O, S>(dreg(ry()), d));
    } else {
        // The source register is stepped and read before the destination register is touched. If
        // both are A0 at 0x1000, a byte form reads its source at 0xFFF and its destination at
        // 0xFFE, so swapping these two lines would exchange the operands.
        const u32 src = m68k_read<S>(areg(ry()) -= step_of<S, Y>);
        const u32 a = areg(rx()) -= step_of<S, X>;
        m68k_write<S>(a, extended<O, S>(src, m68k_read<S>(a)));
    }
}

template <Op O>
void op_ccr() {
    // The immediate takes a whole word, but only its low five bits, those of X, N, Z, V and C,
    // take part.
    const u32 v = m68k_next_word() & 0x1F, ccr = get_ccr();
    m68k_set_ccr(O == Op::and_ ? ccr & v : O == Op::or_ ? ccr | v : ccr ^ v);
}
template <Op O>
void op_sr() {
    // The privilege test comes before the immediate is fetched, so in user state the word stays
    // unread and SR keeps its value.
    if (!cpu.flag_s) return m68k_exception_privilege();
    const u32 v = m68k_next_word(), sr = m68k_sr_value();
    // The new value is complete before it is handed over in one call, since it may change the
    // supervisor bit and the interrupt mask together with the condition codes.
    m68k_set_sr(O == Op::and_ ? sr & v : O == Op::or_ ? sr | v : sr ^ v);
}

// The two-operand forms: <ea>,Dn when the destination is a data register (EOR has only Dn,<ea>), else
// Dn,<ea>.
template <Op O, Size S, Ea Src, Ea Dst>
inline void binary() {
    // When both operands are data registers, this choice decides which one is written: EOR writes
    // the register in the effective address field, the others the one in bits 9-11.
    if constexpr (Dst == Ea::dn && O != Op::eor)
        op_ea_dn<O, S, Src>();
    else
        op_dn_ea<O, S, Dst>();
}

} // namespace

template <Size S, Ea Src, Ea Dst>
void m68020_add() {
    binary<Op::add, S, Src, Dst>();
}
template <Size S, Ea Src, Ea Dst>
void m68020_sub() {
    binary<Op::sub, S, Src, Dst>();
}
template <Size S, Ea Src, Ea Dst>
void m68020_and() {
    binary<Op::and_, S, Src, Dst>();
}
template <Size S, Ea Src, Ea Dst>
void m68020_or() {
    binary<Op::or_, S, Src, Dst>();
}
template <Size S, Ea Src, Ea Dst>
void m68020_eor() {
    binary<Op::eor, S, Src, Dst>();
}
template <Size S, Ea Src, Ea Dst>
void m68020_cmp() {
    binary<Op::cmp, S, Src, Dst>();
}
template <Size S, Ea Src, Ea Dst>
void m68020_adda() {
    // Dst is not passed on, because op_a always works on the address register from bits 9-11. The
    // assertion stops an instance that names some other destination.
    static_assert(Dst == Ea::an);
    op_a<Op::add, S, Src>();
}
template <Size S, Ea Src, Ea Dst>
void m68020_suba() {
    static_assert(Dst == Ea::an);
    op_a<Op::sub, S, Src>();
}
template <Size S, Ea Src, Ea Dst>
void m68020_cmpa() {
    static_assert(Dst == Ea::an);
    op_a<Op::cmp, S, Src>();
}
template <Size S, Ea M>
void m68020_addi() {
    op_imm<Op::add, S, M>();
}
template <Size S, Ea M>
void m68020_subi() {
    op_imm<Op::sub, S, M>();
}
template <Size S, Ea M>
void m68020_andi() {
    op_imm<Op::and_, S, M>();
}
template <Size S, Ea M>
void m68020_ori() {
    op_imm<Op::or_, S, M>();
}
template <Size S, Ea M>
void m68020_eori() {
    op_imm<Op::eor, S, M>();
}
template <Size S, Ea M>
void m68020_cmpi() {
    op_imm<Op::cmp, S, M>();
}
template <Size S, Ea M>
void m68020_addq() {
    op_q<Op::add, S, M>();
}
template <Size S, Ea M>
void m68020_subq() {
    op_q<Op::sub, S, M>();
}
template <Size S, Ea Y, Ea X>
void m68020_addx() {
    opx<Op::add, S, Y, X>();
}
template <Size S, Ea Y, Ea X>
void m68020_subx() {
    opx<Op::sub, S, Y, X>();
}
void m68020_andi_ccr() { op_ccr<Op::and_>(); }
void m68020_andi_sr() { op_sr<Op::and_>(); }
void m68020_ori_ccr() { op_ccr<Op::or_>(); }
void m68020_ori_sr() { op_sr<Op::or_>(); }
void m68020_eori_ccr() { op_ccr<Op::eor>(); }
void m68020_eori_sr() { op_sr<Op::eor>(); }

template <Size S, Ea Y, Ea X>
void m68020_cmpm() {
    // Each address is saved before its register is stepped, and the source register is stepped
    // before the destination register is looked at. With A0 for both at 0x1000, a byte compare
    // reads 0x1000 and then 0x1001, and leaves A0 at 0x1002.
    const u32 ay = areg(ry());
    areg(ry()) += step_of<S, Y>;
    const u32 src = m68k_read<S>(ay);
    const u32 ax = areg(rx());
    areg(rx()) += step_of<S, X>;
    sub_flags<S, true>(src, m68k_read<S>(ax));
}

template <Size S, Ea M>
void m68020_neg() {
    // The operand is passed as the source and zero as the destination, giving 0 - dst with the
    // flags of that subtraction. A byte of 0x01 becomes 0xFF with a borrow.
    modify_ea<S, M>([](u32 dst) { return sub_flags<S>(dst, 0); });
}
template <Size S, Ea M>
void m68020_negx() {
    modify_ea<S, M>([](u32 dst) {
        // Like ADDX and SUBX, this needs the old X and Z, so the flags are packed around the call.
        // All of it happens inside the callback, before the result is written.
        m68k::FlagWord f = give_flags();
        const u32 res = m68k::negx<S>(f, dst);
        take_flags(f, true);
        return res;
    });
}
template <Size S, Ea M>
void m68020_not() {
    u32 res = 0;
    // The complement of a byte also sets the bits above it, so 0x0F is cut back to 0xF0 before it
    // is stored and tested. As in modify_logic, the flags follow the write.
    modify_ea<S, M>([&](u32 dst) { return res = m68k::truncate<S>(~dst); });
    set_logic<S>(res);
}

namespace {

// The handler of each operation's form, for the row builders that run over the operations.
template <Op O, Size S, Ea Src, Ea Dst>
constexpr Handler binary_handler() {
    if constexpr (O == Op::add)
        return m68020_add<S, Src, Dst>;
    else if constexpr (O == Op::sub)
        return m68020_sub<S, Src, Dst>;
    else if constexpr (O == Op::and_)
        return m68020_and<S, Src, Dst>;
    else if constexpr (O == Op::or_)
        return m68020_or<S, Src, Dst>;
    else if constexpr (O == Op::eor)
        return m68020_eor<S, Src, Dst>;
    else
        return m68020_cmp<S, Src, Dst>;
}
// The immediate counterpart of binary_handler, with one operand mode because the source is fixed.
template <Op O, Size S, Ea M>
constexpr Handler immediate_handler() {
    if constexpr (O == Op::add)
        return m68020_addi<S, M>;
    else if constexpr (O == Op::sub)
        return m68020_subi<S, M>;
    else if constexpr (O == Op::and_)
        return m68020_andi<S, M>;
    else if constexpr (O == Op::or_)
        return m68020_ori<S, M>;
    else if constexpr (O == Op::eor)
        return m68020_eori<S, M>;
    else
        return m68020_cmpi<S, M>;
}

// Adds the rows of one operation in one size. reg_base is the cost when the result goes to a data
// register, mem_base when it goes to memory; the cost of the addressing mode is added to either.
template <Op O, Size S>
void put_op_size(Records& r, u16 line, u16 size_bits, Cycles reg_base, Cycles mem_base) {
    // EOR has no <ea>,Dn form, and an empty set expands to no rows. An address register is a valid
    // source only for ADD, SUB and CMP in word or long size.
    constexpr u32 src_set = (O == Op::eor)                                    ? 0
                            : (S == Size::b || O == Op::and_ || O == Op::or_) ? EA_DATA
                                                                              : EA_ALL;
    for_each_ea<S, src_set>([&]<Ea M>(u16 f, u16 y) {
        // An immediate source costs 2 more on the 68000 only, except to CMP.
        constexpr int imm = M == Ea::imm && O != Op::cmp ? 2 : 0;
        // The first argument of record_mask is true in rows where bits 9-11 are an operand field,
        // and false where those bits belong to the opcode.
        put(r, binary_handler<O, S, M, Ea::dn>(), record_mask(true, y), line | size_bits | f,
            reg_base + ea_cost<S, M> + Cycles{imm, 0, 0});
    });
    // Bit 8 selects the Dn,<ea> direction. CMP lacks it, which leaves those opcodes to EOR on the
    // same line: 0xB040 is CMP.W D0,D0 and 0xB140 is EOR.W D0,D0.
    if constexpr (O != Op::cmp) {
        // Only EOR may write a data register here. For the others the register modes under bit 8
        // encode different instructions, such as ADDX at 0xD100 and 0xD108, so their set is
        // limited to memory.
        constexpr u32 dst_set = O == Op::eor ? EA_DATA_ALTERABLE : EA_MEMORY_ALTERABLE;
        for_each_ea<S, dst_set>([&]<Ea M>(u16 f, u16 y) {
            constexpr bool reg = M == Ea::dn;
            // EOR.L into a data register takes 2 more on the 68000 than the other long register forms.
            const Cycles reg_dst = S == Size::l ? reg_base + Cycles{2, 0, 0} : reg_base;
            put(r, binary_handler<O, S, Ea::dn, M>(), record_mask(true, y), line | 0x100 | size_bits | f,
                (reg ? reg_dst : mem_base) + ea_cost<S, M>);
        });
    }
}

template <Op O>
void put_op(Records& r, u16 line) {
    // Byte and word operations cost the same; a long costs more on the 68000, and on the 68020 all
    // sizes are equal.
    put_op_size<O, Size::b>(r, line, 0x00, {4, 4, 2}, {8, 8, 4});
    put_op_size<O, Size::w>(r, line, 0x40, {4, 4, 2}, {8, 8, 4});
    put_op_size<O, Size::l>(r, line, 0x80, {6, 6, 2}, {12, 12, 4});
}

template <Op O, Size S>
void put_imm_size(Records& r, u16 base, u16 size_bits) {
    // CMPI does not write, so it also accepts the PC-relative modes, though not an immediate
    // destination. The other operations need a destination that can be written.
    constexpr u32 set = O == Op::cmp ? (EA_DATA & ~ea_bit(Ea::imm)) : EA_DATA_ALTERABLE;
    for_each_ea<S, set>([&]<Ea M>(u16 f, u16 y) {
        constexpr bool reg = M == Ea::dn;
        constexpr bool l = S == Size::l;
        // ANDI.L to a register is 2 quicker on the 68000 than the other long forms.
        constexpr int long_reg = O == Op::and_ ? 14 : 16;
        // On the 68000, ORI.L to a data register gives 16, ANDI.L 14 and CMPI.L 14, while CMPI.L
        // on memory starts from 12 before the addressing cost.
        constexpr Cycles b = O == Op::cmp ? (l ? Cycles{reg ? 14 : 12, 12, 2} : Cycles{8, 8, 2})
                             : l          ? (reg ? Cycles{long_reg, 14, 2} : Cycles{20, 20, 4})
                                          : (reg ? Cycles{8, 8, 2} : Cycles{12, 12, 4});
        // The PC-relative forms of CMPI are the 68020's alone.
        constexpr bool only_020 = is_pcrel<M>;
        constexpr Cycles c = b + ea_cost<S, M>;
        // For a PC-relative CMPI only the 68020 count is kept and the other two are zero, in step
        // with the illegal instruction exception that op_imm raises on those processors.
        put(r, immediate_handler<O, S, M>(), record_mask(false, y), base | size_bits | f,
            only_020 ? Cycles{0, 0, c.c020} : c);
    });
}
template <Op O>
void put_imm(Records& r, u16 base) {
    put_imm_size<O, Size::b>(r, base, 0x00);
    put_imm_size<O, Size::w>(r, base, 0x40);
    put_imm_size<O, Size::l>(r, base, 0x80);
}

template <Op O, Size S>
void put_quick_size(Records& r, u16 base, u16 size_bits) {
    // ADDQ and SUBQ reach address registers in word and long size only, so the byte set leaves
    // that mode out.
    constexpr u32 set = S == Size::b ? EA_DATA_ALTERABLE : EA_ALTERABLE;
    for_each_ea<S, set>([&]<Ea M>(u16 f, u16 y) {
        constexpr bool reg = M == Ea::dn || M == Ea::an;
        constexpr bool l = S == Size::l;
        // SUBQ.W to an address register costs as the long form on the 68000.
        constexpr bool slow = O == Op::sub && M == Ea::an && S == Size::w;
        // With an address register and word size, SUBQ gets {8, 4, 2} and ADDQ {4, 4, 2}.
        // Registers and memory differ in the base cost, and the addressing cost is added below.
        constexpr Cycles b =
            reg ? Cycles{l || slow ? 8 : 4, l ? 8 : 4, 2} : Cycles{l ? 12 : 8, l ? 12 : 8, 4};
        put(r, O == Op::add ? m68020_addq<S, M> : m68020_subq<S, M>, record_mask(true, y),
            base | size_bits | f, b + ea_cost<S, M>);
    });
}

} // namespace

void put_arith_rows(Records& r) {
    // The top four bits of the opcode pick the operation. EOR and CMP share 0xB000 and are kept
    // apart by bit 8.
    put_op<Op::or_>(r, 0x8000);
    put_op<Op::sub>(r, 0x9000);
    put_op<Op::eor>(r, 0xB000);
    put_op<Op::cmp>(r, 0xB000);
    put_op<Op::and_>(r, 0xC000);
    put_op<Op::add>(r, 0xD000);
    // Size bits of 11 are unused by the rows above and mark the address register forms, with bit 8
    // choosing word or long. One pass over the modes serves both sizes, so the addressing cost is
    // worked out for each. The extra immediate cost on the 68000 applies to ADDA and SUBA but not
    // to CMPA.
    for_each_ea<Size::w, EA_ALL>([&]<Ea M>(u16 f, u16 y) {
        constexpr Cycles imm{M == Ea::imm ? 2 : 0, 0, 0};
        constexpr Cycles c = ea_cost<Size::w, M> + imm, cl = ea_cost<Size::l, M> + imm;
        constexpr Cycles cmp_c = ea_cost<Size::w, M>, cmp_cl = ea_cost<Size::l, M>;
        put(r, m68020_suba<Size::w, M, Ea::an>, record_mask(true, y), 0x90C0 | f, Cycles{8, 8, 2} + c);
        put(r, m68020_suba<Size::l, M, Ea::an>, record_mask(true, y), 0x91C0 | f, Cycles{6, 6, 2} + cl);
        put(r, m68020_cmpa<Size::w, M, Ea::an>, record_mask(true, y), 0xB0C0 | f, Cycles{6, 6, 4} + cmp_c);
        put(r, m68020_cmpa<Size::l, M, Ea::an>, record_mask(true, y), 0xB1C0 | f, Cycles{6, 6, 4} + cmp_cl);
        put(r, m68020_adda<Size::w, M, Ea::an>, record_mask(true, y), 0xD0C0 | f, Cycles{8, 8, 2} + c);
        put(r, m68020_adda<Size::l, M, Ea::an>, record_mask(true, y), 0xD1C0 | f, Cycles{6, 6, 2} + cl);
    });
    // For the immediate operations, bits 9-11 select the operation instead of a register.
    put_imm<Op::or_>(r, 0x0000);
    put_imm<Op::and_>(r, 0x0200);
    put_imm<Op::sub>(r, 0x0400);
    put_imm<Op::add>(r, 0x0600);
    put_imm<Op::eor>(r, 0x0A00);
    put_imm<Op::cmp>(r, 0x0C00);
    put_quick_size<Op::add, Size::b>(r, 0x5000, 0x00);
    put_quick_size<Op::add, Size::w>(r, 0x5000, 0x40);
    put_quick_size<Op::add, Size::l>(r, 0x5000, 0x80);
    put_quick_size<Op::sub, Size::b>(r, 0x5100, 0x00);
    put_quick_size<Op::sub, Size::w>(r, 0x5100, 0x40);
    put_quick_size<Op::sub, Size::l>(r, 0x5100, 0x80);
    // Adds, for one size, the ADDX, SUBX and CMPM rows and the one-operand rows of NEGX, NEG and
    // NOT.
    auto extended_rows = [&]<Size S>(u16 size_bits) {
        constexpr bool l = S == Size::l;
        constexpr Cycles x_reg{l ? 8 : 4, l ? 6 : 4, 2}, x_mem{l ? 30 : 18, l ? 30 : 18, 12};
        constexpr Cycles cmpm{l ? 20 : 12, l ? 20 : 12, 9};
        // The mask 0xF1F8 leaves bits 9-11 and 0-2 free, so one row covers all 64 register pairs.
        put(r, m68020_addx<S, Ea::dn, Ea::dn>, 0xF1F8, 0xD100 | size_bits, x_reg);
        put(r, m68020_subx<S, Ea::dn, Ea::dn>, 0xF1F8, 0x9100 | size_bits, x_reg);
        // A byte step through A7 is 2, to keep the stack pointer even, and 1 through the other
        // registers. The step is fixed at compile time, so byte forms need separate instances for
        // the register pairs; word and long steps do not depend on the register.
        if constexpr (S == Size::b) {
            put_register_pairs<Ea::dec>(r, 0xD108, x_mem, []<Ea Y, Ea X>() { return m68020_addx<S, Y, X>; });
            put_register_pairs<Ea::dec>(r, 0x9108, x_mem, []<Ea Y, Ea X>() { return m68020_subx<S, Y, X>; });
            put_register_pairs<Ea::inc>(r, 0xB108, cmpm, []<Ea Y, Ea X>() { return m68020_cmpm<S, Y, X>; });
        } else {
            put(r, m68020_addx<S, Ea::dec, Ea::dec>, 0xF1F8, 0xD108 | size_bits, x_mem);
            put(r, m68020_subx<S, Ea::dec, Ea::dec>, 0xF1F8, 0x9108 | size_bits, x_mem);
            put(r, m68020_cmpm<S, Ea::inc, Ea::inc>, 0xF1F8, 0xB108 | size_bits, cmpm);
        }
        for_each_ea<S, EA_DATA_ALTERABLE>([&]<Ea M>(u16 f, u16 y) {
            constexpr Cycles c = ea_cost<S, M>;
            constexpr Cycles b =
                M == Ea::dn ? Cycles{l ? 6 : 4, l ? 6 : 4, 2} : Cycles{l ? 12 : 8, l ? 12 : 8, 4};
            put(r, m68020_negx<S, M>, record_mask(false, y), 0x4000 | size_bits | f, b + c);
            put(r, m68020_neg<S, M>, record_mask(false, y), 0x4400 | size_bits | f, b + c);
            put(r, m68020_not<S, M>, record_mask(false, y), 0x4600 | size_bits | f, b + c);
        });
    };
    extended_rows.template operator()<Size::b>(0x00);
    extended_rows.template operator()<Size::w>(0x40);
    extended_rows.template operator()<Size::l>(0x80);
    // These opcodes are the immediate operations with an immediate as destination, a mode that
    // put_imm leaves out, so they do not clash with its rows. The byte size addresses CCR and the
    // word size SR, and the full mask matches one opcode each.
    put(r, m68020_ori_ccr, 0xFFFF, 0x003C, {20, 16, 12});
    put(r, m68020_ori_sr, 0xFFFF, 0x007C, {20, 16, 12});
    put(r, m68020_andi_ccr, 0xFFFF, 0x023C, {20, 16, 12});
    put(r, m68020_andi_sr, 0xFFFF, 0x027C, {20, 16, 12});
    put(r, m68020_eori_ccr, 0xFFFF, 0x0A3C, {20, 16, 12});
    put(r, m68020_eori_sr, 0xFFFF, 0x0A7C, {20, 16, 12});
}

} // namespace m68020
