// The AY-8910: register effects, port accesses and the generator that integrates each square wave over the
// time it is high within every output sample.
#include "soundchips/psg.h"

#include <algorithm>
#include <cstdio>

#include "base/log.h"
#include "core/cpu_interface.h"
#include "core/machine.h"
#include "soundchips/mixer.h"
#include "soundchips/sound_interface.h"
#include "soundchips/streams.h"

namespace {

// One output sample spans this many internal time units.
constexpr int STEP = 0x8000;

enum PsgRegister : int {
    AY_AFINE = 0,
    AY_ACOARSE = 1,
    AY_NOISEPER = 6,
    AY_ENABLE = 7,
    AY_AVOL = 8,
    AY_BVOL = 9,
    AY_CVOL = 10,
    AY_EFINE = 11,
    AY_ECOARSE = 12,
    AY_ESHAPE = 13,
    AY_PORTA = 14,
    AY_PORTB = 15,
};

struct PsgChip {
    int stream = 0;
    int sample_rate = 0;
    PsgPortRead port_a_read = nullptr;
    PsgPortRead port_b_read = nullptr;
    PsgPortWrite port_a_write = nullptr;
    PsgPortWrite port_b_write = nullptr;
    int register_latch = 0;
    u8 regs[16] = {};
    int last_enable = -1;
    int update_step = 0;
    int period[3] = {}; // tones A, B, C
    int period_n = 0;
    int period_e = 0;
    int count[3] = {};
    int count_n = 0;
    int count_e = 0;
    int vol[3] = {};
    int vol_e = 0;
    u8 envelope[3] = {};
    u8 output[3] = {};
    u8 output_n = 0;
    s8 count_env = 0;
    u8 hold = 0, alternate = 0, attack = 0, holding = 0;
    int rng = 0;
    int vol_table[32] = {};
};

struct PsgState {
    PsgChip chips[PSG_MAX_CHIPS];
    int count = 0;
    int base = 0;
};

PsgState psg;

bool valid_chip(int chip) { return chip >= 0 && chip < PSG_MAX_CHIPS; }

void build_vol_table(PsgChip& p) {
    double out = 32767;
    for (int i = 31; i > 0; --i) {
        p.vol_table[i] = static_cast<int>(out + 0.5);
        out /= 1.188502227; // 1.5 dB per step
    }
    p.vol_table[0] = 0;
}

// A new period moves the count by the change, so that an edge already under way is neither lost nor doubled.
void set_period(int& period, int& count, int value) {
    const int old = period;
    period = value;
    count += period - old;
    if (count <= 0) count = 1;
}

void follow_envelope(PsgChip& p) {
    for (int ch = 0; ch < 3; ++ch)
        if (p.envelope[ch]) p.vol[ch] = p.vol_e;
}

void write_port_a_or_b(PsgChip& p, int chip, int reg, int value) {
    const bool port_b = reg == AY_PORTB;
    const int output_bit = port_b ? 0x80 : 0x40;
    const char name = port_b ? 'B' : 'A';
    PsgPortWrite handler = port_b ? p.port_b_write : p.port_a_write;
    if (p.regs[AY_ENABLE] & output_bit) {
        if (handler)
            handler(0, static_cast<u32>(value));
        else
            LOG("PC %04x: warning - write %02x to 8910 #%d Port %c\n", activecpu_get_reg(REG_PC), value, chip,
                name);
    } else {
        LOG("warning: write to 8910 #%d Port %c set as input - ignored\n", chip, name);
    }
}

// Sums the time the square wave is high during `next` units into `sum` while advancing its counter.
inline void run_tone(int& count, u8& output, int period, int next, int& sum, bool summed) {
    if (summed) {
        if (output) sum += count;
        count -= next;
        while (count <= 0) {
            count += period;
            if (count > 0) {
                output ^= 1;
                if (output) sum += period;
                break;
            }
            count += period;
            sum += period;
        }
        if (output) sum -= count;
    } else {
        count -= next;
        while (count <= 0) {
            count += period;
            if (count > 0) {
                output ^= 1;
                break;
            }
            count += period;
        }
    }
}

} // namespace

int psg_config_count(const SoundChipSpec& spec) {
    return static_cast<const PsgConfig*>(spec.chip_config)->chip_count;
}
int psg_config_clock(const SoundChipSpec& spec) {
    return static_cast<const PsgConfig*>(spec.chip_config)->clock;
}

int psg_start(const SoundChipSpec& spec) {
    return psg_start_chips(*static_cast<const PsgConfig*>(spec.chip_config), sound_chip_name_of(spec)) < 0;
}

int psg_start_chips(const PsgConfig& config, const char* chip_name) {
    const int base = psg.count;
    if (config.chip_count < 1) return base;
    if (base + config.chip_count > PSG_MAX_CHIPS) return -1;
    psg.base = base;
    psg.count = base + config.chip_count;
    for (int i = 0; i < config.chip_count; ++i) {
        PsgChip& p = psg.chips[base + i];
        p = PsgChip{};
        p.sample_rate = Machine->sample_rate;
        p.port_a_read = config.port_a_read[i];
        p.port_b_read = config.port_b_read[i];
        p.port_a_write = config.port_a_write[i];
        p.port_b_write = config.port_b_write[i];
        char names[3][40];
        const char* name_list[3];
        u32 words[3];
        for (int ch = 0; ch < 3; ++ch) {
            std::snprintf(names[ch], sizeof names[ch], "%s #%d Ch %c", chip_name, i, 'A' + ch);
            name_list[ch] = names[ch];
            words[ch] = config.ssg_mix[i] & 0xffff;
        }
        p.stream =
            create_multichannel_stream(3, name_list, words, Machine->sample_rate, base + i, psg_generate);
        if (p.stream < 0) {
            psg.count = base;
            return -1;
        }
        psg_set_clock(base + i, config.clock);
        build_vol_table(p);
        // The periods of an all-zero register image, so that a frame generated before the first reset ends.
        // Register 7 waits for the reset, which is what tells the port handlers.
        for (int reg = 0; reg <= AY_ESHAPE; ++reg)
            if (reg != AY_ENABLE) psg_write_register(base + i, reg, 0);
    }
    return base;
}

int psg_start_as_ssg(const PsgConfig& config, const char* chip_name) {
    if (psg.count + config.chip_count > PSG_MAX_CHIPS) return -1;
    return psg_start_chips(config, chip_name);
}

void psg_stop_as_ssg() {
    psg.count = psg.base;
    psg.base = 0;
}

void psg_release_all() {
    psg.count = 0;
    psg.base = 0;
}

void psg_reset_all() {
    for (int chip = 0; chip < psg.count; ++chip) psg_reset_chip(chip);
}

void psg_reset_chip(int chip) {
    if (!valid_chip(chip)) return;
    PsgChip& p = psg.chips[chip];
    p.register_latch = 0;
    p.rng = 1;
    p.output[0] = p.output[1] = p.output[2] = 0;
    p.output_n = 0xff;
    p.last_enable = -1;
    for (int reg = 0; reg <= AY_ESHAPE; ++reg) psg_write_register(chip, reg, 0);
}

void psg_set_clock(int chip, int clock) {
    if (!valid_chip(chip) || clock <= 0) return;
    PsgChip& p = psg.chips[chip];
    // At least one unit, or a period of 0 would never let the generator's counters come round.
    p.update_step = std::max(1, static_cast<int>(static_cast<s64>(p.sample_rate) * 0x8000 * 8 / clock));
}

void psg_set_output_level(int chip, int channel, int volume) {
    if (!valid_chip(chip)) return;
    const PsgChip& p = psg.chips[chip];
    for (int ch = 0; ch < 3; ++ch)
        if (channel < 0 || channel == ch) mixer_set_channel_volume(p.stream + ch, volume);
}

void psg_port_write(int chip, int port, int value) {
    if (!valid_chip(chip)) return;
    if ((port & 1) == 0)
        psg.chips[chip].register_latch = value & 15;
    else
        psg_write_synced(chip, psg.chips[chip].register_latch, value);
}

void psg_write_synced(int chip, int reg, int value) {
    if (!valid_chip(chip) || reg < 0 || reg > 15) return;
    PsgChip& p = psg.chips[chip];
    if (reg <= AY_ESHAPE && (reg == AY_ESHAPE || p.regs[reg] != value)) stream_catch_up(p.stream, 0);
    psg_write_register(chip, reg, value);
}

int psg_read_data(int chip) {
    return valid_chip(chip) ? psg_read_port(chip, psg.chips[chip].register_latch) : 0;
}

int psg_read_port(int chip, int reg) {
    if (!valid_chip(chip) || reg < 0 || reg > 15) return 0;
    PsgChip& p = psg.chips[chip];
    if (reg == AY_PORTA || reg == AY_PORTB) {
        const bool port_b = reg == AY_PORTB;
        const char name = port_b ? 'B' : 'A';
        if (p.regs[AY_ENABLE] & (port_b ? 0x80 : 0x40))
            LOG("warning: read from 8910 #%d Port %c set as output\n", chip, name);
        PsgPortRead handler = port_b ? p.port_b_read : p.port_a_read;
        if (handler)
            p.regs[reg] = static_cast<u8>(handler(0));
        else
            LOG("PC %04x: warning - read 8910 #%d Port %c\n", activecpu_get_reg(REG_PC), chip, name);
    }
    return p.regs[reg];
}

void psg_write_register(int chip, int reg, int value) {
    if (!valid_chip(chip) || reg < 0 || reg > 15) return;
    PsgChip& p = psg.chips[chip];
    p.regs[reg] = static_cast<u8>(value);
    switch (reg) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
        const int ch = reg >> 1;
        p.regs[2 * ch + 1] &= 0x0f;
        const int period = (p.regs[2 * ch] + 256 * p.regs[2 * ch + 1]) * p.update_step;
        set_period(p.period[ch], p.count[ch], period ? period : p.update_step);
        break;
    }
    case AY_NOISEPER: {
        p.regs[AY_NOISEPER] &= 0x1f;
        const int period = p.regs[AY_NOISEPER] * p.update_step;
        set_period(p.period_n, p.count_n, period ? period : p.update_step);
        break;
    }
    case AY_ENABLE:
        if (p.last_enable == -1 || ((p.last_enable ^ value) & 0x40)) {
            if (p.port_a_write) p.port_a_write(0, (value & 0x40) ? p.regs[AY_PORTA] : 0xff);
        }
        if (p.last_enable == -1 || ((p.last_enable ^ value) & 0x80)) {
            if (p.port_b_write) p.port_b_write(0, (value & 0x80) ? p.regs[AY_PORTB] : 0xff);
        }
        p.last_enable = value;
        break;
    case AY_AVOL:
    case AY_BVOL:
    case AY_CVOL: {
        const int ch = reg - AY_AVOL;
        p.regs[reg] &= 0x1f;
        p.envelope[ch] = p.regs[reg] & 0x10;
        const int v = p.regs[reg] & 0x0f;
        p.vol[ch] = p.envelope[ch] ? p.vol_e : v ? p.vol_table[2 * v + 1] : 0;
        break;
    }
    case AY_EFINE:
    case AY_ECOARSE: {
        const int period = (p.regs[AY_EFINE] + 256 * p.regs[AY_ECOARSE]) * p.update_step;
        set_period(p.period_e, p.count_e, period ? period : std::max(1, p.update_step / 2));
        break;
    }
    case AY_ESHAPE:
        p.regs[AY_ESHAPE] &= 0x0f;
        p.attack = (p.regs[AY_ESHAPE] & 0x04) ? 0x1f : 0x00;
        if ((p.regs[AY_ESHAPE] & 0x08) == 0) {
            p.hold = 1;
            p.alternate = p.attack;
        } else {
            p.hold = p.regs[AY_ESHAPE] & 0x01;
            p.alternate = p.regs[AY_ESHAPE] & 0x02;
        }
        p.count_e = p.period_e;
        p.count_env = 0x1f;
        p.holding = 0;
        p.vol_e = p.vol_table[p.count_env ^ p.attack];
        follow_envelope(p);
        break;
    case AY_PORTA:
    case AY_PORTB: write_port_a_or_b(p, chip, reg, value); break;
    default: break;
    }
}

void psg_generate(int chip, s16* const* buffers, int length) {
    if (!valid_chip(chip)) return;
    // Worked on in a local copy, which the stores into the buffers cannot touch.
    PsgChip p = psg.chips[chip];
    const u8 enable = p.regs[AY_ENABLE];
    const int span = length * STEP;
    for (int ch = 0; ch < 3; ++ch) {
        // A silent or disabled channel only has its counter carried past this call.
        if (enable & (1 << ch)) {
            if (p.count[ch] <= span) p.count[ch] += span;
            p.output[ch] = 1;
        } else if (p.regs[AY_AVOL + ch] == 0) {
            if (p.count[ch] <= span) p.count[ch] += span;
        }
    }
    if ((enable & 0x38) == 0x38 && p.count_n <= span) p.count_n += span;
    int outn = p.output_n | enable;

    for (int i = 0; i < length; ++i) {
        int sum[3] = {0, 0, 0};
        int left = STEP;
        do {
            const int next = std::min(p.count_n, left);
            for (int ch = 0; ch < 3; ++ch)
                run_tone(p.count[ch], p.output[ch], p.period[ch], next, sum[ch], (outn & (0x08 << ch)) != 0);
            p.count_n -= next;
            if (p.count_n <= 0) {
                if ((p.rng + 1) & 2) {
                    p.output_n = static_cast<u8>(~p.output_n);
                    outn = p.output_n | enable;
                }
                if (p.rng & 1) p.rng ^= 0x28000;
                p.rng >>= 1;
                p.count_n += p.period_n;
            }
            left -= next;
        } while (left > 0);

        if (!p.holding) {
            p.count_e -= STEP;
            if (p.count_e <= 0) {
                do {
                    --p.count_env;
                    p.count_e += p.period_e;
                } while (p.count_e <= 0);
                if (p.count_env < 0) {
                    if (p.hold) {
                        if (p.alternate) p.attack ^= 0x1f;
                        p.holding = 1;
                        p.count_env = 0;
                    } else {
                        if (p.alternate && (p.count_env & 0x20)) p.attack ^= 0x1f;
                        p.count_env &= 0x1f;
                    }
                }
                p.vol_e = p.vol_table[p.count_env ^ p.attack];
                follow_envelope(p);
            }
        }
        for (int ch = 0; ch < 3; ++ch)
            buffers[ch][i] =
                static_cast<s16>((static_cast<unsigned>(sum[ch]) * static_cast<unsigned>(p.vol[ch])) >> 15);
    }
    psg.chips[chip] = p;
}

int* psg_register_latch(int chip) { return valid_chip(chip) ? &psg.chips[chip].register_latch : nullptr; }
