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

// Registers 2 to 5 have no names here: they are the fine and coarse periods of channels B and C,
// handled by the same arithmetic as those of A.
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
    // With a period of 100 and a count of 40, a new period of 150 gives a count of 90. A new
    // period of 50 would give -10, so the count becomes 1 and the edge falls almost at once.
    const int old = period;
    period = value;
    count += period - old;
    if (count <= 0) count = 1;
}

// Sums the time the square wave is high during `next` units into `sum` while advancing its counter.
inline void run_tone(int& count, u8& output, int period, int next, int& sum, bool summed) {
    // Counts the high time without visiting every unit: the rest of the current half is added up
    // front, and whatever has not elapsed is taken back at the end. With period 100, count 30,
    // output low and next 50, the edge comes after 30, 100 is added, and the remaining count of 80
    // is subtracted, leaving 20.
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
            // Two halves have passed, so the output is back where it was and exactly one full high
            // half lies between. The loop ends only if the period is positive.
            count += period;
            sum += period;
        }
        if (output) sum -= count;
    } else {
        // The same stepping without the sum, for slices in which noise holds the channel low; the
        // wave must keep its phase meanwhile.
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
    void start(int record, const PsgConfig& config, int index, int stream_channel) {
        *this = PsgChip{};
        number = record;
        sample_rate = Machine->sample_rate;
        port_a_read = config.port_a_read[index];
        port_b_read = config.port_b_read[index];
        port_a_write = config.port_a_write[index];
        port_b_write = config.port_b_write[index];
        stream = stream_channel;
        // The clock comes first because periods are multiples of update_step, and the volume table
        // must exist before the register writes look volumes up.
        set_clock(config.clock);
        build_vol_table();
        for (int reg = 0; reg <= AY_ESHAPE; ++reg)
            if (reg != AY_ENABLE) write_register(reg, 0);
    }

    void reset() {
        register_latch = 0;
        // The noise generator needs a nonzero seed, since a register of 0 would only ever shift to
        // 0.
        rng = 1;
        output[0] = output[1] = output[2] = 0;
        output_n = 0xff;
        // Matches no earlier value, so the write to register 7 below informs both port handlers
        // whatever the register held before.
        last_enable = -1;
        for (int reg = 0; reg <= AY_ESHAPE; ++reg) write_register(reg, 0);
    }

    // Sets how many time units one step of a period register lasts. At 44100 samples per second
    // and a 2000000 Hz clock that is 5780. Periods already set keep their old length until their
    // registers are written again.
    void set_clock(int clock) {
        if (clock <= 0) return;
        // At least one unit, or a period of 0 would never let the generator's counters come round.
        update_step = std::max(1, static_cast<int>(static_cast<s64>(sample_rate) * 0x8000 * 8 / clock));
    }

    void write_synced(int reg, int value) {
        if (reg < 0 || reg > 15) return;
        // Renders the time up to now with the old registers. A write that changes nothing can skip
        // this, except to the shape register, where even the same value restarts the envelope.
        // Port writes do not alter the sound.
        if (reg <= AY_ESHAPE && (reg == AY_ESHAPE || regs[reg] != value)) stream_catch_up(stream, 0);
        write_register(reg, value);
    }

    void write_register(int reg, int value);
    int read_port(int reg);
    void generate(s16* const* buffers, int length);

  private:
    // Entry 31 is full scale at 32767, entry 30 is 27570, and entry 0 is silence instead of one
    // more step down. The envelope uses all 32 entries, while fixed volumes use only the odd ones.
    void build_vol_table() {
        double out = 32767;
        for (int i = 31; i > 0; --i) {
            vol_table[i] = static_cast<int>(out + 0.5);
            out /= 1.188502227; // 1.5 dB per step
        }
        vol_table[0] = 0;
    }

    void follow_envelope() {
        for (int ch = 0; ch < 3; ++ch)
            if (envelope[ch]) vol[ch] = vol_e;
    }

    void write_port(int reg, int value) {
        const bool port_b = reg == AY_PORTB;
        const char name = port_b ? 'B' : 'A';
        PsgPortWrite handler = port_b ? port_b_write : port_a_write;
        // Bit 6 of register 7 makes port A an output and bit 7 port B. A value written while the
        // port is an input still stays in its register and is sent when the direction changes.
        if (regs[AY_ENABLE] & (port_b ? 0x80 : 0x40)) {
            if (handler)
                handler(0, static_cast<u32>(value));
            else
                LOG("PC %04x: warning - write %02x to 8910 #%d Port %c\n", activecpu_get_reg(REG_PC), value,
                    number, name);
        } else {
            LOG("warning: write to 8910 #%d Port %c set as input - ignored\n", number, name);
        }
    }

    // Moves the envelope by one output sample. count_env runs from 31 down to 0, and XOR with
    // attack turns that into a rise when attack is 0x1f.
    void step_envelope() {
        if (holding) return;
        count_e -= STEP;
        if (count_e > 0) return;
        // A short period can take several steps within one sample; the loop catches up with all of
        // them.
        do {
            --count_env;
            count_e += period_e;
        } while (count_e <= 0);
        if (count_env < 0) {
            // After one pass the level freezes at count 0: silence if attack is 0, full volume if
            // it is 0x1f. Flipping attack first swaps the two.
            if (hold) {
                if (alternate) attack ^= 0x1f;
                holding = 1;
                count_env = 0;
            } else {
                // Bit 5 tells an odd number of finished passes from an even one: at -1 it is set
                // and the direction flips, at -33 it is clear and two flips cancel out.
                if (alternate && (count_env & 0x20)) attack ^= 0x1f;
                count_env &= 0x1f;
            }
        }
        vol_e = vol_table[count_env ^ attack];
        follow_envelope();
    }

  public:
    int number = 0; // the record's number, as messages name the chip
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
    int period[3] = {};
    int period_n = 0;
    int period_e = 0;
    int count[3] = {};
    int count_n = 0;
    int count_e = 0;
    int vol[3] = {};
    int vol_e = 0;
    // Nonzero while the channel takes its volume from the envelope.
    u8 envelope[3] = {};
    u8 output[3] = {};
    u8 output_n = 0;
    s8 count_env = 0;
    u8 hold = 0, alternate = 0, attack = 0, holding = 0;
    int rng = 0;
    int vol_table[32] = {};
};

// Stores the value, trims it to the bits the register has and refreshes what is derived from it.
// It does not render pending sound first; write_synced does that.
void PsgChip::write_register(int reg, int value) {
    if (reg < 0 || reg > 15) return;
    regs[reg] = static_cast<u8>(value);
    switch (reg) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
        const int ch = reg >> 1;
        // The coarse register has four bits, giving a 12-bit period of up to 4095 steps.
        regs[2 * ch + 1] &= 0x0f;
        const int steps = (regs[2 * ch] + 256 * regs[2 * ch + 1]) * update_step;
        // A period of 0 sounds like a period of 1.
        set_period(period[ch], count[ch], steps ? steps : update_step);
        break;
    }
    case AY_NOISEPER: {
        regs[AY_NOISEPER] &= 0x1f;
        const int steps = regs[AY_NOISEPER] * update_step;
        set_period(period_n, count_n, steps ? steps : update_step);
        break;
    }
    case AY_ENABLE:
        // The handler is told when the direction changes: it receives the stored value when the
        // port becomes an output and 0xff when it becomes an input.
        if ((last_enable == -1 || ((last_enable ^ value) & 0x40)) && port_a_write)
            port_a_write(0, (value & 0x40) ? regs[AY_PORTA] : 0xff);
        if ((last_enable == -1 || ((last_enable ^ value) & 0x80)) && port_b_write)
            port_b_write(0, (value & 0x80) ? regs[AY_PORTB] : 0xff);
        last_enable = value;
        break;
    case AY_AVOL:
    case AY_BVOL:
    case AY_CVOL: {
        const int ch = reg - AY_AVOL;
        regs[reg] &= 0x1f;
        envelope[ch] = regs[reg] & 0x10;
        const int v = regs[reg] & 0x0f;
        // Fixed volumes 1-15 pick entries 3, 5 and so on up to 31, 3 dB apart, and 0 is silence.
        // With the envelope bit set, the present envelope level applies at once.
        vol[ch] = envelope[ch] ? vol_e : v ? vol_table[2 * v + 1] : 0;
        break;
    }
    case AY_EFINE:
    case AY_ECOARSE: {
        const int steps = (regs[AY_EFINE] + 256 * regs[AY_ECOARSE]) * update_step;
        // An envelope period of 0 lasts half as long as a period of 1, unlike the tone and noise
        // periods.
        set_period(period_e, count_e, steps ? steps : std::max(1, update_step / 2));
        break;
    }
    case AY_ESHAPE:
        regs[AY_ESHAPE] &= 0x0f;
        attack = (regs[AY_ESHAPE] & 0x04) ? 0x1f : 0x00;
        if ((regs[AY_ESHAPE] & 0x08) == 0) {
            hold = 1;
            // Shapes 0-7 make one pass and end silent. A rising one has to flip attack at its end
            // to get there, a falling one must not, so alternate simply copies attack.
            alternate = attack;
        } else {
            hold = regs[AY_ESHAPE] & 0x01;
            alternate = regs[AY_ESHAPE] & 0x02;
        }
        // Any write restarts the envelope from its first level, which is heard at once on the
        // channels that follow it.
        count_e = period_e;
        count_env = 0x1f;
        holding = 0;
        vol_e = vol_table[count_env ^ attack];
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
        // Only a warning: the handler is asked even when the port is an output.
        if (regs[AY_ENABLE] & (port_b ? 0x80 : 0x40))
            LOG("warning: read from 8910 #%d Port %c set as output\n", number, name);
        PsgPortRead handler = port_b ? port_b_read : port_a_read;
        // The answer replaces the stored value, so a port without a handler returns whatever was
        // last written or read.
        if (handler)
            regs[reg] = static_cast<u8>(handler(0));
        else
            LOG("PC %04x: warning - read 8910 #%d Port %c\n", activecpu_get_reg(REG_PC), number, name);
    }
    return regs[reg];
}

// Renders `length` samples into three buffers. Each sample is cut into slices at the noise edges,
// because within a slice the noise gate is constant and run_tone can sum the high time in one go.
void PsgChip::generate(s16* const* buffers, int length) {
    // Worked on in a local copy, which the stores into the buffers cannot touch.
    PsgChip p = *this;
    const u8 enable = p.regs[AY_ENABLE];
    const int span = length * STEP;
    for (int ch = 0; ch < 3; ++ch) {
        // A silent or disabled channel only has its counter carried past this call.
        if (enable & (1 << ch)) {
            // Every count is at least 1, so adding the span guarantees that no edge falls within
            // this call.
            if (p.count[ch] <= span) p.count[ch] += span;
            // With its tone disabled the wave stays high, so the channel puts out its volume as a
            // steady level, gated by noise if that is enabled.
            p.output[ch] = 1;
        } else if (p.regs[AY_AVOL + ch] == 0) {
            if (p.count[ch] <= span) p.count[ch] += span;
        }
    }
    // With noise off on all three channels its counter is pushed out as well, so samples are not
    // cut up for it.
    if ((enable & 0x38) == 0x38 && p.count_n <= span) p.count_n += span;
    // Bits 3 to 5 open the gates of the three channels, either because noise is disabled there or
    // because its output is high.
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
                // True when the two lowest bits differ, which means the bit about to move down is
                // unlike the present one and the output has to toggle.
                if ((p.rng + 1) & 2) {
                    p.output_n = static_cast<u8>(~p.output_n);
                    outn = p.output_n | enable;
                }
                // Feeds the outgoing bit back in before the shift, which keeps the 17-bit sequence
                // going.
                if (p.rng & 1) p.rng ^= 0x28000;
                p.rng >>= 1;
                p.count_n += p.period_n;
            }
            left -= next;
        } while (left > 0);
        // The envelope moves once per sample, after the waves, so the whole sample uses a single
        // volume.
        p.step_envelope();
        for (int ch = 0; ch < 3; ++ch)
            buffers[ch][i] =
                static_cast<s16>((static_cast<unsigned>(sum[ch]) * static_cast<unsigned>(p.vol[ch])) >> 15);
    }
    *this = p;
}

struct PsgState {
    PsgChip chips[PSG_MAX_CHIPS];
    int count = 0;
    // The first chip of the latest start, to which the count falls back when that start is undone.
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
    // Turns the first chip's number, or -1, into 0 for success and 1 for failure.
    return psg_start_chips(*static_cast<const PsgConfig*>(spec.chip_config), sound_chip_name_of(spec)) < 0;
}

// Appends the configured chips after those already running and returns the first one's number, or
// -1. Each chip gets a stream of three channels that calls psg_generate with its record number.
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
            // All three channels share the low half of the mix word as their mixer word.
            words[ch] = config.ssg_mix[i] & 0xffff;
        }
        const int stream =
            create_multichannel_stream(3, name_list, words, Machine->sample_rate, base + i, psg_generate);
        if (stream < 0) {
            // Takes back the count of this whole batch, including chips that had already started.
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

// Undoes only the most recent start. The earlier base is not remembered, so a second call in a row
// drops every chip.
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

// A channel below 0 means all three. The stream's mixer channels are consecutive, so each is
// reached by adding its index.
void psg_set_output_level(int chip, int channel, int volume) {
    const PsgChip* p = chip_at(chip);
    if (!p) return;
    for (int ch = 0; ch < 3; ++ch)
        if (channel < 0 || channel == ch) mixer_set_channel_volume(p->stream + ch, volume);
}

// Even ports select a register and odd ones write to it, so the selection has to come first; it
// then holds for further writes.
void psg_port_write(int chip, int port, int value) {
    PsgChip* p = chip_at(chip);
    if (!p) return;
    if ((port & 1) == 0)
        p->register_latch = value & 15;
    else
        p->write_synced(p->register_latch, value);
}

void psg_write_synced(int chip, int reg, int value) {
    if (PsgChip* p = chip_at(chip)) p->write_synced(reg, value);
}

int psg_read_data(int chip) {
    PsgChip* p = chip_at(chip);
    return p ? p->read_port(p->register_latch) : 0;
}

int psg_read_port(int chip, int reg) {
    PsgChip* p = chip_at(chip);
    return p ? p->read_port(reg) : 0;
}

// Writes without rendering up to the present first, so the change also covers time not yet
// generated unless the caller has caught up the stream.
void psg_write_register(int chip, int reg, int value) {
    if (PsgChip* p = chip_at(chip)) p->write_register(reg, value);
}

void psg_generate(int chip, s16* const* buffers, int count) {
    if (PsgChip* p = chip_at(chip)) p->generate(buffers, count);
}

// Gives direct access to the stored selection; null for a number outside the chip table.
int* psg_register_latch(int chip) {
    PsgChip* p = chip_at(chip);
    return p ? &p->register_latch : nullptr;
}
