// Up to eight 6522 interface adapters: two ports with direction registers, the CA1/CA2/CB1/CB2 handshake
// lines, two 16-bit timers counted in emulated time, a shift register and the interrupt flag and enable
// registers.
#pragma once

#include "base/types.h"

struct TimerRecord;

constexpr int VIA_COUNT = 8;

// Board callbacks; any may be null.
struct ViaConfig {
    u32 (*in_a)(u32 offset);
    u32 (*in_b)(u32 offset);
    u32 (*unused_in[4])(u32 offset);
    void (*out_a)(u32 offset, u32 data);
    void (*out_b)(u32 offset, u32 data);
    void (*out_ca2)(u32 offset, u32 data);
    void (*out_cb2)(u32 offset, u32 data);
    void (*irq)(int state);
    void (*shift_out)(int data);
    void (*t2_report)(double elapsed);
    void (*shift_out_ext)(int data);
    void (*shift_in_ext)();
};

struct ViaChip {
    const ViaConfig* config = nullptr;
    u8 in_a = 0, in_ca1 = 0, in_ca2 = 0, out_a = 0, out_ca2 = 0, ddr_a = 0;
    u8 in_b = 0, in_cb1 = 0, in_cb2 = 0, out_b = 0, out_cb2 = 0, ddr_b = 0;
    u8 t1cl = 0, t1ch = 0, t1ll = 0, t1lh = 0;
    u8 t2cl = 0, t2ch = 0, t2ll = 0, t2lh = 0;
    u8 sr = 0, pcr = 0, acr = 0, ier = 0, ifr = 0;
    TimerRecord* t1 = nullptr;
    double time1 = 0;
    TimerRecord* t2 = nullptr;
    double time2 = 0;
    double cycles_to_sec = 0;
    double sec_to_cycles = 0;
};

void via_config(int chip, const ViaConfig* config);
void via_set_clock(int chip, int clock);
void via_reset_all();
int via_read(int chip, int offset);
void via_write(int chip, int offset, int data);
void via_set_input_a(int chip, int data);
void via_set_input_b(int chip, int data);
void via_set_ca1(int chip, int level);
void via_set_ca2(int chip, int level);
void via_set_cb1(int chip, int level);
void via_set_cb2(int chip, int level);
void via_set_shift_in(int chip, int data);
// The chip's record (for the per-chip port and line reads); null outside the table.
const ViaChip* via_chip(int chip);

// Memory-handler forms of one chip.
template <int Chip>
u32 via_chip_read(u32 offset) {
    return static_cast<u32>(via_read(Chip, static_cast<int>(offset))) & 0xff;
}
template <int Chip>
void via_chip_write(u32 offset, u32 data) {
    via_write(Chip, static_cast<int>(offset), static_cast<int>(data & 0xff));
}
template <int Chip>
void via_chip_set_porta(u32, u32 data) {
    via_set_input_a(Chip, static_cast<int>(data));
}
template <int Chip>
void via_chip_set_portb(u32, u32 data) {
    via_set_input_b(Chip, static_cast<int>(data));
}
template <int Chip>
u32 via_chip_get_porta(u32) {
    return via_chip(Chip)->in_a;
}
template <int Chip>
u32 via_chip_get_portb(u32) {
    return via_chip(Chip)->in_b;
}
template <int Chip>
void via_chip_set_ca1(u32, u32 data) {
    via_set_ca1(Chip, static_cast<int>(data));
}
template <int Chip>
void via_chip_set_ca2(u32, u32 data) {
    via_set_ca2(Chip, static_cast<int>(data));
}
template <int Chip>
void via_chip_set_cb1(u32, u32 data) {
    via_set_cb1(Chip, static_cast<int>(data));
}
template <int Chip>
void via_chip_set_cb2(u32, u32 data) {
    via_set_cb2(Chip, static_cast<int>(data));
}
template <int Chip>
u32 via_chip_get_ca1(u32) {
    return via_chip(Chip)->in_ca1;
}
template <int Chip>
u32 via_chip_get_ca2(u32) {
    return via_chip(Chip)->in_ca2;
}
template <int Chip>
u32 via_chip_get_cb1(u32) {
    return via_chip(Chip)->in_cb1;
}
template <int Chip>
u32 via_chip_get_cb2(u32) {
    return via_chip(Chip)->in_cb2;
}
