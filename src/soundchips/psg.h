// The AY-8910 programmable sound generator: three square-wave tones, a noise generator, an envelope and two
// 8-bit ports. It serves as a chip type of its own and as the SSG part of the YM2610.
#pragma once

#include "base/types.h"

struct SoundChipSpec;

constexpr int PSG_MAX_CHIPS = 5;

using PsgPortRead = u32 (*)(u32 offset);
using PsgPortWrite = void (*)(u32 offset, u32 data);

struct PsgConfig {
    int chip_count = 0;
    int clock = 0;                   // Hz
    u32 ssg_mix[PSG_MAX_CHIPS] = {}; // low 16 bits: the mixer word of all three channels of the chip
    PsgPortRead port_a_read[PSG_MAX_CHIPS] = {};
    PsgPortRead port_b_read[PSG_MAX_CHIPS] = {};
    PsgPortWrite port_a_write[PSG_MAX_CHIPS] = {};
    PsgPortWrite port_b_write[PSG_MAX_CHIPS] = {};
};

// Chip-type operations.
int psg_config_count(const SoundChipSpec& spec);
int psg_config_clock(const SoundChipSpec& spec);
int psg_start(const SoundChipSpec& spec);
void psg_reset_all();

// Starts the configured chips after those already started, with streams named after the chip type; returns
// the first chip's record number, or -1 when the records are used up or a stream cannot be created.
int psg_start_chips(const PsgConfig& config, const char* chip_name);
int psg_start_as_ssg(const PsgConfig& config, const char* chip_name);
void psg_stop_as_ssg();
void psg_release_all();

void psg_reset_chip(int chip);
void psg_set_clock(int chip, int clock);
void psg_set_output_level(int chip, int channel, int volume);
void psg_port_write(int chip, int port, int value);
void psg_write_synced(int chip, int reg, int value);
int psg_read_data(int chip);
int psg_read_port(int chip, int reg);
void psg_write_register(int chip, int reg, int value);
void psg_generate(int chip, s16* const* buffers, int count);
// The address latch, which the YM2610 saves with its state.
int* psg_register_latch(int chip);

// Bus handlers of a fixed chip (0-4). The 16-bit lanes act only when their byte is written (keep mask clear).
template <int Chip>
u32 psg_chip_read(u32) {
    return psg_read_data(Chip) & 0xff;
}
template <int Chip>
u32 psg_chip_read16_low(u32, u32) {
    return psg_read_data(Chip) & 0xff;
}
template <int Chip>
u32 psg_chip_read16_high(u32, u32) {
    return (psg_read_data(Chip) << 8) & 0xffff;
}
template <int Chip>
void psg_chip_address_write(u32, u32 data) {
    psg_port_write(Chip, 0, static_cast<int>(data));
}
template <int Chip>
void psg_chip_address_write16_low(u32, u32 data, u32 keep_mask) {
    if ((keep_mask & 0xff) == 0) psg_port_write(Chip, 0, static_cast<int>(data));
}
template <int Chip>
void psg_chip_address_write16_high(u32, u32 data, u32 keep_mask) {
    if ((keep_mask & 0xff00) == 0) psg_port_write(Chip, 0, static_cast<int>(data >> 8));
}
template <int Chip>
void psg_chip_data_write(u32, u32 data) {
    psg_port_write(Chip, 1, static_cast<int>(data & 0xff));
}
template <int Chip>
void psg_chip_data_write16_low(u32, u32 data, u32 keep_mask) {
    if ((keep_mask & 0xff) == 0) psg_port_write(Chip, 1, static_cast<int>(data & 0xff));
}
template <int Chip>
void psg_chip_data_write16_high(u32, u32 data, u32 keep_mask) {
    if ((keep_mask & 0xff00) == 0) psg_port_write(Chip, 1, static_cast<int>((data >> 8) & 0xff));
}
