// 68000 program flow and system control: branches, DBcc, Scc, JMP, JSR, the returns, TRAP, TRAPV, CHK,
// STOP, RESET, NOP, TST and TAS.
#include "cpu/m68000/core000/opcode_rows.h"

namespace m68000 {

using m68k::Size;

namespace {

using m68k::Cond;

// Bcc, BRA (condition true) and BSR (condition false, which marks the call).
template <Cond Cc, bool Word>
void branch_form(u16 op) {
    const u32 base = cpu.pc;
    const u32 target = base + (Word ? static_cast<u32>(static_cast<s16>(next_word()))
                                    : static_cast<u32>(static_cast<s8>(op)));
    if constexpr (Cc == Cond::f) {
        push32(return_address());
        jump(target);
        charge(18);
    } else if (m68k::condition<Cc>(cpu.flags.ccr)) {
        jump(target);
        charge(10);
    } else {
        charge(8);
    }
}

template <Size S>
void m68000_bra(u16 op) {
    branch_form<Cond::t, S == Size::w>(op);
}
template <Size S>
void m68000_bsr(u16 op) {
    branch_form<Cond::f, S == Size::w>(op);
}
template <Cond C, Size S>
void m68000_b(u16 op) {
    branch_form<C, S == Size::w>(op);
}

template <Cond C, Size S>
constexpr M68000Handler branch_handler() {
    if constexpr (C == Cond::t)
        return m68000_bra<S>;
    else if constexpr (C == Cond::f)
        return m68000_bsr<S>;
    else
        return m68000_b<C, S>;
}

template <Cond Cc, Ea M>
void m68000_db(u16 op) {
    const u32 base = cpu.pc;
    const u32 displacement = static_cast<u32>(static_cast<s16>(next_word()));
    if (m68k::condition<Cc>(cpu.flags.ccr)) {
        charge(12);
        return;
    }
    u32& dn = dreg(reg_y(op));
    const u32 count = (dn - 1) & 0xFFFF;
    m68k::store_low<Size::w>(dn, count);
    if (count == 0xFFFF) {
        charge(12);
        return;
    }
    // The loop stays in the current window; only an odd target needs the jump's address error.
    const u32 target = base + displacement;
    if (target & 1)
        m68000_exception(VECTOR_ADDRESS_ERROR, target - 2);
    else
        cpu.pc = target;
    charge(10);
}

template <Cond Cc, Ea Dst>
void m68000_s(u16 op) {
    const bool taken = m68k::condition<Cc>(cpu.flags.ccr);
    write_operand<Size::b, Dst>(reg_y(op), taken ? 0xFF : 0x00);
    if constexpr (Dst == Ea::dn)
        charge(taken ? 6 : 4);
    else
        charge(8 + ea_cost<Size::b, Dst>);
}

template <Ea M>
constexpr int jmp_cycles = [] {
    switch (M) {
    case Ea::ind: return 16;
    case Ea::disp:
    case Ea::absw:
    case Ea::pcdisp: return 22;
    case Ea::idx: return 28;
    case Ea::absl: return 26;
    default: return 24; // (d8,PC,Xn)
    }
}();

template <Ea M>
void m68000_jmp(u16 op) {
    jump(ea_address<Size::l, M>(reg_y(op)));
    charge(jmp_cycles<M>);
}

template <Ea M>
void m68000_jsr(u16 op) {
    const u32 target = ea_address<Size::l, M>(reg_y(op));
    push32(return_address());
    jump(target);
    charge(jmp_cycles<M> + 8);
}

void m68000_rts(u16) {
    jump(pop32());
    charge(16);
}

void m68000_rtr(u16) {
    m68k::set_ccr_bits(cpu.flags, read_bus<Size::w>(sp()));
    const u32 target = read_bus<Size::l>(sp() + 2);
    sp() += 6;
    jump(target);
    charge(20);
}

void m68000_rte(u16) {
    if (!supervisor()) {
        privilege_violation();
        charge(20);
        return;
    }
    const u32 sr = read_bus<Size::w>(sp());
    const u32 target = read_bus<Size::l>(sp() + 2);
    sp() += 6;
    set_sr(sr);
    jump(target);
    charge(20);
    irq_check_after_sr_change();
}

void m68000_trap(u16 op) {
    m68000_exception(VECTOR_TRAP + (op & 15), cpu.pc);
    end_slice_unless_positive();
}

void m68000_trapv(u16) {
    if (cpu.flags.ccr & m68k::CCR_V) m68000_exception(VECTOR_TRAPV, cpu.pc);
    charge(4);
}

template <Size S, Ea Src, Ea Dst>
void m68000_chk(u16 op) {
    const s32 bound = static_cast<s16>(read_operand<Size::w, Src>(reg_y(op)));
    const s32 value = static_cast<s16>(dreg(reg_x(op)));
    charge(10 + ea_cost<Size::w, Src>);
    if (value < 0) {
        cpu.flags.ccr |= m68k::CCR_N;
        m68000_exception(VECTOR_CHK, cpu.pc);
    } else if (value > bound) {
        cpu.flags.ccr &= ~(m68k::CCR_N | m68k::CCR_V);
        m68000_exception(VECTOR_CHK, cpu.pc);
    }
}

void m68000_stop(u16) {
    if (!supervisor()) {
        privilege_violation();
        charge(4);
        return;
    }
    set_sr(next_word());
    const u32 level = cpu.int_level & 7;
    if (level == 7 || level > (cpu.sr_high & 7)) {
        m68000_run_irq();
        return;
    }
    // Only a taken interrupt or a reset ends the stopped state.
    m68k_icount = 0;
    cpu.int_level |= INT_STOPPED;
    charge(4);
}

void m68000_reset(u16) {
    if (!supervisor()) {
        privilege_violation();
        charge(132);
        return;
    }
    // The word after RESET is read before the reset line is driven, and that word runs next even when
    // the slice is spent. A RESET that itself runs so ends the slice, so a run of RESETs cannot hold
    // the slice for ever; its next word is then fetched in the next slice.
    const bool spent = m68k_icount < 0;
    const u32 next_pc = cpu.pc;
    if (!spent) {
        core.next_opcode = next_word();
        core.run_next = true;
    }
    // The callback may remap the bus, so the fetch base is taken afresh after it.
    if (cpu.reset_callback) {
        cpu.reset_callback();
        slots.change_pc(cpu.pc);
    }
    if (!spent) cpu.ppc = next_pc;
    charge(132);
}

void m68000_nop(u16) { charge(4); }

template <Size S, Ea Src>
void m68000_tst(u16 op) {
    m68k::logic<S>(cpu.flags, read_operand<S, Src>(reg_y(op)));
    charge(4 + ea_cost<S, Src>);
}

template <Ea Dst>
void m68000_tas(u16 op) {
    modify_operand<Size::b, Dst>(reg_y(op), [](u32 v) {
        m68k::logic<Size::b>(cpu.flags, v);
        return v | 0x80;
    });
    charge(Dst == Ea::dn ? 4 : 14 + ea_cost<Size::b, Dst>);
}

// The 68010 forms RTD and MOVEC (and MOVE from CCR among the moves) run only in that mode, which nothing
// in this system selects; otherwise they are illegal instructions.
void m68000_rtd(u16 op) {
    if (!cpu.m68010_mode) return m68000_illegal(op);
    const u32 displacement = static_cast<u32>(static_cast<s16>(next_word()));
    const u32 target = read_bus<Size::l>(sp());
    sp() += 4 + displacement;
    jump(target);
    charge(16);
}

// The control register by bits 0 and 11 of the extension word: SFC, DFC, USP, VBR.
u32& control_register(u32 ext) {
    switch (((ext >> 10) & 2) | (ext & 1)) {
    case 0: return cpu.sfc;
    case 1: return cpu.dfc;
    case 2: return cpu.usp;
    default: return cpu.vbr;
    }
}

template <bool ToControl>
void m68000_movec(u16 op) {
    if (!cpu.m68010_mode) return m68000_illegal(op);
    if (!supervisor()) {
        privilege_violation();
        charge(4);
        return;
    }
    const u32 ext = next_word();
    u32& rn = cpu.regs[ext >> 12];
    u32& rc = control_register(ext);
    if constexpr (ToControl)
        rc = (&rc == &cpu.sfc || &rc == &cpu.dfc) ? rn & 7 : rn;
    else
        rn = rc;
    charge(4);
}

} // namespace

void m68000_put_flow_rows() {
    for_each_condition([]<Cond C>() {
        const u16 cc = static_cast<u16>(static_cast<int>(C) << 8);
        put(0x6000 | cc, 0x00FF, branch_handler<C, Size::b>());
        put(0x6000 | cc, 0x0000, branch_handler<C, Size::w>());
        put(0x50C8 | cc, 7, m68000_db<C, Ea::dn>);
        for_each_ea<Size::b, EA_DATA_ALTERABLE>(
            [&]<Ea M>(u16 f, u16 v) { put(0x50C0 | cc | f, v, m68000_s<C, M>); });
    });
    for_each_ea<Size::l, EA_CONTROL>([]<Ea M>(u16 f, u16 v) {
        put(0x4EC0 | f, v, m68000_jmp<M>);
        put(0x4E80 | f, v, m68000_jsr<M>);
    });
    put(0x4E75, 0, m68000_rts);
    put(0x4E77, 0, m68000_rtr);
    put(0x4E73, 0, m68000_rte);
    put(0x4E40, 15, m68000_trap);
    put(0x4E76, 0, m68000_trapv);
    put(0x4E72, 0, m68000_stop);
    put(0x4E70, 0, m68000_reset);
    put(0x4E71, 0, m68000_nop);
    put(0x4E74, 0, m68000_rtd);
    put(0x4E7A, 0, m68000_movec<false>);
    put(0x4E7B, 0, m68000_movec<true>);
    for_each_ea<Size::w, EA_DATA>(
        []<Ea M>(u16 f, u16 v) { put(0x4180 | f, v | 0x0E00, m68000_chk<Size::w, M, Ea::dn>); });
    for_each_size([]<Size S>(u16 sf) {
        constexpr u32 forms = S == Size::b ? EA_DATA_ALTERABLE : EA_DATA_ALTERABLE | ea_bit(Ea::an);
        for_each_ea<S, forms>([&]<Ea M>(u16 f, u16 v) { put(0x4A00 | sf | f, v, m68000_tst<S, M>); });
    });
    for_each_ea<Size::b, EA_DATA_ALTERABLE>([]<Ea M>(u16 f, u16 v) { put(0x4AC0 | f, v, m68000_tas<M>); });
}

} // namespace m68000
