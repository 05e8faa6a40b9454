// The YM2610's bus ports, its start and stop, and its two timers: each running timer is one scheduler
// one-shot that overflows, raises the flag and the IRQ, and re-arms itself.
#include "soundchips/ym2610.h"

#include <cstdio>

#include "core/machine.h"
#include "core/timer.h"
#include "soundchips/sample_region.h"
#include "soundchips/sound_interface.h"
#include "soundchips/streams.h"
#include "soundchips/ym2610_chip.h"

namespace {

enum TimerId : int { TIMER_A = 0, TIMER_B = 1 };

// A stream of -1 means that none exists, and a null timer handle means that the timer is not
// running; ym2610_timer_request relies on the latter.
struct Ym2610Interface {
    const Ym2610Config* config = nullptr;
    int stream[YM2610_MAX_CHIPS] = {-1, -1};
    TimerRecord* timer[YM2610_MAX_CHIPS][2] = {};
};

Ym2610Interface ym;

// The SSG part starts first because fm_chip_init needs its first record number. Returns 0 on
// success and 1 on any failure, including a missing config or too many chips.
int start_chips(const SoundChipSpec& spec, MultiStreamGenerator generator) {
    const auto* config = static_cast<const Ym2610Config*>(spec.chip_config);
    if (!config || config->ssg.chip_count > YM2610_MAX_CHIPS) return 1;
    const int count = config->ssg.chip_count;
    const int ssg_base = psg_start_as_ssg(config->ssg, sound_chip_name_of(spec));
    if (ssg_base < 0) return 1;
    ym.config = config;
    for (auto& chip_timers : ym.timer) chip_timers[TIMER_A] = chip_timers[TIMER_B] = nullptr;

    const u8* adpcma_bases[YM2610_MAX_CHIPS] = {};
    u32 adpcma_lengths[YM2610_MAX_CHIPS] = {};
    const u8* deltat_bases[YM2610_MAX_CHIPS] = {};
    u32 deltat_lengths[YM2610_MAX_CHIPS] = {};
    for (int i = 0; i < count; ++i) {
        char names[2][40];
        const char* name_list[2] = {names[0], names[1]};
        // The low half is the first channel's mixer word and the high half the second's:
        // 0x12345678 splits into 0x5678 and 0x1234.
        const u32 words[2] = {config->fm_mix[i] & 0xffff, config->fm_mix[i] >> 16};
        for (int ch = 0; ch < 2; ++ch)
            std::snprintf(names[ch], sizeof names[ch], "%s #%d Ch%d", sound_chip_name_of(spec), i, ch + 1);
        // The chip index travels as the stream's param, which tells the shared generator which
        // chip to render.
        ym.stream[i] = create_multichannel_stream(2, name_list, words, Machine->sample_rate, i, generator);
        if (ym.stream[i] < 0) return 1;
        const SampleRegion adpcma = sample_region(config->adpcma_region[i]);
        const SampleRegion deltat = sample_region(config->deltat_region[i]);
        adpcma_bases[i] = adpcma.base;
        adpcma_lengths[i] = adpcma.length;
        deltat_bases[i] = deltat.base;
        deltat_lengths[i] = deltat.length;
    }
    if (fm_chip_init(count, config->ssg.clock, Machine->sample_rate, adpcma_bases, adpcma_lengths,
                     deltat_bases, deltat_lengths, ssg_base, ym2610_timer_request, ym2610_irq_relay) != 0)
        return 1;
    return 0;
}

// Callers dereference fm_chip(chip) right after this test, so it must also reject a chip that has
// no record.
bool valid_chip(int chip) { return chip >= 0 && chip < YM2610_MAX_CHIPS && fm_chip(chip); }

void write_port_a_data(Ym2610Chip& chip, int value) {
    const int chip_index = chip.OPN.index;
    const int address = chip.OPN.address;
    chip.regs[address] = static_cast<u8>(value);
    if (address < 0x10) {
        psg_port_write(chip.ssg_chip, 1, value); // the SSG syncs its own stream
    } else if (address < 0x20) {
        // Syncing comes before the register changes, so that samples up to this moment are
        // generated with the old settings. The other branches and port B follow the same rule.
        ym2610_stream_sync(chip_index);
        if (address == 0x1c) {
            // A set bit clears that end flag and masks it.
            const int f = ~value;
            // Writing 0x01 gives channel 0 a mask of 0, leaves channels 1 to 5 and Delta-T their
            // own bits, and drops bit 0 from arrived_end.
            for (int c = 0; c < 6; ++c) chip.adpcm[c].flag_mask = static_cast<u8>(f & (1 << c));
            chip.deltaT.flag_mask = static_cast<u8>(f & 0x80);
            chip.arrived_end &= static_cast<u8>(f);
        } else {
            // The Delta-T unit numbers its registers from 0, so address 0x1b arrives as 0x0b.
            deltat_write_register(chip.deltaT, address - 0x10, value);
        }
    } else if (address < 0x30) {
        ym2610_stream_sync(chip_index);
        fm_write_mode_register(chip, address, value);
    } else {
        ym2610_stream_sync(chip_index);
        fm_write_channel_register(chip, address, value);
    }
}

void write_port_b_data(Ym2610Chip& chip, int value) {
    ym2610_stream_sync(chip.OPN.index);
    // Port B shares the register array with port A from 0x100 upwards. Addresses from 0x30 go to
    // the FM channels, lower ones to ADPCM-A.
    const int address = chip.address1 & 0xff;
    chip.regs[0x100 | address] = static_cast<u8>(value);
    if (address >= 0x30)
        fm_write_channel_register(chip, 0x100 | address, value);
    else
        adpcma_write_register(chip, address, value);
}

} // namespace

// The spec's chip_config must point to a Ym2610Config; it is not tested for null here, nor in the
// clock query.
int ym2610_config_count(const SoundChipSpec& spec) {
    return static_cast<const Ym2610Config*>(spec.chip_config)->ssg.chip_count;
}
int ym2610_config_clock(const SoundChipSpec& spec) {
    return static_cast<const Ym2610Config*>(spec.chip_config)->ssg.clock;
}

int ym2610_sound_start(const SoundChipSpec& spec) { return start_chips(spec, ym2610_generate); }
int ym2610b_sound_start(const SoundChipSpec& spec) { return start_chips(spec, ym2610b_generate); }

// The timers go first, so that none can expire once the chips they refer to are shut down.
void ym2610_sound_stop() {
    for (auto& chip_timers : ym.timer) {
        for (TimerRecord*& t : chip_timers) {
            timer_discard(t);
            t = nullptr;
        }
    }
    fm_chip_shutdown();
    psg_stop_as_ssg();
    ym.config = nullptr;
    ym.stream[0] = ym.stream[1] = -1;
}

void ym2610_sound_reset() {
    for (int i = 0; i < fm_chip_count(); ++i) ym2610_reset_chip(i);
}

// Returns the chip's IRQ state after the write, or 0 for a chip that does not exist.
int ym2610_write_port(int chip_index, int port, int value) {
    if (!valid_chip(chip_index)) return 0;
    Ym2610Chip& chip = *fm_chip(chip_index);
    value &= 0xff;
    switch (port & 3) {
    case YM_ADDRESS_A:
        chip.OPN.address = static_cast<u8>(value);
        // Addresses 0 to 15 are latched in the SSG as well, because a later data write passes it
        // only the value.
        if (value <= 15) psg_port_write(chip.ssg_chip, 0, value);
        break;
    case YM_DATA_A: write_port_a_data(chip, value); break;
    case YM_ADDRESS_B: chip.address1 = value; break;
    case YM_DATA_B: write_port_b_data(chip, value); break;
    }
    return chip.OPN.irq;
}

int ym2610_read_port(int chip_index, int port) {
    if (!valid_chip(chip_index)) return 0;
    Ym2610Chip& chip = *fm_chip(chip_index);
    switch (port & 3) {
    case 0: return chip.OPN.status & 3;
    case 1:
        // Only SSG registers can be read back through this port; of the other addresses, 0xff
        // answers 1 and the rest 0.
        if (chip.OPN.address <= 15) return psg_read_data(chip.ssg_chip);
        return chip.OPN.address == 0xff ? 1 : 0;
    case 2: return chip.arrived_end;
    default: return 0;
    }
}

void ym2610_stream_sync(int chip) {
    // Gaps of 100 us or less are left ungenerated, which spares a generator call for each write in
    // a quick burst.
    if (chip >= 0 && chip < YM2610_MAX_CHIPS && ym.stream[chip] >= 0) stream_catch_up(ym.stream[chip], 100);
}

void ym2610_irq_relay(int chip, int state) {
    if (ym.config && chip >= 0 && chip < YM2610_MAX_CHIPS && ym.config->irq[chip])
        ym.config->irq[chip](state);
}

void ym2610_timer_request(int chip, int timer, int count, double step) {
    // The test on timer lets only 0 and 1 through, the two valid second indexes of the handle
    // table.
    if (chip < 0 || chip >= YM2610_MAX_CHIPS || (timer & ~1)) return;
    TimerRecord*& handle = ym.timer[chip][timer];
    // A count of 0 stops the timer. Any other count starts it only when it is idle, so a repeated
    // request does not disturb a running one.
    if (count == 0) {
        timer_discard(handle);
        handle = nullptr;
    } else if (!handle) {
        // The parameter holds the chip in its low seven bits and the timer in bit 7: timer B of
        // chip 1 is 129.
        handle = timer_start_oneshot(count * step, chip | (timer << 7), ym2610_timer_expired);
    }
}

void ym2610_timer_expired(int param) {
    const int chip = param & 0x7f;
    const int timer = (param >> 7) & 1;
    if (chip >= YM2610_MAX_CHIPS) return;
    // The one-shot is over, so its handle is cleared before the overflow is handled; otherwise a
    // request to re-arm would take the timer for running and be ignored.
    ym.timer[chip][timer] = nullptr;
    ym2610_timer_overflow(chip, timer);
}

void ym2610_timer_overflow(int chip_index, int timer) {
    if (!valid_chip(chip_index)) return;
    Ym2610Chip& chip = *fm_chip(chip_index);
    OpnState& opn = chip.OPN;
    if (timer == TIMER_B) {
        if (opn.mode & 0x08) fm_timer_status_set(chip, 0x02);
        // Timer B counts in steps of 16: a TB of 200 gives 56 * 16 = 896.
        opn.TBC = (256 - opn.TB) << 4;
        opn.timer_handler(opn.index, TIMER_B, opn.TBC, opn.TimerBase);
        return;
    }
    // Timer A may key channels on below, so the sound up to this moment is generated first.
    ym2610_stream_sync(chip_index);
    if (opn.mode & 0x04) fm_timer_status_set(chip, 0x01);
    // A TA of 1000 leaves 24 counts to the next overflow.
    opn.TAC = 1024 - opn.TA;
    opn.timer_handler(opn.index, TIMER_A, opn.TAC, opn.TimerBase);
    if (opn.mode & 0x80) fm_csm_key_on(chip);
}

// A saved state keeps each running timer's remaining time, so that a load can set the timers going again.
void ym2610_before_state_save() {
    for (int i = 0; i < fm_chip_count() && i < YM2610_MAX_CHIPS; ++i) {
        OpnState& opn = fm_chip(i)->OPN;
        // A stopped timer is saved as 0.
        for (int t = 0; t < 2; ++t) opn.timer_left[t] = ym.timer[i][t] ? timer_remaining(ym.timer[i][t]) : 0;
    }
}

void ym2610_rearm_timers_after_load() {
    for (int i = 0; i < fm_chip_count() && i < YM2610_MAX_CHIPS; ++i) {
        OpnState& opn = fm_chip(i)->OPN;
        const int counts[2] = {opn.TAC, opn.TBC};
        for (int t = 0; t < 2; ++t) {
            // Timers from before the load are dropped, so that each handle refers only to a timer
            // of the restored state.
            timer_discard(ym.timer[i][t]);
            ym.timer[i][t] = nullptr;
            if (counts[t] == 0) continue;
            // Without a saved remaining time the timer runs a full period, its count times
            // TimerBase.
            const double left = opn.timer_left[t] > 0 ? opn.timer_left[t] : counts[t] * opn.TimerBase;
            ym.timer[i][t] = timer_start_oneshot(left, i | (t << 7), ym2610_timer_expired);
        }
    }
}
