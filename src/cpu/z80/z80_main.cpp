// The unprefixed opcode page and the execute loop that runs it, written once over the register that stands
// in for HL: HL itself for the main page, IX and IY for the native entries of the DD and FD pages, whose
// other entries log and run unprefixed.
#include <utility>

#include "cpu/z80/z80_alu.h"
#include "cpu/z80/z80_idle.h"

namespace {

using namespace z80f;

// The pair of the PUSH and POP column: BC DE HL AF.
template <Idx X, unsigned P>
u32& pair_af() {
    // The fourth column is the one place where PUSH and POP part from the 16-bit load and
    // arithmetic opcodes, which have SP there. Other columns go through pair_sp with X passed on,
    // so E5 on the DD page pushes IX.
    if constexpr (P == 3)
        return z80.ctx.AF;
    else
        return pair_sp<X, P>();
}

// The (HL) operand: HL, or the index register plus the displacement that follows the opcode.
template <Idx X>
[[gnu::always_inline]] inline u16 memory_operand() {
    // The plain form leaves effective_address alone and consumes no operand byte. The index form
    // consumes one, so a caller must call this exactly once per instruction, and before it fetches
    // an immediate that follows the displacement.
    if constexpr (X == Idx::hl)
        return word(z80.ctx.HL);
    else {
        // The displacement is signed: 0xFE means -2, not 254.
        const s8 d = static_cast<s8>(fetch_arg());
        // The cast wraps the sum at 64K. With IX = 0x0001 and d = -2 the operand lies at 0xFFFF.
        z80.effective_address = static_cast<u16>(word(index_pair<X>()) + d);
        return static_cast<u16>(z80.effective_address);
    }
}

// Conditions NZ Z NC C PO PE P M.
template <unsigned Cc>
bool condition() {
    // Cc >> 1 picks the flag and bit 0 picks the wanted state. Cc = 3 gives masks[1], the carry,
    // and is odd, so it is met when carry is set; Cc = 4 gives P and is even, so it is met when P
    // is clear.
    constexpr u8 masks[4] = {Z, C, P, S};
    const bool set = reg_f() & masks[Cc >> 1];
    return (Cc & 1) ? set : !set;
}

// Entered with PC on the displacement byte. The jump counts from the byte after it: for an opcode
// at 0x1000 with displacement 0xFE, PC is 0x1002 once the byte is fetched and the target is
// 0x1000, the jump itself.
template <unsigned Op>
[[gnu::always_inline]] inline void relative_jump() {
    const s8 e = static_cast<s8>(fetch_arg());
    // Opcode and displacement are both consumed by now, hence the 2. This has to be taken before
    // jump() replaces PC.
    const u16 address_of_jump = static_cast<u16>(word(z80.ctx.PC) - 2);
    jump(word(z80.ctx.PC) + e);
    // Only the unconditional JR is offered to the idle check; DJNZ and the conditional forms share
    // this code but skip it. The call follows the jump, so PC already holds the target.
    if constexpr (Op == 0x18) z80_idle_jump(address_of_jump, Op);
}

// Opcodes 0x00-0x3F, decoded from bit fields at compile time, so each instance keeps a single
// path. 0x2A splits into y = 5, z = 2, p = 2, q = 1 and becomes the load of HL, or of the index
// register, from an absolute address.
template <Idx X, unsigned Op>
[[gnu::always_inline]] inline void op_x0() {
    constexpr unsigned y = (Op >> 3) & 7, z = Op & 7, p = y >> 1, q = y & 1;
    Z80Context& c = z80.ctx;
    if constexpr (z == 0) {
        if constexpr (y == 0) {
        } else if constexpr (y == 1) {
            std::swap(c.AF, c.AF2);
        } else if constexpr (y == 2) {
            // The count drops before the test and no flag is written. Starting from B = 0 it wraps
            // to 0xFF, so such a loop makes 256 passes.
            if (--hi(c.BC)) {
                // The main table holds the cost of falling through; with the stock tables a taken
                // DJNZ pays 8 + 5 = 13.
                charge_extra(Op);
                relative_jump<Op>();
            } else {
                // When the branch is not taken the displacement is stepped over unread. Without
                // this step it would run as the next opcode.
                set_word(c.PC, word(c.PC) + 1);
            }
        } else if constexpr (y == 3) {
            relative_jump<Op>();
        } else {
            // Only the first four conditions exist here, so y = 4..7 maps to 0..3: 0x38 has y = 7
            // and tests condition 3, carry set.
            if (condition<y - 4>()) {
                // In the stock tables 7 + 5 = 12, the same as the unconditional JR, which needs no
                // extra charge.
                charge_extra(Op);
                relative_jump<Op>();
            } else {
                set_word(c.PC, word(c.PC) + 1);
            }
        }
    } else if constexpr (z == 1) {
        // With q = 0 the pair takes a 16-bit immediate, with q = 1 it is added to HL. Column 2
        // follows X on both sides of the addition, so 0x29 after DD doubles IX and does not mix in
        // HL.
        if constexpr (q == 0)
            set_word(pair_sp<X, p>(), fetch_arg16());
        else
            set_word(index_pair<X>(), z80alu::add16(word(index_pair<X>()), word(pair_sp<X, p>())));
    } else if constexpr (z == 2) {
        // The BC and DE forms move only A and leave effective_address untouched, unlike the
        // absolute forms below.
        if constexpr (p == 0 || p == 1) {
            const u16 address = word(p == 0 ? c.BC : c.DE);
            if constexpr (q == 0)
                write8(address, reg_a());
            else
                reg_a() = read8(address);
        } else {
            const u16 address = fetch_arg16();
            z80.effective_address = address;
            // Column 2 moves a whole pair (0x22, 0x2A) and column 3 moves A alone (0x32, 0x3A); q
            // = 0 stores and q = 1 loads.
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
            // 16-bit steps write no flags, in contrast to the 8-bit ones in the next branch.
            set_word(rr, word(rr) + 1);
        } else {
            set_word(rr, word(rr) - 1);
            // The idle check sees the pair after the decrement. SP and the index registers are
            // left out, so just 0x0B, 0x1B and 0x2B on the main page reach it.
            if constexpr (X == Idx::hl && p < 3) z80_idle_delay_loop(rr, Op);
        }
    } else if constexpr (z == 4 || z == 5) {
        auto step = [](u8 v) { return z == 4 ? z80alu::inc(v) : z80alu::dec(v); };
        if constexpr (y == 6) {
            // The address is kept for both the read and the write. Calling memory_operand a second
            // time on an index page would swallow a byte of the next instruction.
            const u16 address = memory_operand<X>();
            write8(address, step(read8(address)));
        } else {
            // On the index pages y = 4 and y = 5 select the halves of the index register, which is
            // why 0x24 and 0x2C are native there.
            u8& r = reg8<X, y>();
            r = step(r);
        }
    } else if constexpr (z == 6) {
        if constexpr (y == 6) {
            // The displacement comes before the immediate in the instruction stream, so the
            // address needs its own statement: as two arguments of one call, the fetches could
            // happen in either order.
            const u16 address = memory_operand<X>();
            write8(address, fetch_arg());
        } else {
            reg8<X, y>() = fetch_arg();
        }
    } else {
        u8& a = reg_a();
        // S, Z and P survive the four rotates and SCF. H and N are missing from the mask, so each
        // result built on it clears them.
        const u8 kept = reg_f() & (S | Z | P);
        if constexpr (y == 0) {
            a = static_cast<u8>(a << 1 | a >> 7);
            // The bit rotated out now sits in bit 0, which is also the carry position, so carry
            // can be read from the new A. For A = 0x81 the result is 0x03 with carry set.
            reg_f() = kept | (a & (YX | C));
        } else if constexpr (y == 1) {
            // The outgoing bit is saved before A is overwritten. A = 0x01 becomes 0x80 with carry
            // set.
            const u8 out = a & 1;
            a = static_cast<u8>(a >> 1 | a << 7);
            reg_f() = kept | out | (a & YX);
        } else if constexpr (y == 2) {
            const u8 out = a >> 7;
            // A nine-bit rotate: the old carry enters at bit 0, so F must still hold it here and
            // is rewritten only afterwards.
            a = static_cast<u8>(a << 1 | (reg_f() & C));
            reg_f() = kept | out | (a & YX);
        } else if constexpr (y == 3) {
            const u8 out = a & 1;
            // The old carry enters at bit 7. A = 0x02 with carry set becomes 0x81, and carry ends
            // up clear.
            a = static_cast<u8>(a >> 1 | (reg_f() & C) << 7);
            reg_f() = kept | out | (a & YX);
        } else if constexpr (y == 4) {
            const u8 f = reg_f();
            // Carry goes to bit 8, H to bit 9 and N to bit 10, giving at most 0x7FF, the last
            // table entry. After adding BCD 15 and 27, A is 0x3C with those flags clear, so the
            // index is 0x03C and the entry 0x4214: A = 0x42 with H and P set.
            const unsigned index = a | (f & C) << 8 | ((f >> 4) & 1) << 9 | ((f >> 1) & 1) << 10;
            // The entry holds A in the high byte and F in the low byte, so this one store replaces
            // both.
            set_word(c.AF, z80_daa_table[index]);
        } else if constexpr (y == 5) {
            a = static_cast<u8>(~a);
            // Carry is kept as well as S, Z and P, which is why the shared mask does not serve
            // here. Bits 5 and 3 come from the complemented A.
            reg_f() = (reg_f() & (S | Z | P | C)) | H | N | (a & YX);
        } else if constexpr (y == 6) {
            reg_f() = kept | C | (a & YX);
        } else {
            const u8 f = reg_f();
            // The old carry moves into H (0x01 << 4 = 0x10) while carry itself is inverted, and N
            // drops out. With carry set, H ends set and carry clear.
            reg_f() = (f & (S | Z | P)) | ((f & C) << 4) | ((f & C) ^ C) | (a & YX);
        }
    }
}

// Opcodes 0x40-0x7F: y names the destination and z the source, with 6 meaning memory. The slot
// where both are 6 is HALT.
template <Idx X, unsigned Op>
[[gnu::always_inline]] inline void op_x1() {
    constexpr unsigned y = (Op >> 3) & 7, z = Op & 7;
    // This test has to come first, since 0x76 also has z = 6 and would otherwise be taken as a
    // load from memory.
    if constexpr (Op == 0x76) {
        // The fetch has moved PC past the opcode. Stepping back leaves it on the HALT, which is
        // fetched again for as long as nothing moves PC.
        set_word(z80.ctx.PC, word(z80.ctx.PC) - 1);
        z80.ctx.HALT = 1;
        // The opcode's own cost is already charged, so icount is what remains of the slice. When
        // after_ei is set the remainder is not burnt.
        if (!z80.after_ei) z80_burn(z80.icount);
    } else if constexpr (z == 6) {
        // The register side is pinned to HL even on the index pages: 0x66 after DD loads H from
        // (IX+d), not the high half of IX. The store below follows the same rule with 0x74.
        reg8<Idx::hl, y>() = read8(memory_operand<X>());
    } else if constexpr (y == 6) {
        const u16 address = memory_operand<X>();
        write8(address, reg8<Idx::hl, z>());
    } else if constexpr (y != z) {
        // Without a memory operand both sides follow X, so 0x65 after DD copies the low half of IX
        // into the high half. Equal operands produce no code at all.
        reg8<X, y>() = reg8<X, z>();
    }
}

// Opcodes 0x80-0xBF: y selects the operation and z the operand. The immediate forms in op_x3 use
// the same alu8 with the same y, so a change there affects both groups.
template <Idx X, unsigned Op>
[[gnu::always_inline]] inline void op_x2() {
    constexpr unsigned y = (Op >> 3) & 7, z = Op & 7;
    if constexpr (z == 6)
        z80alu::alu8<y>(read8(memory_operand<X>()));
    else
        z80alu::alu8<y>(reg8<X, z>());
}

// PC must already be past the operand, because it becomes the return address: a CALL at 0x1000
// pushes 0x1003. Callers therefore fetch the target first, and the push comes before the jump.
[[gnu::always_inline]] inline void call(u16 target) {
    z80.effective_address = target;
    push(word(z80.ctx.PC));
    jump(target);
}

// Opcodes 0xC0-0xFF: stack, jumps and calls, port access, exchanges, interrupt enables and the
// prefixes. For q = 1 in the z = 1 and z = 5 columns, p selects unrelated instructions.
template <Idx X, unsigned Op>
[[gnu::always_inline]] inline void op_x3() {
    constexpr unsigned y = (Op >> 3) & 7, z = Op & 7, p = y >> 1, q = y & 1;
    Z80Context& c = z80.ctx;
    if constexpr (z == 0) {
        // If the condition fails nothing is popped and just the base cost stands; the stock
        // figures are 5, or 5 + 6 = 11 when taken.
        if (condition<y>()) {
            charge_extra(Op);
            jump(pop());
        }
    } else if constexpr (z == 1) {
        // For q = 1 the order is RET, EXX, JP (HL), LD SP,HL. JP (HL) jumps to the value of the
        // pair itself and reads no memory.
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
        // The target is fetched whether or not the jump is taken, since the fetch is what carries
        // PC past the operand. Both outcomes cost the same.
        const u16 target = fetch_arg16();
        if (condition<y>()) jump(target);
    } else if constexpr (z == 3) {
        if constexpr (y == 0) {
            // Taken before the operand fetch, so only the opcode byte lies behind PC;
            // relative_jump subtracts 2 because it has read its operand by then.
            const u16 address_of_jump = static_cast<u16>(word(c.PC) - 1);
            jump(fetch_arg16());
            z80_idle_jump(address_of_jump, Op);
        } else if constexpr (y == 1) {
            // DD CB and FD CB never get here: z80_index_op handles that byte before it looks at
            // the native list.
            z80_prefix_cb();
        } else if constexpr (y == 2) {
            const u8 n = fetch_arg();
            // A supplies the upper half of the port address as well as the data: with A = 0x12 and
            // n = 0x34, 0x12 goes to port 0x1234.
            write_byte<port8_a16>(reg_a() << 8 | n, reg_a());
        } else if constexpr (y == 3) {
            const u8 n = fetch_arg();
            // The port address uses A as it was before the read replaces it. No flag is written by
            // this form.
            reg_a() = read_byte<port8_a16>(reg_a() << 8 | n);
        } else if constexpr (y == 4) {
            const u16 sp = word(c.SP);
            // The stacked word is saved before the write covers it, and the pair is changed last.
            // SP itself does not move.
            const u16 value = read16(sp);
            write16(sp, word(index_pair<X>()));
            set_word(index_pair<X>(), value);
        } else if constexpr (y == 5) {
            // Always HL, whatever X is: 0xEB is not among the native index opcodes, so after DD or
            // FD it is logged and swaps DE with HL.
            std::swap(c.DE, c.HL);
        } else if constexpr (y == 6) {
            c.IFF1 = c.IFF2 = 0;
        } else {
            // Only the change from disabled to enabled goes through z80_ei_step. With IFF1 already
            // set, the instruction ends after setting IFF2.
            if (c.IFF1)
                c.IFF2 = 1;
            else
                z80_ei_step();
        }
    } else if constexpr (z == 4) {
        // Fetched even when the call is not made, to step over the operand; PC is then also the
        // return address that call() pushes. In the stock tables a taken call costs 10 + 7 = 17,
        // like the plain CALL.
        const u16 target = fetch_arg16();
        if (condition<y>()) {
            charge_extra(Op);
            call(target);
        }
    } else if constexpr (z == 5) {
        // With q = 1 the four columns are CALL and the DD, ED and FD prefixes.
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
        // Bits 3-5 of the opcode are the address itself: 0xEF & 0x38 = 0x28. Unlike call(), this
        // leaves effective_address as it was.
        jump(Op & 0x38);
    }
}

// Bits 6 and 7 choose the group. Being a template over both X and Op, one definition serves the
// switch in z80_execute and all three handler tables.
template <Idx X, unsigned Op>
[[gnu::always_inline]] inline void z80_op() {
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

// One entry of the DD or FD page, entered with the prefix and this opcode fetched and the cost
// from the index table already charged. It is either the CB sub-page, a native instruction on X,
// or a fallback on HL.
template <Idx X, unsigned Op>
void z80_index_op() {
    if constexpr (Op == 0xCB) {
        // The processor refreshes only for the two prefix fetches; d and the operation are operands.
        const s8 d = static_cast<s8>(fetch_arg());
        // Handlers take no arguments, so the operand address is handed over in effective_address
        // and must be set before the dispatch.
        z80.effective_address = static_cast<u16>(word(index_pair<X>()) + d);
        // The operation byte follows the displacement: DD CB 05 46 is BIT 0,(IX+5).
        const u8 op = fetch_arg();
        // The index table has 0 for CB, so the full cost is charged here, by default 20 for BIT
        // and 23 for the rest.
        charge(cycles_of(Z80_TABLE_IDXCB, op));
        z80_handlers_idxcb[op]();
    } else if constexpr (z80_index_native(Op)) {
        z80_op<X, Op>();
    } else {
        log_index_fallback();
        // X falls back to HL, so the prefix has no effect on the operands. No second base charge
        // is made; only the extra for a met condition can still be added.
        z80_op<Idx::hl, Op>();
    }
}

// These wrappers fix X and take no arguments, which gives all entries of a page one signature fit
// for a handler table.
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

// The lambda is instantiated once per opcode and yields that handler's address, so the index in
// the table equals the opcode byte.
const Z80HandlerTable z80_handlers_main = z80_page_table([]<std::size_t Op>() { return &z80_main<Op>; });
const Z80HandlerTable z80_handlers_dd = z80_page_table([]<std::size_t Op>() { return &z80_dd<Op>; });
const Z80HandlerTable z80_handlers_fd = z80_page_table([]<std::size_t Op>() { return &z80_fd<Op>; });

// The main page runs inside the loop, one case an opcode; the opcodes without effect go straight to the
// test. EI, the DD and FD fallbacks and the prefixes reach the same instructions through
// z80_handlers_main.
[[gnu::flatten]] int z80_execute(int cycles) {
    Z80Context& c = z80.ctx;
    // Cycles owed from before this slice are paid first, then cleared so that they are not counted
    // twice. With cycles = 100 and 13 owed, 87 are left to run.
    z80.icount = cycles - c.extra_cycles;
    c.extra_cycles = 0;
    // The test stands at the end, so at least one instruction runs even when the budget is zero or
    // already overdrawn.
    do {
        // Recorded before the fetch moves PC. For a prefixed instruction it keeps the address of
        // the first prefix, as the prefix code does not update it.
        c.prev_pc = word(c.PC);
        // Counts once per pass; z80_prefix_index adds a step for each byte it fetches after the
        // prefix.
        c.R++;
        const u8 op = fetch_opcode();
        // Charged before the instruction runs, so its code sees icount with the base cost already
        // taken off.
        charge(cycles_of(Z80_TABLE_MAIN, op));
        switch (op) {
        case 0x00:
        case 0x40:
        case 0x49:
        case 0x52:
        case 0x5B:
        case 0x64:
        case 0x6D:
        // NOP and the loads of a register into itself still pay their table cost and count as a
        // fetch.
        case 0x7F: break;
        case 0x01: z80_op<Idx::hl, 0x01>(); break;
        case 0x02: z80_op<Idx::hl, 0x02>(); break;
        case 0x03: z80_op<Idx::hl, 0x03>(); break;
        case 0x04: z80_op<Idx::hl, 0x04>(); break;
        case 0x05: z80_op<Idx::hl, 0x05>(); break;
        case 0x06: z80_op<Idx::hl, 0x06>(); break;
        case 0x07: z80_op<Idx::hl, 0x07>(); break;
        case 0x08: z80_op<Idx::hl, 0x08>(); break;
        case 0x09: z80_op<Idx::hl, 0x09>(); break;
        case 0x0A: z80_op<Idx::hl, 0x0A>(); break;
        case 0x0B: z80_op<Idx::hl, 0x0B>(); break;
        case 0x0C: z80_op<Idx::hl, 0x0C>(); break;
        case 0x0D: z80_op<Idx::hl, 0x0D>(); break;
        case 0x0E: z80_op<Idx::hl, 0x0E>(); break;
        case 0x0F: z80_op<Idx::hl, 0x0F>(); break;
        case 0x10: z80_op<Idx::hl, 0x10>(); break;
        case 0x11: z80_op<Idx::hl, 0x11>(); break;
        case 0x12: z80_op<Idx::hl, 0x12>(); break;
        case 0x13: z80_op<Idx::hl, 0x13>(); break;
        case 0x14: z80_op<Idx::hl, 0x14>(); break;
        case 0x15: z80_op<Idx::hl, 0x15>(); break;
        case 0x16: z80_op<Idx::hl, 0x16>(); break;
        case 0x17: z80_op<Idx::hl, 0x17>(); break;
        case 0x18: z80_op<Idx::hl, 0x18>(); break;
        case 0x19: z80_op<Idx::hl, 0x19>(); break;
        case 0x1A: z80_op<Idx::hl, 0x1A>(); break;
        case 0x1B: z80_op<Idx::hl, 0x1B>(); break;
        case 0x1C: z80_op<Idx::hl, 0x1C>(); break;
        case 0x1D: z80_op<Idx::hl, 0x1D>(); break;
        case 0x1E: z80_op<Idx::hl, 0x1E>(); break;
        case 0x1F: z80_op<Idx::hl, 0x1F>(); break;
        case 0x20: z80_op<Idx::hl, 0x20>(); break;
        case 0x21: z80_op<Idx::hl, 0x21>(); break;
        case 0x22: z80_op<Idx::hl, 0x22>(); break;
        case 0x23: z80_op<Idx::hl, 0x23>(); break;
        case 0x24: z80_op<Idx::hl, 0x24>(); break;
        case 0x25: z80_op<Idx::hl, 0x25>(); break;
        case 0x26: z80_op<Idx::hl, 0x26>(); break;
        case 0x27: z80_op<Idx::hl, 0x27>(); break;
        case 0x28: z80_op<Idx::hl, 0x28>(); break;
        case 0x29: z80_op<Idx::hl, 0x29>(); break;
        case 0x2A: z80_op<Idx::hl, 0x2A>(); break;
        case 0x2B: z80_op<Idx::hl, 0x2B>(); break;
        case 0x2C: z80_op<Idx::hl, 0x2C>(); break;
        case 0x2D: z80_op<Idx::hl, 0x2D>(); break;
        case 0x2E: z80_op<Idx::hl, 0x2E>(); break;
        case 0x2F: z80_op<Idx::hl, 0x2F>(); break;
        case 0x30: z80_op<Idx::hl, 0x30>(); break;
        case 0x31: z80_op<Idx::hl, 0x31>(); break;
        case 0x32: z80_op<Idx::hl, 0x32>(); break;
        case 0x33: z80_op<Idx::hl, 0x33>(); break;
        case 0x34: z80_op<Idx::hl, 0x34>(); break;
        case 0x35: z80_op<Idx::hl, 0x35>(); break;
        case 0x36: z80_op<Idx::hl, 0x36>(); break;
        case 0x37: z80_op<Idx::hl, 0x37>(); break;
        case 0x38: z80_op<Idx::hl, 0x38>(); break;
        case 0x39: z80_op<Idx::hl, 0x39>(); break;
        case 0x3A: z80_op<Idx::hl, 0x3A>(); break;
        case 0x3B: z80_op<Idx::hl, 0x3B>(); break;
        case 0x3C: z80_op<Idx::hl, 0x3C>(); break;
        case 0x3D: z80_op<Idx::hl, 0x3D>(); break;
        case 0x3E: z80_op<Idx::hl, 0x3E>(); break;
        case 0x3F: z80_op<Idx::hl, 0x3F>(); break;
        case 0x41: z80_op<Idx::hl, 0x41>(); break;
        case 0x42: z80_op<Idx::hl, 0x42>(); break;
        case 0x43: z80_op<Idx::hl, 0x43>(); break;
        case 0x44: z80_op<Idx::hl, 0x44>(); break;
        case 0x45: z80_op<Idx::hl, 0x45>(); break;
        case 0x46: z80_op<Idx::hl, 0x46>(); break;
        case 0x47: z80_op<Idx::hl, 0x47>(); break;
        case 0x48: z80_op<Idx::hl, 0x48>(); break;
        case 0x4A: z80_op<Idx::hl, 0x4A>(); break;
        case 0x4B: z80_op<Idx::hl, 0x4B>(); break;
        case 0x4C: z80_op<Idx::hl, 0x4C>(); break;
        case 0x4D: z80_op<Idx::hl, 0x4D>(); break;
        case 0x4E: z80_op<Idx::hl, 0x4E>(); break;
        case 0x4F: z80_op<Idx::hl, 0x4F>(); break;
        case 0x50: z80_op<Idx::hl, 0x50>(); break;
        case 0x51: z80_op<Idx::hl, 0x51>(); break;
        case 0x53: z80_op<Idx::hl, 0x53>(); break;
        case 0x54: z80_op<Idx::hl, 0x54>(); break;
        case 0x55: z80_op<Idx::hl, 0x55>(); break;
        case 0x56: z80_op<Idx::hl, 0x56>(); break;
        case 0x57: z80_op<Idx::hl, 0x57>(); break;
        case 0x58: z80_op<Idx::hl, 0x58>(); break;
        case 0x59: z80_op<Idx::hl, 0x59>(); break;
        case 0x5A: z80_op<Idx::hl, 0x5A>(); break;
        case 0x5C: z80_op<Idx::hl, 0x5C>(); break;
        case 0x5D: z80_op<Idx::hl, 0x5D>(); break;
        case 0x5E: z80_op<Idx::hl, 0x5E>(); break;
        case 0x5F: z80_op<Idx::hl, 0x5F>(); break;
        case 0x60: z80_op<Idx::hl, 0x60>(); break;
        case 0x61: z80_op<Idx::hl, 0x61>(); break;
        case 0x62: z80_op<Idx::hl, 0x62>(); break;
        case 0x63: z80_op<Idx::hl, 0x63>(); break;
        case 0x65: z80_op<Idx::hl, 0x65>(); break;
        case 0x66: z80_op<Idx::hl, 0x66>(); break;
        case 0x67: z80_op<Idx::hl, 0x67>(); break;
        case 0x68: z80_op<Idx::hl, 0x68>(); break;
        case 0x69: z80_op<Idx::hl, 0x69>(); break;
        case 0x6A: z80_op<Idx::hl, 0x6A>(); break;
        case 0x6B: z80_op<Idx::hl, 0x6B>(); break;
        case 0x6C: z80_op<Idx::hl, 0x6C>(); break;
        case 0x6E: z80_op<Idx::hl, 0x6E>(); break;
        case 0x6F: z80_op<Idx::hl, 0x6F>(); break;
        case 0x70: z80_op<Idx::hl, 0x70>(); break;
        case 0x71: z80_op<Idx::hl, 0x71>(); break;
        case 0x72: z80_op<Idx::hl, 0x72>(); break;
        case 0x73: z80_op<Idx::hl, 0x73>(); break;
        case 0x74: z80_op<Idx::hl, 0x74>(); break;
        case 0x75: z80_op<Idx::hl, 0x75>(); break;
        case 0x76: z80_op<Idx::hl, 0x76>(); break;
        case 0x77: z80_op<Idx::hl, 0x77>(); break;
        case 0x78: z80_op<Idx::hl, 0x78>(); break;
        case 0x79: z80_op<Idx::hl, 0x79>(); break;
        case 0x7A: z80_op<Idx::hl, 0x7A>(); break;
        case 0x7B: z80_op<Idx::hl, 0x7B>(); break;
        case 0x7C: z80_op<Idx::hl, 0x7C>(); break;
        case 0x7D: z80_op<Idx::hl, 0x7D>(); break;
        case 0x7E: z80_op<Idx::hl, 0x7E>(); break;
        case 0x80: z80_op<Idx::hl, 0x80>(); break;
        case 0x81: z80_op<Idx::hl, 0x81>(); break;
        case 0x82: z80_op<Idx::hl, 0x82>(); break;
        case 0x83: z80_op<Idx::hl, 0x83>(); break;
        case 0x84: z80_op<Idx::hl, 0x84>(); break;
        case 0x85: z80_op<Idx::hl, 0x85>(); break;
        case 0x86: z80_op<Idx::hl, 0x86>(); break;
        case 0x87: z80_op<Idx::hl, 0x87>(); break;
        case 0x88: z80_op<Idx::hl, 0x88>(); break;
        case 0x89: z80_op<Idx::hl, 0x89>(); break;
        case 0x8A: z80_op<Idx::hl, 0x8A>(); break;
        case 0x8B: z80_op<Idx::hl, 0x8B>(); break;
        case 0x8C: z80_op<Idx::hl, 0x8C>(); break;
        case 0x8D: z80_op<Idx::hl, 0x8D>(); break;
        case 0x8E: z80_op<Idx::hl, 0x8E>(); break;
        case 0x8F: z80_op<Idx::hl, 0x8F>(); break;
        case 0x90: z80_op<Idx::hl, 0x90>(); break;
        case 0x91: z80_op<Idx::hl, 0x91>(); break;
        case 0x92: z80_op<Idx::hl, 0x92>(); break;
        case 0x93: z80_op<Idx::hl, 0x93>(); break;
        case 0x94: z80_op<Idx::hl, 0x94>(); break;
        case 0x95: z80_op<Idx::hl, 0x95>(); break;
        case 0x96: z80_op<Idx::hl, 0x96>(); break;
        case 0x97: z80_op<Idx::hl, 0x97>(); break;
        case 0x98: z80_op<Idx::hl, 0x98>(); break;
        case 0x99: z80_op<Idx::hl, 0x99>(); break;
        case 0x9A: z80_op<Idx::hl, 0x9A>(); break;
        case 0x9B: z80_op<Idx::hl, 0x9B>(); break;
        case 0x9C: z80_op<Idx::hl, 0x9C>(); break;
        case 0x9D: z80_op<Idx::hl, 0x9D>(); break;
        case 0x9E: z80_op<Idx::hl, 0x9E>(); break;
        case 0x9F: z80_op<Idx::hl, 0x9F>(); break;
        case 0xA0: z80_op<Idx::hl, 0xA0>(); break;
        case 0xA1: z80_op<Idx::hl, 0xA1>(); break;
        case 0xA2: z80_op<Idx::hl, 0xA2>(); break;
        case 0xA3: z80_op<Idx::hl, 0xA3>(); break;
        case 0xA4: z80_op<Idx::hl, 0xA4>(); break;
        case 0xA5: z80_op<Idx::hl, 0xA5>(); break;
        case 0xA6: z80_op<Idx::hl, 0xA6>(); break;
        case 0xA7: z80_op<Idx::hl, 0xA7>(); break;
        case 0xA8: z80_op<Idx::hl, 0xA8>(); break;
        case 0xA9: z80_op<Idx::hl, 0xA9>(); break;
        case 0xAA: z80_op<Idx::hl, 0xAA>(); break;
        case 0xAB: z80_op<Idx::hl, 0xAB>(); break;
        case 0xAC: z80_op<Idx::hl, 0xAC>(); break;
        case 0xAD: z80_op<Idx::hl, 0xAD>(); break;
        case 0xAE: z80_op<Idx::hl, 0xAE>(); break;
        case 0xAF: z80_op<Idx::hl, 0xAF>(); break;
        case 0xB0: z80_op<Idx::hl, 0xB0>(); break;
        case 0xB1: z80_op<Idx::hl, 0xB1>(); break;
        case 0xB2: z80_op<Idx::hl, 0xB2>(); break;
        case 0xB3: z80_op<Idx::hl, 0xB3>(); break;
        case 0xB4: z80_op<Idx::hl, 0xB4>(); break;
        case 0xB5: z80_op<Idx::hl, 0xB5>(); break;
        case 0xB6: z80_op<Idx::hl, 0xB6>(); break;
        case 0xB7: z80_op<Idx::hl, 0xB7>(); break;
        case 0xB8: z80_op<Idx::hl, 0xB8>(); break;
        case 0xB9: z80_op<Idx::hl, 0xB9>(); break;
        case 0xBA: z80_op<Idx::hl, 0xBA>(); break;
        case 0xBB: z80_op<Idx::hl, 0xBB>(); break;
        case 0xBC: z80_op<Idx::hl, 0xBC>(); break;
        case 0xBD: z80_op<Idx::hl, 0xBD>(); break;
        case 0xBE: z80_op<Idx::hl, 0xBE>(); break;
        case 0xBF: z80_op<Idx::hl, 0xBF>(); break;
        case 0xC0: z80_op<Idx::hl, 0xC0>(); break;
        case 0xC1: z80_op<Idx::hl, 0xC1>(); break;
        case 0xC2: z80_op<Idx::hl, 0xC2>(); break;
        case 0xC3: z80_op<Idx::hl, 0xC3>(); break;
        case 0xC4: z80_op<Idx::hl, 0xC4>(); break;
        case 0xC5: z80_op<Idx::hl, 0xC5>(); break;
        case 0xC6: z80_op<Idx::hl, 0xC6>(); break;
        case 0xC7: z80_op<Idx::hl, 0xC7>(); break;
        case 0xC8: z80_op<Idx::hl, 0xC8>(); break;
        case 0xC9: z80_op<Idx::hl, 0xC9>(); break;
        case 0xCA: z80_op<Idx::hl, 0xCA>(); break;
        // The table charge for this opcode is 0, as for ED, DD and FD, so the routine behind it
        // has to account for the whole instruction.
        case 0xCB: z80_op<Idx::hl, 0xCB>(); break;
        case 0xCC: z80_op<Idx::hl, 0xCC>(); break;
        case 0xCD: z80_op<Idx::hl, 0xCD>(); break;
        case 0xCE: z80_op<Idx::hl, 0xCE>(); break;
        case 0xCF: z80_op<Idx::hl, 0xCF>(); break;
        case 0xD0: z80_op<Idx::hl, 0xD0>(); break;
        case 0xD1: z80_op<Idx::hl, 0xD1>(); break;
        case 0xD2: z80_op<Idx::hl, 0xD2>(); break;
        case 0xD3: z80_op<Idx::hl, 0xD3>(); break;
        case 0xD4: z80_op<Idx::hl, 0xD4>(); break;
        case 0xD5: z80_op<Idx::hl, 0xD5>(); break;
        case 0xD6: z80_op<Idx::hl, 0xD6>(); break;
        case 0xD7: z80_op<Idx::hl, 0xD7>(); break;
        case 0xD8: z80_op<Idx::hl, 0xD8>(); break;
        case 0xD9: z80_op<Idx::hl, 0xD9>(); break;
        case 0xDA: z80_op<Idx::hl, 0xDA>(); break;
        case 0xDB: z80_op<Idx::hl, 0xDB>(); break;
        case 0xDC: z80_op<Idx::hl, 0xDC>(); break;
        // The prefix and everything after it finish inside this one case, so the cycle test cannot
        // split a prefixed instruction.
        case 0xDD: z80_op<Idx::hl, 0xDD>(); break;
        case 0xDE: z80_op<Idx::hl, 0xDE>(); break;
        case 0xDF: z80_op<Idx::hl, 0xDF>(); break;
        case 0xE0: z80_op<Idx::hl, 0xE0>(); break;
        case 0xE1: z80_op<Idx::hl, 0xE1>(); break;
        case 0xE2: z80_op<Idx::hl, 0xE2>(); break;
        case 0xE3: z80_op<Idx::hl, 0xE3>(); break;
        case 0xE4: z80_op<Idx::hl, 0xE4>(); break;
        case 0xE5: z80_op<Idx::hl, 0xE5>(); break;
        case 0xE6: z80_op<Idx::hl, 0xE6>(); break;
        case 0xE7: z80_op<Idx::hl, 0xE7>(); break;
        case 0xE8: z80_op<Idx::hl, 0xE8>(); break;
        case 0xE9: z80_op<Idx::hl, 0xE9>(); break;
        case 0xEA: z80_op<Idx::hl, 0xEA>(); break;
        case 0xEB: z80_op<Idx::hl, 0xEB>(); break;
        case 0xEC: z80_op<Idx::hl, 0xEC>(); break;
        case 0xED: z80_op<Idx::hl, 0xED>(); break;
        case 0xEE: z80_op<Idx::hl, 0xEE>(); break;
        case 0xEF: z80_op<Idx::hl, 0xEF>(); break;
        case 0xF0: z80_op<Idx::hl, 0xF0>(); break;
        case 0xF1: z80_op<Idx::hl, 0xF1>(); break;
        case 0xF2: z80_op<Idx::hl, 0xF2>(); break;
        case 0xF3: z80_op<Idx::hl, 0xF3>(); break;
        case 0xF4: z80_op<Idx::hl, 0xF4>(); break;
        case 0xF5: z80_op<Idx::hl, 0xF5>(); break;
        case 0xF6: z80_op<Idx::hl, 0xF6>(); break;
        case 0xF7: z80_op<Idx::hl, 0xF7>(); break;
        case 0xF8: z80_op<Idx::hl, 0xF8>(); break;
        case 0xF9: z80_op<Idx::hl, 0xF9>(); break;
        case 0xFA: z80_op<Idx::hl, 0xFA>(); break;
        case 0xFB: z80_op<Idx::hl, 0xFB>(); break;
        case 0xFC: z80_op<Idx::hl, 0xFC>(); break;
        case 0xFD: z80_op<Idx::hl, 0xFD>(); break;
        case 0xFE: z80_op<Idx::hl, 0xFE>(); break;
        case 0xFF: z80_op<Idx::hl, 0xFF>(); break;
        }
    } while (z80.icount > 0);
    // Extra cycles that built up during the slice are charged to this slice, not carried into the
    // next.
    z80.icount -= c.extra_cycles;
    c.extra_cycles = 0;
    // An overrun is included: if 100 cycles were asked for and icount ends at -4, the result is
    // 104.
    return cycles - z80.icount;
}

// A run of DD and FD bytes: each one after the first is logged and starts the prefix afresh, as the
// unprefixed DD or FD would. The run is a loop, and memory full of prefixes still ends the instruction.
void z80_prefix_index(u8 prefix) {
    constexpr unsigned longest_run = 65536;
    // The count starts at 1 for the prefix the caller has already consumed.
    for (unsigned run = 1;; run++) {
        z80.ctx.R++;
        const u8 op = fetch_opcode();
        // For a native opcode this is the whole cost, 14 for DD 21 in the stock table. Every
        // further prefix byte costs 4.
        charge(cycles_of(Z80_TABLE_IDX, op));
        if (op != 0xDD && op != 0xFD) {
            (prefix == 0xDD ? z80_handlers_dd : z80_handlers_fd)[op]();
            return;
        }
        log_index_fallback();
        // Reached after 65536 prefixes in a row, once round the address space. It returns without
        // having run any instruction.
        if (run + 1 >= longest_run) return;
        // Only the last prefix counts: DD FD 21 loads IY.
        prefix = op;
    }
}
