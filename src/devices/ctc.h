// Up to two Z80 counter/timer circuits of four channels. A channel counts system clocks through a prescaler
// of 16 or 256 (timer mode) or edges on its CLK/TRG input (counter mode); at zero it pulses its zero-count
// output and requests an interrupt of the Z80 daisy chain.
#pragma once

#include "base/types.h"

struct TimerRecord;

constexpr int CTC_COUNT = 2;

struct CtcConfig {
    int count;
    int clock[CTC_COUNT];
    int notimer[CTC_COUNT];
    void (*intr[CTC_COUNT])(int state);
    void (*zc0[CTC_COUNT])(u32 offset, u32 data);
    void (*zc1[CTC_COUNT])(u32 offset, u32 data);
    void (*zc2[CTC_COUNT])(u32 offset, u32 data);
};

struct CtcChip {
    int vector = 0;
    int clock = 0;
    double period16 = 0;
    double period256 = 0;
    void (*intr)(int state) = nullptr;
    void (*zc[4])(u32 offset, u32 data) = {};
    int notimer = 0;
    int mode[4] = {};
    int tconst[4] = {};
    int down[4] = {};
    int extclk[4] = {};
    TimerRecord* timer[4] = {};
    int int_state[4] = {};
};

void ctc_init(const CtcConfig* config);
void ctc_reset(int chip);
void ctc_write(int chip, int offset, int data);
int ctc_read(int chip, int channel);
double ctc_get_period(int chip, int channel);
void ctc_trigger(int chip, int channel, int offset, int data);
void ctc_count_expired(int param);
int ctc_interrupt_entry(int chip);
void ctc_reti(int chip);

// Daisy-chain and memory-handler forms of one chip.
template <int Chip>
void ctc_chip_reset() {
    ctc_reset(Chip);
}
template <int Chip>
void ctc_chip_write(u32 offset, u32 data) {
    ctc_write(Chip, static_cast<int>(offset), static_cast<int>(data & 0xff));
}
template <int Chip>
u32 ctc_chip_read(u32 offset) {
    return static_cast<u32>(ctc_read(Chip, static_cast<int>(offset & 3))) & 0xff;
}
template <int Chip, int Channel>
void ctc_chip_trg(u32 offset, u32 data) {
    ctc_trigger(Chip, Channel, static_cast<int>(offset), static_cast<int>(data & 0xff));
}
