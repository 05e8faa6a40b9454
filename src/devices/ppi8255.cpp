// The 8255's ports. Bits set up as inputs are sent out as 1, as the pins float high.
#include "devices/ppi8255.h"

#include <array>

#include "base/log.h"
#include "core/cpu_interface.h"

namespace {

// The chips of the board; those at or above count are not mapped.
struct PpiTable {
    std::array<PpiChip, PPI_COUNT> chips;
    int count = 0;
};

PpiTable ppi;

u32 pc() { return activecpu_get_reg(-2); }

// Gate for the CPU's register accesses: it tests against the configured count, not the table size,
// and logs each refusal. Callers treat null as a read of 0xff or a dropped write.
PpiChip* chip_checked(int chip, int offset) {
    if (chip < 0 || chip >= ppi.count) {
        LOG("Attempting to access an unmapped 8255 chip.  PC: %04X\n", pc());
        return nullptr;
    }
    if (offset < 0 || offset > 3) {
        LOG("Attempting to access an invalid 8255 register.  PC: %04X\n", pc());
        return nullptr;
    }
    return &ppi.chips[chip];
}

void send(PpiChip& p, int chip, int port) {
    // Input bits are forced to 1: latch 0x25 with mask 0xf0 sends 0xf5.
    const int value = (p.latch[port] & ~p.mask[port]) | p.mask[port];
    if (p.write[port])
        p.write[port](0, static_cast<u32>(value & 0xff));
    else
        LOG("8255 chip %d: Port %c is being written to but has no handler.  PC: %08X - %02X\n", chip,
            'A' + port, pc(), value & 0xff);
}

// Tests the table size alone, so modes and callbacks can also be set on chips at or above count.
PpiChip* chip_any(int chip) { return chip >= 0 && chip < PPI_COUNT ? &ppi.chips[chip] : nullptr; }

} // namespace

void ppi8255_init(const PpiConfig* config) {
    for (PpiChip& p : ppi.chips) p = PpiChip{};
    ppi.count = 0;
    if (!config) return;
    ppi.count = config->count < 0 ? 0 : config->count > PPI_COUNT ? PPI_COUNT : config->count;
    for (int i = 0; i < ppi.count; i++) {
        ppi.chips[i].read[0] = config->port_a_read[i];
        ppi.chips[i].read[1] = config->port_b_read[i];
        ppi.chips[i].read[2] = config->port_c_read[i];
        ppi.chips[i].write[0] = config->port_a_write[i];
        ppi.chips[i].write[1] = config->port_b_write[i];
        ppi.chips[i].write[2] = config->port_c_write[i];
        // 0x1b sets all four direction bits, making each port an input. The zero argument keeps
        // the write handlers from being called during setup.
        ppi8255_set_mode(i, 0x1b, 0);
    }
}

int ppi8255_read(int chip, int offset) {
    PpiChip* p = chip_checked(chip, offset);
    if (!p) return 0xff;
    if (offset == 3) return 0xff;
    if (offset < 2) {
        // An output port reads back its latch without calling the handler. The mask of A or B is
        // 0x00 or 0xff, so no mixing is needed here.
        if (p->mask[offset] == 0) return p->latch[offset];
        if (!p->read[offset]) {
            LOG("8255 chip %d: Port %c is being read but has no handler.  PC: %04X\n", chip, 'A' + offset,
                pc());
            return 0xff;
        }
        return static_cast<int>(p->read[offset](0) & 0xff);
    }
    if (p->mask[2] == 0) return p->latch[2];
    if (!p->read[2]) {
        LOG("8255 chip %d: Port %c is being read but has no handler.  PC: %04X\n", chip, 'C', pc());
        return 0xff;
    }
    // Port C may be half output: latch 0xa0, mask 0x0f and a handler value of 0x37 give 0xa7.
    // Without a handler, the return above yields 0xff for the output nibble too.
    return (p->latch[2] & ~p->mask[2]) | (static_cast<int>(p->read[2](0)) & p->mask[2]);
}

void ppi8255_write(int chip, int offset, int data) {
    PpiChip* p = chip_checked(chip, offset);
    if (!p) return;
    data &= 0xff;
    if (offset < 3) {
        p->latch[offset] = static_cast<u8>(data);
        send(*p, chip, offset);
        return;
    }
    if (data & 0x80) {
        ppi8255_set_mode(chip, data & 0x7f, 1);
        return;
    }
    // Bit 7 clear means one port C bit is changed: 0x0d sets bit 6 and 0x0c clears it. The whole
    // port is then sent, as the handler takes a full byte.
    const int bit = (data >> 1) & 7;
    if (data & 1)
        p->latch[2] |= static_cast<u8>(1 << bit);
    else
        p->latch[2] &= static_cast<u8>(~(1 << bit));
    if (p->write[2]) p->write[2](0, static_cast<u32>((p->latch[2] & ~p->mask[2]) | p->mask[2]) & 0xff);
}

void ppi8255_set_mode(int chip, int mode, int write_outputs) {
    PpiChip* p = chip_any(chip);
    if (!p) return;
    p->group_a_mode = (mode >> 5) & 3;
    p->group_b_mode = (mode >> 2) & 1;
    // An unsupported mode is remembered in the group fields, but directions and latches stay as
    // they were and nothing is sent.
    if (p->group_a_mode != 0 || p->group_b_mode != 0) {
        LOG("8255 chip %d: Setting an unsupported mode %02X.  PC: %04X\n", chip, mode & 0x64, pc());
        return;
    }
    p->mask[0] = (mode & 0x10) ? 0xff : 0x00;
    p->mask[1] = (mode & 0x02) ? 0xff : 0x00;
    p->mask[2] = static_cast<u8>(((mode & 0x08) ? 0xf0 : 0) | ((mode & 0x01) ? 0x0f : 0));
    // With the latches cleared, the value to send is the mask itself: 0 on outputs and 1 on
    // inputs.
    p->latch[0] = p->latch[1] = p->latch[2] = 0;
    if (write_outputs)
        for (int port = 0; port < 3; port++)
            if (p->write[port]) p->write[port](0, p->mask[port]);
}

// The callback setters take effect at the next access; installing a write callback does not send
// it the current latch.
void ppi8255_set_port_a_read(int chip, PpiRead callback) {
    if (PpiChip* p = chip_any(chip)) p->read[0] = callback;
}
void ppi8255_set_port_b_read(int chip, PpiRead callback) {
    if (PpiChip* p = chip_any(chip)) p->read[1] = callback;
}
void ppi8255_set_port_c_read(int chip, PpiRead callback) {
    if (PpiChip* p = chip_any(chip)) p->read[2] = callback;
}
void ppi8255_set_port_a_write(int chip, PpiWrite callback) {
    if (PpiChip* p = chip_any(chip)) p->write[0] = callback;
}
void ppi8255_set_port_b_write(int chip, PpiWrite callback) {
    if (PpiChip* p = chip_any(chip)) p->write[1] = callback;
}
void ppi8255_set_port_c_write(int chip, PpiWrite callback) {
    if (PpiChip* p = chip_any(chip)) p->write[2] = callback;
}
