// System control and the locked operations: RTE, RESET, STOP, MOVES, CAS and CAS2.
#include "cpu/m68000/core020/opcode_rows.h"

namespace m68020 {

namespace {

// Memory that reads as throwaway frames for ever would hold RTE for ever; after this many it is a fault.
constexpr int MAX_THROWAWAY_FRAMES = 16;
// The write of a successful compare-and-swap.
constexpr int SWAP_CYCLES = 3;

} // namespace

// The format word is looked at before anything is popped; a frame of a format the type lacks stays on the
// stack under the format error's own frame.
void m68020_rte() {
    if (!cpu.flag_s) return m68k_exception_privilege();
    u32 sr, pc;
    if (cpu.cpu_type == TYPE_68000) {
        sr = m68k_pop<Size::w>();
        pc = m68k_pop<Size::l>();
    } else {
        const bool type_020 = cpu.cpu_type & (TYPE_68EC020 | TYPE_68020);
        for (int throwaway = 0;; ++throwaway) {
            const u32 format = m68k_read<Size::w>(sp() + 6) >> 12;
            if (format == 1 && type_020 && throwaway < MAX_THROWAWAY_FRAMES) {
                // The throwaway frame's SR names the stack that holds the frame of the interrupted code.
                const u32 throwaway_sr = m68k_pop<Size::w>();
                sp() += 6;
                m68k_set_sr_quiet(throwaway_sr);
                continue;
            }
            if (format == 0 || (format == 2 && type_020)) {
                sr = m68k_pop<Size::w>();
                pc = m68k_pop<Size::l>();
                sp() += format == 2 ? 6 : 2;
                break;
            }
            m68k_take_exception(VECTOR_FORMAT, Kind::error, cpu.ppc);
            return;
        }
    }
    m68k_jump(pc);
    m68k_set_sr(sr);
}

void m68020_reset_instr() {
    if (!cpu.flag_s) return m68k_exception_privilege();
    cpu.reset_callback();
    charge(cpu.reset_cycles);
}

void m68020_stop() {
    if (!cpu.flag_s) return m68k_exception_privilege();
    const u32 v = m68k_next_word();
    cpu.stop_state |= STOPPED;
    m68k_icount = 0;
    m68k_set_sr(v);
}

// MOVES reaches the same memory as any other access: no function codes are modelled.
template <Size S, Ea M>
void m68020_moves() {
    if (cpu.cpu_type == TYPE_68000) return m68k_exception_illegal();
    if (!cpu.flag_s) return m68k_exception_privilege();
    const u32 ext = m68k_next_word();
    const u32 a = ea_address<S, M>();
    u32& reg = cpu.regs[ext >> 12];
    if (ext & 0x800) {
        m68k_write<S>(a, reg);
    } else if (ext & 0x8000) {
        reg = static_cast<u32>(m68k::sign_extend<S>(m68k_read<S>(a)));
    } else {
        m68k::store_low<S>(reg, m68k_read<S>(a));
    }
    // The 020s take 2 more for a long either way and for a byte or word into a register.
    if ((cpu.cpu_type & (TYPE_68EC020 | TYPE_68020)) && (S == Size::l || !(ext & 0x800))) charge(2);
}

template <Size S, Ea M>
void m68020_cas() {
    if (!is_020()) return m68k_exception_illegal();
    const u32 ext = m68k_next_word();
    const u32 a = ea_address<S, M>();
    const u32 v = m68k_read<S>(a);
    u32& dc = dreg(ext);
    sub_flags<S, true>(dc, v);
    if (cpu.flag_not_z == 0) {
        m68k_write<S>(a, dreg(ext >> 6));
        charge(SWAP_CYCLES);
    } else
        m68k::store_low<S>(dc, v);
}

template <Size S>
void m68020_cas2() {
    if (!is_020()) return m68k_exception_illegal();
    const u32 ext1 = m68k_next_long();
    const u32 ext2 = ext1 & 0xFFFF;
    const u32 e1 = ext1 >> 16;
    const u32 a1 = cpu.regs[e1 >> 12], a2 = cpu.regs[ext2 >> 12];
    const u32 v1 = m68k_read<S>(a1), v2 = m68k_read<S>(a2);
    u32 &dc1 = dreg(e1), &dc2 = dreg(ext2);
    sub_flags<S, true>(dc1, v1);
    if (cpu.flag_not_z == 0) sub_flags<S, true>(dc2, v2);
    if (cpu.flag_not_z == 0) {
        m68k_write<S>(a1, dreg(e1 >> 6));
        m68k_write<S>(a2, dreg(ext2 >> 6));
        charge(SWAP_CYCLES);
    } else {
        if constexpr (S == Size::w) {
            m68k::store_low<S>(dc1, v1);
            m68k::store_low<S>(dc2, v2);
        } else {
            dc1 = v1;
            dc2 = v2;
        }
    }
}

namespace {

template <Size S, Ea M>
constexpr Cycles moves_cycles = [] {
    constexpr bool l = S == Size::l;
    switch (M) {
    case Ea::ind:
    case Ea::inc:
    case Ea::inc7: return Cycles{0, l ? 22 : 18, 9};
    case Ea::dec:
    case Ea::dec7: return Cycles{0, l ? 28 : 20, 10};
    case Ea::disp: return Cycles{0, l ? 32 : 26, 10};
    case Ea::idx: return Cycles{0, l ? 36 : 30, 12};
    case Ea::absw: return Cycles{0, l ? 32 : 26, 9};
    default: return Cycles{0, l ? 36 : 30, 9};
    }
}();

} // namespace

void put_system_rows(Records& r) {
    put(r, m68020_reset_instr, 0xFFFF, 0x4E70, {0, 0, 0});
    put(r, m68020_stop, 0xFFFF, 0x4E72, {4, 4, 8});
    put(r, m68020_rte, 0xFFFF, 0x4E73, {20, 24, 20});
    auto sized = [&]<Size S>(u16 moves_bits, u16 cas_bits) {
        for_each_ea<S, EA_MEMORY_ALTERABLE>([&]<Ea M>(u16 f, u16 y) {
            put(r, m68020_moves<S, M>, record_mask(false, y), 0x0E00 | moves_bits | f, moves_cycles<S, M>);
            put(r, m68020_cas<S, M>, record_mask(false, y), cas_bits | f, {0, 0, 12 + ea_cost<S, M>.c020});
        });
    };
    sized.template operator()<Size::b>(0x00, 0x0AC0);
    sized.template operator()<Size::w>(0x40, 0x0CC0);
    sized.template operator()<Size::l>(0x80, 0x0EC0);
    put(r, m68020_cas2<Size::w>, 0xFFFF, 0x0CFC, {0, 0, 12});
    put(r, m68020_cas2<Size::l>, 0xFFFF, 0x0EFC, {0, 0, 12});
}

} // namespace m68020
