// The unprefixed opcode page, written once over the register that stands in for HL: HL itself for the main
// page, IX and IY for the native entries of the DD and FD pages, whose other entries log and run unprefixed.
#include <utility>

#include "cpu/z80/z80_alu.h"
#include "cpu/z80/z80_idle.h"

namespace {

using namespace z80f;

// The pair of the PUSH and POP column: BC DE HL AF.
template <Idx X, unsigned P>
u32& pair_af() {
    if constexpr (P == 3)
        return z80.ctx.AF;
    else
        return pair_sp<X, P>();
}

// The (HL) operand: HL, or the index register plus the displacement that follows the opcode.
template <Idx X>
[[gnu::always_inline]] inline u16 memory_operand() {
    if constexpr (X == Idx::hl)
        return word(z80.ctx.HL);
    else {
        const s8 d = static_cast<s8>(fetch_arg());
        z80.effective_address = static_cast<u16>(word(index_pair<X>()) + d);
        return static_cast<u16>(z80.effective_address);
    }
}

// Conditions NZ Z NC C PO PE P M.
template <unsigned Cc>
bool condition() {
    constexpr u8 masks[4] = {Z, C, P, S};
    const bool set = reg_f() & masks[Cc >> 1];
    return (Cc & 1) ? set : !set;
}

template <unsigned Op>
[[gnu::always_inline]] inline void relative_jump() {
    const s8 e = static_cast<s8>(fetch_arg());
    const u16 address_of_jump = static_cast<u16>(word(z80.ctx.PC) - 2);
    jump(word(z80.ctx.PC) + e);
    if constexpr (Op == 0x18) z80_idle_jump(address_of_jump, Op);
}

template <Idx X, unsigned Op>
void op_x0() {
    constexpr unsigned y = (Op >> 3) & 7, z = Op & 7, p = y >> 1, q = y & 1;
    Z80Context& c = z80.ctx;
    if constexpr (z == 0) {
        if constexpr (y == 0) {
        } else if constexpr (y == 1) {
            std::swap(c.AF, c.AF2);
        } else if constexpr (y == 2) {
            if (--hi(c.BC)) {
                charge_extra(Op);
                relative_jump<Op>();
            } else {
                set_word(c.PC, word(c.PC) + 1);
            }
        } else if constexpr (y == 3) {
            relative_jump<Op>();
        } else {
            if (condition<y - 4>()) {
                charge_extra(Op);
                relative_jump<Op>();
            } else {
                set_word(c.PC, word(c.PC) + 1);
            }
        }
    } else if constexpr (z == 1) {
        if constexpr (q == 0)
            set_word(pair_sp<X, p>(), fetch_arg16());
        else
            set_word(index_pair<X>(), z80alu::add16(word(index_pair<X>()), word(pair_sp<X, p>())));
    } else if constexpr (z == 2) {
        if constexpr (p == 0 || p == 1) {
            const u16 address = word(p == 0 ? c.BC : c.DE);
            if constexpr (q == 0)
                write8(address, reg_a());
            else
                reg_a() = read8(address);
        } else {
            const u16 address = fetch_arg16();
            z80.effective_address = address;
            if constexpr (p == 2 && q == 0)
                write16(address, word(index_pair<X>()));
            else if constexpr (p == 2)
                set_word(index_pair<X>(), read16(address));
            else if constexpr (q == 0)
                write8(address, reg_a());
            else
                reg_a() = read8(address);
        }
    } else if constexpr (z == 3) {
        u32& rr = pair_sp<X, p>();
        if constexpr (q == 0) {
            set_word(rr, word(rr) + 1);
        } else {
            set_word(rr, word(rr) - 1);
            if constexpr (X == Idx::hl && p < 3) z80_idle_delay_loop(rr, Op);
        }
    } else if constexpr (z == 4 || z == 5) {
        auto step = [](u8 v) { return z == 4 ? z80alu::inc(v) : z80alu::dec(v); };
        if constexpr (y == 6) {
            const u16 address = memory_operand<X>();
            write8(address, step(read8(address)));
        } else {
            u8& r = reg8<X, y>();
            r = step(r);
        }
    } else if constexpr (z == 6) {
        if constexpr (y == 6) {
            const u16 address = memory_operand<X>();
            write8(address, fetch_arg());
        } else {
            reg8<X, y>() = fetch_arg();
        }
    } else {
        u8& a = reg_a();
        const u8 kept = reg_f() & (S | Z | P);
        if constexpr (y == 0) {
            a = static_cast<u8>(a << 1 | a >> 7);
            reg_f() = kept | (a & (YX | C));
        } else if constexpr (y == 1) {
            const u8 out = a & 1;
            a = static_cast<u8>(a >> 1 | a << 7);
            reg_f() = kept | out | (a & YX);
        } else if constexpr (y == 2) {
            const u8 out = a >> 7;
            a = static_cast<u8>(a << 1 | (reg_f() & C));
            reg_f() = kept | out | (a & YX);
        } else if constexpr (y == 3) {
            const u8 out = a & 1;
            a = static_cast<u8>(a >> 1 | (reg_f() & C) << 7);
            reg_f() = kept | out | (a & YX);
        } else if constexpr (y == 4) {
            const u8 f = reg_f();
            const unsigned index = a | (f & C) << 8 | ((f >> 4) & 1) << 9 | ((f >> 1) & 1) << 10;
            set_word(c.AF, z80_daa_table[index]);
        } else if constexpr (y == 5) {
            a = static_cast<u8>(~a);
            reg_f() = (reg_f() & (S | Z | P | C)) | H | N | (a & YX);
        } else if constexpr (y == 6) {
            reg_f() = kept | C | (a & YX);
        } else {
            const u8 f = reg_f();
            reg_f() = (f & (S | Z | P)) | ((f & C) << 4) | ((f & C) ^ C) | (a & YX);
        }
    }
}

template <Idx X, unsigned Op>
void op_x1() {
    constexpr unsigned y = (Op >> 3) & 7, z = Op & 7;
    if constexpr (Op == 0x76) {
        set_word(z80.ctx.PC, word(z80.ctx.PC) - 1);
        z80.ctx.HALT = 1;
        if (!z80.after_ei) z80_burn(z80.icount);
    } else if constexpr (z == 6) {
        reg8<Idx::hl, y>() = read8(memory_operand<X>());
    } else if constexpr (y == 6) {
        const u16 address = memory_operand<X>();
        write8(address, reg8<Idx::hl, z>());
    } else if constexpr (y != z) {
        reg8<X, y>() = reg8<X, z>();
    }
}

template <Idx X, unsigned Op>
void op_x2() {
    constexpr unsigned y = (Op >> 3) & 7, z = Op & 7;
    if constexpr (z == 6)
        z80alu::alu8<y>(read8(memory_operand<X>()));
    else
        z80alu::alu8<y>(reg8<X, z>());
}

[[gnu::always_inline]] inline void call(u16 target) {
    z80.effective_address = target;
    push(word(z80.ctx.PC));
    jump(target);
}

template <Idx X, unsigned Op>
void op_x3() {
    constexpr unsigned y = (Op >> 3) & 7, z = Op & 7, p = y >> 1, q = y & 1;
    Z80Context& c = z80.ctx;
    if constexpr (z == 0) {
        if (condition<y>()) {
            charge_extra(Op);
            jump(pop());
        }
    } else if constexpr (z == 1) {
        if constexpr (q == 0)
            set_word(pair_af<X, p>(), pop());
        else if constexpr (p == 0)
            jump(pop());
        else if constexpr (p == 1)
            std::swap(c.BC, c.BC2), std::swap(c.DE, c.DE2), std::swap(c.HL, c.HL2);
        else if constexpr (p == 2)
            jump(index_pair<X>());
        else
            set_word(c.SP, word(index_pair<X>()));
    } else if constexpr (z == 2) {
        const u16 target = fetch_arg16();
        if (condition<y>()) jump(target);
    } else if constexpr (z == 3) {
        if constexpr (y == 0) {
            const u16 address_of_jump = static_cast<u16>(word(c.PC) - 1);
            jump(fetch_arg16());
            z80_idle_jump(address_of_jump, Op);
        } else if constexpr (y == 1) {
            z80_prefix_cb();
        } else if constexpr (y == 2) {
            const u8 n = fetch_arg();
            write_byte<port8_a16>(reg_a() << 8 | n, reg_a());
        } else if constexpr (y == 3) {
            const u8 n = fetch_arg();
            reg_a() = read_byte<port8_a16>(reg_a() << 8 | n);
        } else if constexpr (y == 4) {
            const u16 sp = word(c.SP);
            const u16 value = read16(sp);
            write16(sp, word(index_pair<X>()));
            set_word(index_pair<X>(), value);
        } else if constexpr (y == 5) {
            std::swap(c.DE, c.HL);
        } else if constexpr (y == 6) {
            c.IFF1 = c.IFF2 = 0;
        } else {
            if (c.IFF1)
                c.IFF2 = 1;
            else
                z80_ei_step();
        }
    } else if constexpr (z == 4) {
        const u16 target = fetch_arg16();
        if (condition<y>()) {
            charge_extra(Op);
            call(target);
        }
    } else if constexpr (z == 5) {
        if constexpr (q == 0)
            push(word(pair_af<X, p>()));
        else if constexpr (p == 0)
            call(fetch_arg16());
        else if constexpr (p == 1)
            z80_prefix_index(0xDD);
        else if constexpr (p == 2)
            z80_prefix_ed();
        else
            z80_prefix_index(0xFD);
    } else if constexpr (z == 6) {
        z80alu::alu8<y>(fetch_arg());
    } else {
        push(word(c.PC));
        jump(Op & 0x38);
    }
}

template <Idx X, unsigned Op>
void z80_op() {
    if constexpr (Op < 0x40)
        op_x0<X, Op>();
    else if constexpr (Op < 0x80)
        op_x1<X, Op>();
    else if constexpr (Op < 0xC0)
        op_x2<X, Op>();
    else
        op_x3<X, Op>();
}

// A byte after DD or FD that names no index instruction: logged, then run as if unprefixed.
void log_index_fallback() {
    const u16 pc = word(z80.ctx.PC);
    LOG("Z80 #%d ill. opcode $%02x $%02x\n", activecpu(), peek_opcode(static_cast<u16>(pc - 1)),
        peek_opcode(pc));
}

template <Idx X, unsigned Op>
void z80_index_op() {
    if constexpr (Op == 0xCB) {
        // The processor refreshes only for the two prefix fetches; d and the operation are operands.
        const s8 d = static_cast<s8>(fetch_arg());
        z80.effective_address = static_cast<u16>(word(index_pair<X>()) + d);
        const u8 op = fetch_arg();
        charge(cycles_of(Z80_TABLE_IDXCB, op));
        z80_handlers_idxcb[op]();
    } else if constexpr (z80_index_native(Op)) {
        z80_op<X, Op>();
    } else {
        log_index_fallback();
        z80_op<Idx::hl, Op>();
    }
}

template <unsigned Op>
void z80_main() {
    z80_op<Idx::hl, Op>();
}
template <unsigned Op>
void z80_dd() {
    z80_index_op<Idx::ix, Op>();
}
template <unsigned Op>
void z80_fd() {
    z80_index_op<Idx::iy, Op>();
}

} // namespace

const Z80HandlerTable z80_handlers_main = Z80_PAGE_TABLE(z80_main);
const Z80HandlerTable z80_handlers_dd = Z80_PAGE_TABLE(z80_dd);
const Z80HandlerTable z80_handlers_fd = Z80_PAGE_TABLE(z80_fd);

// A run of DD and FD bytes: each one after the first is logged and starts the prefix afresh, as the
// unprefixed DD or FD would. The run is a loop, and memory full of prefixes still ends the instruction.
void z80_prefix_index(u8 prefix) {
    constexpr unsigned longest_run = 65536;
    for (unsigned run = 1;; run++) {
        z80.ctx.R++;
        const u8 op = fetch_opcode();
        charge(cycles_of(Z80_TABLE_IDX, op));
        if (op != 0xDD && op != 0xFD) {
            (prefix == 0xDD ? z80_handlers_dd : z80_handlers_fd)[op]();
            return;
        }
        log_index_fallback();
        if (run + 1 >= longest_run) return;
        prefix = op;
    }
}
