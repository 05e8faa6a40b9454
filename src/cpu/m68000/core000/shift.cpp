// 68000 shifts and rotates: ASL, ASR, LSL, LSR, ROL, ROR, ROXL and ROXR on a data register by an immediate
// or a register count, and on a memory word by one.
#include "cpu/m68000/core000/binary_ops.h"

namespace m68000 {

using m68k::Shift;
using m68k::Size;

namespace {

// Cycles are charged before the shift, so a long register count takes the counter far below zero.
template <Shift Op, Size S, bool CountInRegister>
void shift_dn_form(u16 op) {
    // Bits 9-11 carry either the count itself or the number of the data register that holds it.
    const u32 field = reg_x(op);
    // A register count is taken modulo 64, so 65 shifts by 1 and 64 shifts by 0. An immediate
    // field has no way to write 8 except as 0, so 0 means 8 and 1 to 7 mean themselves.
    const u32 n = CountInRegister ? dreg(field) & 63 : (field ? field : 8);
    // A long shift by 63 charges 8 + 126 = 134 cycles, a byte shift by 1 charges 6 + 2 = 8.
    charge((S == Size::l ? 8 : 6) + 2 * static_cast<int>(n));
    u32& dn = dreg(reg_y(op));
    m68k::store_low<S>(dn, m68k::shift<Op, S>(cpu.flags, dn, n));
}

// Serves the opcodes whose immediate count field is 1, so the count is a constant and no field is
// decoded.
template <Size S>
void asl_1_form(u16 op) {
    // The charge is 8 for every size. The general form gives the same 8 for a byte or word shifted
    // by one, but 10 for a long.
    charge(8);
    u32& dn = dreg(reg_y(op));
    m68k::store_low<S>(dn, m68k::shift<Shift::asl, S>(cpu.flags, dn, 1));
}

template <Shift Op, Ea Dst>
void shift_memory_form(u16 op) {
    // The count and the word size are fixed for memory operands. The lambda runs between the read
    // and the write back, and the cycles are charged only after both, unlike in the register
    // forms.
    modify_operand<Size::w, Dst>(reg_y(op), [](u32 v) { return m68k::shift<Op, Size::w>(cpu.flags, v, 1); });
    charge(8 + ea_cost<Size::w, Dst>);
}

// Register forms name the count (q, dn or one) and Dn; memory forms name only the word they shift.
template <Shift Op, Size S, Ea First, Ea... Rest>
void shift_form(u16 op) {
    // The number of operands tells the forms apart: one operand is a memory word, two are a count
    // and Dn. With two, Ea::one takes the fixed form, Ea::dn sets CountInRegister, and Ea::q
    // leaves it false.
    if constexpr (sizeof...(Rest) == 0)
        shift_memory_form<Op, First>(op);
    else if constexpr (First == Ea::one)
        asl_1_form<S>(op);
    else
        shift_dn_form<Op, S, First == Ea::dn>(op);
}
template <Size S, Ea... Operands>
void m68000_asl(u16 op) {
    shift_form<Shift::asl, S, Operands...>(op);
}
template <Size S, Ea... Operands>
void m68000_asr(u16 op) {
    shift_form<Shift::asr, S, Operands...>(op);
}
template <Size S, Ea... Operands>
void m68000_lsl(u16 op) {
    shift_form<Shift::lsl, S, Operands...>(op);
}
template <Size S, Ea... Operands>
void m68000_lsr(u16 op) {
    shift_form<Shift::lsr, S, Operands...>(op);
}
template <Size S, Ea... Operands>
void m68000_rol(u16 op) {
    shift_form<Shift::rol, S, Operands...>(op);
}
template <Size S, Ea... Operands>
void m68000_ror(u16 op) {
    shift_form<Shift::ror, S, Operands...>(op);
}
template <Size S, Ea... Operands>
void m68000_roxl(u16 op) {
    shift_form<Shift::roxl, S, Operands...>(op);
}
template <Size S, Ea... Operands>
void m68000_roxr(u16 op) {
    shift_form<Shift::roxr, S, Operands...>(op);
}

// Turns the operation, a template argument, into the address of its named handler, so the row
// builders can loop over pairs of operations. The last branch takes whatever is left, which is
// ROXR.
template <Shift Op, Size S, Ea... Operands>
constexpr M68000Handler shift_handler() {
    if constexpr (Op == Shift::asl)
        return m68000_asl<S, Operands...>;
    else if constexpr (Op == Shift::asr)
        return m68000_asr<S, Operands...>;
    else if constexpr (Op == Shift::lsl)
        return m68000_lsl<S, Operands...>;
    else if constexpr (Op == Shift::lsr)
        return m68000_lsr<S, Operands...>;
    else if constexpr (Op == Shift::rol)
        return m68000_rol<S, Operands...>;
    else if constexpr (Op == Shift::ror)
        return m68000_ror<S, Operands...>;
    else if constexpr (Op == Shift::roxl)
        return m68000_roxl<S, Operands...>;
    else
        return m68000_roxr<S, Operands...>;
}

template <Size S>
void put_register_shifts(u16 sf) {
    // Bits 3-4 give the kind, bit 8 the direction, bit 5 where the count is.
    auto kind = [&]<Shift Right, Shift Left>(u16 type) {
        // The vary mask 0x0E07 frees bits 9-11 and 0-2, so each row fills 64 opcodes. With sf 0x40
        // and type 0x08 the four rows start at 0xE048, 0xE148, 0xE068 and 0xE168.
        put(0xE000 | sf | type, 0x0E07, shift_handler<Right, S, Ea::q, Ea::dn>());
        put(0xE100 | sf | type, 0x0E07, shift_handler<Left, S, Ea::q, Ea::dn>());
        put(0xE020 | sf | type, 0x0E07, shift_handler<Right, S, Ea::dn, Ea::dn>());
        put(0xE120 | sf | type, 0x0E07, shift_handler<Left, S, Ea::dn, Ea::dn>());
    };
    kind.template operator()<Shift::asr, Shift::asl>(0x00);
    kind.template operator()<Shift::lsr, Shift::lsl>(0x08);
    kind.template operator()<Shift::roxr, Shift::roxl>(0x10);
    kind.template operator()<Shift::ror, Shift::rol>(0x18);
    // This must come after the general rows: 0xE300 is 0xE100 with a count field of 1, so these
    // eight opcodes per size were already filled by the immediate ASL row and are overwritten
    // here.
    put(0xE300 | sf, 0x0007, m68000_asl<S, Ea::one, Ea::dn>);
}

template <Shift Right, Shift Left>
void put_memory_shifts(u16 type) {
    for_each_ea<Size::w, EA_MEMORY_ALTERABLE>([&]<Ea M>(u16 f, u16 v) {
        // Size bits of 11 mark the memory forms, which keeps them apart from the register rows.
        // The kind moves up to bits 9-10, so LSL on memory starts at 0xE1C0 | 0x200 = 0xE3C0.
        put(0xE0C0 | type | f, v, shift_handler<Right, Size::w, M>());
        put(0xE1C0 | type | f, v, shift_handler<Left, Size::w, M>());
    });
}

} // namespace

void m68000_put_shift_rows() {
    put_register_shifts<Size::b>(0x00);
    put_register_shifts<Size::w>(0x40);
    put_register_shifts<Size::l>(0x80);
    put_memory_shifts<Shift::asr, Shift::asl>(0x000);
    put_memory_shifts<Shift::lsr, Shift::lsl>(0x200);
    put_memory_shifts<Shift::roxr, Shift::roxl>(0x400);
    put_memory_shifts<Shift::ror, Shift::rol>(0x600);
}

} // namespace m68000
