// How the instruction families put their handlers into the jump table: a row names a fixed opcode
// pattern, the fields that vary under it, and the handler; the effective-address forms of a family are a
// set from which the template instances are expanded.
#pragma once

#include "cpu/m68000/core000/ea.h"

namespace m68000 {

// Stores the handler at every opcode that equals pattern outside the bits of vary.
inline void put(u16 pattern, u16 vary, M68000Handler handler) {
    u32 sub = 0;
    do {
        core.jump_table[pattern | sub] = handler;
        sub = (sub - vary) & vary;
    } while (sub);
}

// Calls f.operator()<S>(size_field) for the three sizes in bits 6-7.
template <typename F>
inline void for_each_size(F&& f) {
    f.template operator()<Size::b>(u16{0x00});
    f.template operator()<Size::w>(u16{0x40});
    f.template operator()<Size::l>(u16{0x80});
}

// Each family file puts its rows in.
void m68000_put_move_rows();
void m68000_put_flow_rows();
void m68000_put_arith_rows();
void m68000_put_logic_rows();
void m68000_put_shift_rows();
void m68000_put_muldiv_rows();
void m68000_put_bcd_rows();
void m68000_put_bit_rows();

} // namespace m68000
