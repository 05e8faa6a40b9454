// The 68000 interpreter's state and what every opcode handler shares: instruction fetch through the
// memory window, data access through the memory slots, the status register, jumps and exceptions.
#pragma once

#include <array>
#include <cstring>

#include "base/bits.h"
#include "core/cpu_interface.h"
#include "core/memory/memory.h"
#include "cpu/m68000/alu.h"
#include "cpu/m68000/memory_slots.h"

// The long slot functions of the stock memory record (the adapter defines them).
u32 m68000_bus_read32(u32 address);
void m68000_bus_write32(u32 address, u32 value);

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
    // Set by RESET: the word it read, next_opcode, runs without the end-of-slice test.
    bool run_next = false;
    u16 next_opcode = 0;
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

// RAM and the banks through the memory system's tables, without a call: the host address of the byte or
// word at a CPU address, or null where a handler (ROM included) serves it. Host memory holds the bus's
// words in host order, so a byte lies at its address exchanged with 1.
template <int Dir, u32 Bytes>
[[gnu::always_inline]] inline u8* ram_at(u32 address) {
    const u32 slot = memory_detail::slot_of<mem16be_a24, Dir>(address);
    if (slot > HANDLER_RAM) return nullptr;
    u32 offset;
    if constexpr (Dir == 0)
        offset = memory_detail::read_table<mem16be_a24>()[slot].offset;
    else
        offset = memory_detail::write_table<mem16be_a24>()[slot].offset;
    return memory_detail::bus.bank_base[slot] + ((address - offset) ^ (Bytes == 1 ? 1 : 0));
}

[[gnu::always_inline]] inline u32 stock_read8(u32 address) {
    if (const u8* p = ram_at<0, 1>(address)) [[likely]]
        return *p;
    return read_byte<mem16be_a24>(address);
}
[[gnu::always_inline]] inline u32 stock_read16(u32 address) {
    if (const u8* p = ram_at<0, 2>(address)) [[likely]]
        return load_unaligned<u16>(p);
    return read_word<mem16be_a24>(address);
}
[[gnu::always_inline]] inline void stock_write8(u32 address, u32 v) {
    if (u8* p = ram_at<1, 1>(address)) [[likely]]
        *p = static_cast<u8>(v);
    else
        write_byte<mem16be_a24>(address, v);
}
[[gnu::always_inline]] inline void stock_write16(u32 address, u32 v) {
    if (u8* p = ram_at<1, 2>(address)) [[likely]] {
        const u16 w = static_cast<u16>(v);
        std::memcpy(p, &w, sizeof w);
    } else
        write_word<mem16be_a24>(address, v);
}

// A long whose two words lie in one cell of the first-level table reaches that cell's RAM or bank in one
// look-up; the host holds the words in host order, so the value is the host long with its halves exchanged.
template <int Dir>
[[gnu::always_inline]] inline u8* ram_long_at(u32 address) {
    constexpr int space = static_cast<int>(Space::memory);
    constexpr int cell_shift = mem16be_a24.l2_bits() + mem16be_a24.unit_shift();
    const MemorySelection& selection = memory_detail::bus.selection;
    address &= selection.address_mask[space];
    if ((address >> cell_shift) != ((address + 2) >> cell_shift)) return nullptr;
    const u32 slot = selection.cells[space][Dir][address >> cell_shift];
    if (slot > HANDLER_RAM) return nullptr; // a handler, or a subtable of finer ranges
    u32 offset;
    if constexpr (Dir == 0)
        offset = memory_detail::read_table<mem16be_a24>()[slot].offset;
    else
        offset = memory_detail::write_table<mem16be_a24>()[slot].offset;
    return memory_detail::bus.bank_base[slot] + (address - offset);
}

// The long slots of the stock record: two word accesses, the high word at the address.
[[gnu::always_inline]] inline u32 bus_read32(u32 address) {
    if (const u8* p = ram_long_at<0>(address)) [[likely]] {
        const u32 host = load_unaligned<u32>(p);
        return (host << 16) | (host >> 16);
    }
    const u32 high = stock_read16(address);
    return (high << 16) | stock_read16(address + 2);
}
[[gnu::always_inline]] inline void bus_write32(u32 address, u32 value) {
    if (u8* p = ram_long_at<1>(address)) [[likely]] {
        const u32 host = (value << 16) | (value >> 16);
        std::memcpy(p, &host, sizeof host);
        return;
    }
    stock_write16(address, value >> 16);
    stock_write16(address + 2, value & 0xFFFF);
}

// Data accesses. Word and long accesses ignore address bit 0, as the bus does. While a slot holds the
// stock accessor, that accessor is expanded here; a slot pointed elsewhere (by a reset argument or a test)
// is called. PC-relative operands are read through their own slots.
template <Size S, bool PcRelative = false>
[[gnu::always_inline]] inline u32 read_bus(u32 address) {
    if constexpr (S == Size::b) {
        const auto read = PcRelative ? slots.read8_pc : slots.read8;
        if (read == read_byte<mem16be_a24>) [[likely]]
            return stock_read8(address);
        return read(address);
    } else if constexpr (S == Size::w) {
        const auto read = PcRelative ? slots.read16_pc : slots.read16;
        if (read == read_word<mem16be_a24>) [[likely]]
            return stock_read16(address & ~1u);
        return read(address & ~1u);
    } else {
        const auto read = PcRelative ? slots.read32_pc : slots.read32;
        if (read == m68000_bus_read32) [[likely]]
            return bus_read32(address & ~1u);
        return read(address & ~1u);
    }
}
template <Size S>
[[gnu::always_inline]] inline void write_bus(u32 address, u32 v) {
    if constexpr (S == Size::b) {
        if (slots.write8 == write_byte<mem16be_a24>) [[likely]]
            return stock_write8(address, v & 0xFF);
        slots.write8(address, v & 0xFF);
    } else if constexpr (S == Size::w) {
        if (slots.write16 == write_word<mem16be_a24>) [[likely]]
            return stock_write16(address & ~1u, v & 0xFFFF);
        slots.write16(address & ~1u, v & 0xFFFF);
    } else {
        if (slots.write32 == m68000_bus_write32) [[likely]]
            return bus_write32(address & ~1u, v);
        slots.write32(address & ~1u, v);
    }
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
