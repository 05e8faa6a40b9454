// The PIO's ports. In bit-control mode the monitored inputs (direction bits not masked) request an
// interrupt when all are active (AND) or any is (OR).
#include "devices/pio.h"

#include <array>

#include "base/log.h"

namespace {

// Each port turns handshake or pin activity into interrupt state. The CPU side enters through the
// control and data calls, the device side through the port and strobe calls, and both move the
// ready level; pio_update_irq then derives the request from that level or, in bit-control mode,
// from the pins. The state is two bits a port, 1 for a request and 2 for one being serviced, and
// report merges both ports into the value given to the interrupt callback. pio_interrupt_entry
// starts a service and pio_reti ends it. pio_init has to run first, because it installs the
// callbacks.
constexpr int MODE_OUTPUT = 0, MODE_INPUT = 1, MODE_BIDIRECTIONAL = 2, MODE_BITS = 3,
              MODE_BITS_PENDING = 0x13;
constexpr int INT_ENABLE = 0x80, INT_AND = 0x40, INT_HIGH = 0x20, MASK_FOLLOWS = 0x10;

std::array<PioChip, PIO_COUNT> chips;

PioChip* chip_at(int chip) { return chip >= 0 && chip < PIO_COUNT ? &chips[chip] : nullptr; }
int port_of(int port) { return port ? 1 : 0; }
char letter(int port) { return static_cast<char>('A' + port); }

// Port A outranks port B: while A is in service B's state is hidden, so A=3 with B=1 reports 2.
// Otherwise A's request is combined with B's state, where B in service drops its own request bit:
// A=1 with B=3 gives 1 | 2 = 3.
void report(PioChip& p) {
    int state;
    if (p.int_state[0] & 2)
        state = 2;
    else
        state = p.int_state[0] | ((p.int_state[1] & 2) ? 2 : p.int_state[1]);
    if (p.intr) p.intr(state);
}

void set_rdy(PioChip& p, int port, int level) {
    p.rdy[port] = level;
    if (p.rdy_cb[port]) p.rdy_cb[port](level);
}

// Rebuilds bit 0 of the port's state and leaves bit 1, so a port being serviced stays so whatever
// its request does.
void pio_update_irq(PioChip& p, int port) {
    bool request = false;
    if (p.enable[port] & INT_ENABLE) {
        if (p.mode[port] == MODE_BITS) {
            // With dir 0x0f and mask 0xf3, m is 0x0c; an active-high input of 0x04 then satisfies
            // OR but not AND. The m != 0 test stops AND from requesting when no pin is monitored,
            // where 0 == 0 would pass.
            const int m = p.dir[port] & ~p.mask[port] & 0xff;
            const int active = ((p.enable[port] & INT_HIGH) ? p.in[port] : ~p.in[port]) & m;
            request = (p.enable[port] & INT_AND) ? (m != 0 && active == m) : active != 0;
            // Port A in bidirectional mode uses B's ready line for its input side, so data
            // arriving there raises its request through B.
            if (port == 1 && p.mode[0] == MODE_BIDIRECTIONAL && p.rdy[1] == 0) request = true;
        } else {
            request = p.rdy[port] == 0;
        }
    }
    const int before = p.int_state[port];
    p.int_state[port] = (before & ~1) | (request ? 1 : 0);
    if (p.int_state[port] != before) report(p);
}

} // namespace

const PioChip* pio_chip(int chip) { return chip_at(chip); }

void pio_init(const PioConfig* config) {
    for (PioChip& p : chips) p = PioChip{};
    if (!config) return;
    const int count = config->count < 0 ? 0 : config->count > PIO_COUNT ? PIO_COUNT : config->count;
    for (int i = 0; i < count; i++) {
        chips[i].intr = config->intr[i];
        chips[i].rdy_cb[0] = config->rdy_a;
        chips[i].rdy_cb[1] = config->rdy_b;
        // Reset comes after the callbacks are stored, as it announces the ready levels and the
        // interrupt state through them.
        pio_reset(i);
    }
}

void pio_reset(int chip) {
    PioChip* p = chip_at(chip);
    if (!p) return;
    for (int port = 0; port < 2; port++) {
        p->mask[port] = 0xff;
        p->enable[port] = 0;
        p->mode[port] = MODE_INPUT;
        p->dir[port] = 1;
        set_rdy(*p, port, 0);
        p->out[port] = 0;
        p->int_state[port] = 0;
        p->strobe[port] = 0;
    }
    report(*p);
}

void pio_control_write(int chip, int port, int data) {
    PioChip* p = chip_at(chip);
    if (!p) return;
    port = port_of(port);
    // Operand bytes are tested before decoding, because a direction or mask byte may look like a
    // command. Writing 0xcf selects bit control and leaves the port pending, so the next byte
    // becomes dir.
    if (p->mode[port] == MODE_BITS_PENDING) {
        p->dir[port] = data;
        p->mode[port] = MODE_BITS;
        return;
    }
    if (p->enable[port] & MASK_FOLLOWS) {
        p->mask[port] = data;
        p->enable[port] &= ~MASK_FOLLOWS;
        LOG("PIO-%c interrupt mask %02x\n", letter(port), data);
        return;
    }
    switch (data & 0x0f) {
    case 0x0f: {
        const int mode = data >> 6;
        p->mode[port] = mode == MODE_BITS ? MODE_BITS_PENDING : mode;
        LOG("PIO-%c Mode %x\n", letter(port), p->mode[port]);
        break;
    }
    // 0xb7 stores 0xb0: enabled, OR, active high, mask to follow. Until that mask arrives, the
    // zero mask monitors all input pins.
    case 0x07:
        p->enable[port] = data & 0xf0;
        p->mask[port] = 0;
        LOG("PIO-%c Controll %02x\n", letter(port), data);
        break;
    case 0x03:
        p->enable[port] = (p->enable[port] & ~INT_ENABLE) | (data & INT_ENABLE);
        LOG("PIO-%c enable %02x\n", letter(port), data & 0x80);
        break;
    default:
        if (data & 1) {
            LOG("PIO-%c illegal command %02x\n", letter(port), data);
        } else {
            p->vector[port] = data;
            LOG("PIO-%c vector %02x\n", letter(port), data);
        }
        break;
    }
    pio_update_irq(*p, port);
}

int pio_control_read(int chip, int port) {
    if (!chip_at(chip)) return 0;
    LOG("PIO-%c controll read\n", letter(port_of(port)));
    return 0;
}

void pio_data_write(int chip, int port, int data) {
    PioChip* p = chip_at(chip);
    if (!p) return;
    port = port_of(port);
    p->out[port] = data;
    switch (p->mode[port]) {
    case MODE_OUTPUT:
    case MODE_BIDIRECTIONAL:
        // Ready stays 1 while the output waits to be taken, which also withdraws the port's
        // request; pio_port_read lowers it again.
        set_rdy(*p, port, 1);
        pio_update_irq(*p, port);
        break;
    case MODE_INPUT:
    case MODE_BITS: break;
    default: LOG("PIO-%c data write,bad mode\n", letter(port)); break;
    }
}

int pio_data_read(int chip, int port) {
    PioChip* p = chip_at(chip);
    if (!p) return 0;
    port = port_of(port);
    switch (p->mode[port]) {
    case MODE_OUTPUT: return p->out[port];
    case MODE_INPUT:
        set_rdy(*p, port, 1);
        pio_update_irq(*p, port);
        return p->in[port];
    case MODE_BIDIRECTIONAL:
        if (port == 1) LOG("PIO-B mode 2 \n");
        set_rdy(*p, 1, 1);
        pio_update_irq(*p, port);
        return p->in[port];
    // With dir 0xf0, in 0xa5 and out 0x3c the result is 0xa0 | 0x0c = 0xac.
    case MODE_BITS: return (p->dir[port] & p->in[port]) | (~p->dir[port] & p->out[port] & 0xff);
    default: LOG("PIO-%c data read,bad mode\n", letter(port)); return 0;
    }
}

void pio_port_write(int chip, int port, int data) {
    PioChip* p = chip_at(chip);
    if (!p) return;
    port = port_of(port);
    p->in[port] = data;
    switch (p->mode[port]) {
    case MODE_OUTPUT: LOG("PIO-%c OUTPUT mode and data write\n", letter(port)); break;
    case MODE_INPUT:
        set_rdy(*p, port, 0);
        pio_update_irq(*p, port);
        break;
    case MODE_BIDIRECTIONAL:
        set_rdy(*p, 1, 0);
        pio_update_irq(*p, 1);
        break;
    case MODE_BITS: pio_update_irq(*p, port); break;
    default: break;
    }
}

int pio_port_read(int chip, int port) {
    PioChip* p = chip_at(chip);
    if (!p) return 0;
    port = port_of(port);
    switch (p->mode[port]) {
    case MODE_OUTPUT:
    case MODE_BIDIRECTIONAL:
        set_rdy(*p, port, 0);
        pio_update_irq(*p, port);
        return p->out[port];
    case MODE_INPUT: LOG("PIO-%c INPUT mode and data read\n", letter(port)); return p->out[port];
    case MODE_BITS: return (p->dir[port] & p->in[port]) | (~p->dir[port] & p->out[port] & 0xff);
    default: return p->out[port];
    }
}

namespace {
void strobe(int chip, int port, int level) {
    PioChip* p = chip_at(chip);
    if (!p || p->mode[port] != MODE_OUTPUT) return;
    level &= 1;
    // Only a rise from 0 to 1 acts, so a level held at 1 acknowledges the byte once.
    if (level == 1 && p->strobe[port] == 0) {
        LOG("PIO-%c positive strobe\n", letter(port));
        set_rdy(*p, port, 0);
        if (p->enable[port] & INT_ENABLE) p->int_state[port] |= 1;
    }
    p->strobe[port] = level;
    report(*p);
}
} // namespace

void pio_strobe_a(int chip, int level) { strobe(chip, 0, level); }
void pio_strobe_b(int chip, int level) { strobe(chip, 1, level); }

// A state of 1 becomes 3: the request goes into service but keeps its bit until the handshake or
// the pins clear it. With nothing to accept, port A's vector is returned.
int pio_interrupt_entry(int chip) {
    PioChip* p = chip_at(chip);
    if (!p) return 0;
    int port = 0;
    if (p->int_state[0] != 0) {
        if (p->int_state[0] == 1) p->int_state[0] = 3;
    } else if (p->int_state[1] == 1) {
        port = 1;
        p->int_state[1] = 3;
    } else {
        LOG("PIO entry INT : non IRQ\n");
    }
    report(*p);
    return p->vector[port];
}

// Ends one service per call, port A's first. If A interrupted B's handler, both have bit 1 set,
// and the second call clears B's.
void pio_reti(int chip) {
    PioChip* p = chip_at(chip);
    if (!p) return;
    if (p->int_state[0] & 2)
        p->int_state[0] &= ~2;
    else if (p->int_state[1] & 2)
        p->int_state[1] &= ~2;
    report(*p);
}
