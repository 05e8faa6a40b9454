// The YM2610 as the board sees it: the configuration record, the chip-type operations, the four bus ports
// with their 8-bit and 16-bit-lane handlers, and the two hardware timers that raise the chip's IRQ.
#pragma once

#include "base/types.h"
#include "soundchips/psg.h"

struct SoundChipSpec;

constexpr int YM2610_MAX_CHIPS = 2;

using Ym2610IrqHandler = void (*)(int state);

// Begins with the SSG's record, so that the count and clock getters and the SSG start read it alike.
struct Ym2610Config {
    PsgConfig ssg;
    Ym2610IrqHandler irq[PSG_MAX_CHIPS] = {};
    int deltat_region[YM2610_MAX_CHIPS] = {};
    int adpcma_region[YM2610_MAX_CHIPS] = {};
    u32 fm_mix[YM2610_MAX_CHIPS] = {}; // low half: the left output's mixer word; high half: the right's
};

// The FM stream's mixer word: two 16-bit channel words in one.
constexpr u32 ym2610_mix_word(u32 left_word, u32 right_word) {
    return (left_word & 0xffff) | (right_word << 16);
}

int ym2610_config_count(const SoundChipSpec& spec);
int ym2610_config_clock(const SoundChipSpec& spec);
int ym2610_sound_start(const SoundChipSpec& spec);
int ym2610b_sound_start(const SoundChipSpec& spec);
void ym2610_sound_stop();
void ym2610_sound_reset();

// Port 0 address A, 1 data A, 2 address B, 3 data B. A write returns the IRQ output.
int ym2610_write_port(int chip, int port, int value);
int ym2610_read_port(int chip, int port);

void ym2610_stream_sync(int chip);
void ym2610_irq_relay(int chip, int state);
void ym2610_timer_request(int chip, int timer, int count, double step);
void ym2610_timer_expired(int param);
void ym2610_timer_overflow(int chip, int timer);

// The ports by name.
enum Ym2610Port : int { YM_ADDRESS_A = 0, YM_DATA_A = 1, YM_ADDRESS_B = 2, YM_DATA_B = 3 };

// Bus handlers of a fixed chip (0 or 1), by bus width. A byte bus calls them with (offset[, data]); the low
// lane of a 16-bit bus adds its keep mask, and a write there acts only when the mask's low byte is clear.
// Reads give the port's byte on either width. The width fixes how many mask arguments the handler takes, so
// each handler converts to the memory system's byte or unit handler type of its width.
template <int Bits, typename... KeepMask>
concept Ym2610Lane = (Bits == 8 && sizeof...(KeepMask) == 0) || (Bits == 16 && sizeof...(KeepMask) == 1);

template <int Chip, int Port>
u32 ym2610_lane_read() {
    return static_cast<u32>(ym2610_read_port(Chip, Port)) & 0xff;
}
template <int Chip, int Port, typename... KeepMask>
void ym2610_lane_write(u32 data, KeepMask... keep_mask) {
    if (((static_cast<u32>(keep_mask) & 0xff) | ... | 0u) == 0)
        ym2610_write_port(Chip, Port, static_cast<int>(data & 0xff));
}

// The handlers by port, as the memory maps name them.
template <int Chip, int Bits, typename... KeepMask>
requires Ym2610Lane<Bits, KeepMask...> u32 ym2610_status_a_read(u32, KeepMask...) {
    return ym2610_lane_read<Chip, YM_ADDRESS_A>();
}
template <int Chip, int Bits, typename... KeepMask>
requires Ym2610Lane<Bits, KeepMask...> u32 ym2610_register_read(u32, KeepMask...) {
    return ym2610_lane_read<Chip, YM_DATA_A>();
}
template <int Chip, int Bits, typename... KeepMask>
requires Ym2610Lane<Bits, KeepMask...> u32 ym2610_status_b_read(u32, KeepMask...) {
    return ym2610_lane_read<Chip, YM_ADDRESS_B>();
}
template <int Chip, int Bits, typename... KeepMask>
requires Ym2610Lane<Bits, KeepMask...>
void ym2610_address_a_write(u32, u32 data, KeepMask... keep_mask) {
    ym2610_lane_write<Chip, YM_ADDRESS_A>(data, keep_mask...);
}
template <int Chip, int Bits, typename... KeepMask>
requires Ym2610Lane<Bits, KeepMask...>
void ym2610_data_a_write(u32, u32 data, KeepMask... keep_mask) {
    ym2610_lane_write<Chip, YM_DATA_A>(data, keep_mask...);
}
template <int Chip, int Bits, typename... KeepMask>
requires Ym2610Lane<Bits, KeepMask...>
void ym2610_address_b_write(u32, u32 data, KeepMask... keep_mask) {
    ym2610_lane_write<Chip, YM_ADDRESS_B>(data, keep_mask...);
}
template <int Chip, int Bits, typename... KeepMask>
requires Ym2610Lane<Bits, KeepMask...>
void ym2610_data_b_write(u32, u32 data, KeepMask... keep_mask) {
    ym2610_lane_write<Chip, YM_DATA_B>(data, keep_mask...);
}
