// The addressing forms of the 68000 family as template arguments, the sets an instruction allows and the
// six-bit fields they take in an opcode; both interpreters expand their opcode rows over these.
#pragma once

#include <utility>

#include "cpu/m68000/alu.h"

namespace m68k::forms {

// A byte through (A7)+ or -(A7) moves A7 by 2, so it has forms of its own. The last few are operand words
// of handler names that are no addressing forms: quick data, the shift count 1, a MOVEM register list and
// the status, condition-code and user-stack registers.
enum class Ea {
    dn,
    an,
    ind,
    inc,
    dec,
    disp,
    idx,
    absw,
    absl,
    pcdisp,
    pcidx,
    imm,
    inc7,
    dec7,
    q,
    one,
    list,
    sr,
    ccr,
    usp
};

constexpr u32 ea_bit(Ea m) { return u32{1} << static_cast<int>(m); }

constexpr u32 EA_MEMORY_ALTERABLE = ea_bit(Ea::ind) | ea_bit(Ea::inc) | ea_bit(Ea::dec) | ea_bit(Ea::disp) |
                                    ea_bit(Ea::idx) | ea_bit(Ea::absw) | ea_bit(Ea::absl);
constexpr u32 EA_DATA_ALTERABLE = ea_bit(Ea::dn) | EA_MEMORY_ALTERABLE;
constexpr u32 EA_ALTERABLE = EA_DATA_ALTERABLE | ea_bit(Ea::an);
constexpr u32 EA_DATA = EA_DATA_ALTERABLE | ea_bit(Ea::pcdisp) | ea_bit(Ea::pcidx) | ea_bit(Ea::imm);
constexpr u32 EA_ALL = EA_DATA | ea_bit(Ea::an);
constexpr u32 EA_CONTROL = ea_bit(Ea::ind) | ea_bit(Ea::disp) | ea_bit(Ea::idx) | ea_bit(Ea::absw) |
                           ea_bit(Ea::absl) | ea_bit(Ea::pcdisp) | ea_bit(Ea::pcidx);
constexpr u32 EA_CONTROL_ALTERABLE = EA_CONTROL & ~(ea_bit(Ea::pcdisp) | ea_bit(Ea::pcidx));

// The six-bit field of a form in bits 0-5 (mode in 3-5, register in 0-2), and which of its bits vary.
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
    default: break;
    }
    return 0;
}
constexpr u16 ea_vary(Ea m) { return static_cast<int>(m) <= static_cast<int>(Ea::idx) ? 7 : 0; }

// The same field as a MOVE destination: register in bits 9-11, mode in 6-8.
constexpr u16 to_destination(u16 field) { return static_cast<u16>(((field & 7) << 9) | ((field >> 3) << 6)); }

template <u32 Set, Ea M, typename F>
inline void visit_form(F& f) {
    if constexpr ((Set & ea_bit(M)) != 0) f.template operator()<M>(ea_field(M), ea_vary(M));
}

// Calls f.operator()<M>(field, vary) for each form of Set; byte forms through A7 follow their general
// forms, so their rows win.
template <Size S, u32 Set, typename F>
inline void for_each_ea(F&& f) {
    visit_form<Set, Ea::dn>(f);
    visit_form<Set, Ea::an>(f);
    visit_form<Set, Ea::ind>(f);
    visit_form<Set, Ea::inc>(f);
    visit_form<Set, Ea::dec>(f);
    visit_form<Set, Ea::disp>(f);
    visit_form<Set, Ea::idx>(f);
    visit_form<Set, Ea::absw>(f);
    visit_form<Set, Ea::absl>(f);
    visit_form<Set, Ea::pcdisp>(f);
    visit_form<Set, Ea::pcidx>(f);
    visit_form<Set, Ea::imm>(f);
    if constexpr (S == Size::b) {
        visit_form<(Set & ea_bit(Ea::inc)) ? ea_bit(Ea::inc7) : 0, Ea::inc7>(f);
        visit_form<(Set & ea_bit(Ea::dec)) ? ea_bit(Ea::dec7) : 0, Ea::dec7>(f);
    }
}

template <int... Cc, typename F>
inline void for_conditions(std::integer_sequence<int, Cc...>, F& f) {
    (f.template operator()<static_cast<Cond>(Cc)>(), ...);
}
// Calls f.operator()<C>() for the sixteen conditions, in the order of their opcode field.
template <typename F>
inline void for_each_condition(F&& f) {
    for_conditions(std::make_integer_sequence<int, 16>{}, f);
}

} // namespace m68k::forms
