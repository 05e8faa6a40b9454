// 68000 data movement: MOVE and MOVEA, MOVEQ, the status-register moves, MOVEM, MOVEP, LEA, PEA, EXG,
// SWAP, EXT, CLR, LINK and UNLK.
#include "cpu/m68000/core000/opcode_rows.h"

namespace m68000 {

using m68k::Size;

// The source is read, with its extension words, before the destination's extension words.
template <Size S, Ea Src, Ea Dst>
void data_move(u16 op) {
    const u32 v = read_operand<S, Src>(reg_y(op));
    if constexpr (Dst == Ea::an) {
        // MOVEA writes the whole address register, so word 0x8000 becomes 0xFFFF8000. The flags
        // stay as they were, since logic runs just in the other branch.
        areg(reg_x(op)) = S == Size::w ? static_cast<u32>(static_cast<s16>(v)) : v;
    } else {
        m68k::logic<S>(cpu.flags, v);
        write_operand<S, Dst>(reg_x(op), v);
    }
    charge(4 + ea_cost<S, Src> + ea_cost<S, Dst>);
}

void m68000_moveq_dn(u16 op) {
    // The cast keeps the low opcode byte as a signed number: 0x70FF loads 0xFFFFFFFF into D0 and
    // sets N.
    const u32 v = static_cast<u32>(static_cast<s8>(op));
    dreg(reg_x(op)) = v;
    cpu.flags.ccr = m68k::nz_flags<Size::l>(v);
    charge(4);
}

template <Ea Src>
void to_ccr_form(u16 op) {
    m68k::set_ccr_bits(cpu.flags, read_operand<Size::w, Src>(reg_y(op)));
    charge(12 + ea_cost<Size::w, Src>);
}

template <Ea Src>
void to_sr_form(u16 op) {
    // Testing the mode before read_operand means that a refused instruction fetches no extension
    // words and leaves its address register alone.
    if (!supervisor()) {
        privilege_violation();
        charge(12 + ea_cost<Size::w, Src>);
        return;
    }
    // The operand is read in full before set_sr can exchange the stacks, so a source through A7
    // uses the supervisor stack even if the new value clears S.
    set_sr(read_operand<Size::w, Src>(reg_y(op)));
    charge(12 + ea_cost<Size::w, Src>);
    irq_check_after_sr_change();
}

// There is no supervisor test here, so user programs can read SR too.
template <Ea Dst>
void from_sr_form(u16 op) {
    write_operand<Size::w, Dst>(reg_y(op), get_sr());
    charge(Dst == Ea::dn ? 6 : 8 + ea_cost<Size::w, Dst>);
}

template <Ea Dst>
void from_ccr_form(u16 op) {
    // With the mode off the opcode goes to the illegal handler before any operand is touched or
    // cycle charged here.
    if (!cpu.m68010_mode) return m68000_illegal(op);
    write_operand<Size::w, Dst>(reg_y(op), m68k::ccr_bits(cpu.flags));
    charge(Dst == Ea::dn ? 6 : 8 + ea_cost<Size::w, Dst>);
}

void to_usp_form(u16 op) {
    if (!supervisor()) {
        privilege_violation();
        charge(4);
        return;
    }
    // In supervisor mode the user's A7 lives in cpu.usp, and set_sr moves it into A7 when S is
    // cleared. A7 itself therefore must not be written here.
    cpu.usp = areg(reg_y(op));
    charge(4);
}

void from_usp_form(u16 op) {
    if (!supervisor()) {
        privilege_violation();
        charge(4);
        return;
    }
    areg(reg_y(op)) = cpu.usp;
    charge(4);
}

template <Ea M>
constexpr int movem_fixed_cycles = [] {
    switch (M) {
    case Ea::ind: return 16;
    case Ea::dec: return 8;
    case Ea::disp:
    case Ea::absw:
    case Ea::pcdisp: return 24;
    case Ea::idx:
    case Ea::absl: return 28;
    case Ea::pcidx: return 26;
    default: return 0;
    }
}();

// Picks the form at compile time from the operand kinds. With if constexpr, data_move is not
// instantiated for operands such as Ea::usp or Ea::sr, which the special forms handle without it.
template <Size S, Ea Src, Ea Dst>
void m68000_move(u16 op) {
    if constexpr (Dst == Ea::ccr)
        to_ccr_form<Src>(op);
    else if constexpr (Dst == Ea::sr)
        to_sr_form<Src>(op);
    else if constexpr (Src == Ea::sr)
        from_sr_form<Dst>(op);
    else if constexpr (Src == Ea::ccr)
        from_ccr_form<Dst>(op);
    else if constexpr (Dst == Ea::usp)
        to_usp_form(op);
    else if constexpr (Src == Ea::usp)
        from_usp_form(op);
    else
        data_move<S, Src, Dst>(op);
}
template <Size S, Ea Src, Ea Dst>
void m68000_movea(u16 op) {
    data_move<S, Src, Dst>(op);
}

template <Size S, Ea Dst>
void movem_to_memory(u16 op) {
    // The register mask is the first word after the opcode, so it must be fetched before
    // ea_address takes any extension words.
    const u32 mask = next_word();
    constexpr u32 step = m68k::size_bytes<S>;
    int moved = 0;
    if constexpr (Dst == Ea::dec) {
        // The mask runs from A7 down to D0; An itself is stored with its value before the instruction.
        u32 address = areg(reg_y(op));
        // Bit 0 stands for regs[15]. Mask 0x8001 stores A7 first and then D0 below it, so D0 ends
        // at the lowest address, the same layout as in the other modes.
        for (int i = 0; i < 16; ++i) {
            if (!(mask & (1u << i))) continue;
            address -= step;
            write_bus<S>(address, cpu.regs[15 - i]);
            ++moved;
        }
        // Writing An back after the loop is what lets the loop store its old value when An is in
        // the mask.
        areg(reg_y(op)) = address;
    } else {
        u32 address = ea_address<S, Dst>(reg_y(op));
        for (int i = 0; i < 16; ++i) {
            if (!(mask & (1u << i))) continue;
            write_bus<S>(address, cpu.regs[i]);
            address += step;
            ++moved;
        }
    }
    // Each register costs 8 cycles as a long and 4 as a word. Three longs to -(An) cost 3 * 8 + 8
    // = 32.
    charge(moved * (S == Size::l ? 8 : 4) + movem_fixed_cycles<Dst>);
}

template <Size S, Ea Src>
void movem_to_registers(u16 op) {
    const u32 mask = next_word();
    constexpr u32 step = m68k::size_bytes<S>;
    // The postincrement form takes An directly, because the register must advance by the size of
    // the whole list and not by one operand.
    u32 address = Src == Ea::inc ? areg(reg_y(op)) : ea_address<S, Src>(reg_y(op));
    int moved = 0;
    for (int i = 0; i < 16; ++i) {
        if (!(mask & (1u << i))) continue;
        const u32 v = read_bus<S, (Src == Ea::pcdisp || Src == Ea::pcidx)>(address);
        // A word load fills the whole register, data registers included: 0xFFFE becomes
        // 0xFFFFFFFE.
        cpu.regs[i] = S == Size::w ? static_cast<u32>(static_cast<s16>(v)) : v;
        address += step;
        ++moved;
    }
    // This comes after the loop, so if An is also in the mask, the final address replaces the
    // value loaded into it.
    if constexpr (Src == Ea::inc) areg(reg_y(op)) = address;
    charge(moved * (S == Size::l ? 8 : 4) + movem_fixed_cycles<Src>);
    // A counter at exactly zero becomes -1 here, with one cycle added to slice_credit; other
    // values are left alone.
    if constexpr (Src == Ea::inc) end_slice_unless_positive();
}

// Ea::list marks the side that is the register list and so gives the direction.
template <Size S, Ea Src, Ea Dst>
void m68000_movem(u16 op) {
    if constexpr (Src == Ea::list)
        movem_to_memory<S, Dst>(op);
    else
        movem_to_registers<S, Src>(op);
}

// Always between Dx and (d16,Ay); the direction is which of them is the destination.
template <Size S, Ea Src, Ea Dst>
void m68000_movep(u16 op) {
    constexpr bool ToMemory = Dst == Ea::disp;
    u32 address = areg(reg_y(op)) + static_cast<u32>(static_cast<s16>(next_word()));
    u32& dn = dreg(reg_x(op));
    constexpr int bytes = S == Size::l ? 4 : 2;
    if constexpr (ToMemory) {
        // The bytes go to every second address, highest first: 0x11223344 at 0x1000 puts 0x11,
        // 0x22, 0x33 and 0x44 at 0x1000, 0x1002, 0x1004 and 0x1006. write_bus drops the bits above
        // the byte.
        for (int i = bytes - 1; i >= 0; --i, address += 2) write_bus<Size::b>(address, dn >> (8 * i));
    } else {
        u32 v = 0;
        for (int i = 0; i < bytes; ++i, address += 2) v = (v << 8) | read_bus<Size::b>(address);
        // The word form replaces just the low half of Dn.
        m68k::store_low<S>(dn, v);
    }
    charge(S == Size::l ? 36 : 28);
}

template <Ea M>
constexpr int lea_cycles = [] {
    switch (M) {
    case Ea::ind: return 12;
    case Ea::disp:
    case Ea::absw:
    case Ea::pcdisp: return 20;
    case Ea::idx: return 26;
    case Ea::absl: return 24;
    default: return 22; // (d8,PC,Xn)
    }
}();

template <Ea M>
void m68000_lea(u16 op) {
    // The address is the result itself: nothing is read from it, and the flags are unchanged.
    areg(reg_x(op)) = ea_address<Size::l, M>(reg_y(op));
    charge(lea_cycles<M>);
}

template <Ea M>
void m68000_pea(u16 op) {
    // The address is worked out before push32 lowers A7, so PEA (A7) pushes the old stack pointer.
    push32(ea_address<Size::l, M>(reg_y(op)));
    charge(lea_cycles<M> + 8);
}

// Dx with Dy, Ax with Ay, or Dx with Ay.
template <Ea X, Ea Y>
void m68000_exg(u16 op) {
    // These must be references, so that the exchange reaches the registers themselves. All 32 bits
    // move and no flags change.
    u32& rx = X == Ea::dn ? dreg(reg_x(op)) : areg(reg_x(op));
    u32& ry = Y == Ea::dn ? dreg(reg_y(op)) : areg(reg_y(op));
    const u32 t = rx;
    rx = ry;
    ry = t;
    charge(6);
}

void m68000_swap_dn(u16 op) {
    u32& dn = dreg(reg_y(op));
    // 0x12345678 becomes 0x56781234, and N and Z then describe the full 32 bits.
    dn = (dn << 16) | (dn >> 16);
    cpu.flags.ccr = m68k::nz_flags<Size::l>(dn);
    charge(4);
}

template <Size S, Ea M>
void m68000_ext(u16 op) {
    u32& dn = dreg(reg_y(op));
    // The word form extends the low byte into the low half alone, so 0x12345680 becomes
    // 0x1234FF80. The long form extends the low word, so 0x00008000 becomes 0xFFFF8000.
    if constexpr (S == Size::w)
        m68k::store_low<Size::w>(dn, static_cast<u32>(static_cast<s8>(dn)));
    else
        dn = static_cast<u32>(static_cast<s16>(dn));
    cpu.flags.ccr = m68k::nz_flags<S>(dn);
    charge(4);
}

template <Size S, Ea Dst>
void m68000_clr(u16 op) {
    write_operand<S, Dst>(reg_y(op), 0);
    // The result is known to be zero, so Z is set and N, V and C are cleared without a test.
    cpu.flags.ccr = m68k::CCR_Z;
    charge((S == Size::l ? 6 : 4) + ea_cost<S, Dst>);
}

void m68000_link_an(u16 op) {
    const unsigned r = reg_y(op);
    const u32 displacement = static_cast<u32>(static_cast<s16>(next_word()));
    // A7 is lowered before An is read, so LINK A7 stores the lowered value. push32 would take its
    // argument first and store the old one.
    sp() -= 4;
    write_bus<Size::l>(sp(), areg(r));
    areg(r) = sp();
    // With A7 at 0x1000 and displacement 0xFFF8 (-8), An is saved at 0xFFC, An becomes 0xFFC and
    // A7 ends at 0xFF4.
    sp() += displacement;
    charge(16);
}

void m68000_unlk_an(u16 op) {
    const unsigned r = reg_y(op);
    const u32 frame = areg(r);
    const u32 v = read_bus<Size::l>(frame);
    // A7 is set before An, so that UNLK A7 ends with the value read from the frame and not with
    // frame + 4.
    sp() = frame + 4;
    areg(r) = v;
    charge(12);
}

void m68000_put_move_rows() {
    constexpr u16 move_size[] = {0, 0x1000, 0x3000, 0x2000}; // by Size: b, w, l
    auto sized = [&]<Size S>(u16) {
        // MOVE numbers its sizes differently from the other instructions, so the size field passed
        // by for_each_size goes unused and the table supplies the base.
        const u16 base = move_size[1 + static_cast<int>(S)];
        for_each_ea<S, EA_ALL>([&]<Ea Src>(u16 sf, u16 sv) {
            for_each_ea<S, EA_DATA_ALTERABLE>([&]<Ea Dst>(u16 df, u16 dv) {
                // The destination field holds mode and register in the opposite order from the
                // source field, higher in the opcode, so both its value and its free bits pass
                // through to_destination.
                put(base | sf | to_destination(df), sv | to_destination(dv), m68000_move<S, Src, Dst>);
            });
            // 0x0040 is the address register mode in the destination field, and 0x0E00 leaves the
            // register number free. There is no byte MOVEA.
            if constexpr (S != Size::b) put(base | sf | 0x0040, sv | 0x0E00, m68000_movea<S, Src, Ea::an>);
        });
    };
    for_each_size(sized);
    put(0x7000, 0x0FFF, m68000_moveq_dn);

    for_each_ea<Size::w, EA_DATA>([]<Ea M>(u16 f, u16 v) {
        put(0x44C0 | f, v, m68000_move<Size::w, M, Ea::ccr>);
        put(0x46C0 | f, v, m68000_move<Size::w, M, Ea::sr>);
    });
    for_each_ea<Size::w, EA_DATA_ALTERABLE>([]<Ea M>(u16 f, u16 v) {
        put(0x40C0 | f, v, m68000_move<Size::w, Ea::sr, M>);
        put(0x42C0 | f, v, m68000_move<Size::w, Ea::ccr, M>);
    });
    put(0x4E60, 7, m68000_move<Size::l, Ea::an, Ea::usp>);
    put(0x4E68, 7, m68000_move<Size::l, Ea::usp, Ea::an>);

    // Predecrement exists just for storing and postincrement just for loading, so each direction
    // adds its own mode to the control modes.
    constexpr u32 to_memory = EA_CONTROL_ALTERABLE | ea_bit(Ea::dec);
    constexpr u32 from_memory = EA_CONTROL | ea_bit(Ea::inc);
    // Neither mode set contains Dn, which leaves 0x4880 to 0x4887 and 0x48C0 to 0x48C7 for EXT
    // below.
    for_each_ea<Size::w, to_memory>([]<Ea M>(u16 f, u16 v) {
        put(0x4880 | f, v, m68000_movem<Size::w, Ea::list, M>);
        put(0x48C0 | f, v, m68000_movem<Size::l, Ea::list, M>);
    });
    for_each_ea<Size::w, from_memory>([]<Ea M>(u16 f, u16 v) {
        put(0x4C80 | f, v, m68000_movem<Size::w, M, Ea::list>);
        put(0x4CC0 | f, v, m68000_movem<Size::l, M, Ea::list>);
    });
    put(0x0108, 0x0E07, m68000_movep<Size::w, Ea::disp, Ea::dn>);
    put(0x0148, 0x0E07, m68000_movep<Size::l, Ea::disp, Ea::dn>);
    put(0x0188, 0x0E07, m68000_movep<Size::w, Ea::dn, Ea::disp>);
    put(0x01C8, 0x0E07, m68000_movep<Size::l, Ea::dn, Ea::disp>);

    for_each_ea<Size::l, EA_CONTROL>([]<Ea M>(u16 f, u16 v) {
        put(0x41C0 | f, v | 0x0E00, m68000_lea<M>);
        // PEA shares base 0x4840 with SWAP. The control modes exclude Dn, so the first eight
        // opcodes belong to SWAP.
        put(0x4840 | f, v, m68000_pea<M>);
    });
    put(0xC140, 0x0E07, m68000_exg<Ea::dn, Ea::dn>);
    put(0xC148, 0x0E07, m68000_exg<Ea::an, Ea::an>);
    put(0xC188, 0x0E07, m68000_exg<Ea::dn, Ea::an>);
    put(0x4840, 7, m68000_swap_dn);
    put(0x4880, 7, m68000_ext<Size::w, Ea::dn>);
    put(0x48C0, 7, m68000_ext<Size::l, Ea::dn>);
    put(0x49C0, 7, m68000_ext<Size::l, Ea::dn>); // the later EXTB.L opcodes run EXT.L
    for_each_size([]<Size S>(u16 sf) {
        for_each_ea<S, EA_DATA_ALTERABLE>(
            [&]<Ea M>(u16 f, u16 v) { put(0x4200 | sf | f, v, m68000_clr<S, M>); });
    });
    put(0x4E50, 7, m68000_link_an);
    put(0x4E58, 7, m68000_unlk_an);
}

} // namespace m68000
