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

template <Shift Right, Shift Left>
void put_shift_kind(Records& r, u16 type, Cycles q_base_bw, Cycles q_base_l, Cycles mem_base) {
    auto sizes = [&]<Size S>(u16 size_bits) {
        const Cycles b = S == Size::l ? q_base_l : q_base_bw;
        put(r, m68020_shift_q_dn<Right, S>, 0xF1F8, 0xE000 | size_bits | type, b);
        put(r, m68020_shift_q_dn<Left, S>, 0xF1F8, 0xE100 | size_bits | type, b);
        put(r, m68020_shift_r_dn<Right, S>, 0xF1F8, 0xE020 | size_bits | type, b);
        put(r, m68020_shift_r_dn<Left, S>, 0xF1F8, 0xE120 | size_bits | type, b);
    };
    sizes.template operator()<Size::b>(0x00);
    sizes.template operator()<Size::w>(0x40);
    sizes.template operator()<Size::l>(0x80);
    for_each_ea<Size::w, EA_MEMORY_ALTERABLE>([&]<Ea M>(u16 f, bool y) {
        constexpr Cycles c = ea_cost<Size::w, M>;
        put(r, m68020_shift_ea<Right, M>, record_mask(false, y), 0xE0C0 | (type << 6) | f, mem_base + c);
        put(r, m68020_shift_ea<Left, M>, record_mask(false, y), 0xE1C0 | (type << 6) | f, mem_base + c);
    });
}

} // namespace

void put_shift_rows(Records& r) {
    put_shift_kind<Shift::asr, Shift::asl>(r, 0x00, {6, 6, 8}, {8, 8, 8}, {8, 8, 6});
    put_shift_kind<Shift::lsr, Shift::lsl>(r, 0x08, {6, 6, 4}, {8, 8, 4}, {8, 8, 5});
    put_shift_kind<Shift::roxr, Shift::roxl>(r, 0x10, {6, 6, 12}, {8, 8, 12}, {8, 8, 5});
    put_shift_kind<Shift::ror, Shift::rol>(r, 0x18, {6, 6, 8}, {8, 8, 8}, {8, 8, 7});
}

} // namespace m68020
