// Program flow: Bcc, BRA, BSR, DBcc, Scc, JMP, JSR, the returns, CALLM and RTM, NOP, and the traps TRAP,
// TRAPV, TRAPcc, CHK, CHK2 and CMP2.
#include "base/log.h"
#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

using m68k::Cond;

// Branches within the current memory bank keep the opcode base; only the 32-bit forms may leave it.
template <Cond C>
void m68020_bcc_b() {
    if (m68k_condition<C>()) {
        cpu.pc += static_cast<u32>(static_cast<s8>(cpu.ir));
        if constexpr (C == Cond::t)
            if (cpu.pc == cpu.ppc) m68k_icount = 0;
    } else {
        charge(cpu.bcc_b_untaken_cycles);
    }
}

template <Cond C>
void m68020_bcc_w() {
    if (m68k_condition<C>()) {
        const u32 p = cpu.pc;
        cpu.pc = p + read_disp16();
        if constexpr (C == Cond::t)
            if (cpu.pc == cpu.ppc) m68k_icount = 0;
    } else {
        cpu.pc += 2;
        charge(cpu.bcc_w_untaken_cycles);
    }
}

template <Cond C>
void m68020_bcc_l() {
    if (!is_020()) return m68k_exception_illegal();
    if (m68k_condition<C>()) {
        const u32 p = cpu.pc;
        m68k_jump(p + m68k_next_long());
        if constexpr (C == Cond::t)
            if (cpu.pc == cpu.ppc) m68k_icount = 0;
    } else {
        cpu.pc += 4;
    }
}

void m68020_bsr_b() {
    m68k_push<Size::l>(cpu.pc);
    cpu.pc += static_cast<u32>(static_cast<s8>(cpu.ir));
}
void m68020_bsr_w() {
    const u32 p = cpu.pc;
    m68k_push<Size::l>(p + 2);
    cpu.pc = p + read_disp16();
}
void m68020_bsr_l() {
    if (!is_020()) return m68k_exception_illegal();
    const u32 p = cpu.pc;
    const u32 d = m68k_next_long();
    m68k_push<Size::l>(p + 4);
    m68k_jump(p + d);
}

template <Cond C>
void m68020_dbcc_dn() {
    if (m68k_condition<C>()) {
        cpu.pc += 2;
        return;
    }
    u32& d = dreg(ry());
    const u32 count = (d - 1) & 0xFFFF;
    d = (d & 0xFFFF0000u) | count;
    if (count == 0xFFFF) {
        cpu.pc += 2;
        if constexpr (C != Cond::f) charge(cpu.dbcc_expired_cycles);
    } else {
        const u32 p = cpu.pc;
        cpu.pc = p + read_disp16();
        if constexpr (C != Cond::f) charge(cpu.dbcc_loop_cycles);
    }
}

template <Cond C, Ea M>
void m68020_scc() {
    const bool t = m68k_condition<C>();
    // ST Dn carries its true case in its record; the conditional forms pay for it when they set.
    if constexpr (M == Ea::dn && C != Cond::t && C != Cond::f)
        if (t) charge(cpu.scc_true_cycles);
    write_ea<Size::b, M>(t ? 0xFF : 0);
}

template <Ea M>
void m68020_jmp() {
    m68k_jump(ea_address<Size::l, M>());
    if (cpu.pc == cpu.ppc) m68k_icount = 0;
}

template <Ea M>
void m68020_jsr() {
    const u32 target = ea_address<Size::l, M>();
    m68k_push<Size::l>(cpu.pc);
    m68k_jump(target);
}

void m68020_rts() { m68k_jump(m68k_pop<Size::l>()); }
void m68020_rtr() {
    m68k_set_ccr(m68k_pop<Size::w>());
    m68k_jump(m68k_pop<Size::l>());
}
void m68020_rtd() {
    if (cpu.cpu_type == TYPE_68000) return m68k_exception_illegal();
    const u32 target = m68k_pop<Size::l>();
    sp() += read_disp16();
    m68k_jump(target);
}
void m68020_nop() {}

// CALLM and RTM keep no module state: CALLM skips its argument count, forms its address and goes on.
template <Ea M>
void m68020_callm() {
    if (!(cpu.cpu_type & (TYPE_68EC020 | TYPE_68020))) return m68k_exception_illegal();
    m68k_next_word();
    ea_address<Size::l, M>();
}
void m68020_rtm() {
    if (!(cpu.cpu_type & (TYPE_68EC020 | TYPE_68020))) return m68k_exception_illegal();
}

void m68020_trap() { m68k_take_exception(VECTOR_TRAP + (cpu.ir & 15), Kind::trap_instr, cpu.pc); }
void m68020_trapv() {
    if (cpu.flag_v & 0x80) m68k_take_exception(VECTOR_TRAPV, Kind::trap, cpu.pc);
}

// TRAPcc with no operand, a word or a long operand that only lengthens the instruction.
template <Cond C, int Words>
void m68020_trapcc() {
    if (!is_020()) return m68k_exception_illegal();
    cpu.pc += 2 * Words;
    if (m68k_condition<C>()) m68k_take_exception(VECTOR_TRAPV, Kind::trap, cpu.pc);
}

template <Size S, Ea M>
void m68020_chk() {
    if constexpr (S == Size::l) {
        // Every CHK.L leaves a trace line with the address after its opcode word, whatever the CPU type.
        LOG(M == Ea::dn ? "%08x: Chk 32d\n" : "%08x: Chk 32\n", cpu.pc);
        if (!is_020()) return m68k_exception_illegal();
    }
    // Dn is taken before the bound is read: a handler that serves the read cannot change it.
    const s32 v = m68k::sign_extend<S>(dreg(rx()));
    const s32 bound = m68k::sign_extend<S>(read_ea<S, M>());
    if (v < 0 || v > bound) {
        cpu.flag_n = v < 0 ? 0x80 : 0;
        m68k_take_exception(VECTOR_CHK, Kind::trap, cpu.pc);
    }
}

// CHK2 and CMP2 compare at the operand size for a data register and at 32 bits with sign-extended bounds
// for an address register; C tells a value outside the bounds, signed and unsigned alike.
template <Size S, Ea M>
void m68020_chk2cmp2() {
    if (!is_020()) return m68k_exception_illegal();
    const u32 ext = m68k_next_word();
    const u32 a = ea_address<S, M>();
    constexpr u32 n = m68k::size_bytes<S>;
    u32 lower = is_pcrel<M> ? m68k_pcrel_read<S>(a) : m68k_read<S>(a);
    u32 upper = is_pcrel<M> ? m68k_pcrel_read<S>(a + n) : m68k_read<S>(a + n);
    u32 value = cpu.regs[ext >> 12];
    u32 width_mask = m68k::size_mask<S>;
    if (ext & 0x8000) {
        lower = static_cast<u32>(m68k::sign_extend<S>(lower));
        upper = static_cast<u32>(m68k::sign_extend<S>(upper));
        width_mask = 0xFFFFFFFFu;
    } else {
        value &= width_mask;
    }
    const bool outside = ((value - lower) & width_mask) > ((upper - lower) & width_mask);
    cpu.flag_not_z = (value == lower || value == upper) ? 0 : 1;
    cpu.flag_c = outside ? 0x100 : 0;
    if ((ext & 0x800) && outside) m68k_take_exception(VECTOR_CHK, Kind::trap, cpu.pc);
}

namespace {

// JMP and JSR take the address-forming time of their form and a refill of the prefetch, JSR also the push
// of its return address.
template <Ea M>
constexpr int jmp_extra = M == Ea::ind                      ? 4
                          : (M == Ea::absl || M == Ea::idx) ? 0
                                                            : 2;
template <Ea M>
constexpr int jsr_extra = M == Ea::ind    ? 12
                          : M == Ea::absl ? 8
                                          : 10;

template <Cond C>
void put_condition_rows(Records& r, u32 cc) {
    const u16 c = static_cast<u16>(cc << 8);
    if constexpr (C == Cond::t) {
        put(r, m68020_bcc_b<C>, 0xFF00, 0x6000, {10, 10, 10});
        put(r, m68020_bcc_w<C>, 0xFFFF, 0x6000, {10, 10, 10});
        put(r, m68020_bcc_l<C>, 0xFFFF, 0x60FF, {0, 0, 10});
    } else if constexpr (C == Cond::f) {
        put(r, m68020_bsr_b, 0xFF00, 0x6100, {18, 18, 7});
        put(r, m68020_bsr_w, 0xFFFF, 0x6100, {18, 18, 7});
        put(r, m68020_bsr_l, 0xFFFF, 0x61FF, {0, 0, 7});
    } else {
        put(r, m68020_bcc_b<C>, 0xFF00, 0x6000 | c, {8, 8, 6});
        put(r, m68020_bcc_w<C>, 0xFFFF, 0x6000 | c, {10, 10, 6});
        put(r, m68020_bcc_l<C>, 0xFFFF, 0x60FF | c, {0, 0, 6});
    }
    if constexpr (C == Cond::f)
        put(r, m68020_dbcc_dn<C>, 0xFFF8, 0x51C8, {14, 14, 6});
    else
        put(r, m68020_dbcc_dn<C>, 0xFFF8, 0x50C8 | c, {12, 12, 6});
    for_each_ea<Size::b, EA_DATA_ALTERABLE>([&]<Ea M>(u16 f, u16 y) {
        put(r, m68020_scc<C, M>, record_mask(false, y), 0x50C0 | c | f,
            (M == Ea::dn ? (C == Cond::t ? Cycles{6, 4, 4} : Cycles{4, 4, 4}) : Cycles{8, 8, 6}) +
                ea_cost<Size::b, M>);
    });
    put(r, m68020_trapcc<C, 1>, 0xFFFF, 0x50FA | c, {0, 0, 6});
    put(r, m68020_trapcc<C, 2>, 0xFFFF, 0x50FB | c, {0, 0, 8});
    put(r, m68020_trapcc<C, 0>, 0xFFFF, 0x50FC | c, {0, 0, 4});
}

} // namespace

void put_flow_rows(Records& r) {
    for_each_condition([&]<Cond C>() { put_condition_rows<C>(r, static_cast<u32>(C)); });
    for_each_ea<Size::l, EA_CONTROL>([&]<Ea M>(u16 f, u16 y) {
        constexpr Cycles c = control_cost<M>;
        put(r, m68020_jmp<M>, record_mask(false, y), 0x4EC0 | f, c + Cycles{jmp_extra<M>, jmp_extra<M>, 0});
        put(r, m68020_jsr<M>, record_mask(false, y), 0x4E80 | f, c + Cycles{jsr_extra<M>, jsr_extra<M>, 0});
        put(r, m68020_callm<M>, record_mask(false, y), 0x06C0 | f, {0, 0, 60 + c.c020});
        // CHK2 and CMP2 take (d8,PC,Xn) at the cost of (d16,PC).
        constexpr int bounds = 18 + (M == Ea::pcidx ? control_cost<Ea::pcdisp>.c020 : c.c020);
        put(r, m68020_chk2cmp2<Size::b, M>, record_mask(false, y), 0x00C0 | f, {0, 0, bounds});
        put(r, m68020_chk2cmp2<Size::w, M>, record_mask(false, y), 0x02C0 | f, {0, 0, bounds});
        put(r, m68020_chk2cmp2<Size::l, M>, record_mask(false, y), 0x04C0 | f, {0, 0, bounds});
    });
    for_each_ea<Size::w, EA_DATA>([&]<Ea M>(u16 f, u16 y) {
        put(r, m68020_chk<Size::w, M>, record_mask(true, y), 0x4180 | f,
            Cycles{10, 8, 8} + ea_cost<Size::w, M>);
        put(r, m68020_chk<Size::l, M>, record_mask(true, y), 0x4100 | f,
            Cycles{0, 0, 8} + Cycles{0, 0, ea_cost<Size::l, M>.c020});
    });
    put(r, m68020_rtm, 0xFFF0, 0x06C0, {0, 0, 19});
    put(r, m68020_trap, 0xFFF0, 0x4E40, {4, 4, 4});
    put(r, m68020_nop, 0xFFFF, 0x4E71, {4, 4, 2});
    put(r, m68020_rtd, 0xFFFF, 0x4E74, {0, 16, 10});
    put(r, m68020_rts, 0xFFFF, 0x4E75, {16, 16, 10});
    put(r, m68020_trapv, 0xFFFF, 0x4E76, {4, 4, 4});
    put(r, m68020_rtr, 0xFFFF, 0x4E77, {20, 20, 14});
}

} // namespace m68020
