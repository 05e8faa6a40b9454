// 68000 logic: AND, OR, EOR, NOT and their immediate forms, to CCR and SR too.
#include "cpu/m68000/core000/binary_ops.h"

namespace m68000 {

using m68k::Size;

namespace {

// modify_operand hands the old operand to the lambda and stores what logic returns. The complement
// is 32 bits wide, so byte 0x0F becomes 0xFFFFFFF0 and the size S decides which part counts.
template <Size S, Ea Dst>
void m68000_not(u16 op) {
    modify_operand<S, Dst>(reg_y(op), [](u32 v) { return m68k::logic<S>(cpu.flags, ~v); });
    charge((S == Size::l ? 6 : 4) + ea_cost<S, Dst>);
}

template <BinOp Op>
u32 combine(u32 a, u32 b) {
    if constexpr (Op == BinOp::and_)
        return a & b;
    else if constexpr (Op == BinOp::or_)
        return a | b;
    else
        return a ^ b;
}

template <BinOp Op>
void ccr_form(u16) {
    // The immediate takes a whole instruction word, which moves the PC on by 2, though just its
    // low byte is used.
    const u32 imm = next_word() & 0xFF;
    // The mask 31 keeps X, N, Z, V and C. ANDI with 0xFE on a CCR of 0x1F gives 0x1E, which clears
    // carry alone.
    m68k::set_ccr_bits(cpu.flags, combine<Op>(m68k::ccr_bits(cpu.flags), imm) & 31);
    charge(20);
}

template <BinOp Op>
void sr_form(u16) {
    // The test precedes next_word, so in user mode the immediate is not fetched and SR is
    // unchanged when the exception is taken.
    if (!supervisor()) {
        privilege_violation();
        charge(20);
        return;
    }
    // set_sr also exchanges the stacks if the result clears S. ORI with 0x0700 on an SR of 0x2000
    // gives 0x2700.
    set_sr(combine<Op>(get_sr(), next_word()) & 0xFFFF);
    charge(20);
    // This follows charge because the check takes no interrupt once m68k_icount is negative.
    irq_check_after_sr_change();
}

void m68000_andi_ccr(u16 op) { ccr_form<BinOp::and_>(op); }
void m68000_ori_ccr(u16 op) { ccr_form<BinOp::or_>(op); }
void m68000_eori_ccr(u16 op) { ccr_form<BinOp::eor>(op); }
void m68000_andi_sr(u16 op) { sr_form<BinOp::and_>(op); }
void m68000_ori_sr(u16 op) { sr_form<BinOp::or_>(op); }
void m68000_eori_sr(u16 op) { sr_form<BinOp::eor>(op); }

template <BinOp Op>
void put_logic_rows(u16 to_dn_base, u16 immediate_base) {
    for_each_size([&]<Size S>(u16 sf) {
        // A base of 0 means that the operation has no form with a data register as destination,
        // which is the case for EOR.
        if (to_dn_base) {
            for_each_ea<S, EA_DATA>([&]<Ea M>(u16 f, u16 v) {
                put(to_dn_base | sf | f, v | 0x0E00, two_operand_handler<Op, S, M, Ea::dn>());
            });
        }
        for_each_ea<S, EA_MEMORY_ALTERABLE>([&]<Ea M>(u16 f, u16 v) {
            // Bit 8 turns the direction round, so OR goes from 0x8000 to 0x8100. EOR has no base
            // to derive this from.
            const u16 from_dn_base = Op == BinOp::eor ? 0xB100 : static_cast<u16>(to_dn_base | 0x0100);
            put(from_dn_base | sf | f, v | 0x0E00, two_operand_handler<Op, S, Ea::dn, M>());
        });
        for_each_ea<S, EA_DATA_ALTERABLE>(
            [&]<Ea M>(u16 f, u16 v) { put(immediate_base | sf | f, v, immediate_handler<Op, S, M>()); });
    });
    put(immediate_base | 0x003C, 0,
        Op == BinOp::and_  ? m68000_andi_ccr
        : Op == BinOp::or_ ? m68000_ori_ccr
                           : m68000_eori_ccr);
    put(immediate_base | 0x007C, 0,
        Op == BinOp::and_  ? m68000_andi_sr
        : Op == BinOp::or_ ? m68000_ori_sr
                           : m68000_eori_sr);
}

} // namespace

void m68000_put_logic_rows() {
    put_logic_rows<BinOp::or_>(0x8000, 0x0000);
    put_logic_rows<BinOp::and_>(0xC000, 0x0200);
    put_logic_rows<BinOp::eor>(0, 0x0A00);
    // The memory rows above leave out a data register as destination, so EOR gets it here. AND and
    // OR get no such rows; 0xC140, for one, is EXG.
    put(0xB100, 0x0E07, m68000_eor<Size::b, Ea::dn, Ea::dn>);
    put(0xB140, 0x0E07, m68000_eor<Size::w, Ea::dn, Ea::dn>);
    put(0xB180, 0x0E07, m68000_eor<Size::l, Ea::dn, Ea::dn>);
    for_each_size([]<Size S>(u16 sf) {
        for_each_ea<S, EA_DATA_ALTERABLE>(
            [&]<Ea M>(u16 f, u16 v) { put(0x4600 | sf | f, v, m68000_not<S, M>); });
    });
}

} // namespace m68000
