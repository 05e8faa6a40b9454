// The CTC channels and their part in the Z80 daisy chain. A channel in service hides the requests of the
// channels after it from the chain.
#include "devices/ctc.h"

#include <array>
#include <cmath>

#include "base/log.h"
#include "core/timer.h"

namespace {

// Models each channel as either a periodic timer or a down counter fed by ctc_trigger, both ending
// in ctc_count_expired. ctc_write sets the mode and then the time constant, which starts the
// channel or arms it for a trigger edge. Per channel, int_state holds a request in bit 0 and
// service in bit 1: expiry sets the request, ctc_interrupt_entry turns it into service and
// ctc_reti ends that. report passes the combined state on whenever one of them changes it.
constexpr int INT_ENABLE = 0x80;
constexpr int COUNTER_MODE = 0x40;
constexpr int PRESCALER_256 = 0x20;
constexpr int RISING_EDGE = 0x10;
constexpr int WAIT_TRIGGER = 0x08;
constexpr int TCONST_FOLLOWS = 0x04;
constexpr int SOFT_RESET = 0x02;
constexpr int CONTROL_WORD = 0x01;
constexpr int WAITING = 0x100;

std::array<CtcChip, CTC_COUNT> chips;

CtcChip* chip_at(int chip) { return chip >= 0 && chip < CTC_COUNT ? &chips[chip] : nullptr; }

// Goes from the last channel to the first, so that a channel in service overwrites what later ones
// gathered. States 0, 2, 1, 0 for channels 0 to 3 give 2: channel 2's request is hidden. A request
// of channel 0 would still be added, giving 3.
void report(CtcChip& c) {
    int state = 0;
    for (int ch = 3; ch >= 0; ch--) {
        if (c.int_state[ch] & 2)
            state = c.int_state[ch];
        else
            state |= c.int_state[ch];
    }
    if (c.intr) c.intr(state);
}

double period_of(const CtcChip& c, int ch) { return (c.mode[ch] & PRESCALER_256) ? c.period256 : c.period16; }

void stop_timer(CtcChip& c, int ch) {
    timer_discard(c.timer[ch]);
    c.timer[ch] = nullptr;
}

void start_timer(CtcChip& c, int chip, int ch) {
    stop_timer(c, ch);
    if ((c.notimer >> ch) & 1 || c.clock <= 0) return;
    // The parameter packs chip and channel for ctc_count_expired: chip 1, channel 2 is 6, and 6 >>
    // 2 = 1, 6 & 3 = 2.
    c.timer[ch] = timer_start_periodic(c.tconst[ch] * period_of(c, ch), chip * 4 + ch, ctc_count_expired);
}

} // namespace

void ctc_init(const CtcConfig* config) {
    // Called at board start, after the timer pool was rebuilt: old handles are stale, not running.
    for (CtcChip& c : chips) c = CtcChip{};
    if (!config) return;
    const int count = config->count < 0 ? 0 : config->count > CTC_COUNT ? CTC_COUNT : config->count;
    for (int i = 0; i < count; i++) {
        CtcChip& c = chips[i];
        c.clock = config->clock[i];
        c.notimer = config->notimer[i];
        c.intr = config->intr[i];
        c.zc[0] = config->zc0[i];
        c.zc[1] = config->zc1[i];
        c.zc[2] = config->zc2[i];
        if (c.clock > 0) {
            c.period16 = 16.0 / c.clock;
            c.period256 = 256.0 / c.clock;
        }
        ctc_reset(i);
    }
}

void ctc_reset(int chip) {
    CtcChip* c = chip_at(chip);
    if (!c) return;
    for (int ch = 0; ch < 4; ch++) {
        c->mode[ch] = SOFT_RESET;
        c->tconst[ch] = 0x100;
        stop_timer(*c, ch);
        c->int_state[ch] = 0;
    }
    report(*c);
}

void ctc_write(int chip, int offset, int data) {
    CtcChip* c = chip_at(chip);
    if (!c) return;
    const int ch = offset & 3;
    int& mode = c->mode[ch];
    // Tested first because a time constant may have any bit pattern and would otherwise pass for a
    // control word or vector. Zero stands for 256.
    if (mode & TCONST_FOLLOWS) {
        c->tconst[ch] = data ? data : 0x100;
        mode &= ~(SOFT_RESET | TCONST_FOLLOWS);
        if (!(mode & COUNTER_MODE)) {
            if (!(mode & WAIT_TRIGGER))
                start_timer(*c, chip, ch);
            else
                mode |= WAITING;
        } else {
            // A channel turned from timer to counter mode stops its periodic timer.
            stop_timer(*c, ch);
        }
        c->down[ch] = c->tconst[ch];
    } else if (!(data & CONTROL_WORD)) {
        if (ch == 0) {
            // The low three bits are dropped to make room for the channel number that
            // ctc_interrupt_entry adds.
            c->vector = data & 0xf8;
            LOG("CTC Vector = %02x\n", data);
        }
    } else {
        mode = data;
        LOG("CTC ch.%d mode = %02x\n", ch, data);
        if (data & SOFT_RESET) {
            stop_timer(*c, ch);
            if (c->int_state[ch]) {
                c->int_state[ch] = 0;
                report(*c);
            }
        }
    }
}

int ctc_read(int chip, int channel) {
    CtcChip* c = chip_at(chip);
    if (!c || channel < 0 || channel > 3) return 0;
    if (c->mode[channel] & COUNTER_MODE) return c->down[channel];
    const double period = period_of(*c, channel);
    if (period <= 0) return 0;
    LOG("CTC clock %f\n", 1.0 / period);
    if (!c->timer[channel]) return 0;
    // Counts the prescaled clocks left, rounded up: 9.4 periods read as 10. A full 256 reads as 0
    // in eight bits.
    return (static_cast<int>(timer_remaining(c->timer[channel]) / period) + 1) & 0xff;
}

double ctc_get_period(int chip, int channel) {
    CtcChip* c = chip_at(chip);
    if (!c || channel < 0 || channel > 3) return 0;
    if (c->mode[channel] & SOFT_RESET) return 0;
    if (c->mode[channel] & COUNTER_MODE) {
        LOG("CTC %d is CounterMode : Can't calcrate period\n", channel);
        return 0;
    }
    // Seconds between zero counts: at 4 MHz with prescaler 16, a constant of 100 gives 400
    // microseconds.
    return c->tconst[channel] * period_of(*c, channel);
}

void ctc_count_expired(int param) {
    CtcChip* c = chip_at(param >> 2);
    if (!c) return;
    const int ch = param & 3;
    // A request still pending is not reported again; one that arrives during service gives state 3
    // and waits there.
    if ((c->mode[ch] & INT_ENABLE) && !(c->int_state[ch] & 1)) {
        c->int_state[ch] |= 1;
        report(*c);
    }
    if (c->zc[ch]) {
        c->zc[ch](0, 1);
        c->zc[ch](0, 0);
    }
    c->down[ch] = c->tconst[ch];
}

void ctc_trigger(int chip, int channel, int, int data) {
    CtcChip* c = chip_at(chip);
    if (!c || channel < 0 || channel > 3) return;
    const int level = data != 0;
    if (level == c->extclk[channel]) return;
    c->extclk[channel] = level;
    int& mode = c->mode[channel];
    // Only the edge chosen by the mode goes on; the other one has just updated the stored level.
    if (level != ((mode & RISING_EDGE) ? 1 : 0)) return;
    if ((mode & WAITING) && !(mode & COUNTER_MODE)) {
        if (period_of(*c, channel) > 0) LOG("CTC clock %f\n", 1.0 / period_of(*c, channel));
        start_timer(*c, chip, channel);
    }
    mode &= ~WAITING;
    if (mode & COUNTER_MODE) {
        if (--c->down[channel] == 0) ctc_count_expired(chip * 4 + channel);
    }
}

int ctc_interrupt_entry(int chip) {
    CtcChip* c = chip_at(chip);
    if (!c) return 0;
    int ch = 0;
    while (ch < 4 && !c->int_state[ch]) ch++;
    if (ch == 4) {
        LOG("CTC entry INT : non IRQ\n");
        ch = 0;
    } else if (c->int_state[ch] == 1) {
        c->int_state[ch] = 2;
    }
    report(*c);
    // The vector is a multiple of 8, so 0x40 and channel 3 give 0x46.
    return c->vector + 2 * ch;
}

void ctc_reti(int chip) {
    CtcChip* c = chip_at(chip);
    if (!c) return;
    // Ends only the first channel in service, the one of highest priority. Its request bit
    // survives, so an interrupt that came meanwhile is reported now.
    for (int ch = 0; ch < 4; ch++)
        if (c->int_state[ch] & 2) {
            c->int_state[ch] &= ~2;
            break;
        }
    report(*c);
}
