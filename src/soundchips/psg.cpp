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

// A new period moves the count by the change, so that an edge already under way is neither lost nor doubled.
void set_period(int& period, int& count, int value) {
    const int old = period;
    period = value;
    count += period - old;
    if (count <= 0) count = 1;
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

// One chip: its sixteen registers, three tone counters, the noise and the envelope. Channels A, B and C are
// the indexes 0, 1 and 2 of the per-channel arrays.
class PsgChip {
  public:
    // A fresh chip of the given record number, with the periods of an all-zero register image, so that a
    // frame generated before the first reset ends. Register 7 waits for the reset, which tells the ports.
    void start(int number, const PsgConfig& config, int index, int stream_channel) {
        *this = PsgChip{};
        number_ = number;
        sample_rate_ = Machine->sample_rate;
        port_a_read_ = config.port_a_read[index];
        port_b_read_ = config.port_b_read[index];
        port_a_write_ = config.port_a_write[index];
        port_b_write_ = config.port_b_write[index];
        stream_ = stream_channel;
        set_clock(config.clock);
        build_vol_table();
        for (int reg = 0; reg <= AY_ESHAPE; ++reg)
            if (reg != AY_ENABLE) write_register(reg, 0);
    }

    void reset() {
        register_latch_ = 0;
        rng_ = 1;
        output_[0] = output_[1] = output_[2] = 0;
        output_n_ = 0xff;
        last_enable_ = -1;
        for (int reg = 0; reg <= AY_ESHAPE; ++reg) write_register(reg, 0);
    }

    void set_clock(int clock) {
        if (clock <= 0) return;
        // At least one unit, or a period of 0 would never let the generator's counters come round.
        update_step_ = std::max(1, static_cast<int>(static_cast<s64>(sample_rate_) * 0x8000 * 8 / clock));
    }

    void write_synced(int reg, int value) {
        if (reg < 0 || reg > 15) return;
        if (reg <= AY_ESHAPE && (reg == AY_ESHAPE || regs_[reg] != value)) stream_catch_up(stream_, 0);
        write_register(reg, value);
    }

    void write_register(int reg, int value);
    int read_port(int reg);
    void generate(s16* const* buffers, int length);

    int stream() const { return stream_; }
    int& register_latch() { return register_latch_; }

  private:
    void build_vol_table() {
        double out = 32767;
        for (int i = 31; i > 0; --i) {
            vol_table_[i] = static_cast<int>(out + 0.5);
            out /= 1.188502227; // 1.5 dB per step
        }
        vol_table_[0] = 0;
    }

    void follow_envelope() {
        for (int ch = 0; ch < 3; ++ch)
            if (envelope_[ch]) vol_[ch] = vol_e_;
    }

    void write_port(int reg, int value) {
        const bool port_b = reg == AY_PORTB;
        const char name = port_b ? 'B' : 'A';
        PsgPortWrite handler = port_b ? port_b_write_ : port_a_write_;
        if (regs_[AY_ENABLE] & (port_b ? 0x80 : 0x40)) {
            if (handler)
                handler(0, static_cast<u32>(value));
            else
                LOG("PC %04x: warning - write %02x to 8910 #%d Port %c\n", activecpu_get_reg(REG_PC), value,
                    number_, name);
        } else {
            LOG("warning: write to 8910 #%d Port %c set as input - ignored\n", number_, name);
        }
    }

    void step_envelope() {
        if (holding_) return;
        count_e_ -= STEP;
        if (count_e_ > 0) return;
        do {
            --count_env_;
            count_e_ += period_e_;
        } while (count_e_ <= 0);
        if (count_env_ < 0) {
            if (hold_) {
                if (alternate_) attack_ ^= 0x1f;
                holding_ = 1;
                count_env_ = 0;
            } else {
                if (alternate_ && (count_env_ & 0x20)) attack_ ^= 0x1f;
                count_env_ &= 0x1f;
            }
        }
        vol_e_ = vol_table_[count_env_ ^ attack_];
        follow_envelope();
    }

    int number_ = 0;
    int stream_ = 0;
    int sample_rate_ = 0;
    PsgPortRead port_a_read_ = nullptr;
    PsgPortRead port_b_read_ = nullptr;
    PsgPortWrite port_a_write_ = nullptr;
    PsgPortWrite port_b_write_ = nullptr;
    int register_latch_ = 0;
    u8 regs_[16] = {};
    int last_enable_ = -1;
    int update_step_ = 0;
    int period_[3] = {};
    int period_n_ = 0;
    int period_e_ = 0;
    int count_[3] = {};
    int count_n_ = 0;
    int count_e_ = 0;
    int vol_[3] = {};
    int vol_e_ = 0;
    u8 envelope_[3] = {};
    u8 output_[3] = {};
    u8 output_n_ = 0;
    s8 count_env_ = 0;
    u8 hold_ = 0, alternate_ = 0, attack_ = 0, holding_ = 0;
    int rng_ = 0;
    int vol_table_[32] = {};
};

void PsgChip::write_register(int reg, int value) {
    if (reg < 0 || reg > 15) return;
    regs_[reg] = static_cast<u8>(value);
    switch (reg) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
        const int ch = reg >> 1;
        regs_[2 * ch + 1] &= 0x0f;
        const int period = (regs_[2 * ch] + 256 * regs_[2 * ch + 1]) * update_step_;
        set_period(period_[ch], count_[ch], period ? period : update_step_);
        break;
    }
    case AY_NOISEPER: {
        regs_[AY_NOISEPER] &= 0x1f;
        const int period = regs_[AY_NOISEPER] * update_step_;
        set_period(period_n_, count_n_, period ? period : update_step_);
        break;
    }
    case AY_ENABLE:
        if ((last_enable_ == -1 || ((last_enable_ ^ value) & 0x40)) && port_a_write_)
            port_a_write_(0, (value & 0x40) ? regs_[AY_PORTA] : 0xff);
        if ((last_enable_ == -1 || ((last_enable_ ^ value) & 0x80)) && port_b_write_)
            port_b_write_(0, (value & 0x80) ? regs_[AY_PORTB] : 0xff);
        last_enable_ = value;
        break;
    case AY_AVOL:
    case AY_BVOL:
    case AY_CVOL: {
        const int ch = reg - AY_AVOL;
        regs_[reg] &= 0x1f;
        envelope_[ch] = regs_[reg] & 0x10;
        const int v = regs_[reg] & 0x0f;
        vol_[ch] = envelope_[ch] ? vol_e_ : v ? vol_table_[2 * v + 1] : 0;
        break;
    }
    case AY_EFINE:
    case AY_ECOARSE: {
        const int period = (regs_[AY_EFINE] + 256 * regs_[AY_ECOARSE]) * update_step_;
        set_period(period_e_, count_e_, period ? period : std::max(1, update_step_ / 2));
        break;
    }
    case AY_ESHAPE:
        regs_[AY_ESHAPE] &= 0x0f;
        attack_ = (regs_[AY_ESHAPE] & 0x04) ? 0x1f : 0x00;
        if ((regs_[AY_ESHAPE] & 0x08) == 0) {
            hold_ = 1;
            alternate_ = attack_;
        } else {
            hold_ = regs_[AY_ESHAPE] & 0x01;
            alternate_ = regs_[AY_ESHAPE] & 0x02;
        }
        count_e_ = period_e_;
        count_env_ = 0x1f;
        holding_ = 0;
        vol_e_ = vol_table_[count_env_ ^ attack_];
        follow_envelope();
        break;
    case AY_PORTA:
    case AY_PORTB: write_port(reg, value); break;
    default: break;
    }
}

int PsgChip::read_port(int reg) {
    if (reg < 0 || reg > 15) return 0;
    if (reg == AY_PORTA || reg == AY_PORTB) {
        const bool port_b = reg == AY_PORTB;
        const char name = port_b ? 'B' : 'A';
        if (regs_[AY_ENABLE] & (port_b ? 0x80 : 0x40))
            LOG("warning: read from 8910 #%d Port %c set as output\n", number_, name);
        PsgPortRead handler = port_b ? port_b_read_ : port_a_read_;
        if (handler)
            regs_[reg] = static_cast<u8>(handler(0));
        else
            LOG("PC %04x: warning - read 8910 #%d Port %c\n", activecpu_get_reg(REG_PC), number_, name);
    }
    return regs_[reg];
}

void PsgChip::generate(s16* const* buffers, int length) {
    // Worked on in a local copy, which the stores into the buffers cannot touch.
    PsgChip p = *this;
    const u8 enable = p.regs_[AY_ENABLE];
    const int span = length * STEP;
    for (int ch = 0; ch < 3; ++ch) {
        // A silent or disabled channel only has its counter carried past this call.
        if (enable & (1 << ch)) {
            if (p.count_[ch] <= span) p.count_[ch] += span;
            p.output_[ch] = 1;
        } else if (p.regs_[AY_AVOL + ch] == 0) {
            if (p.count_[ch] <= span) p.count_[ch] += span;
        }
    }
    if ((enable & 0x38) == 0x38 && p.count_n_ <= span) p.count_n_ += span;
    int outn = p.output_n_ | enable;

    for (int i = 0; i < length; ++i) {
        int sum[3] = {0, 0, 0};
        int left = STEP;
        do {
            const int next = std::min(p.count_n_, left);
            for (int ch = 0; ch < 3; ++ch)
                run_tone(p.count_[ch], p.output_[ch], p.period_[ch], next, sum[ch],
                         (outn & (0x08 << ch)) != 0);
            p.count_n_ -= next;
            if (p.count_n_ <= 0) {
                if ((p.rng_ + 1) & 2) {
                    p.output_n_ = static_cast<u8>(~p.output_n_);
                    outn = p.output_n_ | enable;
                }
                if (p.rng_ & 1) p.rng_ ^= 0x28000;
                p.rng_ >>= 1;
                p.count_n_ += p.period_n_;
            }
            left -= next;
        } while (left > 0);
        p.step_envelope();
        for (int ch = 0; ch < 3; ++ch)
            buffers[ch][i] =
                static_cast<s16>((static_cast<unsigned>(sum[ch]) * static_cast<unsigned>(p.vol_[ch])) >> 15);
    }
    *this = p;
}

struct PsgState {
    PsgChip chips[PSG_MAX_CHIPS];
    int count = 0;
    int base = 0;
};

PsgState psg;

PsgChip* chip_at(int chip) { return chip >= 0 && chip < PSG_MAX_CHIPS ? &psg.chips[chip] : nullptr; }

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
    if (config.chip_count >= 1 && base + config.chip_count > PSG_MAX_CHIPS) return -1;
    psg.base = base;
    if (config.chip_count < 1) return base; // nothing to start, and nothing for the stop to take back
    psg.count = base + config.chip_count;
    for (int i = 0; i < config.chip_count; ++i) {
        char names[3][40];
        const char* name_list[3];
        u32 words[3];
        for (int ch = 0; ch < 3; ++ch) {
            std::snprintf(names[ch], sizeof names[ch], "%s #%d Ch %c", chip_name, i, 'A' + ch);
            name_list[ch] = names[ch];
            words[ch] = config.ssg_mix[i] & 0xffff;
        }
        const int stream =
            create_multichannel_stream(3, name_list, words, Machine->sample_rate, base + i, psg_generate);
        if (stream < 0) {
            psg.count = base;
            return -1;
        }
        psg.chips[base + i].start(base + i, config, i, stream);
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
    for (int chip = 0; chip < psg.count; ++chip) psg.chips[chip].reset();
}

void psg_reset_chip(int chip) {
    if (PsgChip* p = chip_at(chip)) p->reset();
}

void psg_set_clock(int chip, int clock) {
    if (PsgChip* p = chip_at(chip)) p->set_clock(clock);
}

void psg_set_output_level(int chip, int channel, int volume) {
    const PsgChip* p = chip_at(chip);
    if (!p) return;
    for (int ch = 0; ch < 3; ++ch)
        if (channel < 0 || channel == ch) mixer_set_channel_volume(p->stream() + ch, volume);
}

void psg_port_write(int chip, int port, int value) {
    PsgChip* p = chip_at(chip);
    if (!p) return;
    if ((port & 1) == 0)
        p->register_latch() = value & 15;
    else
        p->write_synced(p->register_latch(), value);
}

void psg_write_synced(int chip, int reg, int value) {
    if (PsgChip* p = chip_at(chip)) p->write_synced(reg, value);
}

int psg_read_data(int chip) {
    PsgChip* p = chip_at(chip);
    return p ? p->read_port(p->register_latch()) : 0;
}

int psg_read_port(int chip, int reg) {
    PsgChip* p = chip_at(chip);
    return p ? p->read_port(reg) : 0;
}

void psg_write_register(int chip, int reg, int value) {
    if (PsgChip* p = chip_at(chip)) p->write_register(reg, value);
}

void psg_generate(int chip, s16* const* buffers, int count) {
    if (PsgChip* p = chip_at(chip)) p->generate(buffers, count);
}

int* psg_register_latch(int chip) {
    PsgChip* p = chip_at(chip);
    return p ? &p->register_latch() : nullptr;
}
