// Sound programs wait for their interrupts in tight loops and count delays down in pairs; charging the
// iterations that fit into the slice has the same effect on the machine as running them.
#include "cpu/z80/z80_idle.h"

#include "cpu/z80/z80_core.h"

namespace {

// Charges q whole iterations of cost `cost` that leave at least `reserve` cycles, each worth `fetches` R
// steps.
void burn_iterations(int reserve, int cost, unsigned fetches) {
    const int spare = z80.icount - reserve;
    if (cost <= 0 || spare <= 0) return;
    const int q = spare / cost;
    z80.ctx.R = static_cast<u8>(z80.ctx.R + q * fetches);
    z80.icount -= q * cost;
}

} // namespace

void z80_idle_jump(u16 address_of_jump, u8 op) {
    if (z80.after_ei) return; // the interrupt waiting after EI must be taken now
    const u16 target = word(z80.ctx.PC);
    const int jump_cost = cycles_of(Z80_TABLE_MAIN, op);
    if (target == address_of_jump) {
        burn_iterations(0, jump_cost, 1);
        return;
    }
    int first_cost;
    if (target == static_cast<u16>(address_of_jump - 1) &&
        (peek_opcode(target) == 0x00 || peek_opcode(target) == 0xFB))
        first_cost = cycles_of(Z80_TABLE_MAIN, 0x00);
    else if (target == static_cast<u16>(address_of_jump - 3) && peek_opcode(target) == 0x31)
        first_cost = cycles_of(Z80_TABLE_MAIN, 0x31);
    else
        return;
    // The loop's first instruction keeps its cycles in the slice.
    burn_iterations(first_cost, first_cost + jump_cost, 2);
}

void z80_idle_delay_loop(u32& pair, u8 op) {
    const u16 count = word(pair);
    const u16 after = word(z80.ctx.PC);
    if (count <= 1 || after > 0xFFFB) return;
    // LD A,hi; OR lo or LD A,lo; OR hi of the same pair, then a jump back to the DEC.
    const unsigned column = 2 * (op >> 4);
    const u8 first = peek_opcode(after), second = peek_opcode(static_cast<u16>(after + 1));
    const bool tests_pair = (first == 0x78 + column && second == 0xB1 + column) ||
                            (first == 0x79 + column && second == 0xB0 + column);
    if (!tests_pair) return;
    const int test_cost = cycles_of(Z80_TABLE_MAIN, 0x78 + column) + cycles_of(Z80_TABLE_MAIN, 0xB1 + column);
    const u16 address_of_dec = static_cast<u16>(after - 1);
    const u8 closing = peek_opcode(static_cast<u16>(after + 2));
    int loop_cost;
    if (closing == 0x20 && peek_opcode(static_cast<u16>(after + 3)) == 0xFB) {
        loop_cost = test_cost + cycles_of(Z80_TABLE_MAIN, 0x20) + cycles_of(Z80_TABLE_EXTRA, 0x20);
    } else if (closing == 0xC2) {
        const u8 target_low = fetch_byte(static_cast<u16>(after + 3), false);
        const u8 target_high = fetch_byte(static_cast<u16>(after + 4), false);
        if ((target_low | target_high << 8) != address_of_dec) return;
        loop_cost = test_cost + cycles_of(Z80_TABLE_MAIN, 0xC2) + cycles_of(Z80_TABLE_EXTRA, 0xC2);
    } else {
        return;
    }
    // Each burned iteration stands for LD, OR, the jump and the DEC, but charges the first three only. The
    // PC stays on the LD, so the loop's last test runs for real and falls through.
    unsigned n = count;
    if (loop_cost > 0) {
        if (z80.icount <= loop_cost) return;
        const unsigned fit = static_cast<unsigned>((z80.icount - loop_cost - 1) / loop_cost) + 1;
        if (fit < n) n = fit;
        z80.icount -= static_cast<int>(n) * loop_cost;
        z80.ctx.R = static_cast<u8>(z80.ctx.R + 4 * n);
    } else if (z80.icount <= 0) {
        return;
    }
    set_word(pair, count - n);
}
