// The 68020 interpreter's state and what every opcode handler shares: the 32-bit prefetch, effective
// addresses, the flag words, the status register, conditions and exception entry.
#pragma once

#include <array>
#include <vector>

#include "base/bits.h"
#include "core/cpu_interface.h"
#include "core/memory/memory.h"
#include "cpu/m68000/alu.h"
#include "cpu/m68000/ea_forms.h"
#include "cpu/m68000/memory_slots.h"

namespace m68020 {

using m68k::Size;

using namespace m68k::forms;

using Handler = void (*)();

// Whatever one CPU owns; the CPU interface swaps the whole record between CPUs of the family.
struct M68kContext {
    u32 cpu_type;
    u32 regs[16]; // D0-D7 then A0-A7; A7 is the stack pointer of the current mode
    u32 ppc, pc;
    u32 sp_slots[7]; // 0 USP, 4 ISP, 6 MSP, by S | ((S >> 1) & M)
    u32 vbr, sfc, dfc, cacr, caar;
    u32 ir;
    u32 flag_t1, flag_t0, flag_s, flag_m; // SR bits 15 and 14 in place, S as 4, M as 2
    u32 flag_x, flag_n, flag_not_z, flag_v, flag_c;
    u32 int_mask, int_level, int_cycles;
    u32 stop_state;
    u32 pref_addr, pref_data;
    u32 address_mask, sr_mask;
    s32 bcc_b_untaken_cycles, bcc_w_untaken_cycles, dbcc_loop_cycles, dbcc_expired_cycles;
    u32 movem_word_shift, movem_long_shift, shift_count_shift;
    s32 reset_cycles;
    s32 scc_true_cycles;
    const u8* cycle_table;
    const u8* exception_cycle_table;
    int (*irq_ack_callback)(int level);
    void (*spare_hook2)(void*);
    void (*reset_callback)();
    void (*spare_hook4)(int);
    void (*spare_hook5)(int);
    void (*spare_hook6)();
};

constexpr u32 STOPPED = 1, HALTED = 2;
constexpr u32 TYPE_68000 = 1, TYPE_68010 = 2, TYPE_68EC020 = 4, TYPE_68020 = 8;

struct M68kOpcodeRecord {
    Handler handler;
    u32 mask;
    u32 match;
    u8 cycles[3];
};

struct Engine {
    M68kContext cpu{};
    M68kMemorySlots memory_slots{};
    int slice_cycles = 0;
    bool tables_built = false;
    u16 saved_sr = 0;
    int saved_stopped = 0, saved_halted = 0;
    std::array<Handler, 65536> dispatch_table{};
    std::array<std::array<u8, 65536>, 3> cycle_tables{};
};

inline Engine engine;
inline M68kContext& cpu = engine.cpu;
inline M68kMemorySlots& slots = engine.memory_slots;

inline u32& dreg(unsigned n) { return cpu.regs[n & 7]; }
inline u32& areg(unsigned n) { return cpu.regs[8 + (n & 7)]; }
inline u32& sp() { return cpu.regs[15]; }
inline unsigned rx() { return (cpu.ir >> 9) & 7; }
inline unsigned ry() { return cpu.ir & 7; }
inline bool is_020() { return cpu.cpu_type & TYPE_68020; }

inline void charge(int cycles) { m68k_icount -= cycles; }

// ---- opcode space ----

// A word of the opcode space outside the host memory behind the opcode base: pick the base anew once, and
// read through the bus when the address is still outside it.
u16 opcode_word_outside(u32 address);

// The 32-bit bus keeps each long in host order, so the word at a lies at host offset a ^ 2.
inline u16 opcode_word(u32 address) {
    if (fetch_in_window(address & ~1u, 2)) [[likely]]
        return load_unaligned<u16>(opcode_window().opcode_fetch_base + ((address & ~1u) ^ 2));
    return opcode_word_outside(address & ~1u);
}

inline void refill(u32 a) {
    cpu.pref_addr = a;
    const u32 e = a & cpu.address_mask;
    if (fetch_in_window(e, 4)) [[likely]] {
        cpu.pref_data = load_unaligned<u32>(opcode_window().opcode_fetch_base + e);
        return;
    }
    const u32 high = opcode_word(e);
    cpu.pref_data = (high << 16) | opcode_word(e + 2);
}

inline u16 m68k_next_word() {
    if ((cpu.pc & ~3u) != cpu.pref_addr) refill(cpu.pc & ~3u);
    const u16 w = static_cast<u16>((cpu.pc & 2) ? cpu.pref_data : cpu.pref_data >> 16);
    cpu.pc += 2;
    return w;
}

inline u32 m68k_next_long() {
    if ((cpu.pc & ~3u) != cpu.pref_addr) refill(cpu.pc & ~3u);
    u32 t = cpu.pref_data;
    cpu.pc += 2;
    if ((cpu.pc & ~3u) != cpu.pref_addr) {
        refill(cpu.pc & ~3u);
        t = (t << 16) | (cpu.pref_data >> 16);
    }
    cpu.pc += 2;
    return t;
}

template <Size S>
inline u32 read_imm() {
    if constexpr (S == Size::b)
        return m68k_next_word() & 0xFF;
    else if constexpr (S == Size::w)
        return m68k_next_word();
    else
        return m68k_next_long();
}

inline u32 read_disp16() { return static_cast<u32>(static_cast<s16>(m68k_next_word())); }

// ---- data access ----

template <Size S>
inline u32 m68k_read(u32 address) {
    address &= cpu.address_mask;
    if constexpr (S == Size::b)
        return slots.read8(address);
    else if constexpr (S == Size::w)
        return slots.read16(address);
    else
        return slots.read32(address);
}
template <Size S>
inline void m68k_write(u32 address, u32 v) {
    address &= cpu.address_mask;
    if constexpr (S == Size::b)
        slots.write8(address, v & 0xFF);
    else if constexpr (S == Size::w)
        slots.write16(address, v & 0xFFFF);
    else
        slots.write32(address, v);
}

// Operands of the PC-relative modes come from the opcode space inside the driver's window; a word or
// long at an odd address is put together from its bytes. Outside it the bus gets the address unmasked and
// masks it to its own width.
template <Size S>
inline u32 m68k_pcrel_read(u32 a) {
    if (!in_pcrel_window(a)) {
        if constexpr (S == Size::b)
            return slots.read8(a);
        else if constexpr (S == Size::w)
            return slots.read16(a);
        else
            return slots.read32(a);
    }
    auto byte_at = [](u32 x) { return (x & 1) ? opcode_word(x) & 0xFF : u32{opcode_word(x)} >> 8; };
    if constexpr (S == Size::b) return byte_at(a);
    // A read outside the opcode base may reach the bus, so each part is read in a statement of its own,
    // the lowest address first.
    u32 value = 0;
    if (a & 1) {
        for (u32 i = 0; i < m68k::size_bytes<S>; ++i) value = (value << 8) | byte_at(a + i);
    } else {
        for (u32 i = 0; i < m68k::size_bytes<S>; i += 2) value = (value << 16) | opcode_word(a + i);
    }
    return value;
}

// The stack holds words and longs.
template <Size S>
inline void m68k_push(u32 v) {
    static_assert(S != Size::b);
    sp() -= m68k::size_bytes<S>;
    m68k_write<S>(sp(), v);
}
// A pop steps A7 before its read reaches the bus.
template <Size S>
inline u32 m68k_pop() {
    static_assert(S != Size::b);
    const u32 a = sp();
    sp() += m68k::size_bytes<S>;
    return m68k_read<S>(a);
}

inline void change_pc(u32 pc) { slots.change_pc(pc & cpu.address_mask); }
inline void m68k_jump(u32 target) {
    cpu.pc = target;
    change_pc(target);
}

// ---- flags, CCR and SR ----

template <Size S>
inline void set_nz(u32 res) {
    if constexpr (S == Size::b) {
        cpu.flag_n = res;
        cpu.flag_not_z = res & 0xFF;
    } else if constexpr (S == Size::w) {
        cpu.flag_n = res >> 8;
        cpu.flag_not_z = res & 0xFFFF;
    } else {
        cpu.flag_n = res >> 24;
        cpu.flag_not_z = res;
    }
}
template <Size S>
inline void set_logic(u32 res) {
    set_nz<S>(res);
    cpu.flag_v = 0;
    cpu.flag_c = 0;
}

template <Size S>
inline u32 add_flags(u32 src, u32 dst) {
    src = m68k::truncate<S>(src), dst = m68k::truncate<S>(dst);
    const u32 res = src + dst;
    set_nz<S>(res);
    if constexpr (S == Size::b) {
        cpu.flag_v = (src ^ res) & (dst ^ res);
        cpu.flag_c = cpu.flag_x = res;
    } else if constexpr (S == Size::w) {
        cpu.flag_v = ((src ^ res) & (dst ^ res)) >> 8;
        cpu.flag_c = cpu.flag_x = res >> 8;
    } else {
        cpu.flag_v = ((src ^ res) & (dst ^ res)) >> 24;
        cpu.flag_c = cpu.flag_x = ((src & dst) | (~res & (src | dst))) >> 23;
    }
    return m68k::truncate<S>(res);
}

template <Size S, bool KeepX = false>
inline u32 sub_flags(u32 src, u32 dst) {
    src = m68k::truncate<S>(src), dst = m68k::truncate<S>(dst);
    const u32 res = dst - src;
    set_nz<S>(res);
    u32 c;
    if constexpr (S == Size::b) {
        cpu.flag_v = (src ^ dst) & (res ^ dst);
        c = res;
    } else if constexpr (S == Size::w) {
        cpu.flag_v = ((src ^ dst) & (res ^ dst)) >> 8;
        c = res >> 8;
    } else {
        cpu.flag_v = ((src ^ dst) & (res ^ dst)) >> 24;
        c = ((src & res) | (~dst & (src | res))) >> 23;
    }
    cpu.flag_c = c;
    if constexpr (!KeepX) cpu.flag_x = c;
    return m68k::truncate<S>(res);
}

// Results of the 68000 core's arithmetic come as its flag word; this puts them into the flag words.
inline void take_flags(const m68k::FlagWord& f, bool with_x) {
    cpu.flag_n = f.ccr & m68k::CCR_N;
    cpu.flag_not_z = (f.ccr & m68k::CCR_Z) ? 0 : 1;
    cpu.flag_v = (f.ccr & m68k::CCR_V) ? 0x80 : 0;
    cpu.flag_c = (f.ccr & m68k::CCR_C) << 8;
    if (with_x) cpu.flag_x = (f.x & 1) << 8;
}
inline m68k::FlagWord give_flags() {
    m68k::FlagWord f;
    f.ccr = m68k::make_ccr(cpu.flag_n & 0x80, cpu.flag_not_z == 0, cpu.flag_v & 0x80, cpu.flag_c & 0x100);
    f.x = (cpu.flag_x >> 8) & 1;
    return f;
}

inline u32 get_ccr() {
    return (((cpu.flag_x & 0x100) | (cpu.flag_n & 0x80)) >> 4) | (cpu.flag_not_z ? 0 : 4) |
           ((cpu.flag_v & 0x80) >> 6) | ((cpu.flag_c & 0x100) >> 8);
}
inline u32 m68k_sr_value() {
    return cpu.flag_t1 | cpu.flag_t0 | (cpu.flag_s << 11) | (cpu.flag_m << 11) | cpu.int_mask | get_ccr();
}
inline void m68k_set_ccr(u32 v) {
    cpu.flag_x = (v & 0x10) << 4;
    cpu.flag_n = (v & 8) << 4;
    cpu.flag_not_z = (v & 4) ? 0 : 1;
    cpu.flag_v = (v & 2) << 6;
    cpu.flag_c = (v & 1) << 8;
}
inline unsigned sp_slot() { return cpu.flag_s | ((cpu.flag_s >> 1) & cpu.flag_m); }
// Changes S and M, moving A7 through the stack-pointer slots.
inline void set_s_m(u32 s, u32 m) {
    cpu.sp_slots[sp_slot()] = sp();
    cpu.flag_s = s;
    cpu.flag_m = m;
    sp() = cpu.sp_slots[sp_slot()];
}
inline void m68k_set_sr_quiet(u32 v) {
    v &= cpu.sr_mask;
    cpu.flag_t1 = v & 0x8000;
    cpu.flag_t0 = v & 0x4000;
    cpu.int_mask = v & 0x700;
    m68k_set_ccr(v);
    set_s_m((v >> 11) & 4, (v >> 11) & 2);
}
void m68k_service_irq();
inline void m68k_set_sr(u32 v) {
    m68k_set_sr_quiet(v);
    m68k_service_irq();
}

template <m68k::Cond C>
inline bool m68k_condition() {
    using m68k::Cond;
    const bool c = cpu.flag_c & 0x100, z = cpu.flag_not_z == 0, n = cpu.flag_n & 0x80, v = cpu.flag_v & 0x80;
    if constexpr (C == Cond::t)
        return true;
    else if constexpr (C == Cond::f)
        return false;
    else if constexpr (C == Cond::hi)
        return !c && !z;
    else if constexpr (C == Cond::ls)
        return c || z;
    else if constexpr (C == Cond::cc)
        return !c;
    else if constexpr (C == Cond::cs)
        return c;
    else if constexpr (C == Cond::ne)
        return !z;
    else if constexpr (C == Cond::eq)
        return z;
    else if constexpr (C == Cond::vc)
        return !v;
    else if constexpr (C == Cond::vs)
        return v;
    else if constexpr (C == Cond::pl)
        return !n;
    else if constexpr (C == Cond::mi)
        return n;
    else if constexpr (C == Cond::ge)
        return n == v;
    else if constexpr (C == Cond::lt)
        return n != v;
    else if constexpr (C == Cond::gt)
        return !z && n == v;
    else
        return z || n != v;
}

// ---- exceptions ----

// Error: the instruction costs the exception's cycles in all, with a format 0 frame. Trap: on top of the
// instruction, with format 2 on the 020s. TRAP: on top of the instruction, with format 0.
enum class Kind { error, trap, trap_instr };

constexpr u32 VECTOR_ILLEGAL = 4, VECTOR_ZERO_DIVIDE = 5, VECTOR_CHK = 6, VECTOR_TRAPV = 7,
              VECTOR_PRIVILEGE = 8, VECTOR_LINE_A = 10, VECTOR_LINE_F = 11, VECTOR_FORMAT = 14,
              VECTOR_UNINITIALISED = 15, VECTOR_SPURIOUS = 24, VECTOR_TRAP = 32;

void m68k_take_exception(u32 vector, Kind kind, u32 return_pc);
// Vector 4 and vector 8 stack the address of the faulting instruction.
void m68k_exception_illegal();
void m68k_exception_privilege();

// ---- effective addresses ----

extern const std::array<u8, 64> m68k_index_cycles;

// The indexed modes: the brief form on every type, and the full form with memory indirection on the 020s.
u32 m68k_ea_index(u32 base);

template <Size S, Ea M>
constexpr u32 step_of = (S == Size::b && (M == Ea::inc7 || M == Ea::dec7)) ? 2 : m68k::size_bytes<S>;

template <Ea M>
constexpr bool is_pcrel = M == Ea::pcdisp || M == Ea::pcidx;

template <Size S, Ea M>
inline u32 ea_address() {
    if constexpr (M == Ea::ind) {
        return areg(ry());
    } else if constexpr (M == Ea::inc || M == Ea::inc7) {
        u32& an = M == Ea::inc7 ? sp() : areg(ry());
        const u32 a = an;
        an += step_of<S, M>;
        return a;
    } else if constexpr (M == Ea::dec || M == Ea::dec7) {
        u32& an = M == Ea::dec7 ? sp() : areg(ry());
        an -= step_of<S, M>;
        return an;
    } else if constexpr (M == Ea::disp) {
        const u32 base = areg(ry());
        return base + read_disp16();
    } else if constexpr (M == Ea::idx) {
        return m68k_ea_index(areg(ry()));
    } else if constexpr (M == Ea::absw) {
        return read_disp16();
    } else if constexpr (M == Ea::absl) {
        return m68k_next_long();
    } else if constexpr (M == Ea::pcdisp) {
        const u32 base = cpu.pc;
        return base + read_disp16();
    } else if constexpr (M == Ea::pcidx) {
        return m68k_ea_index(cpu.pc);
    } else {
        static_assert(M == Ea::ind, "not a memory form");
        return 0;
    }
}

template <Size S, Ea M>
inline u32 read_ea() {
    if constexpr (M == Ea::dn)
        return m68k::truncate<S>(dreg(ry()));
    else if constexpr (M == Ea::an)
        return m68k::truncate<S>(areg(ry()));
    else if constexpr (M == Ea::imm)
        return read_imm<S>();
    else if constexpr (is_pcrel<M>)
        return m68k_pcrel_read<S>(ea_address<S, M>());
    else
        return m68k_read<S>(ea_address<S, M>());
}

template <Size S, Ea M>
inline void write_ea(u32 v) {
    if constexpr (M == Ea::dn)
        m68k::store_low<S>(dreg(ry()), v);
    else if constexpr (M == Ea::an)
        areg(ry()) = v;
    else
        m68k_write<S>(ea_address<S, M>(), v);
}

template <Size S, Ea M, typename F>
inline void modify_ea(F&& op) {
    if constexpr (M == Ea::dn) {
        m68k::store_low<S>(dreg(ry()), op(m68k::truncate<S>(dreg(ry()))));
    } else {
        const u32 address = ea_address<S, M>();
        const u32 v = m68k_read<S>(address);
        m68k_write<S>(address, op(v));
    }
}

} // namespace m68020
