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

// A byte through -(A7) moves A7 by 2.
inline u32 predecrement_byte(unsigned reg) {
    areg(reg) -= reg == 7 ? 2 : 1;
    return areg(reg);
}

} // namespace

template <bool Add, bool Memory>
void m68020_bcd() {
    if constexpr (!Memory) {
        u32& d = dreg(rx());
        m68k::store_low<Size::b>(d, bcd<Add>(dreg(ry()), d));
    } else {
        const u32 src = read_bus<Size::b>(predecrement_byte(ry()));
        const u32 a = predecrement_byte(rx());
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
template <bool Memory>
void m68020_pack() {
    if (!is_020()) return illegal_instruction();
    const u32 adjustment = read_imm_16();
    if constexpr (!Memory) {
        const u32 v = (dreg(ry()) + adjustment) & 0xFFFF;
        m68k::store_low<Size::b>(dreg(rx()), ((v >> 4) & 0xF0) | (v & 0x0F));
    } else {
        const u32 low = read_bus<Size::b>(predecrement_byte(ry()));
        const u32 high = read_bus<Size::b>(predecrement_byte(ry()));
        const u32 v = (((high << 8) | low) + adjustment) & 0xFFFF;
        write_bus<Size::b>(predecrement_byte(rx()), ((v >> 4) & 0xF0) | (v & 0x0F));
    }
}

template <bool Memory>
void m68020_unpk() {
    if (!is_020()) return illegal_instruction();
    const u32 adjustment = read_imm_16();
    auto unpack = [&](u32 b) { return ((((b & 0xF0) << 4) | (b & 0x0F)) + adjustment) & 0xFFFF; };
    if constexpr (!Memory) {
        m68k::store_low<Size::w>(dreg(rx()), unpack(dreg(ry())));
    } else {
        const u32 v = unpack(read_bus<Size::b>(predecrement_byte(ry())));
        write_bus<Size::b>(predecrement_byte(rx()), v & 0xFF);
        write_bus<Size::b>(predecrement_byte(rx()), v >> 8);
    }
}

void put_decimal_rows(Records& r) {
    put(r, m68020_bcd<true, false>, 0xF1F8, 0xC100, {6, 6, 4});
    put(r, m68020_bcd<true, true>, 0xF1F8, 0xC108, {18, 18, 16});
    put(r, m68020_bcd<false, false>, 0xF1F8, 0x8100, {6, 6, 4});
    put(r, m68020_bcd<false, true>, 0xF1F8, 0x8108, {18, 18, 16});
    put(r, m68020_pack<false>, 0xF1F8, 0x8140, {0, 0, 6});
    put(r, m68020_pack<true>, 0xF1F8, 0x8148, {0, 0, 13});
    put(r, m68020_unpk<false>, 0xF1F8, 0x8180, {0, 0, 8});
    put(r, m68020_unpk<true>, 0xF1F8, 0x8188, {0, 0, 13});
    for_each_ea<Size::b, EA_DATA_ALTERABLE>([&]<Ea M>(u16 f, bool y) {
        put(r, m68020_nbcd<M>, record_mask(false, y), 0x4800 | f,
            (M == Ea::dn ? Cycles{6, 6, 6} : Cycles{8, 8, 6}) + ea_cost<Size::b, M> + ea_cost<Size::b, M>);
    });
}

} // namespace m68020
