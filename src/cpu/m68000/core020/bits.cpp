// Single bits (BTST, BCHG, BCLR, BSET) and the bit fields of the 68020 (BFTST to BFINS).
#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

enum class BitOp { tst, chg, clr, set };

namespace {

template <BitOp O>
inline u32 change_bit(u32 v, u32 mask) {
    cpu.flag_not_z = v & mask;
    if constexpr (O == BitOp::chg) return v ^ mask;
    if constexpr (O == BitOp::clr) return v & ~mask;
    if constexpr (O == BitOp::set) return v | mask;
    return v;
}

} // namespace

// The bit number comes from Dx (Dynamic) or from an immediate word; a data register holds 32 bits, a byte
// in memory 8.
template <BitOp O, bool Dynamic, Ea M>
void m68020_bit() {
    const u32 number = Dynamic ? dreg(rx()) : read_imm_16();
    if constexpr (M == Ea::dn) {
        u32& d = dreg(ry());
        d = change_bit<O>(d, u32{1} << (number & 31));
    } else if constexpr (O == BitOp::tst) {
        change_bit<O>(read_ea<Size::b, M>(), u32{1} << (number & 7));
    } else {
        modify_ea<Size::b, M>([&](u32 v) { return change_bit<O>(v, u32{1} << (number & 7)) & 0xFF; });
    }
}

enum class FieldOp { tst, extu, chg, exts, clr, ffo, set, ins };

namespace {

template <FieldOp O>
constexpr bool field_writes =
    O == FieldOp::chg || O == FieldOp::clr || O == FieldOp::set || O == FieldOp::ins;

// What an instruction does with a field of width w (1-32) holding value: the new field, and a register
// result for the extracting forms.
template <FieldOp O>
inline u32 field_apply(u32 ext, u32 value, u32 width, s32 offset) {
    const u32 mask = width == 32 ? 0xFFFFFFFFu : (u32{1} << width) - 1;
    u32& reg = dreg(ext >> 12);
    const u32 flag_source = O == FieldOp::ins ? reg & mask : value;
    cpu.flag_n = (flag_source >> (width - 1)) << 7;
    cpu.flag_not_z = flag_source;
    cpu.flag_v = cpu.flag_c = 0;
    switch (O) {
    case FieldOp::extu: reg = value; break;
    case FieldOp::exts: reg = (value & (u32{1} << (width - 1))) ? value | ~mask : value; break;
    case FieldOp::ffo: {
        u32 n = 0;
        while (n < width && !((value >> (width - 1 - n)) & 1)) ++n;
        reg = static_cast<u32>(offset) + n;
        break;
    }
    case FieldOp::chg: return ~value & mask;
    case FieldOp::clr: return 0;
    case FieldOp::set: return mask;
    case FieldOp::ins: return reg & mask;
    default: break;
    }
    return value;
}

} // namespace

template <FieldOp O, Ea M>
void m68020_bf() {
    if (!is_020()) return illegal_instruction();
    const u32 ext = read_imm_16();
    s32 offset = (ext & 0x800) ? static_cast<s32>(dreg(ext >> 6)) : static_cast<s32>((ext >> 6) & 31);
    u32 width = (ext & 0x20) ? dreg(ext) : ext;
    width = ((width - 1) & 31) + 1;
    if constexpr (M == Ea::dn) {
        u32& d = dreg(ry());
        const u32 o = static_cast<u32>(offset) & 31;
        const u64 doubled = (u64{d} << 32) | d;
        const u32 mask = width == 32 ? 0xFFFFFFFFu : (u32{1} << width) - 1;
        const u32 shift = (64 - o - width) & 63;
        const u32 value = static_cast<u32>(doubled >> shift) & mask;
        const u32 out = field_apply<O>(ext, value, width, offset);
        if constexpr (field_writes<O>) {
            // The field sits o bits below the top of the register, wrapping round to bit 31.
            const u32 rot = (32 - o - width) & 31;
            const u32 m = (mask << rot) | (rot ? mask >> (32 - rot) : 0);
            const u32 v = (out << rot) | (rot ? out >> (32 - rot) : 0);
            d = (d & ~m) | (v & m);
        }
    } else {
        const u32 address = ea_address<Size::b, M>() + static_cast<u32>(offset >> 3);
        const u32 bit = static_cast<u32>(offset) & 7;
        const u32 bytes = (bit + width + 7) >> 3;
        u64 data = 0;
        for (u32 i = 0; i < bytes; ++i) data = (data << 8) | read_bus<Size::b>(address + i);
        const u32 shift = bytes * 8 - bit - width;
        const u64 mask = width == 32 ? 0xFFFFFFFFull : (u64{1} << width) - 1;
        const u32 value = static_cast<u32>((data >> shift) & mask);
        const u32 out = field_apply<O>(ext, value, width, offset);
        if constexpr (field_writes<O>) {
            data = (data & ~(mask << shift)) | ((u64{out} & mask) << shift);
            for (u32 i = 0; i < bytes; ++i)
                write_bus<Size::b>(address + i, static_cast<u32>(data >> (8 * (bytes - 1 - i))));
        }
    }
}

namespace {

template <BitOp O>
void put_bit_op(Records& r, u16 type, Cycles dyn_reg, Cycles stat_reg, Cycles dyn_mem, Cycles stat_mem) {
    constexpr u32 dynamic_set = O == BitOp::tst ? EA_DATA : EA_DATA_ALTERABLE;
    constexpr u32 static_set = O == BitOp::tst ? (EA_DATA & ~ea_bit(Ea::imm)) : EA_DATA_ALTERABLE;
    for_each_ea<Size::b, dynamic_set>([&]<Ea M>(u16 f, u16 y) {
        put(r, m68020_bit<O, true, M>, record_mask(true, y), 0x0100 | type | f,
            (M == Ea::dn ? dyn_reg : dyn_mem) + ea_cost<Size::b, M>);
    });
    for_each_ea<Size::b, static_set>([&]<Ea M>(u16 f, u16 y) {
        put(r, m68020_bit<O, false, M>, record_mask(false, y), 0x0800 | type | f,
            (M == Ea::dn ? stat_reg : stat_mem) + ea_cost<Size::b, M>);
    });
}

template <FieldOp O>
void put_field(Records& r, u16 base, Cycles reg, Cycles mem) {
    constexpr u32 set = ea_bit(Ea::dn) | (field_writes<O> ? EA_CONTROL_ALTERABLE : EA_CONTROL);
    for_each_ea<Size::b, set>([&]<Ea M>(u16 f, u16 y) {
        // A displacement adds one cycle to a field in memory, an index three.
        constexpr int extra = (M == Ea::disp || M == Ea::pcdisp) ? 1
                              : (M == Ea::idx || M == Ea::pcidx) ? 3
                                                                 : 0;
        put(r, m68020_bf<O, M>, record_mask(false, y), base | f,
            M == Ea::dn ? reg : mem + Cycles{0, 0, extra});
    });
}

} // namespace

void put_bit_rows(Records& r) {
    put_bit_op<BitOp::tst>(r, 0x00, {6, 6, 4}, {10, 10, 4}, {4, 4, 4}, {8, 8, 4});
    put_bit_op<BitOp::chg>(r, 0x40, {8, 8, 4}, {12, 12, 4}, {8, 8, 4}, {12, 12, 4});
    put_bit_op<BitOp::clr>(r, 0x80, {10, 10, 4}, {14, 14, 4}, {8, 10, 4}, {12, 12, 4});
    put_bit_op<BitOp::set>(r, 0xC0, {8, 8, 4}, {12, 12, 4}, {8, 8, 4}, {12, 12, 4});
    put_field<FieldOp::tst>(r, 0xE8C0, {0, 0, 6}, {0, 0, 17});
    put_field<FieldOp::extu>(r, 0xE9C0, {0, 0, 8}, {0, 0, 19});
    put_field<FieldOp::chg>(r, 0xEAC0, {0, 0, 12}, {0, 0, 24});
    put_field<FieldOp::exts>(r, 0xEBC0, {0, 0, 8}, {0, 0, 19});
    put_field<FieldOp::clr>(r, 0xECC0, {0, 0, 12}, {0, 0, 24});
    put_field<FieldOp::ffo>(r, 0xEDC0, {0, 0, 18}, {0, 0, 32});
    put_field<FieldOp::set>(r, 0xEEC0, {0, 0, 12}, {0, 0, 24});
    put_field<FieldOp::ins>(r, 0xEFC0, {0, 0, 10}, {0, 0, 21});
}

} // namespace m68020
