// A Z80 parallel I/O controller with ports A and B: control words from the CPU (mode, vector, interrupt
// control and mask, bit directions), data from both sides, strobes, ready outputs, and daisy-chain
// interrupts like the counter/timer's.
#pragma once

#include "base/types.h"

constexpr int PIO_COUNT = 1;

struct PioConfig {
    int count;
    void (*intr[2])(int state);
    void (*rdy_a)(int level);
    void (*rdy_b)(int level);
};

struct PioChip {
    int vector[2] = {};
    void (*intr)(int state) = nullptr;
    void (*rdy_cb[2])(int level) = {};
    int mode[2] = {}; // 0 output, 1 input, 2 bidirectional, 3 bit control; 0x13 waits for the directions
    int enable[2] = {};
    int mask[2] = {};
    int dir[2] = {};
    int rdy[2] = {};
    int in[2] = {};
    int out[2] = {};
    int strobe[2] = {};
    int int_state[2] = {};
};

void pio_init(const PioConfig* config);
// The chip's record, for inspection; null outside the table.
const PioChip* pio_chip(int chip);
void pio_reset(int chip);
void pio_control_write(int chip, int port, int data);
int pio_control_read(int chip, int port);
void pio_data_write(int chip, int port, int data);
int pio_data_read(int chip, int port);
void pio_port_write(int chip, int port, int data);
int pio_port_read(int chip, int port);
void pio_strobe_a(int chip, int level);
void pio_strobe_b(int chip, int level);
int pio_interrupt_entry(int chip);
void pio_reti(int chip);

// Memory-handler forms of one chip: offset bit 0 selects control, bit 1 port B.
template <int Chip>
void pio_chip_reset() {
    pio_reset(Chip);
}
template <int Chip>
void pio_chip_write(u32 offset, u32 data) {
    const int port = (offset >> 1) & 1;
    if (offset & 1)
        pio_control_write(Chip, port, static_cast<int>(data & 0xff));
    else
        pio_data_write(Chip, port, static_cast<int>(data & 0xff));
}
template <int Chip>
u32 pio_chip_read(u32 offset) {
    const int port = (offset >> 1) & 1;
    return static_cast<u32>((offset & 1) ? pio_control_read(Chip, port) : pio_data_read(Chip, port));
}
template <int Chip>
void pio_chip_porta_write(u32, u32 data) {
    pio_port_write(Chip, 0, static_cast<int>(data & 0xff));
}
template <int Chip>
void pio_chip_portb_write(u32, u32 data) {
    pio_port_write(Chip, 1, static_cast<int>(data & 0xff));
}
template <int Chip>
u32 pio_chip_porta_read(u32) {
    return static_cast<u32>(pio_port_read(Chip, 0));
}
template <int Chip>
u32 pio_chip_portb_read(u32) {
    return static_cast<u32>(pio_port_read(Chip, 1));
}
