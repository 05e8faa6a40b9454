// Shifts and rotates: by an immediate count, by a register count and of a memory word by one.
#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

using m68k::Shift;

// Entry n holds the top n bits of the width, all of them from n = width on: the sign fill of ASR by n, and
// for n + 1 the bits whose agreement tells ASL by n that the sign never changed.
struct AsrFillMasks {
    // One table for each operand width. The shifts here read no entry beyond the width itself.
    std::array<u8, 65> b;
    std::array<u16, 65> w;
    std::array<u32, 65> l;
};
constexpr AsrFillMasks m68k_asr_fill_masks = [] {
    AsrFillMasks t{};
    for (unsigned n = 0; n <= 64; ++n) {
        // The ones start just above the width, move down by n and the cast drops what is still
        // above: for n = 3, 0xFF00 >> 3 is 0x1FE0, leaving 0xE0. From the width on the entry is
        // fixed, since 0xFF00 >> 9 would already lose the top bit.
        t.b[n] = static_cast<u8>(n >= 8 ? 0xFF : 0xFF00u >> n);
        t.w[n] = static_cast<u16>(n >= 16 ? 0xFFFF : 0xFFFF0000u >> n);
        // The 64-bit constant leaves room above the long; the test for 32 also keeps n = 64 from
        // being shifted, which would be undefined.
        t.l[n] = n >= 32 ? 0xFFFFFFFFu : static_cast<u32>(0xFFFFFFFF00000000ull >> n);
    }
    return t;
}();

namespace {

template <Size S>
constexpr u32 fill_mask(unsigned n) {
    if constexpr (S == Size::b)
        return m68k_asr_fill_masks.b[n];
    else if constexpr (S == Size::w)
        return m68k_asr_fill_masks.w[n];
    else
        return m68k_asr_fill_masks.l[n];
}

// A count of 0 tests the operand and clears C, keeping X.
template <Size S>
inline u32 unshifted(u32 v) {
    set_logic<S>(v);
    return v;
}

// Needs v already cut to the width, as shift_value does, or higher bits would slide into the
// result. Byte 0x96 by 3 gives 0x12, the fill 0xE0 makes it 0xF2, and C takes bit 2, which is 1.
template <Size S>
inline u32 asr(u32 v, u32 n) {
    constexpr u32 width = m68k::size_bytes<S> * 8;
    if (n == 0) return unshifted<S>(v);
    const u32 sign = (v >> (width - 1)) & 1;
    u32 res;
    if (n < width) {
        res = (v >> n) | (sign ? fill_mask<S>(n) : 0);
        // C is the last bit shifted out, held in bit 8 of its word, and X gets the same word
        // below.
        cpu.flag_c = ((v >> (n - 1)) & 1) << 8;
    } else {
        // From the width on nothing but copies of the sign is left, in the result and in C alike.
        // The separate branch also avoids a host shift of a long by 32 or more, which is
        // undefined.
        res = sign ? fill_mask<S>(width) : 0;
        cpu.flag_c = sign << 8;
    }
    cpu.flag_x = cpu.flag_c;
    set_nz<S>(res);
    // An arithmetic right shift never changes the sign, so V is clear.
    cpu.flag_v = 0;
    return res;
}

// V is set if the sign bit changed at any moment of the shift, not just between start and end.
// Like asr, it expects v cut to the width.
template <Size S>
inline u32 asl(u32 v, u32 n) {
    constexpr u32 width = m68k::size_bytes<S> * 8;
    if (n == 0) return unshifted<S>(v);
    u32 res = 0;
    if (n < width) {
        res = m68k::truncate<S>(v << n);
        // The last bit to leave the top is the one that began at width - n.
        cpu.flag_c = ((v >> (width - n)) & 1) << 8;
        // The n + 1 top bits are those that pass through the sign position, the starting sign
        // included. Byte 0x60 by 1 looks at mask 0xC0 and finds 0x40, a mix, so V is set; 0xFF by
        // 7 finds all ones and V stays clear.
        const u32 top = v & fill_mask<S>(n + 1);
        cpu.flag_v = top != 0 && top != fill_mask<S>(n + 1) ? 0x80 : 0;
    } else {
        // At exactly the width, bit 0 is the last one out; beyond it zeros follow.
        cpu.flag_c = n == width ? (v & 1) << 8 : 0;
        // Zeros have reached the sign position by now, so any set bit in v means the sign changed
        // on the way.
        cpu.flag_v = v != 0 ? 0x80 : 0;
    }
    cpu.flag_x = cpu.flag_c;
    set_nz<S>(res);
    return res;
}

// The arithmetic shifts work on the flags in cpu directly; the others run on a FlagWord taken from
// cpu and handed back afterwards.
template <Shift O, Size S>
inline u32 shift_value(u32 v, u32 n) {
    v = m68k::truncate<S>(v);
    if constexpr (O == Shift::asr) {
        return asr<S>(v, n);
    } else if constexpr (O == Shift::asl) {
        return asl<S>(v, n);
    } else {
        m68k::FlagWord f = give_flags();
        const u32 res = m68k::shift<O, S>(f, v, n);
        take_flags(f, true);
        return res;
    }
}

// A register shifted by the count in the opcode (Count q, the field 0 meaning 8) or in Dx (Count dn).
template <Shift O, Size S, Ea Count>
inline void register_shift() {
    u32 n;
    if constexpr (Count == Ea::q) {
        // Field 0 wraps to 7 and becomes 8, while 1 to 7 come out unchanged.
        n = ((rx() - 1) & 7) + 1;
    } else {
        // The count is taken modulo 64: 65 shifts by 1, and 64 counts as 0. It is copied before
        // the store below, so Dx and Dy may be the same register.
        n = dreg(rx()) & 63;
        // Time follows the reduced count, each place costing 1 << shift_count_shift cycles.
        charge(static_cast<int>(n << cpu.shift_count_shift));
    }
    u32& d = dreg(ry());
    m68k::store_low<S>(d, shift_value<O, S>(d, n));
}

// A plain copy of the five flag words, in the forms the cpu holds them, so saving and restoring
// needs no conversion.
struct FlagWords {
    u32 x, n, not_z, v, c;
};
inline FlagWords flag_words() { return {cpu.flag_x, cpu.flag_n, cpu.flag_not_z, cpu.flag_v, cpu.flag_c}; }
inline void set_flag_words(const FlagWords& f) {
    cpu.flag_x = f.x, cpu.flag_n = f.n, cpu.flag_not_z = f.not_z, cpu.flag_v = f.v, cpu.flag_c = f.c;
}

// The flags change once the word is written back.
template <Shift O, Ea M>
inline void memory_shift() {
    // Formed once and used for both read and write, because the stepping forms change their
    // address register.
    const u32 address = ea_address<Size::w, M>();
    const u32 v = m68k_read<Size::w>(address);
    const FlagWords before = flag_words();
    const u32 res = shift_value<O, Size::w>(v, 1);
    const FlagWords after = flag_words();
    // shift_value has already set the new flags, so the old ones are put back for the length of
    // the write; whatever looks at the flags during it sees the state before the instruction.
    set_flag_words(before);
    m68k_write<Size::w>(address, res);
    set_flag_words(after);
}

} // namespace

// Each mnemonic: a register form of any size by a count, and a memory word shifted by one.
template <Size S, Ea Count, Ea M>
void m68020_asl() {
    static_assert(M == Ea::dn);
    register_shift<Shift::asl, S, Count>();
}
// The two forms share a name and differ in the number of template arguments: three for a register,
// two for memory.
template <Size S, Ea M>
void m68020_asl() {
    static_assert(S == Size::w);
    memory_shift<Shift::asl, M>();
}
template <Size S, Ea Count, Ea M>
void m68020_asr() {
    static_assert(M == Ea::dn);
    register_shift<Shift::asr, S, Count>();
}
template <Size S, Ea M>
void m68020_asr() {
    static_assert(S == Size::w);
    memory_shift<Shift::asr, M>();
}
template <Size S, Ea Count, Ea M>
void m68020_lsl() {
    static_assert(M == Ea::dn);
    register_shift<Shift::lsl, S, Count>();
}
template <Size S, Ea M>
void m68020_lsl() {
    static_assert(S == Size::w);
    memory_shift<Shift::lsl, M>();
}
template <Size S, Ea Count, Ea M>
void m68020_lsr() {
    static_assert(M == Ea::dn);
    register_shift<Shift::lsr, S, Count>();
}
template <Size S, Ea M>
void m68020_lsr() {
    static_assert(S == Size::w);
    memory_shift<Shift::lsr, M>();
}
template <Size S, Ea Count, Ea M>
void m68020_rol() {
    static_assert(M == Ea::dn);
    register_shift<Shift::rol, S, Count>();
}
template <Size S, Ea M>
void m68020_rol() {
    static_assert(S == Size::w);
    memory_shift<Shift::rol, M>();
}
template <Size S, Ea Count, Ea M>
void m68020_ror() {
    static_assert(M == Ea::dn);
    register_shift<Shift::ror, S, Count>();
}
template <Size S, Ea M>
void m68020_ror() {
    static_assert(S == Size::w);
    memory_shift<Shift::ror, M>();
}
template <Size S, Ea Count, Ea M>
void m68020_roxl() {
    static_assert(M == Ea::dn);
    register_shift<Shift::roxl, S, Count>();
}
template <Size S, Ea M>
void m68020_roxl() {
    static_assert(S == Size::w);
    memory_shift<Shift::roxl, M>();
}
template <Size S, Ea Count, Ea M>
void m68020_roxr() {
    static_assert(M == Ea::dn);
    register_shift<Shift::roxr, S, Count>();
}
template <Size S, Ea M>
void m68020_roxr() {
    static_assert(S == Size::w);
    memory_shift<Shift::roxr, M>();
}

namespace {

// The 020 column of a direction: count in the opcode, count in Dx, and the base of the memory forms.
struct Cycles020 {
    int q, r, memory;
};

// In direction_and_type bit 8 is set for left and bits 3-4 hold the type: 0x00 arithmetic, 0x08
// logical, 0x10 rotate through X, 0x18 rotate. reg_of and memory_of return the handler for the
// template arguments they are given.
template <typename Reg, typename Mem>
void put_shift_direction(Records& r, u16 direction_and_type, Cycles020 c, Reg&& reg_of, Mem&& memory_of) {
    auto sizes = [&]<Size S>(u16 size_bits) {
        const int base = S == Size::l ? 8 : 6;
        // Bits 9-11 hold the count or its register and bits 0-2 the shifted register, hence the
        // mask; bit 5, set in 0xE020, tells the two count forms apart.
        put(r, reg_of.template operator()<S, Ea::q>(), 0xF1F8, 0xE000 | direction_and_type | size_bits,
            {base, base, c.q});
        put(r, reg_of.template operator()<S, Ea::dn>(), 0xF1F8, 0xE020 | direction_and_type | size_bits,
            {base, base, c.r});
    };
    sizes.template operator()<Size::b>(0x00);
    sizes.template operator()<Size::w>(0x40);
    sizes.template operator()<Size::l>(0x80);
    // The addressing form takes up bits 0-5 here, so the type moves from bits 3-4 to bits 9-10,
    // and size bits of 0xC0 mark a memory shift. For LSL, 0x108 gives 0xE0C0 | 0x100 | 0x200 =
    // 0xE3C0.
    const u16 memory = 0xE0C0 | (direction_and_type & 0x100) | ((direction_and_type & 0x18) << 6);
    for_each_ea<Size::w, EA_MEMORY_ALTERABLE>([&]<Ea M>(u16 f, u16 y) {
        // With the type in bits 9-10 those bits must match exactly, so the mask leaves just the
        // address register free.
        put(r, memory_of.template operator()<M>(), record_mask(false, y), memory | f,
            Cycles{8, 8, c.memory} + ea_cost<Size::w, M>);
    });
}

} // namespace

// Each call covers one mnemonic in one direction: six register rows, two for each size, and one
// memory row for each alterable memory form.
void put_shift_rows(Records& r) {
    put_shift_direction(
        r, 0x000, {6, 6, 5}, []<Size S, Ea Count>() { return m68020_asr<S, Count, Ea::dn>; },
        []<Ea M>() { return m68020_asr<Size::w, M>; });
    put_shift_direction(
        r, 0x100, {8, 8, 6}, []<Size S, Ea Count>() { return m68020_asl<S, Count, Ea::dn>; },
        []<Ea M>() { return m68020_asl<Size::w, M>; });
    put_shift_direction(
        r, 0x008, {4, 6, 5}, []<Size S, Ea Count>() { return m68020_lsr<S, Count, Ea::dn>; },
        []<Ea M>() { return m68020_lsr<Size::w, M>; });
    put_shift_direction(
        r, 0x108, {4, 6, 5}, []<Size S, Ea Count>() { return m68020_lsl<S, Count, Ea::dn>; },
        []<Ea M>() { return m68020_lsl<Size::w, M>; });
    put_shift_direction(
        r, 0x010, {12, 12, 5}, []<Size S, Ea Count>() { return m68020_roxr<S, Count, Ea::dn>; },
        []<Ea M>() { return m68020_roxr<Size::w, M>; });
    put_shift_direction(
        r, 0x110, {12, 12, 5}, []<Size S, Ea Count>() { return m68020_roxl<S, Count, Ea::dn>; },
        []<Ea M>() { return m68020_roxl<Size::w, M>; });
    put_shift_direction(
        r, 0x018, {8, 8, 7}, []<Size S, Ea Count>() { return m68020_ror<S, Count, Ea::dn>; },
        []<Ea M>() { return m68020_ror<Size::w, M>; });
    put_shift_direction(
        r, 0x118, {8, 8, 7}, []<Size S, Ea Count>() { return m68020_rol<S, Count, Ea::dn>; },
        []<Ea M>() { return m68020_rol<Size::w, M>; });
}

} // namespace m68020
