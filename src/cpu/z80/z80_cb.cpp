// The CB page (rotates, shifts, BIT, RES and SET on B C D E H L (HL) A) and the indexed CB page that serves
// DD CB d op and FD CB d op on the byte at the effective address, copying the result into a register.
#include "cpu/z80/z80_alu.h"

namespace {

using namespace z80f;

// The operation of the second byte: a rotate or shift, RES or SET; BIT is apart.
template <unsigned Op>
u8 cb_apply(u8 v) {
    constexpr unsigned group = Op >> 6, y = (Op >> 3) & 7;
    if constexpr (group == 0)
        return z80alu::shift<y>(v);
    else if constexpr (group == 2)
        return static_cast<u8>(v & ~(1u << y));
    else
        return static_cast<u8>(v | (1u << y));
}

template <unsigned Op>
u8 bit_flags(u8 v) {
    constexpr unsigned y = (Op >> 3) & 7;
    return (reg_f() & C) | H | z80_flags_bit[v & (1u << y)];
}

template <unsigned Op>
void z80_cb() {
    constexpr unsigned z = Op & 7;
    if constexpr (z == 6) {
        const u16 address = word(z80.ctx.HL);
        const u8 v = read8(address);
        if constexpr ((Op >> 6) == 1)
            reg_f() = bit_flags<Op>(v);
        else
            write8(address, cb_apply<Op>(v));
    } else {
        u8& r = reg8<Idx::hl, z>();
        if constexpr ((Op >> 6) == 1)
            reg_f() = bit_flags<Op>(r);
        else
            r = cb_apply<Op>(r);
    }
}

template <unsigned Op>
void z80_idxcb() {
    constexpr unsigned z = Op & 7;
    const u32 address = z80.effective_address;
    const u8 v = read8(address);
    if constexpr ((Op >> 6) == 1) {
        // Bits 5 and 3 come from the high byte of the address, not from the byte tested.
        reg_f() = (bit_flags<Op>(v) & ~YX) | ((address >> 8) & YX);
    } else {
        const u8 result = cb_apply<Op>(v);
        if constexpr (z != 6) reg8<Idx::hl, z>() = result;
        write8(address, result);
    }
}

} // namespace

const Z80HandlerTable z80_handlers_cb = z80_page_table([]<std::size_t Op>() { return &z80_cb<Op>; });
const Z80HandlerTable z80_handlers_idxcb = z80_page_table([]<std::size_t Op>() { return &z80_idxcb<Op>; });

void z80_prefix_cb() {
    z80.ctx.R++;
    const u8 op = fetch_opcode();
    charge(cycles_of(Z80_TABLE_CB, op));
    z80_handlers_cb[op]();
}
