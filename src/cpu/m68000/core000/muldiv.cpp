// 68000 multiply and divide: MULU, MULS, DIVU and DIVS on a word source, with this core's flat cycle counts.
#include "cpu/m68000/core000/binary_ops.h"

namespace m68000 {

using m68k::Size;

namespace {

template <bool Signed, Ea Src>
void multiply_form(u16 op) {
    const u32 src = read_operand<Size::w, Src>(reg_y(op));
    u32& dn = dreg(reg_x(op));
    dn = Signed ? m68k::muls(cpu.flags, src, dn) : m68k::mulu(cpu.flags, src, dn);
    charge(70 + ea_cost<Size::w, Src>);
}

// Divisions charge their whole count first and give part of it back for a zero divisor.
template <bool Signed, Ea Src>
void divide_form(u16 op) {
    constexpr int cost = Src == Ea::idx ? 12 : Src == Ea::imm ? 4 : ea_cost<Size::w, Src>;
    constexpr int base = Signed ? 150 : 133, zero_refund = Signed ? 112 : 95;
    cpu.flags.ccr &= ~m68k::CCR_C;
    charge(base + cost);
    const u32 divisor = read_operand<Size::w, Src>(reg_y(op));
    u32& dn = dreg(reg_x(op));
    if (divisor == 0) {
        charge(-zero_refund);
        m68000_exception(VECTOR_ZERO_DIVIDE, cpu.pc);
    } else {
        dn = Signed ? m68k::divs(cpu.flags, divisor, dn) : m68k::divu(cpu.flags, divisor, dn);
    }
    end_slice_unless_positive();
}

template <Size S, Ea Src, Ea Dst>
void m68000_mulu(u16 op) {
    multiply_form<false, Src>(op);
}
template <Size S, Ea Src, Ea Dst>
void m68000_muls(u16 op) {
    multiply_form<true, Src>(op);
}
template <Size S, Ea Src, Ea Dst>
void m68000_divu(u16 op) {
    divide_form<false, Src>(op);
}
template <Size S, Ea Src, Ea Dst>
void m68000_divs(u16 op) {
    divide_form<true, Src>(op);
}

} // namespace

void m68000_put_muldiv_rows() {
    for_each_ea<Size::w, EA_DATA>([]<Ea M>(u16 f, u16 v) {
        put(0xC0C0 | f, v | 0x0E00, m68000_mulu<Size::w, M, Ea::dn>);
        put(0xC1C0 | f, v | 0x0E00, m68000_muls<Size::w, M, Ea::dn>);
        put(0x80C0 | f, v | 0x0E00, m68000_divu<Size::w, M, Ea::dn>);
        put(0x81C0 | f, v | 0x0E00, m68000_divs<Size::w, M, Ea::dn>);
    });
}

} // namespace m68000
