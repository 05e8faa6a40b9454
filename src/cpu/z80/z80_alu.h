// The Z80's arithmetic on the accumulator and on 16-bit pairs, with the flags as this core computes them:
// bits 5 and 3 copy the result (the operand for CP), H and P/V from the carries of the operation.
#pragma once

#include "cpu/z80/z80_core.h"

namespace z80alu {

using namespace z80f;

[[gnu::always_inline]] inline u8 overflow_add(unsigned a, unsigned v, unsigned r) {
    return ((~(a ^ v) & (a ^ r)) & 0x80) >> 5;
}
[[gnu::always_inline]] inline u8 overflow_sub(unsigned a, unsigned v, unsigned r) {
    return (((a ^ v) & (a ^ r)) & 0x80) >> 5;
}

[[gnu::always_inline]] inline void add(unsigned v, unsigned carry_in) {
    const unsigned a = reg_a(), r = a + v + carry_in;
    reg_f() = z80_flags_sz[r & 0xFF] | ((a ^ v ^ r) & H) | overflow_add(a, v, r) | ((r >> 8) & C);
    reg_a() = static_cast<u8>(r);
}

[[gnu::always_inline]] inline u8 sub_flags(unsigned v, unsigned carry_in, unsigned& result) {
    const unsigned a = reg_a(), r = a - v - carry_in;
    result = r & 0xFF;
    return z80_flags_sz[r & 0xFF] | N | ((a ^ v ^ r) & H) | overflow_sub(a, v, r) | ((r >> 8) & C);
}

[[gnu::always_inline]] inline void sub(unsigned v, unsigned carry_in) {
    unsigned r;
    reg_f() = sub_flags(v, carry_in, r);
    reg_a() = static_cast<u8>(r);
}

[[gnu::always_inline]] inline void cp(unsigned v) {
    unsigned r;
    reg_f() = (sub_flags(v, 0, r) & ~YX) | (v & YX);
}

[[gnu::always_inline]] inline void logic(unsigned result, u8 extra) {
    reg_a() = static_cast<u8>(result);
    reg_f() = z80_flags_szp[reg_a()] | extra;
}

// Operation y of the 8-bit ALU rows: ADD ADC SUB SBC AND XOR OR CP.
template <unsigned Y>
[[gnu::always_inline]] inline void alu8(unsigned v) {
    const unsigned carry = reg_f() & C;
    if constexpr (Y == 0)
        add(v, 0);
    else if constexpr (Y == 1)
        add(v, carry);
    else if constexpr (Y == 2)
        sub(v, 0);
    else if constexpr (Y == 3)
        sub(v, carry);
    else if constexpr (Y == 4)
        logic(reg_a() & v, H);
    else if constexpr (Y == 5)
        logic(reg_a() ^ v, 0);
    else if constexpr (Y == 6)
        logic(reg_a() | v, 0);
    else
        cp(v);
}

[[gnu::always_inline]] inline u8 inc(u8 v) {
    const u8 r = static_cast<u8>(v + 1);
    reg_f() = (reg_f() & C) | z80_flags_inc[r];
    return r;
}

[[gnu::always_inline]] inline u8 dec(u8 v) {
    const u8 r = static_cast<u8>(v - 1);
    reg_f() = (reg_f() & C) | z80_flags_dec[r];
    return r;
}

// ADD HL,rr and ADD IX,rr: S, Z and P/V stay.
[[gnu::always_inline]] inline u16 add16(unsigned d, unsigned v) {
    const unsigned r = d + v;
    reg_f() = (reg_f() & (S | Z | P)) | (((d ^ v ^ r) >> 8) & H) | ((r >> 16) & C) | ((r >> 8) & YX);
    return static_cast<u16>(r);
}

[[gnu::always_inline]] inline u8 flags16(unsigned r) {
    return ((r >> 8) & (S | YX)) | ((r & 0xFFFF) == 0 ? Z : 0);
}

[[gnu::always_inline]] inline u16 adc16(unsigned d, unsigned v) {
    const unsigned r = d + v + (reg_f() & C);
    reg_f() =
        flags16(r) | (((d ^ v ^ r) >> 8) & H) | (((~(d ^ v) & (d ^ r)) & 0x8000) >> 13) | ((r >> 16) & C);
    return static_cast<u16>(r);
}

[[gnu::always_inline]] inline u16 sbc16(unsigned d, unsigned v) {
    const unsigned r = d - v - (reg_f() & C);
    reg_f() =
        flags16(r) | N | (((d ^ v ^ r) >> 8) & H) | ((((d ^ v) & (d ^ r)) & 0x8000) >> 13) | ((r >> 16) & C);
    return static_cast<u16>(r);
}

// The rotates and shifts of the CB pages, y = operation: RLC RRC RL RR SLA SRA SLL SRL.
template <unsigned Y>
[[gnu::always_inline]] inline u8 shift(u8 v) {
    const unsigned c = reg_f() & C;
    unsigned r, out;
    if constexpr (Y == 0)
        r = (v << 1) | (v >> 7), out = v >> 7;
    else if constexpr (Y == 1)
        r = (v >> 1) | (v << 7), out = v & 1;
    else if constexpr (Y == 2)
        r = (v << 1) | c, out = v >> 7;
    else if constexpr (Y == 3)
        r = (v >> 1) | (c << 7), out = v & 1;
    else if constexpr (Y == 4)
        r = v << 1, out = v >> 7;
    else if constexpr (Y == 5)
        r = (v >> 1) | (v & 0x80), out = v & 1;
    else if constexpr (Y == 6)
        r = (v << 1) | 1, out = v >> 7;
    else
        r = v >> 1, out = v & 1;
    r &= 0xFF;
    reg_f() = z80_flags_szp[r] | out;
    return static_cast<u8>(r);
}

} // namespace z80alu
