// The six ADPCM-A voices: 4-bit samples from the chip's sample region at a third of the FM rate, each with
// its own level and pan under one total level, raising its end flag when it reaches its end address.
#include <array>
#include <cstdio>

#include "base/log.h"
#include "core/state.h"
#include "soundchips/ym2610_chip.h"

namespace {

constexpr int STEP_COUNT = 49;
constexpr int STEP_INDEX_MAX = (STEP_COUNT - 1) * 16;
constexpr int index_adjust[8] = {-16, -16, -16, -16, 32, 80, 112, 144};

// The Dialogic ADPCM step sizes: 16 x 1.1 raised to the index, rounded down, at every one of the 49 steps
// (step 43 is 963.84, so 963). Rounding to the nearest would differ at 24 of them.
constexpr int step_sizes[STEP_COUNT] = {16,  17,  19,  21,  23,  25,   28,   31,   34,   37,  41,  45,  50,
                                        55,  60,  66,  73,  80,  88,   97,   107,  118,  130, 143, 157, 173,
                                        190, 209, 230, 253, 279, 307,  337,  371,  408,  449, 494, 544, 598,
                                        658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};

// By step index x 16 + nibble: the signed change of the accumulator.
constexpr std::array<int, STEP_COUNT* 16> step_table = [] {
    std::array<int, STEP_COUNT * 16> table{};
    for (int s = 0; s < STEP_COUNT; ++s) {
        for (int n = 0; n < 16; ++n) {
            const int delta = step_sizes[s] * ((n & 7) * 2 + 1) / 8;
            table[16 * s + n] = (n & 8) ? -delta : delta;
        }
    }
    return table;
}();

int scaled_output(const AdpcmAChannel& ch) { return ((ch.vol_mul * ch.adpcm_acc) >> ch.vol_shift) & ~3; }

// Nibbles per output sample in 16.16: a third of the FM rate.
u32 voice_step(const Ym2610Chip& chip) {
    const float freqbase = static_cast<float>(chip.OPN.freqbase);
    return static_cast<u32>(freqbase * 65536.0f / 3.0f);
}

void key_on(Ym2610Chip& chip, AdpcmAChannel& ch) {
    ch.step = voice_step(chip);
    ch.now_addr = ch.start << 1;
    ch.now_step = 0;
    ch.adpcm_acc = 0;
    ch.adpcm_step = 0;
    ch.adpcm_out = 0;
    ch.flag = 1;
    if (!chip.adpcma_memory) {
        LOG("YM2610: ADPCM-A rom not mapped\n");
        ch.flag = 0;
        return;
    }
    if (ch.end >= chip.adpcma_size) LOG("YM2610: ADPCM-A end out of range: $%08x\n", ch.end);
    if (ch.start >= chip.adpcma_size) {
        LOG("YM2610: ADPCM-A start out of range: $%08x\n", ch.start);
        ch.flag = 0;
    }
}

// Decodes one nibble; outside the sample memory the voice is silent but its address still runs to the end.
void decode_nibble(const Ym2610Chip& chip, AdpcmAChannel& ch, const int* steps, bool& outside) {
    const u32 byte = ch.now_addr >> 1;
    int nibble;
    if (ch.now_addr & 1) {
        nibble = ch.now_data & 0x0f;
    } else {
        if (byte < chip.adpcma_size) {
            ch.now_data = chip.adpcma_memory[byte];
        } else {
            ch.now_data = 0;
        }
        nibble = ch.now_data >> 4;
    }
    ++ch.now_addr;
    if (byte >= chip.adpcma_size) {
        outside = true;
        return;
    }
    int acc = ch.adpcm_acc + steps[ch.adpcm_step + nibble];
    // The accumulator is 12 bits wide and wraps.
    ch.adpcm_acc = (acc & 0x800) ? (acc | ~0xfff) : (acc & 0xfff);
    ch.adpcm_step += index_adjust[nibble & 7];
    if (ch.adpcm_step < 0) ch.adpcm_step = 0;
    if (ch.adpcm_step > STEP_INDEX_MAX) ch.adpcm_step = STEP_INDEX_MAX;
}

void update_start(Ym2610Chip& chip, int c) {
    chip.adpcm[c].start = static_cast<u32>(((chip.adpcmreg[0x18 + c] << 8) | chip.adpcmreg[0x10 + c]) << 8);
}

void update_end(Ym2610Chip& chip, int c) {
    chip.adpcm[c].end =
        static_cast<u32>(((((chip.adpcmreg[0x28 + c] << 8) | chip.adpcmreg[0x20 + c]) << 8)) | 0xff);
}

} // namespace

void adpcma_after_state_load(Ym2610Chip& chip) {
    for (AdpcmAChannel& ch : chip.adpcm) ch.step = voice_step(chip);
    adpcma_write_register(chip, 1, chip.regs[0x101]);
    for (int r = 0x08; r <= 0x0d; ++r) adpcma_write_register(chip, r, chip.regs[0x100 + r]);
}

void adpcma_calc_volume(AdpcmAChannel& ch, int total_level) {
    const int v = total_level + ch.IL;
    if (v > 62) {
        ch.vol_mul = 0;
        ch.vol_shift = 0;
    } else {
        ch.vol_mul = static_cast<s8>(15 - (v & 7));
        ch.vol_shift = static_cast<u8>(1 + (v >> 3));
    }
    ch.adpcm_out = scaled_output(ch);
}

void adpcma_write_register(Ym2610Chip& chip, int reg, int value) {
    if (reg < 0 || reg >= 0x30) return;
    chip.adpcmreg[reg] = value & 0xff;
    switch (reg) {
    case 0x00:
        for (int c = 0; c < 6; ++c) {
            if (!(value & (1 << c))) continue;
            if (value & 0x80)
                chip.adpcm[c].flag = 0; // dump
            else
                key_on(chip, chip.adpcm[c]);
        }
        return;
    case 0x01:
        chip.TL = static_cast<u8>((value & 0x3f) ^ 0x3f);
        for (AdpcmAChannel& ch : chip.adpcm) adpcma_calc_volume(ch, chip.TL);
        return;
    default: break;
    }
    const int c = reg & 7;
    if (c > 5) return;
    switch (reg & 0x38) {
    case 0x08: {
        AdpcmAChannel& ch = chip.adpcm[c];
        ch.IL = static_cast<u8>((value & 0x1f) ^ 0x1f);
        adpcma_calc_volume(ch, chip.TL);
        ch.pan = static_cast<u8>((value >> 6) & 3);
        break;
    }
    case 0x10:
    case 0x18: update_start(chip, c); break;
    case 0x20:
    case 0x28: update_end(chip, c); break;
    default: break;
    }
}

void adpcma_reset(Ym2610Chip& chip) {
    for (int c = 0; c < 6; ++c) {
        AdpcmAChannel& ch = chip.adpcm[c];
        // The channel's level, the shift it gave, the byte it last fetched and the register values survive
        // a reset; the multiplier, the addresses and the decoder are cleared.
        const u8 level = ch.IL;
        const u8 shift = ch.vol_shift;
        const u8 data = ch.now_data;
        ch = AdpcmAChannel{};
        ch.IL = level;
        ch.vol_shift = shift;
        ch.now_data = data;
        ch.flag_mask = static_cast<u8>(1 << c);
        ch.pan = PAN_CENTER;
    }
    chip.TL = 0x3f;
    chip.arrived_end = 0;
}

// Each voice runs through the block on its own; its output goes to the sides of its pan.
void adpcma_generate(Ym2610Chip& chip, int* left, int* right, int count) {
    const int* steps = step_table.data();
    for (AdpcmAChannel& voice : chip.adpcm) {
        if (!voice.flag) continue;
        AdpcmAChannel ch = voice; // a local copy, which the stores into the sides cannot touch
        const bool to_left = ch.pan & PAN_LEFT;
        const bool to_right = ch.pan & PAN_RIGHT;
        for (int n = 0; n < count && ch.flag; ++n) {
            ch.now_step += ch.step;
            if (ch.now_step >= 0x10000) {
                int nibbles = static_cast<int>(ch.now_step >> 16);
                ch.now_step &= 0xffff;
                bool outside = false;
                for (; nibbles > 0; --nibbles) {
                    if ((ch.now_addr & 0x1fffff) == ((ch.end << 1) & 0x1fffff)) {
                        ch.flag = 0;
                        chip.arrived_end |= ch.flag_mask;
                        break;
                    }
                    decode_nibble(chip, ch, steps, outside);
                }
                if (!ch.flag) break;
                ch.adpcm_out = outside ? 0 : scaled_output(ch);
            }
            if (to_left) left[n] += ch.adpcm_out;
            if (to_right) right[n] += ch.adpcm_out;
        }
        voice = ch;
    }
}

void adpcma_register_state(Ym2610Chip& chip, int instance) {
    for (int c = 0; c < 6; ++c) {
        AdpcmAChannel& ch = chip.adpcm[c];
        char module[24];
        std::snprintf(module, sizeof module, "YM2610.CH%d", c);
        state_register(module, instance, "flag", &ch.flag, 1);
        state_register(module, instance, "data", &ch.now_data, 1);
        state_register(module, instance, "addr", &ch.now_addr, 1);
        state_register(module, instance, "step", &ch.now_step, 1);
        state_register(module, instance, "a_acc", &ch.adpcm_acc, 1);
        state_register(module, instance, "a_step", &ch.adpcm_step, 1);
        state_register(module, instance, "a_out", &ch.adpcm_out, 1);
        // Without these a loaded sample would run to a wrong end.
        state_register(module, instance, "start", &ch.start, 1);
        state_register(module, instance, "end", &ch.end, 1);
    }
    state_register("YM2610", instance, "adpcmreg", chip.adpcmreg, 0x30);
}
