// How the instruction families declare their records: a row names a base opcode, the addressing forms it
// allows and its base cycles; the forms expand into one record each, with the mask and match of the form.
#pragma once

#include <utility>

#include "cpu/m68000/core020/m68020.h"

namespace m68020 {

using Records = std::vector<M68kOpcodeRecord>;

struct Cycles {
    int c000, c010, c020;
};

constexpr u32 ea_bit(Ea m) { return u32{1} << static_cast<int>(m); }

constexpr u32 EA_MEMORY_ALTERABLE = ea_bit(Ea::ind) | ea_bit(Ea::inc) | ea_bit(Ea::dec) | ea_bit(Ea::disp) |
                                    ea_bit(Ea::idx) | ea_bit(Ea::absw) | ea_bit(Ea::absl);
constexpr u32 EA_DATA_ALTERABLE = ea_bit(Ea::dn) | EA_MEMORY_ALTERABLE;
constexpr u32 EA_DATA = EA_DATA_ALTERABLE | ea_bit(Ea::pcdisp) | ea_bit(Ea::pcidx) | ea_bit(Ea::imm);
constexpr u32 EA_ALL = EA_DATA | ea_bit(Ea::an);
constexpr u32 EA_ALTERABLE = EA_DATA_ALTERABLE | ea_bit(Ea::an);
constexpr u32 EA_CONTROL = ea_bit(Ea::ind) | ea_bit(Ea::disp) | ea_bit(Ea::idx) | ea_bit(Ea::absw) |
                           ea_bit(Ea::absl) | ea_bit(Ea::pcdisp) | ea_bit(Ea::pcidx);
constexpr u32 EA_CONTROL_ALTERABLE = EA_CONTROL & ~(ea_bit(Ea::pcdisp) | ea_bit(Ea::pcidx));

constexpr u16 ea_field(Ea m) {
    switch (m) {
    case Ea::dn: return 0x00;
    case Ea::an: return 0x08;
    case Ea::ind: return 0x10;
    case Ea::inc: return 0x18;
    case Ea::dec: return 0x20;
    case Ea::disp: return 0x28;
    case Ea::idx: return 0x30;
    case Ea::absw: return 0x38;
    case Ea::absl: return 0x39;
    case Ea::pcdisp: return 0x3A;
    case Ea::pcidx: return 0x3B;
    case Ea::imm: return 0x3C;
    case Ea::inc7: return 0x1F;
    case Ea::dec7: return 0x27;
    }
    return 0;
}
constexpr bool ea_has_register(Ea m) { return static_cast<int>(m) <= static_cast<int>(Ea::idx); }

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

constexpr u8 clamp_cycles(int c) { return static_cast<u8>(c < 0 ? 0 : c > 255 ? 255 : c); }

inline void put(Records& r, Handler h, u32 mask, u32 match, Cycles c) {
    r.push_back({h, mask, match, {clamp_cycles(c.c000), clamp_cycles(c.c010), clamp_cycles(c.c020)}});
}

constexpr Cycles operator+(Cycles a, Cycles b) { return {a.c000 + b.c000, a.c010 + b.c010, a.c020 + b.c020}; }

// One record per form of Set: the form's field goes in bits 0-5 and the record fixes bits 9-11 unless
// register_varies. The byte forms through A7 follow, so their records win.
template <Size S, u32 Set, Ea M, typename F>
inline void visit_form(F& f) {
    if constexpr ((Set & ea_bit(M)) != 0) f.template operator()<M>(ea_field(M), ea_has_register(M));
}
template <Size S, u32 Set, typename F>
inline void for_each_ea(F&& f) {
    visit_form<S, Set, Ea::dn>(f);
    visit_form<S, Set, Ea::an>(f);
    visit_form<S, Set, Ea::ind>(f);
    visit_form<S, Set, Ea::inc>(f);
    visit_form<S, Set, Ea::dec>(f);
    visit_form<S, Set, Ea::disp>(f);
    visit_form<S, Set, Ea::idx>(f);
    visit_form<S, Set, Ea::absw>(f);
    visit_form<S, Set, Ea::absl>(f);
    visit_form<S, Set, Ea::pcdisp>(f);
    visit_form<S, Set, Ea::pcidx>(f);
    visit_form<S, Set, Ea::imm>(f);
    if constexpr (S == Size::b) {
        visit_form<S, (Set & ea_bit(Ea::inc)) ? ea_bit(Ea::inc7) : 0, Ea::inc7>(f);
        visit_form<S, (Set & ea_bit(Ea::dec)) ? ea_bit(Ea::dec7) : 0, Ea::dec7>(f);
    }
}

// The mask of a record: bits 9-11 vary when the row has a register there, bits 0-2 when the form has one.
constexpr u32 record_mask(bool x_varies, bool y_varies) {
    return (x_varies ? 0xF1FF : 0xFFFF) & (y_varies ? ~7u : ~0u);
}

template <int... Cc, typename F>
inline void for_conditions(std::integer_sequence<int, Cc...>, F& f) {
    (f.template operator()<static_cast<m68k::Cond>(Cc)>(static_cast<u32>(Cc)), ...);
}
template <typename F>
inline void for_each_condition(F&& f) {
    for_conditions(std::make_integer_sequence<int, 16>{}, f);
}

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
template <Ea M>
inline u32 postincrement_byte(unsigned reg) {
    u32& an = M == Ea::inc7 ? sp() : areg(reg);
    const u32 a = an;
    an += M == Ea::inc7 ? 2 : 1;
    return a;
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
