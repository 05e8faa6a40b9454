// Up to eight 6821 interface adapters: sides A and B, each with an output register and a direction register
// chosen by bit 2 of its control register, a C1 input, a C2 input or output, and an interrupt output.
// The interrupt outputs of chips sharing one callback are or-ed.
#pragma once

#include "base/types.h"

constexpr int PIA_COUNT = 8;

struct PiaConfig {
    u32 (*in_a)(u32 offset);
    u32 (*in_b)(u32 offset);
    u32 (*in_ca1)(u32 offset);
    u32 (*in_cb1)(u32 offset);
    u32 (*in_ca2)(u32 offset);
    u32 (*in_cb2)(u32 offset);
    void (*out_a)(u32 offset, u32 data);
    void (*out_b)(u32 offset, u32 data);
    void (*out_ca2)(u32 offset, u32 data);
    void (*out_cb2)(u32 offset, u32 data);
    void (*irq_a)(int state);
    void (*irq_b)(int state);
};

// One side of a chip; the record keeps side A then side B.
struct PiaSide {
    u8 in = 0, in_c1 = 0, in_c2 = 0, out = 0, out_c2 = 0, ddr = 0, ctl = 0, irq1 = 0, irq2 = 0, irq_state = 0;
};

struct PiaChip {
    const PiaConfig* config = nullptr;
    u8 addressing = 0; // bit 0: registers in the order A, B, CRA, CRB
    PiaSide side[2];
};

void pia_unconfig();
void pia_config(int chip, int addressing, const PiaConfig* config);
void pia_reset();
int pia_read(int chip, int offset);
void pia_write(int chip, int offset, int data);
void pia_set_input_a(int chip, int data);
void pia_set_input_b(int chip, int data);
void pia_set_input_ca1(int chip, int level);
void pia_set_input_ca2(int chip, int level);
void pia_set_input_cb1(int chip, int level);
void pia_set_input_cb2(int chip, int level);
const PiaChip* pia_chip(int chip);

// Memory-handler forms of one chip. The lsb and msb forms serve a 16-bit bus, the chip on one byte lane;
// their reads take the lane mask like every handler of that bus, and ignore it.
template <int Chip>
u32 pia_chip_read(u32 offset) {
    return static_cast<u32>(pia_read(Chip, static_cast<int>(offset))) & 0xff;
}
template <int Chip>
void pia_chip_write(u32 offset, u32 data) {
    pia_write(Chip, static_cast<int>(offset), static_cast<int>(data & 0xff));
}
template <int Chip>
u32 pia_chip_lsb_read(u32 offset, u32) {
    return pia_chip_read<Chip>(offset);
}
template <int Chip>
void pia_chip_lsb_write(u32 offset, u32 data, u32 mem_mask) {
    if ((mem_mask & 0xff) == 0) pia_write(Chip, static_cast<int>(offset), static_cast<int>(data & 0xff));
}
template <int Chip>
u32 pia_chip_msb_read(u32 offset, u32) {
    return pia_chip_read<Chip>(offset) << 8;
}
template <int Chip>
void pia_chip_msb_write(u32 offset, u32 data, u32 mem_mask) {
    if ((mem_mask & 0xff00) == 0)
        pia_write(Chip, static_cast<int>(offset), static_cast<int>((data >> 8) & 0xff));
}
template <int Chip>
void pia_chip_set_porta(u32, u32 data) {
    pia_set_input_a(Chip, static_cast<int>(data));
}
template <int Chip>
void pia_chip_set_portb(u32, u32 data) {
    pia_set_input_b(Chip, static_cast<int>(data));
}
template <int Chip>
u32 pia_chip_get_porta(u32) {
    return pia_chip(Chip)->side[0].in;
}
template <int Chip>
u32 pia_chip_get_portb(u32) {
    return pia_chip(Chip)->side[1].in;
}
template <int Chip>
void pia_chip_set_ca1(u32, u32 data) {
    pia_set_input_ca1(Chip, static_cast<int>(data));
}
template <int Chip>
void pia_chip_set_ca2(u32, u32 data) {
    pia_set_input_ca2(Chip, static_cast<int>(data));
}
template <int Chip>
void pia_chip_set_cb1(u32, u32 data) {
    pia_set_input_cb1(Chip, static_cast<int>(data));
}
template <int Chip>
void pia_chip_set_cb2(u32, u32 data) {
    pia_set_input_cb2(Chip, static_cast<int>(data));
}
template <int Chip>
u32 pia_chip_get_ca1(u32) {
    return pia_chip(Chip)->side[0].in_c1;
}
template <int Chip>
u32 pia_chip_get_ca2(u32) {
    return pia_chip(Chip)->side[0].in_c2;
}
template <int Chip>
u32 pia_chip_get_cb1(u32) {
    return pia_chip(Chip)->side[1].in_c1;
}
template <int Chip>
u32 pia_chip_get_cb2(u32) {
    return pia_chip(Chip)->side[1].in_c2;
}
