// Multiply and divide: MULU, MULS, DIVU and DIVS in their word forms and the 68020's long forms. Every
// quotient is formed in 64 or 128 bits, so no overflowing case reaches the host's division.
#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

namespace {

// A zero divisor changes no register and no flag; an overflow sets V and leaves the rest as it was.
void divide_by_zero() { exception(VECTOR_ZERO_DIVIDE, Kind::trap, cpu.pc); }
void division_overflow() { cpu.flag_v = 0x80; }

constexpr u32 MOST_NEGATIVE = 0x80000000u;

template <bool Signed, Ea M>
void multiply_word() {
    const u32 src = read_ea<Size::w, M>();
    u32& d = dreg(rx());
    const u32 res = Signed ? static_cast<u32>(static_cast<s32>(static_cast<s16>(src)) * static_cast<s16>(d))
                           : (src & 0xFFFF) * (d & 0xFFFF);
    d = res;
    set_logic<Size::l>(res);
}

} // namespace

template <Ea M>
void m68020_mulu_w() {
    multiply_word<false, M>();
}
template <Ea M>
void m68020_muls_w() {
    multiply_word<true, M>();
}

template <bool Signed, Ea M>
void m68020_div_w() {
    const u32 src = read_ea<Size::w, M>();
    u32& d = dreg(rx());
    if ((src & 0xFFFF) == 0) return divide_by_zero();
    u32 q, rem;
    if constexpr (Signed) {
        // The most negative dividend over -1 gives 0 with Z set, and no overflow.
        if (d == MOST_NEGATIVE && (src & 0xFFFF) == 0xFFFF) {
            d = 0;
            cpu.flag_n = cpu.flag_not_z = cpu.flag_v = cpu.flag_c = 0;
            return;
        }
        const s64 dividend = static_cast<s32>(d), divisor = static_cast<s16>(src);
        const s64 quotient = dividend / divisor;
        if (quotient < -32768 || quotient > 32767) return division_overflow();
        q = static_cast<u32>(quotient);
        rem = static_cast<u32>(dividend % divisor);
    } else {
        const u32 quotient = d / (src & 0xFFFF);
        if (quotient > 0xFFFF) return division_overflow();
        q = quotient;
        rem = d % (src & 0xFFFF);
    }
    d = (rem << 16) | (q & 0xFFFF);
    set_logic<Size::w>(q);
}

template <Ea M>
void m68020_mull() {
    if (!is_020()) return illegal_instruction();
    const u32 ext = read_imm_16();
    const u32 src = read_ea<Size::l, M>();
    u32& dl = dreg(ext >> 12);
    u32& dh = dreg(ext);
    const bool is_signed = ext & 0x800, wide = ext & 0x400;
    u64 res;
    bool overflow;
    if (is_signed) {
        const s64 p = s64{static_cast<s32>(src)} * static_cast<s32>(dl);
        res = static_cast<u64>(p);
        overflow = p != static_cast<s32>(p);
    } else {
        res = u64{src} * dl;
        overflow = res >> 32;
    }
    cpu.flag_c = 0;
    if (wide) {
        dh = static_cast<u32>(res >> 32);
        dl = static_cast<u32>(res);
        cpu.flag_n = static_cast<u32>(res >> 56);
        cpu.flag_not_z = (res != 0) ? 1 : 0;
        cpu.flag_v = 0;
    } else {
        dl = static_cast<u32>(res);
        set_nz<Size::l>(dl);
        cpu.flag_v = overflow ? 0x80 : 0;
    }
}

template <Ea M>
void m68020_divl() {
    if (!is_020()) return illegal_instruction();
    const u32 ext = read_imm_16();
    const u32 divisor = read_ea<Size::l, M>();
    u32& dq = dreg(ext >> 12);
    u32& dr = dreg(ext);
    const bool is_signed = ext & 0x800, wide = ext & 0x400;
    if (divisor == 0) return divide_by_zero();
    u32 q, rem;
    if (is_signed) {
        const __int128 dividend = wide ? static_cast<__int128>(static_cast<s64>((u64{dr} << 32) | dq))
                                       : static_cast<__int128>(static_cast<s32>(dq));
        const __int128 d = static_cast<s32>(divisor);
        // The most negative 32-bit dividend over -1 keeps it as the quotient, with no overflow.
        const bool most_negative_by_minus_one = dq == MOST_NEGATIVE && (!wide || dr == 0) && divisor == ~0u;
        const __int128 quotient = most_negative_by_minus_one ? -(__int128{1} << 31) : dividend / d;
        // The 64-bit form divides magnitudes and rejects any quotient with bit 31 set, -2^31 too.
        const bool fits = wide ? (quotient > -(__int128{1} << 31) && quotient < (__int128{1} << 31))
                               : (quotient >= -(__int128{1} << 31) && quotient < (__int128{1} << 31));
        if (!fits && !most_negative_by_minus_one) return division_overflow();
        q = static_cast<u32>(static_cast<s64>(quotient));
        rem = most_negative_by_minus_one ? 0 : static_cast<u32>(static_cast<s64>(dividend % d));
    } else {
        const u64 dividend = wide ? (u64{dr} << 32) | dq : dq;
        const u64 quotient = dividend / divisor;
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
    for_each_ea<Size::w, EA_DATA>([&]<Ea M>(u16 f, u16 y) {
        constexpr Cycles c = ea_cost<Size::w, M>;
        put(r, m68020_mulu_w<M>, record_mask(true, y), 0xC0C0 | f, Cycles{54, 30, 27} + c);
        put(r, m68020_muls_w<M>, record_mask(true, y), 0xC1C0 | f, Cycles{54, 32, 27} + c);
        put(r, m68020_div_w<false, M>, record_mask(true, y), 0x80C0 | f, Cycles{140, 108, 44} + c);
        put(r, m68020_div_w<true, M>, record_mask(true, y), 0x81C0 | f, Cycles{158, 122, 56} + c);
    });
    for_each_ea<Size::l, EA_DATA>([&]<Ea M>(u16 f, u16 y) {
        constexpr int c = ea_cost<Size::l, M>.c020;
        put(r, m68020_mull<M>, record_mask(false, y), 0x4C00 | f, Cycles{0, 0, 43 + c});
        put(r, m68020_divl<M>, record_mask(false, y), 0x4C40 | f, Cycles{0, 0, 84 + c});
    });
}

} // namespace m68020
