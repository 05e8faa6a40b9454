// Multiply and divide: MULU, MULS, DIVU and DIVS in their word forms and the 68020's long forms. Every
// quotient is formed in 64 or 128 bits, so no overflowing case reaches the host's division.
#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

namespace {

// Overflow and a zero divisor leave C clear whatever it was.
void divide_by_zero() {
    cpu.flag_c = 0;
    m68k_take_exception(VECTOR_ZERO_DIVIDE, Kind::trap, cpu.pc);
}
void division_overflow() {
    // V lives in bit 7 of its word. N and Z are left alone, and since the callers return before
    // they store, the dividend registers keep their values too.
    cpu.flag_v = 0x80;
    cpu.flag_c = 0;
}

} // namespace

// The low words of source and register are multiplied and the product replaces the whole register.
// It always fits: -32768 * -32768 is 0x40000000 and 0xFFFF * 0xFFFF is 0xFFFE0001.
template <bool Signed, Ea M>
inline void multiply_word() {
    const u32 src = read_ea<Size::w, M>();
    u32& d = dreg(rx());
    const u32 res = Signed ? static_cast<u32>(static_cast<s32>(static_cast<s16>(src)) * static_cast<s16>(d))
                           : (src & 0xFFFF) * (d & 0xFFFF);
    d = res;
    set_logic<Size::l>(res);
}

// Divides the whole 32-bit register by a word and packs both results into it, remainder in the
// high half. Signed -7 / 2 gives quotient -3 and remainder -1, stored as 0xFFFFFFFD.
template <bool Signed, Ea M>
inline void divide_word() {
    const u32 src = read_ea<Size::w, M>();
    u32& d = dreg(rx());
    if ((src & 0xFFFF) == 0) return divide_by_zero();
    u32 q, rem;
    if constexpr (Signed) {
        // 64 bits are needed for 0x80000000 / -1: the quotient 2^31 does not fit an s32, and
        // dividing in 32 bits would be undefined.
        const s64 dividend = static_cast<s32>(d), divisor = static_cast<s16>(src);
        const s64 quotient = dividend / divisor;
        if (quotient < -32768 || quotient > 32767) return division_overflow();
        q = static_cast<u32>(quotient);
        rem = static_cast<u32>(dividend % divisor);
    } else {
        const u32 quotient = d / (src & 0xFFFF);
        // The dividend can be wider than divisor times 0xFFFF: 0x10000 / 1 needs 17 bits and stops
        // here with the register untouched.
        if (quotient > 0xFFFF) return division_overflow();
        q = quotient;
        rem = d % (src & 0xFFFF);
    }
    d = (rem << 16) | (q & 0xFFFF);
    set_logic<Size::w>(q);
}

// MULU, MULS, DIVU and DIVS have the word size alone; their long forms are MULL and DIVL.
template <Size S, Ea M>
void m68020_mulu() {
    static_assert(S == Size::w);
    multiply_word<false, M>();
}
template <Size S, Ea M>
void m68020_muls() {
    static_assert(S == Size::w);
    multiply_word<true, M>();
}
template <Size S, Ea M>
void m68020_divu() {
    static_assert(S == Size::w);
    divide_word<false, M>();
}
template <Size S, Ea M>
void m68020_divs() {
    static_assert(S == Size::w);
    divide_word<true, M>();
}

// The extension word names the registers, bits 12-14 the low half and bits 0-2 the high; bit 11
// selects signed and bit 10 the 64-bit result.
template <Ea M>
void m68020_mull() {
    if (!is_020()) return m68k_exception_illegal();
    // This word comes ahead of the operand's own extension words, so it has to be fetched before
    // read_ea.
    const u32 ext = m68k_next_word();
    const u32 src = read_ea<Size::l, M>();
    u32& dl = dreg(ext >> 12);
    u32& dh = dreg(ext);
    const bool is_signed = ext & 0x800, wide = ext & 0x400;
    u64 res;
    bool overflow;
    if (is_signed) {
        const s64 p = s64{static_cast<s32>(src)} * static_cast<s32>(dl);
        res = static_cast<u64>(p);
        // The product overflows when its low half, sign-extended, no longer equals it: 0x10000 *
        // 0x8000 is 0x80000000, too large when signed but not when unsigned.
        overflow = p != static_cast<s32>(p);
    } else {
        res = u64{src} * dl;
        overflow = res >> 32;
    }
    cpu.flag_c = 0;
    if (wide) {
        // High half first: if both fields name one register, the low half stays.
        dh = static_cast<u32>(res >> 32);
        dl = static_cast<u32>(res);
        // Brings bit 63 of the product down to bit 7, where N is kept.
        cpu.flag_n = static_cast<u32>(res >> 56);
        // Reduced to 0 or 1 from all 64 bits; a plain cast to 32 bits would take 0x100000000 for
        // zero.
        cpu.flag_not_z = (res != 0) ? 1 : 0;
        cpu.flag_v = 0;
    } else {
        dl = static_cast<u32>(res);
        set_nz<Size::l>(dl);
        cpu.flag_v = overflow ? 0x80 : 0;
    }
}

// Without the wide bit the dividend is dq alone, yet the remainder still goes to dr. A zero
// divisor or an overflow returns before either is written.
template <Ea M>
void m68020_divl() {
    if (!is_020()) return m68k_exception_illegal();
    const u32 ext = m68k_next_word();
    const u32 divisor = read_ea<Size::l, M>();
    u32& dq = dreg(ext >> 12);
    u32& dr = dreg(ext);
    const bool is_signed = ext & 0x800, wide = ext & 0x400;
    if (divisor == 0) return divide_by_zero();
    u32 q, rem;
    if (is_signed) {
        // 128 bits because -2^63 / -1 is 2^63, one more than an s64 holds.
        const __int128 dividend = wide ? static_cast<__int128>(static_cast<s64>((u64{dr} << 32) | dq))
                                       : static_cast<__int128>(static_cast<s32>(dq));
        const __int128 d = static_cast<s32>(divisor);
        const __int128 quotient = dividend / d;
        if (quotient < -(__int128{1} << 31) || quotient > (__int128{1} << 31) - 1) return division_overflow();
        q = static_cast<u32>(static_cast<s64>(quotient));
        rem = static_cast<u32>(static_cast<s64>(dividend % d));
    } else {
        const u64 dividend = wide ? (u64{dr} << 32) | dq : dq;
        const u64 quotient = dividend / divisor;
        // With dr = 1 and dq = 0, dividing by 2 gives 0x80000000, which fits, while dividing by 1
        // gives 2^32 and overflows.
        if (quotient >> 32) return division_overflow();
        q = static_cast<u32>(quotient);
        rem = static_cast<u32>(dividend % divisor);
    }
    // With one register for both, the quotient is what remains.
    dr = rem;
    dq = q;
    set_logic<Size::l>(q);
}

void put_muldiv_rows(Records& r) {
    // The register is in bits 9-11, so the mask lets them vary. MULU with an (An) source becomes
    // match 0xC0D0, mask 0xF1F8 and 58, 34 and 31 cycles.
    for_each_ea<Size::w, EA_DATA>([&]<Ea M>(u16 f, u16 y) {
        constexpr Cycles c = ea_cost<Size::w, M>;
        put(r, m68020_mulu<Size::w, M>, record_mask(true, y), 0xC0C0 | f, Cycles{54, 30, 27} + c);
        put(r, m68020_muls<Size::w, M>, record_mask(true, y), 0xC1C0 | f, Cycles{54, 32, 27} + c);
        put(r, m68020_divu<Size::w, M>, record_mask(true, y), 0x80C0 | f, Cycles{140, 108, 44} + c);
        put(r, m68020_divs<Size::w, M>, record_mask(true, y), 0x81C0 | f, Cycles{158, 122, 56} + c);
    });
    for_each_ea<Size::l, EA_DATA>([&]<Ea M>(u16 f, u16 y) {
        // The long forms keep their registers in the extension word, so bits 9-11 stay fixed. The
        // 68000 and 68010 columns are 0, as the handlers raise an illegal instruction there.
        constexpr int c = ea_cost<Size::l, M>.c020;
        put(r, m68020_mull<M>, record_mask(false, y), 0x4C00 | f, Cycles{0, 0, 43 + c});
        put(r, m68020_divl<M>, record_mask(false, y), 0x4C40 | f, Cycles{0, 0, 84 + c});
    });
}

} // namespace m68020
