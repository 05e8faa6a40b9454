// The Z80's two inputs, NMI and the maskable IRQ line; acceptance in modes 0, 1 and 2, the daisy chain of up
// to four devices, and the instruction that follows an EI before any interrupt can come.
#include "cpu/z80/z80_core.h"

namespace {

constexpr int vector_none = 0xFF;
constexpr unsigned mode0_jump = 0xC3, mode0_call = 0xCD;

// An interrupt or NMI resumes after a HALT rather than on it.
void leave_halt() {
    Z80Context& c = z80.ctx;
    c.prev_pc = 0xFFFFFFFF;
    if (c.HALT) {
        c.HALT = 0;
        set_word(c.PC, word(c.PC) + 1);
    }
}

bool irq_waiting() { return z80.ctx.irq_state != 0 || z80.ctx.request_irq >= 0; }

void take_nmi() {
    Z80Context& c = z80.ctx;
    leave_halt();
    c.IFF1 = 0; // IFF2 keeps the state that RETN gives back
    push(word(c.PC));
    jump(0x0066);
    c.extra_cycles += 11;
}

// A device reports its new state; the chain works out who requests and who is in service. A device in
// service cancels the requests of the devices before it.
void update_daisy_chain(int line) {
    Z80Context& c = z80.ctx;
    if (!c.irq_callback) return;
    const int report = c.irq_callback(line);
    const int device = report >> 8;
    const u8 state = static_cast<u8>(report);
    if (device < 0 || device >= c.irq_max) return;
    if (c.int_state[device] == state) return;
    c.int_state[device] = state;
    c.service_irq = c.request_irq = -1;
    for (int i = 0; i < c.irq_max; i++) {
        if (c.int_state[i] & 2) c.request_irq = -1, c.service_irq = static_cast<s8>(i);
        if (c.int_state[i] & 1) c.request_irq = static_cast<s8>(i);
    }
    if (c.request_irq >= 0) z80_take_interrupt();
}

} // namespace

void z80_take_interrupt() {
    Z80Context& c = z80.ctx;
    if (!c.IFF1) return;
    const bool chained = c.irq_max > 0;
    if (chained && (c.request_irq < 0 || c.request_irq >= c.irq_max)) return;
    leave_halt();
    c.IFF1 = c.IFF2 = 0;
    int vector = vector_none;
    if (chained) {
        const Z80DaisyEntry& device = c.daisy[c.request_irq];
        if (device.acknowledge) vector = device.acknowledge(device.param);
        c.request_irq = -1;
    } else if (c.irq_callback) {
        vector = c.irq_callback(0);
    }
    const auto cost = [](unsigned op) {
        return cycles_of(Z80_TABLE_MAIN, op) +
               (op == 0xCD && z80.ctx.IM == 2 ? 0 : cycles_of(Z80_TABLE_EXTRA, 0xFF));
    };
    const unsigned kind = (static_cast<unsigned>(vector) >> 16) & 0xFF;
    if (c.IM == 2) {
        push(word(c.PC));
        const u32 table = (vector & 0xFF) | c.I << 8;
        set_word(c.PC, read16(table));
        c.extra_cycles += cost(0xCD);
    } else if (c.IM == 1) {
        push(word(c.PC));
        set_word(c.PC, 0x0038);
        c.extra_cycles += cost(0xFF);
    } else if (kind == mode0_jump) {
        set_word(c.PC, vector);
        c.extra_cycles += cost(mode0_jump);
    } else if (kind == mode0_call) {
        push(word(c.PC));
        set_word(c.PC, vector);
        c.extra_cycles += cost(mode0_call);
    } else {
        const unsigned restart = vector & 0x38;
        push(word(c.PC));
        set_word(c.PC, restart);
        c.extra_cycles +=
            cycles_of(Z80_TABLE_MAIN, 0xC7 | restart) + cycles_of(Z80_TABLE_EXTRA, 0xC7 | restart);
    }
    check_opbase();
}

void z80_set_irq_line(int line, int state) {
    Z80Context& c = z80.ctx;
    const u8 level = state != 0;
    if (line == NMI_LINE_ID) {
        if (c.nmi_state == level) return;
        c.nmi_state = level;
        if (level) take_nmi(); // taken on the edge only, whatever IFF1 says
        return;
    }
    c.irq_state = level;
    if (!level) return; // a request is not remembered once the line drops
    if (c.irq_max == 0)
        z80_take_interrupt();
    else
        update_daisy_chain(line);
}

void z80_set_irq_callback(int (*callback)(int line)) { z80.ctx.irq_callback = callback; }

// EI with interrupts off runs the next instruction itself, so no interrupt comes between the two; a waiting
// interrupt is taken right after it. A run of EIs is one loop, left after a whole address space of them.
void z80_ei_step() {
    Z80Context& c = z80.ctx;
    c.IFF1 = c.IFF2 = 1;
    c.prev_pc = word(c.PC);
    c.R++;
    constexpr unsigned longest_run = 65536;
    for (unsigned run = 1; peek_opcode(word(c.PC)) == 0xFB; run++) {
        if (run >= longest_run) {
            c.R--; // the byte at PC is fetched again by the next instruction
            return;
        }
        charge(cycles_of(Z80_TABLE_MAIN, 0xFB));
        c.prev_pc = word(c.PC);
        set_word(c.PC, word(c.PC) + 1);
        c.R++;
    }
    const bool take_after = irq_waiting();
    z80.after_ei = take_after;
    const u8 op = fetch_opcode();
    charge(cycles_of(Z80_TABLE_MAIN, op));
    z80_handlers_main[op]();
    if (take_after) {
        z80.after_ei = false;
        z80_take_interrupt();
    }
}
