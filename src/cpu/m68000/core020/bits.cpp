// Single bits (BTST, BCHG, BCLR, BSET) and the bit fields of the 68020 (BFTST to BFINS).
#include <bit>

#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

enum class BitOp { tst, chg, clr, set };

namespace {

template <BitOp O>
inline u32 change_bit(u32 v, u32 mask) {
    // Z reports the bit as it was before the change. flag_not_z keeps the masked bit itself, and
    // any nonzero value means Z is clear; N, V, C and X are not touched.
    cpu.flag_not_z = v & mask;
    if constexpr (O == BitOp::chg) return v ^ mask;
    if constexpr (O == BitOp::clr) return v & ~mask;
    if constexpr (O == BitOp::set) return v | mask;
    return v;
}

// The bit number comes from Dx or from an immediate word; a data register holds 32 bits, a byte in memory 8.
template <BitOp O, Ea Src, Ea M>
inline void single_bit() {
    // An immediate bit number comes before the extension words of the effective address, so it
    // must be fetched first. It is reduced later, by the kind of operand: 45 selects bit 13 of a
    // register but bit 5 of a byte in memory.
    const u32 number = Src == Ea::dn ? dreg(rx()) : m68k_next_word();
    if constexpr (M == Ea::dn) {
        u32& d = dreg(ry());
        d = change_bit<O>(d, u32{1} << (number & 31));
    } else if constexpr (O == BitOp::tst) {
        // BTST only reads, which lets it take operands that cannot be written, such as PC-relative
        // ones. The returned value is dropped because only the flag matters.
        change_bit<O>(read_ea<Size::b, M>(), u32{1} << (number & 7));
    } else {
        modify_ea<Size::b, M>([&](u32 v) { return change_bit<O>(v, u32{1} << (number & 7)) & 0xFF; });
    }
}

} // namespace

template <Ea Src, Ea M>
void m68020_btst() {
    single_bit<BitOp::tst, Src, M>();
}
template <Ea Src, Ea M>
void m68020_bchg() {
    single_bit<BitOp::chg, Src, M>();
}
template <Ea Src, Ea M>
void m68020_bclr() {
    single_bit<BitOp::clr, Src, M>();
}
template <Ea Src, Ea M>
void m68020_bset() {
    single_bit<BitOp::set, Src, M>();
}

enum class FieldOp { tst, extu, chg, exts, clr, ffo, set, ins };

namespace {

// Decides both which path bit_field takes and which addressing modes put_field offers.
template <FieldOp O>
constexpr bool field_writes =
    O == FieldOp::chg || O == FieldOp::clr || O == FieldOp::set || O == FieldOp::ins;

// A rotation by 0 is handled apart, because shifting a 32-bit value by 32 is undefined.
inline u32 rotl(u32 v, u32 n) { return n ? (v << n) | (v >> (32 - n)) : v; }
inline u32 rotr(u32 v, u32 n) { return n ? (v >> n) | (v << (32 - n)) : v; }

// The changed bits of a field: m selects the field's bits in a word, ins the inserted bits in place.
template <FieldOp O>
inline u32 field_change(u32 word, u32 m, u32 ins) {
    if constexpr (O == FieldOp::chg) return word ^ m;
    if constexpr (O == FieldOp::clr) return word & ~m;
    if constexpr (O == FieldOp::set) return word | m;
    return (word & ~m) | (ins & m);
}

// The reading instructions, given v with the field in its top width bits; base is the offset BFFFO counts
// from.
template <FieldOp O>
inline void field_read(u32 ext, u32 v, u32 width, u32 base) {
    // The width is 1 to 32, so the shift stays within 0 to 31. N takes the top byte of v, which
    // puts the field's highest bit in bit 7.
    const u32 f = v >> (32 - width);
    cpu.flag_n = v >> 24;
    cpu.flag_not_z = f;
    cpu.flag_v = cpu.flag_c = 0;
    // Bits 12-14 of the extension word name the result register; BFTST leaves it alone.
    u32& reg = dreg(ext >> 12);
    if constexpr (O == FieldOp::extu) reg = f;
    // The signed shift copies the field's top bit downwards: a 4-bit field of 1011 gives
    // 0xFFFFFFFB here and 0xB with BFEXTU.
    if constexpr (O == FieldOp::exts) reg = static_cast<u32>(static_cast<s32>(v) >> (32 - width));
    // Leading zeros are counted in 32 bits, so those above the field are taken off again. An 8-bit
    // field of 0x10 gives 27 - 24 = 3; an empty field gives base + width.
    if constexpr (O == FieldOp::ffo) reg = base + static_cast<u32>(std::countl_zero(f)) - (32 - width);
}

} // namespace

// The field starts offset bits below the top of a register or of the byte at the effective address and
// is width bits long. In memory it lies in the long at A, running on into the byte after that long.
template <FieldOp O, Ea M>
inline void bit_field() {
    if (!is_020()) return m68k_exception_illegal();
    const u32 ext = m68k_next_word();
    u32 inserted = 0;
    if constexpr (O == FieldOp::ins) inserted = dreg(ext >> 12);
    u32 ea = 0;
    if constexpr (M != Ea::dn) ea = ea_address<Size::b, M>();
    // With bit 11 set the offset is a full signed register value, so in memory it may reach far to
    // either side of the address; otherwise it is 0 to 31.
    const s32 offset = (ext & 0x800) ? static_cast<s32>(dreg(ext >> 6)) : static_cast<s32>((ext >> 6) & 31);
    // A width of 0 means 32: 0 - 1 wraps, % 32 gives 31, and + 1 gives 32. A register holding 33
    // gives 1.
    const u32 width = (((ext & 0x20) ? dreg(ext) : ext) - 1) % 32 + 1;
    const u32 width_mask = 0xFFFFFFFFu << (32 - width);
    // The inserted bits are moved to the top of the word, which drops any bits of the register
    // beyond the width.
    const u32 u = inserted << (32 - width);
    if constexpr (M == Ea::dn) {
        u32& d = dreg(ry());
        // In a register the field wraps round from bit 0 to bit 31. Offset 28 with width 8 gives
        // the mask 0xF000000F.
        const u32 o = static_cast<u32>(offset) & 31;
        if constexpr (field_writes<O>) {
            const u32 m = rotr(width_mask, o);
            // BFINS sets N and Z from the inserted value, the other writing forms from the field
            // before the change. So both flags are taken before d is assigned.
            cpu.flag_n = (O == FieldOp::ins ? u : rotl(d, o)) >> 24;
            cpu.flag_not_z = O == FieldOp::ins ? u : d & m;
            cpu.flag_v = cpu.flag_c = 0;
            d = field_change<O>(d, m, rotr(u, o));
        } else {
            field_read<O>(ext, rotl(d, o), width, o);
        }
    } else {
        // The signed shift rounds down, so a negative offset works with the same remainder: -3
        // gives byte -1 and bit 5, since -8 + 5 = -3.
        const u32 a = ea + static_cast<u32>(offset >> 3);
        const u32 b = static_cast<u32>(offset) & 7;
        // A field that starts at bit b of the first byte leaves the long when b + width passes 32.
        // With b = 5 and width 32, five bits remain and fifth_mask is 0xF8. The extra byte is
        // accessed only then.
        const bool fifth = b + width > 32;
        const u32 fifth_mask = (width_mask << (8 - b)) & 0xFF;
        const u32 l = m68k_read<Size::l>(a);
        if constexpr (field_writes<O>) {
            const u32 m = width_mask >> b;
            cpu.flag_n = (O == FieldOp::ins ? u : l << b) >> 24;
            cpu.flag_not_z = O == FieldOp::ins ? u : l & m;
            cpu.flag_v = cpu.flag_c = 0;
            m68k_write<Size::l>(a, field_change<O>(l, m, u >> b));
            if (fifth) {
                const u32 byte = m68k_read<Size::b>(a + 4);
                // Z covers the whole field, so the old bits in the fifth byte are joined to those
                // from the long. BFINS already has its flag from the complete inserted value.
                if constexpr (O != FieldOp::ins) cpu.flag_not_z |= byte & fifth_mask;
                m68k_write<Size::b>(a + 4, field_change<O>(byte, fifth_mask, u << (8 - b)));
            }
        } else {
            u32 v = l << b;
            // Shifting the long left by b frees its low b bits, and the top b bits of the fifth
            // byte fill them. With b = 5, a byte of 0xF8 supplies 0x1F.
            if (fifth) v |= (m68k_read<Size::b>(a + 4) << b) >> 8;
            // The offset is passed unreduced, so BFFFO counts from the base address and not from
            // the byte where the field starts.
            field_read<O>(ext, v, width, static_cast<u32>(offset));
        }
    }
}

template <Ea M>
void m68020_bftst() {
    bit_field<FieldOp::tst, M>();
}
template <Ea M>
void m68020_bfextu() {
    bit_field<FieldOp::extu, M>();
}
template <Ea M>
void m68020_bfchg() {
    bit_field<FieldOp::chg, M>();
}
template <Ea M>
void m68020_bfexts() {
    bit_field<FieldOp::exts, M>();
}
template <Ea M>
void m68020_bfclr() {
    bit_field<FieldOp::clr, M>();
}
template <Ea M>
void m68020_bfffo() {
    bit_field<FieldOp::ffo, M>();
}
template <Ea M>
void m68020_bfset() {
    bit_field<FieldOp::set, M>();
}
template <Ea M>
void m68020_bfins() {
    bit_field<FieldOp::ins, M>();
}

namespace {

// Adds both forms of one operation: dynamic, with the bit number in the register of bits 9-11, and
// static, with it in an extension word. The template lambda handler_of names the handler for each
// mode.
template <BitOp O, typename F>
void put_bit_op(Records& r, u16 type, Cycles dyn_reg, Cycles stat_reg, Cycles dyn_mem, Cycles stat_mem,
                F&& handler_of) {
    // BTST writes nothing, so its dynamic form even accepts an immediate operand; its static form
    // does not. The other operations need a writable operand.
    constexpr u32 dynamic_set = O == BitOp::tst ? EA_DATA : EA_DATA_ALTERABLE;
    constexpr u32 static_set = O == BitOp::tst ? (EA_DATA & ~ea_bit(Ea::imm)) : EA_DATA_ALTERABLE;
    for_each_ea<Size::b, dynamic_set>([&]<Ea M>(u16 f, u16 y) {
        put(r, handler_of.template operator()<Ea::dn, M>(), record_mask(true, y), 0x0100 | type | f,
            (M == Ea::dn ? dyn_reg : dyn_mem) + ea_cost<Size::b, M>);
    });
    for_each_ea<Size::b, static_set>([&]<Ea M>(u16 f, u16 y) {
        put(r, handler_of.template operator()<Ea::imm, M>(), record_mask(false, y), 0x0800 | type | f,
            (M == Ea::dn ? stat_reg : stat_mem) + ea_cost<Size::b, M>);
    });
}

template <FieldOp O, typename F>
void put_field(Records& r, u16 base, Cycles reg, Cycles mem, F&& handler_of) {
    // Fields in memory take only the control modes, so predecrement and postincrement are left
    // out; the forms that write also lose the PC-relative modes.
    constexpr u32 set = ea_bit(Ea::dn) | (field_writes<O> ? EA_CONTROL_ALTERABLE : EA_CONTROL);
    for_each_ea<Size::b, set>([&]<Ea M>(u16 f, u16 y) {
        // A displacement adds one cycle to a field in memory, an index three.
        constexpr int extra = (M == Ea::disp || M == Ea::pcdisp) ? 1
                              : (M == Ea::idx || M == Ea::pcidx) ? 3
                                                                 : 0;
        // Only the 68020 figure is given, matching the processor test in bit_field. Memory fields
        // use the small surcharge above in place of ea_cost.
        put(r, handler_of.template operator()<M>(), record_mask(false, y), base | f,
            M == Ea::dn ? reg : mem + Cycles{0, 0, extra});
    });
}

} // namespace

void put_bit_rows(Records& r) {
    put_bit_op<BitOp::tst>(r, 0x00, {6, 6, 4}, {10, 10, 4}, {4, 4, 4}, {8, 8, 4},
                           []<Ea Src, Ea M>() { return m68020_btst<Src, M>; });
    put_bit_op<BitOp::chg>(r, 0x40, {8, 8, 4}, {12, 12, 4}, {8, 8, 4}, {12, 12, 4},
                           []<Ea Src, Ea M>() { return m68020_bchg<Src, M>; });
    put_bit_op<BitOp::clr>(r, 0x80, {10, 10, 4}, {14, 14, 4}, {8, 10, 4}, {12, 12, 4},
                           []<Ea Src, Ea M>() { return m68020_bclr<Src, M>; });
    put_bit_op<BitOp::set>(r, 0xC0, {8, 8, 4}, {12, 12, 4}, {8, 8, 4}, {12, 12, 4},
                           []<Ea Src, Ea M>() { return m68020_bset<Src, M>; });
    put_field<FieldOp::tst>(r, 0xE8C0, {0, 0, 6}, {0, 0, 17}, []<Ea M>() { return m68020_bftst<M>; });
    put_field<FieldOp::extu>(r, 0xE9C0, {0, 0, 8}, {0, 0, 19}, []<Ea M>() { return m68020_bfextu<M>; });
    put_field<FieldOp::chg>(r, 0xEAC0, {0, 0, 12}, {0, 0, 24}, []<Ea M>() { return m68020_bfchg<M>; });
    put_field<FieldOp::exts>(r, 0xEBC0, {0, 0, 8}, {0, 0, 19}, []<Ea M>() { return m68020_bfexts<M>; });
    put_field<FieldOp::clr>(r, 0xECC0, {0, 0, 12}, {0, 0, 24}, []<Ea M>() { return m68020_bfclr<M>; });
    put_field<FieldOp::ffo>(r, 0xEDC0, {0, 0, 18}, {0, 0, 32}, []<Ea M>() { return m68020_bfffo<M>; });
    put_field<FieldOp::set>(r, 0xEEC0, {0, 0, 12}, {0, 0, 24}, []<Ea M>() { return m68020_bfset<M>; });
    put_field<FieldOp::ins>(r, 0xEFC0, {0, 0, 10}, {0, 0, 21}, []<Ea M>() { return m68020_bfins<M>; });
}

} // namespace m68020
