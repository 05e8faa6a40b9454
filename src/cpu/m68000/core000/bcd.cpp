// 68000 packed-decimal arithmetic: ABCD, SBCD and NBCD, with X as the decimal carry or borrow.
#include "cpu/m68000/core000/binary_ops.h"

namespace m68000 {

using m68k::Size;

namespace {

template <bool Add>
u32 decimal(u32 src, u32 dst) {
    // Both directions read X from cpu.flags and leave the new flags there, so multi-byte decimals
    // are worked from the lowest byte up.
    return Add ? m68k::abcd(cpu.flags, src, dst) : m68k::sbcd(cpu.flags, src, dst);
}

template <bool Add>
void bcd_dn_form(u16 op) {
    u32& dx = dreg(reg_x(op));
    // Only the low byte is replaced: with X clear, Dy = 0x28 and Dx = 0x12345619, ABCD leaves
    // 0x12345647.
    m68k::store_low<Size::b>(dx, decimal<Add>(dreg(reg_y(op)), dx));
    charge(6);
}

template <bool Add, Ea SrcForm, Ea DstForm>
void bcd_dec_form(u16 op) {
    // The source is stepped and read first, so -(A0),-(A0) uses two neighbouring bytes, the higher
    // address as source.
    const u32 src = read_bus<Size::b>(ea_address<Size::b, SrcForm>(reg_y(op)));
    // Held for the write, since forming it again would decrement Ax twice.
    const u32 address = ea_address<Size::b, DstForm>(reg_x(op));
    const u32 dst = read_bus<Size::b>(address);
    write_bus<Size::b>(address, decimal<Add>(src, dst));
    charge(18);
}

template <Ea Dst>
void m68000_nbcd(u16 op) {
    modify_operand<Size::b, Dst>(reg_y(op), [](u32 v) { return m68k::nbcd(cpu.flags, v); });
    charge(Dst == Ea::dn ? 6 : 8 + ea_cost<Size::b, Dst>);
}

template <Ea Src, Ea Dst>
void m68000_abcd(u16 op) {
    if constexpr (Src == Ea::dn)
        bcd_dn_form<true>(op);
    else
        bcd_dec_form<true, Src, Dst>(op);
}
template <Ea Src, Ea Dst>
void m68000_sbcd(u16 op) {
    if constexpr (Src == Ea::dn)
        bcd_dn_form<false>(op);
    else
        bcd_dec_form<false, Src, Dst>(op);
}

template <bool Add, Ea Src, Ea Dst>
constexpr M68000Handler bcd_handler() {
    if constexpr (Add)
        return m68000_abcd<Src, Dst>;
    else
        return m68000_sbcd<Src, Dst>;
}

template <bool Add>
void put_bcd_rows(u16 base) {
    // Broad row first, then the A7 cases that overlap it, as a byte step through A7 is 2; the
    // order must stay.
    put(base, 0x0E07, bcd_handler<Add, Ea::dn, Ea::dn>());
    put(base | 0x0008, 0x0E07, bcd_handler<Add, Ea::dec, Ea::dec>());
    put(base | 0x000F, 0x0E00, bcd_handler<Add, Ea::dec7, Ea::dec>());
    put(base | 0x0E08, 0x0007, bcd_handler<Add, Ea::dec, Ea::dec7>());
    put(base | 0x0E0F, 0x0000, bcd_handler<Add, Ea::dec7, Ea::dec7>());
}

} // namespace

void m68000_put_bcd_rows() {
    put_bcd_rows<true>(0xC100);
    put_bcd_rows<false>(0x8100);
    // NBCD has one operand, so bits 9-11 are fixed and only the address field varies.
    for_each_ea<Size::b, EA_DATA_ALTERABLE>([]<Ea M>(u16 f, u16 v) { put(0x4800 | f, v, m68000_nbcd<M>); });
}

} // namespace m68000
