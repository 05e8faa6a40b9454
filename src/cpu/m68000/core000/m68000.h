// The 68000 interpreter's state and what every opcode handler shares: instruction fetch through the
// memory window, data access through the memory slots, the status register, jumps and exceptions.
#pragma once

#include <array>

#include "base/bits.h"
#include "core/cpu_interface.h"
#include "core/memory/memory.h"
#include "cpu/m68000/alu.h"
#include "cpu/m68000/memory_slots.h"

namespace m68000 {

using m68k::Size;

constexpr u32 ADDRESS_MASK = 0xFFFFFF;
constexpr u32 INT_STOPPED = 0x80;
constexpr u32 SR_S = 0x20, SR_T = 0x80; // in sr_high

struct M68000Context {
    u32 regs[16]; // D0-D7 then A0-A7; A7 is the stack pointer of the current mode
    u32 isp;      // supervisor A7 while in user mode
    u32 sr_high;  // T, S and the interrupt mask, exactly as written
    m68k::FlagWord flags;
    u32 pc;
    u32 int_level; // bits 0-2 the pending level, bit 7 stopped
    u16 sr;        // the SR word of state files
    irq_ack_callback irq_callback;
    u32 ppc;
    void (*reset_callback)(); // called by the RESET instruction
    u32 sfc, dfc;
    u32 usp; // user A7 while in supervisor mode
    u32 vbr;
    u32 m68010_mode;
    u32 jump_target; // the last jump target before the address mask
    int halted;      // an odd address-error vector stops the CPU until reset
    M68kMemorySlots slots;
};

using M68000Handler = void (*)(u16 opcode);

struct M68000Core {
    M68000Context cpu{};
    M68kMemorySlots memory_slots{};
    // Cycles handed back at the end of a slice that a handler ended with the counter at zero.
    int slice_credit = 0;
    // Set by RESET: the next instruction runs without the end-of-slice test.
    bool run_next = false;
    int stopped_flag = 0;
    u32 state_dummy = 0;
    std::array<M68000Handler, 65536> jump_table{};
    bool jump_table_built = false;
};

inline M68000Core core;
inline M68000Context& cpu = core.cpu;
inline M68kMemorySlots& slots = core.memory_slots;

// The register fields of an opcode: bits 0-2 (the effective-address register) and bits 9-11.
constexpr unsigned reg_y(u16 op) { return op & 7; }
constexpr unsigned reg_x(u16 op) { return (op >> 9) & 7; }

inline u32& dreg(unsigned n) { return cpu.regs[n & 7]; }
inline u32& areg(unsigned n) { return cpu.regs[8 + (n & 7)]; }
inline u32& sp() { return cpu.regs[15]; }

inline void charge(int cycles) { m68k_icount -= cycles; }
// Ends the slice now although the counter is not negative; the cycles come back at the exit.
inline void end_slice() {
    if (m68k_icount >= 0) {
        core.slice_credit += m68k_icount + 1;
        m68k_icount = -1;
    }
}
inline void end_slice_unless_positive() {
    if (m68k_icount == 0) end_slice();
}

u16 fetch16_outside(u32 address);

// Instruction words come straight from host memory inside the window, which keeps 16-bit buses in host
// word order; anywhere else the memory system picks the base anew or the word reader serves.
inline u16 fetch16(u32 address) {
    address &= ADDRESS_MASK;
    if (fetch_in_window(address, 2)) [[likely]]
        return load_unaligned<u16>(opcode_window().opcode_fetch_base + address);
    return fetch16_outside(address);
}

inline u16 next_word() {
    const u16 w = fetch16(cpu.pc);
    cpu.pc += 2;
    return w;
}

inline u32 next_long() {
    const u32 address = cpu.pc & ADDRESS_MASK;
    u32 v;
    if (fetch_in_window(address, 4)) [[likely]] {
        const u32 host = load_unaligned<u32>(opcode_window().opcode_fetch_base + address);
        v = (host << 16) | (host >> 16);
    } else {
        v = (u32{fetch16(address)} << 16) | fetch16(address + 2);
    }
    cpu.pc += 4;
    return v;
}

// Data accesses. Word and long accesses ignore address bit 0, as the bus does.
template <Size S>
inline u32 read_bus(u32 address) {
    if constexpr (S == Size::b)
        return slots.read8(address);
    else if constexpr (S == Size::w)
        return slots.read16(address & ~1u);
    else
        return slots.read32(address & ~1u);
}
template <Size S>
inline u32 read_bus_pc(u32 address) {
    if constexpr (S == Size::b)
        return slots.read8_pc(address);
    else if constexpr (S == Size::w)
        return slots.read16_pc(address & ~1u);
    else
        return slots.read32_pc(address & ~1u);
}
template <Size S>
inline void write_bus(u32 address, u32 v) {
    if constexpr (S == Size::b)
        slots.write8(address, v & 0xFF);
    else if constexpr (S == Size::w)
        slots.write16(address & ~1u, v & 0xFFFF);
    else
        slots.write32(address & ~1u, v);
}

inline void push32(u32 v) {
    sp() -= 4;
    write_bus<Size::l>(sp(), v);
}
inline u32 pop32() {
    const u32 v = read_bus<Size::l>(sp());
    sp() += 4;
    return v;
}

inline bool supervisor() { return cpu.sr_high & SR_S; }
inline u32 get_sr() { return (cpu.sr_high << 8) | m68k::ccr_bits(cpu.flags); }
// An SR write that changes S exchanges the stacks. Instructions can only clear it (every SR write is
// privileged); the register interface may set it too.
inline void set_sr(u32 v) {
    const bool was = supervisor(), now = v & 0x2000;
    if (was && !now) cpu.isp = sp(), sp() = cpu.usp;
    if (!was && now) cpu.usp = sp(), sp() = cpu.isp;
    cpu.sr_high = (v >> 8) & 0xFF;
    m68k::set_ccr_bits(cpu.flags, v);
}

void m68000_exception(u32 vector, u32 stacked_pc);
void m68000_run_irq();
void m68000_run();
void m68000_build_jump_table();
// Opcodes that no instruction claims, and the 68010 forms while that mode is off.
void m68000_illegal(u16 opcode);

constexpr u32 VECTOR_ADDRESS_ERROR = 3, VECTOR_ILLEGAL = 4, VECTOR_ZERO_DIVIDE = 5, VECTOR_CHK = 6,
              VECTOR_TRAPV = 7, VECTOR_PRIVILEGE = 8, VECTOR_LINE_A = 10, VECTOR_LINE_F = 11,
              VECTOR_AUTOVECTOR = 24, VECTOR_TRAP = 32;

inline void privilege_violation() { m68000_exception(VECTOR_PRIVILEGE, cpu.ppc); }

// Every instruction that loads a new PC; an odd target takes the address error instead.
inline void jump(u32 target) {
    if (target & 1) {
        m68000_exception(VECTOR_ADDRESS_ERROR, target - 2);
        return;
    }
    cpu.jump_target = target;
    cpu.pc = target & ADDRESS_MASK;
    slots.change_pc(cpu.pc);
}

// The return address of BSR and JSR carries the top byte of the last unmasked jump target.
inline u32 return_address() { return (cpu.jump_target & 0xFF000000u) | (cpu.pc & ADDRESS_MASK); }

// After an SR change: a level that the new mask lets in is taken before the next instruction.
inline void irq_check_after_sr_change() {
    if (m68k_icount >= 0 && (cpu.int_level & 7)) m68000_run_irq();
}

} // namespace m68000
