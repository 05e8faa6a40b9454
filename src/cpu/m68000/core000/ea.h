// Effective addresses of the 68000: the addressing forms as template arguments, their cycle costs, address
// computation and operand access. A byte through (A7)+ or -(A7) moves A7 by 2 and has forms of its own.
#pragma once

#include "cpu/m68000/core000/m68000.h"
#include "cpu/m68000/ea_forms.h"

namespace m68000 {

using namespace m68k::forms;

template <Ea M>
constexpr bool is_register = M == Ea::dn || M == Ea::an;

// Cycles an operand adds to its instruction; an immediate adds nothing in this core.
template <Size S, Ea M>
constexpr int ea_cost = [] {
    constexpr bool l = S == Size::l;
    switch (M) {
    case Ea::ind:
    case Ea::inc:
    case Ea::inc7: return l ? 8 : 4;
    case Ea::dec:
    case Ea::dec7: return l ? 10 : 6;
    case Ea::disp:
    case Ea::absw:
    case Ea::pcdisp: return l ? 12 : 8;
    case Ea::idx:
    case Ea::pcidx: return l ? 14 : 10;
    case Ea::absl: return l ? 16 : 12;
    default: return 0;
    }
}();

template <Size S, Ea M>
constexpr u32 step_of = (S == Size::b && (M == Ea::inc7 || M == Ea::dec7)) ? 2 : m68k::size_bytes<S>;

// The brief extension word form: a D or A register as index, whole or as a signed word, plus an 8-bit
// displacement; bits 8-10 are ignored.
inline u32 indexed(u32 base) {
    const u32 ext = next_word();
    const u32 xn = cpu.regs[ext >> 12];
    const u32 index = (ext & 0x800) ? xn : static_cast<u32>(static_cast<s16>(xn));
    return base + index + static_cast<u32>(static_cast<s8>(ext));
}

// The address of a memory operand; (An)+ and -(An) update An before the access is made.
template <Size S, Ea M>
[[gnu::always_inline]] inline u32 ea_address(unsigned reg) {
    if constexpr (M == Ea::ind) {
        return areg(reg);
    } else if constexpr (M == Ea::inc || M == Ea::inc7) {
        u32& an = M == Ea::inc7 ? sp() : areg(reg);
        const u32 a = an;
        an += step_of<S, M>;
        return a;
    } else if constexpr (M == Ea::dec || M == Ea::dec7) {
        u32& an = M == Ea::dec7 ? sp() : areg(reg);
        an -= step_of<S, M>;
        return an;
    } else if constexpr (M == Ea::disp) {
        const u32 base = areg(reg);
        return base + static_cast<u32>(static_cast<s16>(next_word()));
    } else if constexpr (M == Ea::idx) {
        return indexed(areg(reg));
    } else if constexpr (M == Ea::absw) {
        return static_cast<u32>(static_cast<s16>(next_word()));
    } else if constexpr (M == Ea::absl) {
        return next_long();
    } else if constexpr (M == Ea::pcdisp) {
        const u32 base = cpu.pc;
        return base + static_cast<u32>(static_cast<s16>(next_word()));
    } else if constexpr (M == Ea::pcidx) {
        return indexed(cpu.pc);
    } else {
        static_assert(M == Ea::ind, "not a memory form");
        return 0;
    }
}

template <Size S>
inline u32 immediate() {
    if constexpr (S == Size::b)
        return next_word() & 0xFF;
    else if constexpr (S == Size::w)
        return next_word();
    else
        return next_long();
}

// Reads a source operand, truncated to its size.
template <Size S, Ea M>
[[gnu::always_inline]] inline u32 read_operand(unsigned reg) {
    if constexpr (M == Ea::dn)
        return m68k::truncate<S>(dreg(reg));
    else if constexpr (M == Ea::an)
        return m68k::truncate<S>(areg(reg));
    else if constexpr (M == Ea::imm)
        return immediate<S>();
    else if constexpr (M == Ea::pcdisp || M == Ea::pcidx)
        return read_bus<S, true>(ea_address<S, M>(reg));
    else
        return read_bus<S>(ea_address<S, M>(reg));
}

// Writes a destination operand; a data register keeps the bits above the size.
template <Size S, Ea M>
[[gnu::always_inline]] inline void write_operand(unsigned reg, u32 v) {
    if constexpr (M == Ea::dn)
        m68k::store_low<S>(dreg(reg), v);
    else if constexpr (M == Ea::an)
        areg(reg) = v;
    else
        write_bus<S>(ea_address<S, M>(reg), v);
}

// Read-modify-write of a destination: the address is formed once and written last.
template <Size S, Ea M, typename F>
[[gnu::always_inline]] inline void modify_operand(unsigned reg, F&& op) {
    if constexpr (M == Ea::dn) {
        m68k::store_low<S>(dreg(reg), op(m68k::truncate<S>(dreg(reg))));
    } else {
        const u32 address = ea_address<S, M>(reg);
        const u32 v = read_bus<S>(address);
        write_bus<S>(address, op(v));
    }
}

} // namespace m68000
