// The moves: MOVE, MOVEA, MOVEQ, the moves of CCR, SR and USP, CLR, EXG, EXT, EXTB, SWAP, LEA, PEA, LINK,
// UNLK, TST, TAS, MOVEM, MOVEP and MOVEC.
#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

namespace {

// The destination of MOVE: register in bits 9-11, mode in bits 6-8.
template <Size S, Ea M>
inline u32 move_destination_address() {
    // These are the forms of ea_address, taken from rx() instead of ry(). The call steps An or
    // consumes extension words, so it may run just once per instruction.
    if constexpr (M == Ea::ind) {
        return areg(rx());
    } else if constexpr (M == Ea::inc || M == Ea::inc7) {
        u32& an = areg(M == Ea::inc7 ? 7 : rx());
        const u32 a = an;
        // step_of gives 2 for a byte moved through A7, which keeps the stack pointer even; through
        // another register a byte steps by 1.
        an += step_of<S, M>;
        return a;
    } else if constexpr (M == Ea::dec || M == Ea::dec7) {
        u32& an = areg(M == Ea::dec7 ? 7 : rx());
        an -= step_of<S, M>;
        return an;
    } else if constexpr (M == Ea::disp) {
        const u32 base = areg(rx());
        return base + read_disp16();
    } else if constexpr (M == Ea::idx) {
        return m68k_ea_index(areg(rx()));
    } else if constexpr (M == Ea::absw) {
        return read_disp16();
    } else {
        static_assert(M == Ea::absl);
        return m68k_next_long();
    }
}

} // namespace

// The source is read in full before the destination address is formed. Its extension words come
// first in the instruction stream, and a stepped source register is seen by the destination: with
// A0 = 0x1000, MOVE.W (A0)+,(A0)+ reads 0x1000, writes 0x1002 and leaves 0x1004. MOVE.L A0,-(A0)
// stores A0 as it was before the decrement.
template <Size S, Ea Src, Ea Dst>
void m68020_move() {
    const u32 v = read_ea<S, Src>();
    if constexpr (Dst == Ea::dn)
        m68k::store_low<S>(dreg(rx()), v);
    else
        m68k_write<S>(move_destination_address<S, Dst>(), v);
    set_logic<S>(v);
}

// A word source is sign-extended, so 0x8000 loads 0xFFFF8000, and the flags stay as they were. The
// register is written after the source has stepped, so MOVEA.L (A0)+,A0 ends with the loaded value
// and drops the increment.
template <Size S, Ea Src>
void m68020_movea() {
    const u32 v = read_ea<S, Src>();
    areg(rx()) = static_cast<u32>(m68k::sign_extend<S>(v));
}

void m68020_moveq_dn() {
    // The low byte of the opcode is the signed operand: 0x72FF loads D1 with 0xFFFFFFFF and sets
    // N. X is left alone, as set_logic never touches it.
    const u32 v = static_cast<u32>(static_cast<s8>(cpu.ir));
    dreg(rx()) = v;
    set_logic<Size::l>(v);
}

// The operand is written without being read first. The flags don't depend on it: Z is set, N, V
// and C are cleared and X is kept.
template <Size S, Ea M>
void m68020_clr() {
    set_logic<S>(0);
    if constexpr (M == Ea::dn)
        m68k::store_low<S>(dreg(ry()), 0);
    else
        m68k_write<S>(ea_address<S, M>(), 0);
}

template <Size S, Ea M>
void m68020_tst() {
    // These forms are illegal where is_020() is false. The test comes before read_ea, so the
    // exception is taken with no extension word consumed.
    if constexpr (M == Ea::an || is_pcrel<M> || M == Ea::imm)
        if (!is_020()) return m68k_exception_illegal();
    set_logic<S>(read_ea<S, M>());
}

// The flags describe the byte as it was before bit 7 is set: an operand of 0x00 gives Z and
// becomes 0x80, one of 0x80 gives N and stays as it is.
template <Ea M>
void m68020_tas() {
    if constexpr (M == Ea::dn) {
        const u32 v = dreg(ry()) & 0xFF;
        set_logic<Size::b>(v);
        dreg(ry()) |= 0x80;
    } else {
        // The address is formed once and used for both accesses; a second ea_address call would
        // step An again or eat the next instruction's words.
        const u32 a = ea_address<Size::b, M>();
        const u32 v = m68k_read<Size::b>(a);
        set_logic<Size::b>(v);
        m68k_write<Size::b>(a, v | 0x80);
    }
}

// The moves of the status register, the condition codes and the user stack pointer.
template <Ea Src, Ea Dst>
void m68020_move() {
    if constexpr (Src == Ea::sr) {
        // Reading SR is open to user state on the 68000 alone; the other types demand supervisor
        // state.
        if (cpu.cpu_type != TYPE_68000 && !cpu.flag_s) return m68k_exception_privilege();
        const u32 sr = m68k_sr_value();
        write_ea<Size::w, Dst>(sr);
    } else if constexpr (Src == Ea::ccr) {
        if (cpu.cpu_type == TYPE_68000) return m68k_exception_illegal();
        write_ea<Size::w, Dst>(get_ccr());
    } else if constexpr (Dst == Ea::ccr) {
        // A whole word is read even though m68k_set_ccr uses just bits 0-4, so a byte-sized read
        // here would step (An)+ by the wrong amount.
        m68k_set_ccr(read_ea<Size::w, Src>());
    } else if constexpr (Dst == Ea::sr) {
        // The privilege test precedes the operand read, so a refused instruction has stepped no
        // register and touched no memory.
        if (!cpu.flag_s) return m68k_exception_privilege();
        // The operand is fetched while the old S and M still hold, so (A7)+ steps the supervisor
        // stack pointer before set_s_m files it in its slot. Interrupts are looked at last, with
        // the new mask in place.
        m68k_set_sr(read_ea<Size::w, Src>());
    } else if constexpr (Dst == Ea::usp) {
        if (!cpu.flag_s) return m68k_exception_privilege();
        // In supervisor state sp_slot() is 4 or 6, so slot 0 holds the current USP and A7 needs no
        // exchange.
        cpu.sp_slots[0] = areg(ry());
    } else {
        static_assert(Src == Ea::usp && Dst == Ea::an);
        if (!cpu.flag_s) return m68k_exception_privilege();
        areg(ry()) = cpu.sp_slots[0];
    }
}

// EXG: data registers, address registers, or a data and an address register.
template <Ea Rx, Ea Ry>
void m68020_exg() {
    // Both names are references into cpu.regs, so the swap exchanges full 32-bit registers in
    // place. No flag changes.
    u32& a = Rx == Ea::an ? areg(rx()) : dreg(rx());
    u32& b = Ry == Ea::an ? areg(ry()) : dreg(ry());
    std::swap(a, b);
}

template <Size S>
void m68020_ext() {
    u32& d = dreg(ry());
    if constexpr (S == Size::w) {
        // The upper word survives: 0x12340080 becomes 0x1234FF80. The flags come from the low
        // word, here N set and Z clear.
        d = (d & 0xFFFF0000u) | (static_cast<u32>(static_cast<s8>(d)) & 0xFFFF);
        set_logic<Size::w>(d);
    } else {
        d = static_cast<u32>(static_cast<s16>(d));
        set_logic<Size::l>(d);
    }
}

void m68020_extb_l_dn() {
    if (!is_020()) return m68k_exception_illegal();
    u32& d = dreg(ry());
    d = static_cast<u32>(static_cast<s8>(d));
    set_logic<Size::l>(d);
}

// N and Z are taken from the full 32-bit result, so 0x00008000 turns into 0x80000000 and sets N.
void m68020_swap_dn() {
    u32& d = dreg(ry());
    d = (d << 16) | (d >> 16);
    set_logic<Size::l>(d);
}

// Only the address is computed; memory at it is not read, the address mask is not applied and the
// flags are kept.
template <Ea M>
void m68020_lea() {
    areg(rx()) = ea_address<Size::l, M>();
}

template <Ea M>
void m68020_pea() {
    // The address is worked out before m68k_push lowers A7, so PEA (A7) with A7 = 0x1000 stores
    // 0x1000 at 0xFFC.
    m68k_push<Size::l>(ea_address<Size::l, M>());
}

// LINK A7 stores the lowered A7 itself; UNLK A7 loads A7 from the stack and loses the increment.
template <Size S, Ea M>
void m68020_link() {
    // The test stands ahead of the push, so an illegal LINK.L leaves the stack and An unchanged.
    if constexpr (S == Size::l)
        if (!is_020()) return m68k_exception_illegal();
    if constexpr (M == Ea::an) {
        // With A6 = 0x2000 and A7 = 0x1000, LINK A6,#-8 stores 0x2000 at 0xFFC, sets A6 to 0xFFC
        // and then lowers A7 to 0xFF4.
        u32& an = areg(ry());
        m68k_push<Size::l>(an);
        an = sp();
    } else {
        // m68k_push takes its value before the decrement and would store the old A7, hence the
        // separate steps here.
        sp() -= 4;
        m68k_write<Size::l>(sp(), sp());
    }
    // The displacement is signed and is added with 32-bit wraparound, so a negative one reserves
    // stack space. It is added last, after An has taken the frame address.
    sp() += S == Size::w ? read_disp16() : m68k_next_long();
}

template <Ea M>
void m68020_unlk() {
    if constexpr (M == Ea::an) {
        u32& an = areg(ry());
        // This undoes the LINK example: A7 becomes 0xFFC, A6 gets 0x2000 back from there and A7
        // ends at 0x1000.
        sp() = an;
        an = m68k_pop<Size::l>();
    } else {
        sp() = m68k_read<Size::l>(sp());
    }
}

namespace {

// MOVEM register to memory: -(An) stores A7 first down to D0; the others store D0 first.
template <Size S, Ea M>
inline void movem_to_memory() {
    // The register list is the word right after the opcode, ahead of the extension words of the
    // address, so it has to be read before ea_address.
    const u32 list = m68k_next_word();
    constexpr u32 n = m68k::size_bytes<S>;
    int count = 0;
    if constexpr (M == Ea::dec) {
        // The address runs in a local and An is updated only after the loop, so An, if listed, is
        // stored with its starting value. Bit 0 stands for A7 here: the list 0x8001 as longs puts
        // A7 at An-4 and D0 at An-8. An empty list leaves An as it was.
        u32 a = areg(ry());
        for (int i = 0; i < 16; ++i)
            if (list & (1u << i)) {
                a -= n;
                m68k_write<S>(a, cpu.regs[15 - i]);
                ++count;
            }
        areg(ry()) = a;
    } else {
        u32 a = ea_address<S, M>();
        for (int i = 0; i < 16; ++i)
            if (list & (1u << i)) {
                m68k_write<S>(a, cpu.regs[i]);
                a += n;
                ++count;
            }
    }
    // The time beyond the table entry is the register count shifted by a per-CPU amount: three
    // registers with a shift of 2 cost 12 more.
    charge(count << (S == Size::w ? cpu.movem_word_shift : cpu.movem_long_shift));
}

template <Size S, Ea M>
inline void movem_to_registers() {
    const u32 list = m68k_next_word();
    constexpr u32 n = m68k::size_bytes<S>;
    // For (An)+ the register is read directly, since ea_address would step it by one operand at
    // once. The PC-relative forms take their base after the list word has been consumed.
    u32 a = M == Ea::inc ? areg(ry()) : ea_address<S, M>();
    int count = 0;
    for (int i = 0; i < 16; ++i)
        if (list & (1u << i)) {
            const u32 v = is_pcrel<M> ? m68k_pcrel_read<S>(a) : m68k_read<S>(a);
            // Word loads fill the whole register by sign extension, data registers included:
            // 0x8000 gives 0xFFFF8000.
            cpu.regs[i] = static_cast<u32>(m68k::sign_extend<S>(v));
            a += n;
            ++count;
        }
    // Written after the loads, so if An is in the list its loaded value is replaced by the final
    // address. In the other modes a listed base register keeps what was loaded, as the address is
    // already in the local.
    if constexpr (M == Ea::inc) areg(ry()) = a;
    charge(count << (S == Size::w ? cpu.movem_word_shift : cpu.movem_long_shift));
}

} // namespace

template <Size S, Ea Src, Ea Dst>
void m68020_movem() {
    // Ea::list marks the side that is the register list, which picks the direction at compile
    // time.
    if constexpr (Src == Ea::list)
        movem_to_memory<S, Dst>();
    else
        movem_to_registers<S, Src>();
}

// MOVEP Dx,(d16,Ay) or (d16,Ay),Dx: every other byte from the address up.
template <Size S, Ea Src, Ea Dst>
void m68020_movep() {
    constexpr bool to_memory = Src == Ea::dn;
    const u32 a = areg(ry()) + read_disp16();
    u32& d = dreg(rx());
    constexpr int bytes = S == Size::w ? 2 : 4;
    if constexpr (to_memory) {
        // The highest byte goes to the lowest address: 0x11223344 puts 11, 22, 33 and 44 at a,
        // a+2, a+4 and a+6. m68k_write cuts each shifted value to its low byte, and the bytes
        // between are untouched.
        for (int i = 0; i < bytes; ++i) m68k_write<Size::b>(a + 2 * i, d >> (8 * (bytes - 1 - i)));
    } else {
        u32 v = 0;
        for (int i = 0; i < bytes; ++i) v = (v << 8) | m68k_read<Size::b>(a + 2 * i);
        // A word load replaces only the lower half of Dx. Neither direction changes the flags.
        if constexpr (S == Size::w)
            m68k::store_low<Size::w>(d, v);
        else
            d = v;
    }
}

// MOVEC: the control registers of the 68010, and on the 68020 its own. MOVEC runs only in supervisor
// state, so the USP is always the one in its slot.
u32* control_register(u32 code) {
    // The result points at the live register, so one decode serves both directions of MOVEC. A
    // null result means the code names no register on this CPU type.
    switch (code) {
    case 0x000: return &cpu.sfc;
    case 0x001: return &cpu.dfc;
    case 0x800: return &cpu.sp_slots[0];
    case 0x801: return &cpu.vbr;
    default: break;
    }
    if (!is_020()) return nullptr;
    switch (code) {
    case 0x002: return &cpu.cacr;
    case 0x802: return &cpu.caar;
    // The active supervisor stack pointer lives in A7 and its slot is stale until the next mode
    // change. With M set, MSP is therefore A7 and ISP is slot 4; with M clear, ISP is A7 and MSP
    // is slot 6.
    case 0x803: return cpu.flag_m ? &sp() : &cpu.sp_slots[6];
    case 0x804: return cpu.flag_m ? &cpu.sp_slots[4] : &sp();
    default: return nullptr;
    }
}

namespace {

template <bool ToControl>
void movec() {
    // The type test comes first, so a 68000 reports an illegal instruction in user state too, not
    // a privilege violation.
    if (cpu.cpu_type == TYPE_68000) return m68k_exception_illegal();
    if (!cpu.flag_s) return m68k_exception_privilege();
    const u32 word = m68k_next_word();
    // Bits 12-15 index regs directly, address registers from 8 up, and the low 12 bits are the
    // control code: 0x8801 pairs A0 with VBR.
    u32* reg = control_register(word & 0xFFF);
    if (!reg) return m68k_exception_illegal();
    u32& r = cpu.regs[word >> 12];
    // SFC and DFC keep just three bits, so writing 0xD stores 5; the others take the full long.
    if constexpr (ToControl)
        *reg = (reg == &cpu.sfc || reg == &cpu.dfc) ? r & 7 : r;
    else
        r = *reg;
}

} // namespace

void m68020_movec_rc_rn() { movec<false>(); }
void m68020_movec_rn_rc() { movec<true>(); }

namespace {

// MOVE costs 4 (2 on the 020s) plus the time of its source (an ordinary operand) and of its destination form.
template <Size S, Ea M>
constexpr Cycles move_destination_cost = [] {
    // The columns are 68000, 68010 and 020. A Dn destination falls to the default and adds
    // nothing. With the base of 4, a MOVE.L to (xxx).L costs 20 on the 68000 before its source is
    // added.
    constexpr bool l = S == Size::l;
    switch (M) {
    case Ea::ind:
    case Ea::inc:
    case Ea::inc7: return Cycles{l ? 8 : 4, l ? 8 : 4, 2};
    case Ea::dec:
    case Ea::dec7: return Cycles{l ? 8 : 4, l ? 10 : 4, 3};
    case Ea::disp: return Cycles{l ? 12 : 8, l ? 12 : 8, 3};
    case Ea::idx: return Cycles{l ? 14 : 10, l ? 14 : 10, 5};
    case Ea::absw: return Cycles{l ? 12 : 8, l ? 12 : 8, 2};
    case Ea::absl: return Cycles{l ? 16 : 12, l ? 16 : 12, 4};
    default: return Cycles{0, 0, 0};
    }
}();

// MOVEM's form times: the stepping forms cost nothing beyond the registers moved.
template <Size S, Ea M>
constexpr Cycles movem_cost = [] {
    // The 020 column uses the word-sized cost for longs as well; the size then shows only in the
    // per-register charge.
    if constexpr (M == Ea::inc || M == Ea::dec)
        return Cycles{0, 0, 0};
    else
        return Cycles{ea_cost<S, M>.c000, ea_cost<S, M>.c010, ea_cost<Size::w, M>.c020};
}();

template <Size S>
void put_move_size(Records& r, u16 size_bits, Cycles base) {
    // A byte move can't take An as its source. Each remaining source is paired with each
    // data-alterable destination, giving every pair its own handler instance and row.
    for_each_ea<S, (S == Size::b ? EA_DATA : EA_ALL)>([&]<Ea Src>(u16 src, u16 y) {
        for_each_ea<S, EA_DATA_ALTERABLE>([&]<Ea Dst>(u16 dst, u16 x) {
            constexpr Cycles c = ea_cost<S, Src> + move_destination_cost<S, Dst>;
            put(r, m68020_move<S, Src, Dst>, record_mask(x != 0, y), size_bits | to_destination(dst) | src,
                base + c);
        });
        // MOVEA is the same opcode with destination mode 1, which is the 0x40: 0x3040 is MOVEA.W
        // D0,A0. It has no byte form.
        if constexpr (S != Size::b)
            put(r, m68020_movea<S, Src>, record_mask(true, y), size_bits | 0x40 | src,
                base + ea_cost<S, Src>);
    });
}

template <Size S>
void put_single_operand(Records& r, u16 size_bits) {
    for_each_ea<S, EA_DATA_ALTERABLE>([&]<Ea M>(u16 f, u16 y) {
        constexpr bool l = S == Size::l;
        constexpr Cycles base = M == Ea::dn ? Cycles{l ? 6 : 4, l ? 6 : 4, 2} : Cycles{l ? 12 : 8, 4, 4};
        // Two 68010 entries stand apart from the rule: CLR.B and CLR.W (xxx).L cost 14, CLR.L (d8,Ay,Xn) 20.
        constexpr int c010 = M == Ea::absl && !l ? -2 : M == Ea::idx && l ? 2 : 0;
        put(r, m68020_clr<S, M>, record_mask(false, y), 0x4200 | size_bits | f,
            base + ea_cost<S, M> + Cycles{0, c010, 0});
    });
    for_each_ea<S, EA_ALL>([&]<Ea M>(u16 f, u16 y) {
        if constexpr (!(S == Size::b && M == Ea::an)) {
            // These forms raise the illegal exception on the older types, and an error exception
            // accounts for the whole time, so their first two columns are 0.
            constexpr bool only_020 = M == Ea::an || is_pcrel<M> || M == Ea::imm;
            constexpr Cycles c = Cycles{4, 4, 2} + ea_cost<S, M>;
            // An immediate costs 6 at every size.
            put(r, m68020_tst<S, M>, record_mask(false, y), 0x4A00 | size_bits | f,
                only_020 ? Cycles{0, 0, M == Ea::imm ? 6 : c.c020} : c);
        }
    });
}

} // namespace

void put_move_rows(Records& r) {
    // MOVE has its own size code in bits 12-13, with 1 for byte, 3 for word and 2 for long, unlike
    // the 0x00, 0x40 and 0x80 of CLR and TST.
    put_move_size<Size::b>(r, 0x1000, {4, 4, 2});
    put_move_size<Size::w>(r, 0x3000, {4, 4, 2});
    put_move_size<Size::l>(r, 0x2000, {4, 4, 2});
    put(r, m68020_moveq_dn, 0xF100, 0x7000, {4, 4, 2});
    put_single_operand<Size::b>(r, 0x00);
    put_single_operand<Size::w>(r, 0x40);
    put_single_operand<Size::l>(r, 0x80);
    // TAS sits where the size field of TST would read 3, so the two sets of rows don't meet.
    for_each_ea<Size::b, EA_DATA_ALTERABLE>([&]<Ea M>(u16 f, u16 y) {
        put(r, m68020_tas<M>, record_mask(false, y), 0x4AC0 | f,
            (M == Ea::dn ? Cycles{4, 4, 4} : Cycles{14, 14, 12}) + ea_cost<Size::b, M>);
    });
    for_each_ea<Size::w, EA_DATA_ALTERABLE>([&]<Ea M>(u16 f, u16 y) {
        put(r, m68020_move<Ea::sr, M>, record_mask(false, y), 0x40C0 | f,
            (M == Ea::dn ? Cycles{6, 4, 8} : Cycles{8, 8, 8}) + ea_cost<Size::w, M>);
        put(r, m68020_move<Ea::ccr, M>, record_mask(false, y), 0x42C0 | f,
            // The 68000 lacks it: its column stays 0.
            Cycles{0, (M == Ea::dn ? 4 : 8) + ea_cost<Size::w, M>.c010, 4 + ea_cost<Size::w, M>.c020});
    });
    for_each_ea<Size::w, EA_DATA>([&]<Ea M>(u16 f, u16 y) {
        put(r, m68020_move<M, Ea::ccr>, record_mask(false, y), 0x44C0 | f,
            Cycles{12, 12, 4} + ea_cost<Size::w, M>);
        put(r, m68020_move<M, Ea::sr>, record_mask(false, y), 0x46C0 | f,
            Cycles{12, 12, 8} + ea_cost<Size::w, M>);
    });
    put(r, m68020_move<Ea::an, Ea::usp>, 0xFFF8, 0x4E60, {4, 6, 2});
    put(r, m68020_move<Ea::usp, Ea::an>, 0xFFF8, 0x4E68, {4, 6, 2});
    put(r, m68020_exg<Ea::dn, Ea::dn>, 0xF1F8, 0xC140, {6, 6, 2});
    put(r, m68020_exg<Ea::an, Ea::an>, 0xF1F8, 0xC148, {6, 6, 2});
    put(r, m68020_exg<Ea::dn, Ea::an>, 0xF1F8, 0xC188, {6, 6, 2});
    // EXT shares its base 0x4880 with MOVEM to memory, and SWAP shares 0x4840 with PEA. They stay
    // apart because Dn is not among the modes of either.
    put(r, m68020_ext<Size::w>, 0xFFF8, 0x4880, {4, 4, 4});
    put(r, m68020_ext<Size::l>, 0xFFF8, 0x48C0, {4, 4, 4});
    put(r, m68020_extb_l_dn, 0xFFF8, 0x49C0, {0, 0, 4});
    put(r, m68020_swap_dn, 0xFFF8, 0x4840, {4, 4, 4});
    for_each_ea<Size::l, EA_CONTROL>([&]<Ea M>(u16 f, u16 y) {
        constexpr Cycles c = control_cost<M>;
        put(r, m68020_lea<M>, record_mask(true, y), 0x41C0 | f, Cycles{c.c000, c.c010, 2 + c.c020});
        put(r, m68020_pea<M>, record_mask(false, y), 0x4840 | f,
            Cycles{c.c000 + (M == Ea::ind ? 6 : 8), c.c010 + (M == Ea::ind ? 6 : 8), 5 + c.c020});
    });
    // 0x4E57 fits this row and the next one. The A7 handler is reached only if the full-mask row
    // wins; the same holds for LINK.L and UNLK.
    put(r, m68020_link<Size::w, Ea::an>, 0xFFF8, 0x4E50, {16, 16, 5});
    put(r, m68020_link<Size::w, Ea::dec7>, 0xFFFF, 0x4E57, {16, 16, 5});
    put(r, m68020_link<Size::l, Ea::an>, 0xFFF8, 0x4808, {0, 0, 6});
    put(r, m68020_link<Size::l, Ea::dec7>, 0xFFFF, 0x480F, {0, 0, 6});
    put(r, m68020_unlk<Ea::an>, 0xFFF8, 0x4E58, {12, 12, 6});
    put(r, m68020_unlk<Ea::inc7>, 0xFFFF, 0x4E5F, {12, 12, 6});
    // The two directions differ in their stepping mode: -(An) exists only for stores, (An)+ only
    // for loads, and the PC-relative forms are loads too.
    auto movem = [&]<Size S>(u16 size_bit) {
        for_each_ea<S, EA_CONTROL_ALTERABLE | ea_bit(Ea::dec)>([&]<Ea M>(u16 f, u16 y) {
            put(r, m68020_movem<S, Ea::list, M>, record_mask(false, y), 0x4880 | size_bit | f,
                Cycles{8, 8, 4} + movem_cost<S, M>);
        });
        for_each_ea<S, EA_CONTROL | ea_bit(Ea::inc)>([&]<Ea M>(u16 f, u16 y) {
            put(r, m68020_movem<S, M, Ea::list>, record_mask(false, y), 0x4C80 | size_bit | f,
                (is_pcrel<M> ? Cycles{8, 8, 4} : Cycles{12, 12, 8}) + movem_cost<S, M>);
        });
    };
    // The size appears only as a template parameter and can't be deduced from the argument, so the
    // call operator is named in full.
    movem.template operator()<Size::w>(0x00);
    movem.template operator()<Size::l>(0x40);
    // Bit 7 of the opcode gives the direction, set for register to memory, and bit 6 selects the
    // long form.
    put(r, m68020_movep<Size::w, Ea::disp, Ea::dn>, 0xF1F8, 0x0108, {16, 16, 12});
    put(r, m68020_movep<Size::l, Ea::disp, Ea::dn>, 0xF1F8, 0x0148, {24, 24, 18});
    put(r, m68020_movep<Size::w, Ea::dn, Ea::disp>, 0xF1F8, 0x0188, {16, 16, 11});
    put(r, m68020_movep<Size::l, Ea::dn, Ea::disp>, 0xF1F8, 0x01C8, {24, 24, 17});
    put(r, m68020_movec_rc_rn, 0xFFFF, 0x4E7A, {0, 12, 6});
    put(r, m68020_movec_rn_rc, 0xFFFF, 0x4E7B, {0, 10, 12});
}

} // namespace m68020
