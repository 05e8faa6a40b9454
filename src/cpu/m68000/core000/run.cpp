// The 68000 run loop, interrupt acceptance and exception processing, the handlers of opcodes that no
// instruction claims, and the expansion of the family rows into the jump table.
#include <utility>

#include "cpu/m68000/core000/opcode_rows.h"

namespace m68000 {

namespace {

// Exception-processing cycles by vector; vectors 48-255 cost as an interrupt does.
constexpr std::array<u8, 48> m68000_exception_cycles = [] {
    std::array<u8, 48> t{};
    t[VECTOR_ILLEGAL] = 38, t[VECTOR_ZERO_DIVIDE] = 42, t[VECTOR_CHK] = 44, t[VECTOR_TRAPV] = 38;
    t[VECTOR_PRIVILEGE] = 38, t[VECTOR_LINE_A] = 38, t[VECTOR_LINE_F] = 38;
    for (int v = 24; v < 32; ++v) t[v] = 46;
    for (int v = 32; v < 48; ++v) t[v] = 38;
    return t;
}();
constexpr int HIGH_VECTOR_CYCLES = 46;

void halt() {
    cpu.halted = 1;
    m68k_icount = 0;
    end_slice();
}

void m68000_linea(u16) {
    m68000_exception(VECTOR_LINE_A, cpu.ppc);
    end_slice_unless_positive();
}
void m68000_linef(u16) {
    m68000_exception(VECTOR_LINE_F, cpu.ppc);
    end_slice_unless_positive();
}

} // namespace

void m68000_illegal(u16) {
    m68000_exception(VECTOR_ILLEGAL, cpu.ppc);
    end_slice_unless_positive();
}

u16 fetch16_outside(u32 address) {
    slots.change_pc(address);
    if (fetch_in_window(address, 2)) return load_unaligned<u16>(opcode_window().opcode_fetch_base + address);
    return slots.read16(address);
}

void m68000_exception(u32 vector, u32 stacked_pc) {
    vector &= 0xFF;
    charge(vector < m68000_exception_cycles.size() ? m68000_exception_cycles[vector] : HIGH_VECTOR_CYCLES);
    const u32 sr = get_sr();
    if (!supervisor()) {
        cpu.sr_high |= SR_S;
        cpu.usp = sp();
        sp() = cpu.isp;
    }
    sp() -= 6;
    write_bus<Size::w>(sp(), sr);
    // The frame holds the PC as the 24 address lines carry it.
    write_bus<Size::l>(sp() + 2, stacked_pc & ADDRESS_MASK);
    const u32 target = read_bus<Size::l>(cpu.vbr + 4 * vector);
    if (target & 1) {
        // An address-error vector that is itself odd would fault for ever; the processor halts.
        if (vector == VECTOR_ADDRESS_ERROR) return halt();
        m68000_exception(VECTOR_ADDRESS_ERROR, target - 2);
        return;
    }
    cpu.jump_target = target;
    cpu.pc = target & ADDRESS_MASK;
    slots.change_pc(cpu.pc);
}

void m68000_run_irq() {
    const u32 level = cpu.int_level & 7;
    if (level == 0 || cpu.halted) return;
    if (level != 7 && level <= (cpu.sr_high & 7)) return;
    // The pending level is consumed: the CPU interface sets it again for another interrupt.
    cpu.int_level = 0;
    const int answer = cpu.irq_callback ? cpu.irq_callback(static_cast<int>(level)) : -1;
    const u32 vector = answer < 0 ? VECTOR_AUTOVECTOR + level : static_cast<u32>(answer) & 0xFF;
    m68000_exception(vector, cpu.pc);
    cpu.sr_high = (cpu.sr_high & ~7u) | level;
}

void m68000_run() {
    if (cpu.halted) {
        if (m68k_icount >= 0) m68k_icount = 0;
        return;
    }
    // A PC from reset, a register write or a state file may be odd.
    if (cpu.pc & 1) m68000_exception(VECTOR_ADDRESS_ERROR, cpu.pc - 2);
    if (cpu.int_level & 7) m68000_run_irq();
    if ((cpu.int_level & INT_STOPPED) || cpu.halted) {
        // Stopped or halted: the slice passes without an instruction.
        if (m68k_icount >= 0) m68k_icount = 0;
    } else {
        while (m68k_icount >= 0 || core.run_next) {
            u16 opcode;
            if (std::exchange(core.run_next, false)) {
                opcode = core.next_opcode;
            } else {
                const u32 pc = cpu.pc;
                cpu.ppc = pc;
                opcode = fetch16(pc);
                cpu.pc = pc + 2;
            }
            core.jump_table[opcode](opcode);
        }
    }
    m68k_icount += core.slice_credit;
    core.slice_credit = 0;
    core.run_next = false;
    // A halt ends the slice as if it had been used whole.
    if (cpu.halted) m68k_icount = 0;
    if (supervisor())
        cpu.isp = sp();
    else
        cpu.usp = sp();
}

void m68000_build_jump_table() {
    put(0x0000, 0xFFFF, m68000_illegal);
    put(0xA000, 0x0FFF, m68000_linea);
    put(0xF000, 0x0FFF, m68000_linef);
    m68000_put_move_rows();
    m68000_put_flow_rows();
    m68000_put_arith_rows();
    m68000_put_logic_rows();
    m68000_put_shift_rows();
    m68000_put_muldiv_rows();
    m68000_put_bcd_rows();
    m68000_put_bit_rows();
}

} // namespace m68000
