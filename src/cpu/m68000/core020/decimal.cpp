// Decimal arithmetic: ABCD, SBCD, NBCD, and the 68020's PACK and UNPK.
#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

namespace {

// The decimal carry compares the whole corrected sum with 0x99; every byte, decimal or not, goes through the
// same steps. N is bit 7 of the result, Z can only be cleared, V is left alone.
inline u32 abcd(u32 src, u32 dst) {
    const u32 x = (cpu.flag_x >> 8) & 1;
    u32 low = (src & 0x0F) + (dst & 0x0F) + x;
    if (low > 9) low += 6;
    u32 res = low + (src & 0xF0) + (dst & 0xF0);
    cpu.flag_c = cpu.flag_x = res > 0x99 ? 0x100 : 0;
    if (res > 0x99) res -= 0xA0;
    cpu.flag_n = res;
    cpu.flag_not_z |= res & 0xFF;
    return res & 0xFF;
}

inline u32 sbcd(u32 src, u32 dst) {
    const u32 x = (cpu.flag_x >> 8) & 1;
    u32 low = (dst & 0x0F) - (src & 0x0F) - x;
    if (low > 9) low -= 6;
    u32 res = low + (dst & 0xF0) - (src & 0xF0);
    cpu.flag_c = cpu.flag_x = res > 0x99 ? 0x100 : 0;
    if (res > 0x99) res += 0xA0;
    res &= 0xFF;
    cpu.flag_n = res;
    cpu.flag_not_z |= res;
    return res;
}

} // namespace

// Dy,Dx or -(Ay),-(Ax): the source first, then the destination, which takes the result.
template <bool Add, Ea Y, Ea X>
inline void decimal_pair() {
    if constexpr (Y == Ea::dn) {
        u32& d = dreg(rx());
        const u32 src = dreg(ry()) & 0xFF, dst = d & 0xFF;
        m68k::store_low<Size::b>(d, Add ? abcd(src, dst) : sbcd(src, dst));
    } else {
        const u32 src = m68k_read<Size::b>(predecrement_byte<Y>(ry()));
        const u32 a = predecrement_byte<X>(rx());
        const u32 dst = m68k_read<Size::b>(a);
        m68k_write<Size::b>(a, Add ? abcd(src, dst) : sbcd(src, dst));
    }
}

template <Ea Y, Ea X>
void m68020_abcd() {
    decimal_pair<true, Y, X>();
}
template <Ea Y, Ea X>
void m68020_sbcd() {
    decimal_pair<false, Y, X>();
}

// 0x9A less the operand and X; a result of 0x9A itself (operand 0 with X clear, or 0xFF with X set) is
// not written and clears the carry.
template <Ea M>
void m68020_nbcd() {
    u32 address = 0;
    u32 operand;
    if constexpr (M == Ea::dn) {
        operand = dreg(ry()) & 0xFF;
    } else {
        address = ea_address<Size::b, M>();
        operand = m68k_read<Size::b>(address);
    }
    u32 r = (0x9A - operand - ((cpu.flag_x >> 8) & 1)) & 0xFF;
    if (r == 0x9A) {
        cpu.flag_c = cpu.flag_x = 0;
        cpu.flag_n = 0x9A;
        return;
    }
    if ((r & 0x0F) == 0x0A) r = ((r & 0xF0) + 0x10) & 0xFF;
    if constexpr (M == Ea::dn)
        m68k::store_low<Size::b>(dreg(ry()), r);
    else
        m68k_write<Size::b>(address, r);
    cpu.flag_not_z |= r;
    cpu.flag_c = cpu.flag_x = 0x100;
    cpu.flag_n = r;
}

// The unpacked word is read and written from its end down, a byte at a time, its high byte at the lower
// address as for any word; every byte through A7 steps it by 2.
template <Ea Y, Ea X>
void m68020_pack() {
    if (!is_020()) return m68k_exception_illegal();
    if constexpr (Y == Ea::dn) {
        const u32 adjustment = m68k_next_word();
        const u32 v = dreg(ry()) + adjustment;
        m68k::store_low<Size::b>(dreg(rx()), ((v >> 4) & 0xF0) | (v & 0x0F));
    } else {
        const u32 low = m68k_read<Size::b>(predecrement_byte<Y>(ry()));
        const u32 high = m68k_read<Size::b>(predecrement_byte<Y>(ry()));
        const u32 v = ((high << 8) | low) + m68k_next_word();
        m68k_write<Size::b>(predecrement_byte<X>(rx()), ((v >> 4) & 0xF0) | (v & 0x0F));
    }
}

template <Ea Y, Ea X>
void m68020_unpk() {
    if (!is_020()) return m68k_exception_illegal();
    auto unpack = [](u32 b, u32 adjustment) { return (((b << 4) & 0x0F00) | (b & 0x0F)) + adjustment; };
    if constexpr (Y == Ea::dn) {
        const u32 adjustment = m68k_next_word();
        m68k::store_low<Size::w>(dreg(rx()), unpack(dreg(ry()), adjustment));
    } else {
        const u32 s = m68k_read<Size::b>(predecrement_byte<Y>(ry()));
        const u32 v = unpack(s, m68k_next_word());
        m68k_write<Size::b>(predecrement_byte<X>(rx()), v);
        m68k_write<Size::b>(predecrement_byte<X>(rx()), v >> 8);
    }
}

void put_decimal_rows(Records& r) {
    put(r, m68020_abcd<Ea::dn, Ea::dn>, 0xF1F8, 0xC100, {6, 6, 4});
    put(r, m68020_sbcd<Ea::dn, Ea::dn>, 0xF1F8, 0x8100, {6, 6, 4});
    put(r, m68020_pack<Ea::dn, Ea::dn>, 0xF1F8, 0x8140, {0, 0, 6});
    put(r, m68020_unpk<Ea::dn, Ea::dn>, 0xF1F8, 0x8180, {0, 0, 8});
    put_register_pairs<Ea::dec>(r, 0xC108, {18, 18, 16}, []<Ea Y, Ea X>() { return m68020_abcd<Y, X>; });
    put_register_pairs<Ea::dec>(r, 0x8108, {18, 18, 16}, []<Ea Y, Ea X>() { return m68020_sbcd<Y, X>; });
    put_register_pairs<Ea::dec>(r, 0x8148, {0, 0, 13}, []<Ea Y, Ea X>() { return m68020_pack<Y, X>; });
    put_register_pairs<Ea::dec>(r, 0x8188, {0, 0, 13}, []<Ea Y, Ea X>() { return m68020_unpk<Y, X>; });
    for_each_ea<Size::b, EA_DATA_ALTERABLE>([&]<Ea M>(u16 f, u16 y) {
        put(r, m68020_nbcd<M>, record_mask(false, y), 0x4800 | f,
            (M == Ea::dn ? Cycles{6, 6, 6} : Cycles{8, 8, 6}) + ea_cost<Size::b, M>);
    });
}

} // namespace m68020
