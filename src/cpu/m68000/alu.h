// The 68000 family's integer arithmetic: operand sizes, the condition-code word and every operation that
// forms results and flags. Nothing here touches a core's state, so both 68000-family interpreters share it.
#pragma once

#include <array>

#include "base/types.h"

namespace m68k {

enum class Size { b, w, l };

template <Size S>
constexpr unsigned size_bits = S == Size::b   ? 8
                               : S == Size::w ? 16
                                              : 32;
template <Size S>
constexpr u32 size_mask = S == Size::b   ? 0xFFu
                          : S == Size::w ? 0xFFFFu
                                         : 0xFFFFFFFFu;
template <Size S>
constexpr u32 size_msb = u32{1} << (size_bits<S> - 1);
template <Size S>
constexpr u32 size_bytes = size_bits<S> / 8;

template <Size S>
constexpr u32 truncate(u32 v) {
    return v & size_mask<S>;
}
template <Size S>
constexpr s32 sign_extend(u32 v) {
    if constexpr (S == Size::b)
        return static_cast<s8>(v);
    else if constexpr (S == Size::w)
        return static_cast<s16>(v);
    else
        return static_cast<s32>(v);
}
// Writes a byte or word result into the low part of a register, leaving the rest.
template <Size S>
constexpr void store_low(u32& reg, u32 v) {
    reg = (reg & ~size_mask<S>) | (v & size_mask<S>);
}

// The condition codes are held in the bit positions of a host flags register; X is kept apart because
// most instructions leave it alone.
constexpr u32 CCR_C = 0x001, CCR_Z = 0x040, CCR_N = 0x080, CCR_V = 0x800;

struct FlagWord {
    u32 ccr = 0;
    u32 x = 0;
};

constexpr u32 make_ccr(bool n, bool z, bool v, bool c) {
    return (c ? CCR_C : 0) | (z ? CCR_Z : 0) | (n ? CCR_N : 0) | (v ? CCR_V : 0);
}

// Flag words by the five CCR bits X N Z V C; bit 8 of an entry carries X.
constexpr std::array<u32, 32> m68000_ccr_table = [] {
    std::array<u32, 32> t{};
    for (u32 i = 0; i < 32; ++i) t[i] = make_ccr(i & 8, i & 4, i & 2, i & 1) | ((i & 16) ? 0x100 : 0);
    return t;
}();

constexpr u32 ccr_bits(const FlagWord& f) {
    return ((f.x & 1) << 4) | ((f.ccr >> 4) & 8) | ((f.ccr >> 4) & 4) | ((f.ccr >> 10) & 2) | (f.ccr & 1);
}
constexpr void set_ccr_bits(FlagWord& f, u32 bits5) {
    const u32 e = m68000_ccr_table[bits5 & 31];
    f.x = (e >> 8) & 1;
    f.ccr = e & 0xEFF;
}

// The sixteen conditions of Bcc, DBcc and Scc in the order of their opcode field.
enum class Cond { t, f, hi, ls, cc, cs, ne, eq, vc, vs, pl, mi, ge, lt, gt, le };

// A condition evaluated on the stored flags.
template <Cond C>
constexpr bool condition(u32 ccr) {
    const bool c = ccr & CCR_C, z = ccr & CCR_Z, n = ccr & CCR_N, v = ccr & CCR_V;
    switch (C) {
    case Cond::t: return true;
    case Cond::f: return false;
    case Cond::hi: return !c && !z;
    case Cond::ls: return c || z;
    case Cond::cc: return !c;
    case Cond::cs: return c;
    case Cond::ne: return !z;
    case Cond::eq: return z;
    case Cond::vc: return !v;
    case Cond::vs: return v;
    case Cond::pl: return !n;
    case Cond::mi: return n;
    case Cond::ge: return n == v;
    case Cond::lt: return n != v;
    case Cond::gt: return !z && n == v;
    default: return z || n != v;
    }
}

template <Size S>
constexpr u32 nz_flags(u32 r) {
    return make_ccr(r & size_msb<S>, truncate<S>(r) == 0, false, false);
}
// N and Z from the result, V and C cleared: MOVE, TST and the logical group.
template <Size S>
constexpr u32 logic(FlagWord& f, u32 r) {
    f.ccr = nz_flags<S>(r);
    return truncate<S>(r);
}

template <Size S>
constexpr u32 add(FlagWord& f, u32 src, u32 dst) {
    src = truncate<S>(src), dst = truncate<S>(dst);
    const u64 sum = u64{src} + dst;
    const u32 r = truncate<S>(static_cast<u32>(sum));
    const bool c = (sum >> size_bits<S>)&1;
    f.ccr = make_ccr(r & size_msb<S>, r == 0, (src ^ r) & (dst ^ r) & size_msb<S>, c);
    f.x = c;
    return r;
}

// dst - src with the flags of CMP: X is left alone.
template <Size S>
constexpr u32 cmp(FlagWord& f, u32 src, u32 dst) {
    src = truncate<S>(src), dst = truncate<S>(dst);
    const u32 r = truncate<S>(dst - src);
    f.ccr = make_ccr(r & size_msb<S>, r == 0, (src ^ dst) & (r ^ dst) & size_msb<S>, src > dst);
    return r;
}

template <Size S>
constexpr u32 sub(FlagWord& f, u32 src, u32 dst) {
    const u32 r = cmp<S>(f, src, dst);
    f.x = f.ccr & CCR_C;
    return r;
}

template <Size S>
constexpr u32 neg(FlagWord& f, u32 dst) {
    return sub<S>(f, dst, 0);
}

// The extended forms keep Z when the result is 0, so a chain over a long value tests all its parts.
template <Size S>
constexpr u32 addx(FlagWord& f, u32 src, u32 dst) {
    src = truncate<S>(src), dst = truncate<S>(dst);
    const u64 sum = u64{src} + dst + (f.x & 1);
    const u32 r = truncate<S>(static_cast<u32>(sum));
    const bool c = (sum >> size_bits<S>)&1;
    const bool z = r == 0 && (f.ccr & CCR_Z);
    f.ccr = make_ccr(r & size_msb<S>, z, (src ^ r) & (dst ^ r) & size_msb<S>, c);
    f.x = c;
    return r;
}

template <Size S>
constexpr u32 subx(FlagWord& f, u32 src, u32 dst) {
    src = truncate<S>(src), dst = truncate<S>(dst);
    const u32 x = f.x & 1;
    const u32 r = truncate<S>(dst - src - x);
    const bool c = u64{src} + x > dst;
    const bool z = r == 0 && (f.ccr & CCR_Z);
    f.ccr = make_ccr(r & size_msb<S>, z, (src ^ dst) & (r ^ dst) & size_msb<S>, c);
    f.x = c;
    return r;
}

template <Size S>
constexpr u32 negx(FlagWord& f, u32 dst) {
    dst = truncate<S>(dst);
    const u32 x = f.x & 1;
    const u32 r = truncate<S>(0 - dst - x);
    const bool c = dst != 0 || x != 0;
    const bool z = r == 0 && (f.ccr & CCR_Z);
    f.ccr = make_ccr(r & size_msb<S>, z, dst & r & size_msb<S>, c);
    f.x = c;
    return r;
}

enum class Shift { asl, asr, lsl, lsr, rol, ror, roxl, roxr };

// Shifts and rotates by a count of 0-63, whatever the operand size.
template <Shift Op, Size S>
constexpr u32 shift(FlagWord& f, u32 value, u32 n) {
    constexpr u32 s = size_bits<S>, m = size_mask<S>, msb = size_msb<S>;
    const u32 v = value & m;
    const u32 x = f.x & 1;
    if (n == 0) {
        const bool c = (Op == Shift::roxl || Op == Shift::roxr) && x;
        f.ccr = make_ccr(v & msb, v == 0, false, c);
        return v;
    }
    u32 r = 0;
    bool c = false, overflow = false;
    switch (Op) {
    case Shift::asl:
    case Shift::lsl:
        r = n >= s ? 0 : (v << n) & m;
        c = n > s ? false : (v >> (s - n)) & 1;
        if (Op == Shift::asl) {
            if (n >= s) {
                overflow = v != 0;
            } else {
                const u32 top = n + 1 >= s ? m : m & ~(m >> (n + 1));
                overflow = (v & top) != 0 && (v & top) != top;
            }
        }
        break;
    case Shift::asr:
        if (n >= s) {
            r = (v & msb) ? m : 0;
            c = v & msb;
        } else {
            r = static_cast<u32>(sign_extend<S>(v) >> n) & m;
            c = (v >> (n - 1)) & 1;
        }
        break;
    case Shift::lsr:
        r = n >= s ? 0 : v >> n;
        c = n > s ? false : (v >> (n - 1)) & 1;
        break;
    case Shift::rol: {
        const u32 k = n % s;
        r = k ? ((v << k) | (v >> (s - k))) & m : v;
        c = r & 1;
        break;
    }
    case Shift::ror: {
        const u32 k = n % s;
        r = k ? ((v >> k) | (v << (s - k))) & m : v;
        c = r & msb;
        break;
    }
    case Shift::roxl:
    case Shift::roxr: {
        const u32 k = n % (s + 1);
        const u64 wide = (u64{x} << s) | v, all = (u64{1} << (s + 1)) - 1;
        u64 rot = wide;
        if (k) {
            const u32 left = Op == Shift::roxl ? k : s + 1 - k;
            rot = ((wide << left) | (wide >> (s + 1 - left))) & all;
        }
        r = static_cast<u32>(rot) & m;
        c = (rot >> s) & 1;
        f.ccr = make_ccr(r & msb, r == 0, false, c);
        f.x = c;
        return r;
    }
    }
    f.ccr = make_ccr(r & msb, r == 0, overflow, c);
    if (Op != Shift::rol && Op != Shift::ror) f.x = c;
    return r;
}

// Packed-decimal add and subtract with X as decimal carry; the corrections are defined for any byte.
constexpr u32 abcd(FlagWord& f, u32 src, u32 dst) {
    src &= 0xFF, dst &= 0xFF;
    const u32 x = f.x & 1;
    const u32 sum = dst + src + x;
    const u32 s = sum & 0xFF;
    const bool k = sum > 0xFF, h = (dst & 0xF) + (src & 0xF) + x > 15;
    u32 r = s;
    bool carry = false;
    if ((s & 0xF) > 9 || h) r += 6;
    if (s > 0x99 || k) r += 0x60, carry = true;
    r &= 0xFF;
    const bool z = r == 0 && (f.ccr & CCR_Z);
    f.ccr = make_ccr(carry, z, f.ccr & CCR_V, carry);
    f.x = carry;
    return r;
}

constexpr u32 bcd_subtract(u32 src, u32 dst, u32 x, bool& borrow) {
    const u32 d = (dst - src - x) & 0xFF;
    const bool b = src + x > dst, h = (dst & 0xF) < (src & 0xF) + x;
    u32 r = d;
    borrow = false;
    if ((d & 0xF) > 9 || h) {
        r -= 6;
        borrow = b || d < 6;
    }
    if (d > 0x99 || b) r -= 0x60, borrow = true;
    return r & 0xFF;
}

constexpr u32 sbcd(FlagWord& f, u32 src, u32 dst) {
    bool borrow = false;
    const u32 r = bcd_subtract(src & 0xFF, dst & 0xFF, f.x & 1, borrow);
    const bool z = r == 0 && (f.ccr & CCR_Z);
    f.ccr = make_ccr(borrow, z, f.ccr & CCR_V, borrow);
    f.x = borrow;
    return r;
}

constexpr u32 nbcd(FlagWord& f, u32 dst) {
    bool borrow = false;
    const u32 r = bcd_subtract(dst & 0xFF, 0, f.x & 1, borrow);
    const bool z = r == 0 && (f.ccr & CCR_Z);
    f.ccr = make_ccr(r & 0x80, z, f.ccr & CCR_V, borrow);
    f.x = borrow;
    return r;
}

constexpr u32 mulu(FlagWord& f, u32 src, u32 dst) {
    const u32 r = (src & 0xFFFF) * (dst & 0xFFFF);
    f.ccr = make_ccr(r & 0x80000000u, r == 0, false, false);
    return r;
}

constexpr u32 muls(FlagWord& f, u32 src, u32 dst) {
    const u32 r = static_cast<u32>(s32{static_cast<s16>(src)} * static_cast<s16>(dst));
    f.ccr = make_ccr(r & 0x80000000u, r == 0, false, false);
    return r;
}

// 32 by 16 division of a nonzero divisor. On overflow the destination is kept and V is set over the
// flags the caller saved with C cleared.
constexpr u32 divu(FlagWord& f, u32 divisor, u32 dst) {
    divisor &= 0xFFFF;
    const u32 q = dst / divisor, rem = dst % divisor;
    if (q > 0xFFFF) {
        f.ccr = (f.ccr & ~CCR_C) | CCR_V;
        return dst;
    }
    f.ccr = make_ccr(q & 0x8000, q == 0, false, false);
    return (rem << 16) | q;
}

constexpr u32 divs(FlagWord& f, u32 divisor, u32 dst) {
    const s64 den = static_cast<s16>(divisor), num = static_cast<s32>(dst);
    const s64 q = num / den, rem = num % den;
    if (q < -32768 || q > 32767) {
        f.ccr = (f.ccr & ~CCR_C) | CCR_V;
        return dst;
    }
    f.ccr = make_ccr(q & 0x8000, q == 0, false, false);
    return (static_cast<u32>(rem) << 16) | (static_cast<u32>(q) & 0xFFFF);
}

} // namespace m68k
