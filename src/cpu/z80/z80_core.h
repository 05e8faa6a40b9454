// The live state shared by every Z80 of a board, and the small steps all opcode pages are built from:
// register halves, fetches through the opcode window, bus accesses, the stack and the cycle counter.
#pragma once

#include <array>
#include <utility>

#include "base/log.h"
#include "core/cpu_interface.h"
#include "core/memory/memory.h"
#include "cpu/z80/z80.h"
#include "cpu/z80/z80_tables.h"

using Z80Handler = void (*)();

// The live register set and the core-wide state. Handlers of the memory system may read or change any of it
// while an instruction runs (the PC, the cycle counter), so nothing is cached across a bus access.
struct Z80Core {
    Z80Context ctx{};
    int icount = 0;
    bool after_ei = false;
    u32 effective_address = 0;
    const u8* cycle_tables[Z80_TABLE_COUNT] = {
        z80_cycles_main.data(), z80_cycles_cb.data(),    z80_cycles_ed.data(),
        z80_cycles_idx.data(),  z80_cycles_idxcb.data(), z80_cycles_extra.data(),
    };
};

inline Z80Core z80;

// The pair halves in the byte order of the record: the low register at the lower address.
inline u8& lo(u32& pair) { return reinterpret_cast<u8*>(&pair)[0]; }
inline u8& hi(u32& pair) { return reinterpret_cast<u8*>(&pair)[1]; }
// 16-bit values are read and written as the low half of the field, which leaves the upper half alone; one
// access size for a pair also lets a read take its value straight from the write before it.
inline u16 word(const u32& pair) { return reinterpret_cast<const u16&>(pair); }
inline void set_word(u32& pair, u32 value) { reinterpret_cast<u16&>(pair) = static_cast<u16>(value); }

inline u8& reg_a() { return hi(z80.ctx.AF); }
inline u8& reg_f() { return lo(z80.ctx.AF); }

// The register that stands in for HL: HL itself, or IX and IY under the DD and FD prefixes.
enum class Idx { hl, ix, iy };

template <Idx X>
u32& index_pair() {
    if constexpr (X == Idx::hl)
        return z80.ctx.HL;
    else if constexpr (X == Idx::ix)
        return z80.ctx.IX;
    else
        return z80.ctx.IY;
}

// Register code r of the encoding (B C D E H L - A); H and L become the halves of the index register.
template <Idx X, unsigned R>
u8& reg8() {
    static_assert(R != 6);
    Z80Context& c = z80.ctx;
    if constexpr (R == 0)
        return hi(c.BC);
    else if constexpr (R == 1)
        return lo(c.BC);
    else if constexpr (R == 2)
        return hi(c.DE);
    else if constexpr (R == 3)
        return lo(c.DE);
    else if constexpr (R == 4)
        return hi(index_pair<X>());
    else if constexpr (R == 5)
        return lo(index_pair<X>());
    else
        return reg_a();
}

// The pair of the rp column: BC DE HL SP; HL becomes the index register.
template <Idx X, unsigned P>
u32& pair_sp() {
    Z80Context& c = z80.ctx;
    if constexpr (P == 0)
        return c.BC;
    else if constexpr (P == 1)
        return c.DE;
    else if constexpr (P == 2)
        return index_pair<X>();
    else
        return c.SP;
}

inline int cycles_of(Z80CycleTable table, unsigned op) { return z80.cycle_tables[table][op]; }
inline void charge(int cycles) { z80.icount -= cycles; }
inline void charge_extra(unsigned op) { z80.icount -= cycles_of(Z80_TABLE_EXTRA, op); }

// Instruction bytes come straight from the memory behind the opcode window; outside it the base is
// selected anew, and where no memory backs the address (a handler, an unmapped range) the bus reader serves.
[[gnu::noinline, gnu::cold]] inline u8 fetch_outside_window(u16 address, bool opcode) {
    set_opbase<mem8_a16>(address);
    if (!fetch_in_window(address, 1)) return read_byte<mem8_a16>(address);
    const OpcodeWindow& w = opcode_window();
    return (opcode ? w.opcode_fetch_base : w.operand_fetch_base)[address];
}

[[gnu::always_inline]] inline u8 fetch_byte(u16 address, bool opcode) {
    if (!fetch_in_window(address, 1)) [[unlikely]]
        return fetch_outside_window(address, opcode);
    const OpcodeWindow& w = opcode_window();
    return (opcode ? w.opcode_fetch_base : w.operand_fetch_base)[address];
}
inline u8 peek_opcode(u16 address) { return fetch_byte(address, true); }

[[gnu::always_inline]] inline u8 fetch_opcode() {
    const u16 pc = word(z80.ctx.PC);
    set_word(z80.ctx.PC, pc + 1);
    return fetch_byte(pc, true);
}

[[gnu::always_inline]] inline u8 fetch_arg() {
    const u16 pc = word(z80.ctx.PC);
    set_word(z80.ctx.PC, pc + 1);
    return fetch_byte(pc, false);
}

// Both bytes at once when they lie in the window; across its edge or at 0xFFFF one by one.
[[gnu::always_inline]] inline u16 fetch_arg16() {
    const u16 pc = word(z80.ctx.PC);
    if (fetch_in_window(pc, 2)) [[likely]] {
        set_word(z80.ctx.PC, pc + 2);
        const u8* base = opcode_window().operand_fetch_base;
        return static_cast<u16>(base[pc] | base[pc + 1] << 8);
    }
    const u8 low = fetch_arg();
    return static_cast<u16>(low | fetch_arg() << 8);
}
// After PC may have moved to another bank; the fetch itself also checks, this keeps the window current for
// whoever looks at it between instructions.
[[gnu::always_inline]] inline void check_opbase() {
    const u16 pc = word(z80.ctx.PC);
    if (!fetch_in_window(pc, 1)) set_opbase<mem8_a16>(pc);
}

// The bus accessors of the layout, expanded here: RAM is reached without a call.
[[gnu::always_inline]] inline u8 read8(u32 address) { return read_byte<mem8_a16>(address & 0xFFFF); }
[[gnu::always_inline]] inline void write8(u32 address, u32 data) {
    write_byte<mem8_a16>(address & 0xFFFF, data & 0xFF);
}
[[gnu::always_inline]] inline u16 read16(u32 address) {
    const u8 low = read8(address);
    return static_cast<u16>(low | read8(address + 1) << 8);
}
[[gnu::always_inline]] inline void write16(u32 address, u32 data) {
    write8(address, data);
    write8(address + 1, data >> 8);
}

[[gnu::always_inline]] inline void push(u32 value) {
    set_word(z80.ctx.SP, word(z80.ctx.SP) - 2);
    write16(word(z80.ctx.SP), value);
}
[[gnu::always_inline]] inline u16 pop() {
    const u16 value = read16(word(z80.ctx.SP));
    set_word(z80.ctx.SP, word(z80.ctx.SP) + 2);
    return value;
}

[[gnu::always_inline]] inline void jump(u32 target) {
    set_word(z80.ctx.PC, target);
    check_opbase();
}

// Interrupt side, called by EI and RETN from inside instructions.
void z80_take_interrupt();
// Carries out the instruction after an EI that found interrupts off, then takes a waiting interrupt.
void z80_ei_step();

// Opcode pages reached through their tables.
using Z80HandlerTable = std::array<Z80Handler, 256>;
extern const Z80HandlerTable z80_handlers_main;
extern const Z80HandlerTable z80_handlers_cb;
extern const Z80HandlerTable z80_handlers_ed;
extern const Z80HandlerTable z80_handlers_dd;
extern const Z80HandlerTable z80_handlers_fd;
extern const Z80HandlerTable z80_handlers_idxcb;

// A page's table from its handler template: handler_of.operator()<Op>() gives the handler of byte Op.
template <typename F>
constexpr Z80HandlerTable z80_page_table(F handler_of) {
    return [&]<std::size_t... Op>(std::index_sequence<Op...>) {
        return Z80HandlerTable{handler_of.template operator()<Op>()...};
    }
    (std::make_index_sequence<256>());
}

// The entry steps of the prefixes: fetch the next byte, charge its page's entry, run it.
void z80_prefix_cb();
void z80_prefix_ed();
// first is 0xDD or 0xFD; further DD and FD bytes continue the run in a loop.
void z80_prefix_index(u8 first);
