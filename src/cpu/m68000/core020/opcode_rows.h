// How the instruction families declare their records: a row names a base opcode, the addressing forms it
// allows and its base cycles; the forms expand into one record each, with the mask and match of the form.
#pragma once

#include "cpu/m68000/core020/m68020.h"

namespace m68020 {

using Records = std::vector<M68kOpcodeRecord>;

struct Cycles {
    int c000, c010, c020;
};

// Cycles an operand adds: 68000/68010 for byte and word, for long, and the 68020's.
template <Size S, Ea M>
constexpr Cycles ea_cost = [] {
    constexpr bool l = S == Size::l;
    switch (M) {
    case Ea::ind:
    case Ea::inc:
    case Ea::inc7: return Cycles{l ? 8 : 4, l ? 8 : 4, 4};
    case Ea::dec:
    case Ea::dec7: return Cycles{l ? 10 : 6, l ? 10 : 6, 5};
    case Ea::disp:
    case Ea::pcdisp: return Cycles{l ? 12 : 8, l ? 12 : 8, 5};
    case Ea::idx:
    case Ea::pcidx: return Cycles{l ? 14 : 10, l ? 14 : 10, 7};
    case Ea::absw: return Cycles{l ? 12 : 8, l ? 12 : 8, 4};
    case Ea::absl: return Cycles{l ? 16 : 12, l ? 16 : 12, 4};
    case Ea::imm: return Cycles{l ? 8 : 4, l ? 8 : 4, l ? 4 : 2};
    default: return Cycles{0, 0, 0};
    }
}();

// The address-forming time of the control forms (LEA, PEA, JMP, JSR), and the 020's operand time.
template <Ea M>
constexpr Cycles control_cost = [] {
    constexpr int c020 = ea_cost<Size::w, M>.c020;
    switch (M) {
    case Ea::ind: return Cycles{4, 4, c020};
    case Ea::disp:
    case Ea::absw:
    case Ea::pcdisp: return Cycles{8, 8, c020};
    case Ea::idx:
    case Ea::pcidx:
    case Ea::absl: return Cycles{12, 12, c020};
    default: return Cycles{0, 0, 0};
    }
}();

constexpr u8 clamp_cycles(int c) { return static_cast<u8>(c < 0 ? 0 : c > 255 ? 255 : c); }

inline void put(Records& r, Handler h, u32 mask, u32 match, Cycles c) {
    r.push_back({h, mask, match, {clamp_cycles(c.c000), clamp_cycles(c.c010), clamp_cycles(c.c020)}});
}

constexpr Cycles operator+(Cycles a, Cycles b) { return {a.c000 + b.c000, a.c010 + b.c010, a.c020 + b.c020}; }

// The mask of a record: bits 9-11 vary when the row has a register there, bits 0-2 when the form has one.
constexpr u32 record_mask(bool x_varies, u16 y_vary) { return (x_varies ? 0xF1FFu : 0xFFFFu) & ~u32{y_vary}; }

// The four records of a byte form with a source register Y and a destination register X that both step:
// the general one, then those with A7 as source, as destination, and as both. Step is Ea::dec or Ea::inc.
template <Ea Step, typename F>
inline void put_register_pairs(Records& r, u32 match, Cycles c, F&& handler_of) {
    constexpr Ea step7 = Step == Ea::dec ? Ea::dec7 : Ea::inc7;
    put(r, handler_of.template operator()<Step, Step>(), 0xF1F8, match, c);
    put(r, handler_of.template operator()<step7, Step>(), 0xF1FF, match | 7, c);
    put(r, handler_of.template operator()<Step, step7>(), 0xFFF8, match | 0xE00, c);
    put(r, handler_of.template operator()<step7, step7>(), 0xFFFF, match | 0xE07, c);
}

// The byte stepped through A7 moves it by 2.
template <Ea M>
inline u32 predecrement_byte(unsigned reg) {
    u32& an = M == Ea::dec7 ? sp() : areg(reg);
    an -= M == Ea::dec7 ? 2 : 1;
    return an;
}

void m68020_illegal();

// Each family file declares its rows.
void put_move_rows(Records& r);
void put_arith_rows(Records& r);
void put_shift_rows(Records& r);
void put_bit_rows(Records& r);
void put_muldiv_rows(Records& r);
void put_decimal_rows(Records& r);
void put_flow_rows(Records& r);
void put_system_rows(Records& r);

} // namespace m68020
