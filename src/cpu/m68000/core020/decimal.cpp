// Decimal arithmetic: ABCD, SBCD, NBCD, and the 68020's PACK and UNPK.
#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

namespace {

template <bool Add>
inline u32 bcd(u32 src, u32 dst) {
    m68k::FlagWord f = give_flags();
    const u32 res = Add ? m68k::abcd(f, src, dst) : m68k::sbcd(f, src, dst);
    const u32 v = cpu.flag_v;
    take_flags(f, true);
    cpu.flag_v = v;
    return res;
}

} // namespace

template <bool Add, Ea Y, Ea X>
void m68020_bcd() {
    if constexpr (Y == Ea::dn) {
        u32& d = dreg(rx());
        m68k::store_low<Size::b>(d, bcd<Add>(dreg(ry()), d));
    } else {
        const u32 src = read_bus<Size::b>(predecrement_byte<Y>(ry()));
        const u32 a = predecrement_byte<X>(rx());
        write_bus<Size::b>(a, bcd<Add>(src, read_bus<Size::b>(a)));
    }
}

template <Ea M>
void m68020_nbcd() {
    modify_ea<Size::b, M>([](u32 dst) {
        m68k::FlagWord f = give_flags();
        const u32 res = m68k::nbcd(f, dst);
        const u32 v = cpu.flag_v;
        take_flags(f, true);
        cpu.flag_v = v;
        return res;
    });
}

// The unpacked word keeps its high byte at the lower address.
// The unpacked word steps its register by 2, A7 or not.
template <Ea Y, Ea X>
void m68020_pack() {
    if (!is_020()) return illegal_instruction();
    const u32 adjustment = read_imm_16();
    if constexpr (Y == Ea::dn) {
        const u32 v = (dreg(ry()) + adjustment) & 0xFFFF;
        m68k::store_low<Size::b>(dreg(rx()), ((v >> 4) & 0xF0) | (v & 0x0F));
    } else {
        const u32 a = areg(ry()) -= 2;
        const u32 low = read_bus<Size::b>(a + 1);
        const u32 high = read_bus<Size::b>(a);
        const u32 v = (((high << 8) | low) + adjustment) & 0xFFFF;
        write_bus<Size::b>(predecrement_byte<X>(rx()), ((v >> 4) & 0xF0) | (v & 0x0F));
    }
}

template <Ea Y, Ea X>
void m68020_unpk() {
    if (!is_020()) return illegal_instruction();
    const u32 adjustment = read_imm_16();
    auto unpack = [&](u32 b) { return ((((b & 0xF0) << 4) | (b & 0x0F)) + adjustment) & 0xFFFF; };
    if constexpr (Y == Ea::dn) {
        m68k::store_low<Size::w>(dreg(rx()), unpack(dreg(ry())));
    } else {
        const u32 v = unpack(read_bus<Size::b>(predecrement_byte<Y>(ry())));
        const u32 a = areg(rx()) -= 2;
        write_bus<Size::b>(a + 1, v & 0xFF);
        write_bus<Size::b>(a, v >> 8);
    }
}

void put_decimal_rows(Records& r) {
    put(r, m68020_bcd<true, Ea::dn, Ea::dn>, 0xF1F8, 0xC100, {6, 6, 4});
    put(r, m68020_bcd<false, Ea::dn, Ea::dn>, 0xF1F8, 0x8100, {6, 6, 4});
    put(r, m68020_pack<Ea::dn, Ea::dn>, 0xF1F8, 0x8140, {0, 0, 6});
    put(r, m68020_unpk<Ea::dn, Ea::dn>, 0xF1F8, 0x8180, {0, 0, 8});
    put_register_pairs<Ea::dec>(r, 0xC108, {18, 18, 16}, []<Ea Y, Ea X>() { return m68020_bcd<true, Y, X>; });
    put_register_pairs<Ea::dec>(r, 0x8108, {18, 18, 16},
                                []<Ea Y, Ea X>() { return m68020_bcd<false, Y, X>; });
    put_register_pairs<Ea::dec>(r, 0x8148, {0, 0, 13}, []<Ea Y, Ea X>() { return m68020_pack<Y, X>; });
    put_register_pairs<Ea::dec>(r, 0x8188, {0, 0, 13}, []<Ea Y, Ea X>() { return m68020_unpk<Y, X>; });
    for_each_ea<Size::b, EA_DATA_ALTERABLE>([&]<Ea M>(u16 f, u16 y) {
        put(r, m68020_nbcd<M>, record_mask(false, y), 0x4800 | f,
            (M == Ea::dn ? Cycles{6, 6, 6} : Cycles{8, 8, 6}) + ea_cost<Size::b, M>);
    });
}

} // namespace m68020
