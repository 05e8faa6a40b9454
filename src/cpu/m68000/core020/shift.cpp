// Shifts and rotates: by an immediate count, by a register count and of a memory word by one.
#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

using m68k::Shift;

namespace {

template <Shift O, Size S>
inline u32 shift_value(u32 v, u32 n) {
    m68k::FlagWord f = give_flags();
    const u32 res = m68k::shift<O, S>(f, v, n);
    take_flags(f, true);
    return res;
}

} // namespace

// The count field 0 means 8.
template <Shift O, Size S>
void m68020_shift_q_dn() {
    u32& d = dreg(ry());
    m68k::store_low<S>(d, shift_value<O, S>(d, ((rx() - 1) & 7) + 1));
}

template <Shift O, Size S>
void m68020_shift_r_dn() {
    const u32 n = dreg(rx()) & 63;
    charge(static_cast<int>(n << cpu.shift_count_shift));
    u32& d = dreg(ry());
    m68k::store_low<S>(d, shift_value<O, S>(d, n));
}

template <Shift O, Ea M>
void m68020_shift_ea() {
    modify_ea<Size::w, M>([](u32 v) { return shift_value<O, Size::w>(v, 1); });
}

namespace {

// The 020 column of a direction: count in the opcode, count in Dx, and the base of the memory forms.
struct Cycles020 {
    int q, r, memory;
};

template <Shift O>
void put_shift_direction(Records& r, u16 direction_and_type, Cycles020 c) {
    auto sizes = [&]<Size S>(u16 size_bits) {
        const int base = S == Size::l ? 8 : 6;
        put(r, m68020_shift_q_dn<O, S>, 0xF1F8, 0xE000 | direction_and_type | size_bits, {base, base, c.q});
        put(r, m68020_shift_r_dn<O, S>, 0xF1F8, 0xE020 | direction_and_type | size_bits, {base, base, c.r});
    };
    sizes.template operator()<Size::b>(0x00);
    sizes.template operator()<Size::w>(0x40);
    sizes.template operator()<Size::l>(0x80);
    const u16 memory = 0xE0C0 | (direction_and_type & 0x100) | ((direction_and_type & 0x18) << 6);
    for_each_ea<Size::w, EA_MEMORY_ALTERABLE>([&]<Ea M>(u16 f, u16 y) {
        put(r, m68020_shift_ea<O, M>, record_mask(false, y), memory | f,
            Cycles{8, 8, c.memory} + ea_cost<Size::w, M>);
    });
}

} // namespace

void put_shift_rows(Records& r) {
    put_shift_direction<Shift::asr>(r, 0x000, {6, 6, 5});
    put_shift_direction<Shift::asl>(r, 0x100, {8, 8, 6});
    put_shift_direction<Shift::lsr>(r, 0x008, {4, 6, 5});
    put_shift_direction<Shift::lsl>(r, 0x108, {4, 6, 5});
    put_shift_direction<Shift::roxr>(r, 0x010, {12, 12, 5});
    put_shift_direction<Shift::roxl>(r, 0x110, {12, 12, 5});
    put_shift_direction<Shift::ror>(r, 0x018, {8, 8, 7});
    put_shift_direction<Shift::rol>(r, 0x118, {8, 8, 7});
}

} // namespace m68020
