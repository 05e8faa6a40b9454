// The FM core of the YM2610: chip creation, reset and release, the mode and channel registers, the timer
// status flags, and what the chip keeps in a saved state.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "base/heap.h"
#include "base/log.h"
#include "core/state.h"
#include "soundchips/psg.h"
#include "soundchips/ym2610_chip.h"

namespace {

constexpr const char* MODULE = "YM2610";
// Bank B's ADPCM-A level, start and end registers.
constexpr int ADPCMA_KEPT_BEGIN = 0x108;
// One past the last kept register: the reset saves 0x108 to 0x12f, 40 bytes. The level end below
// is exclusive too, so the pan bits go to 0x108 to 0x10d only.
constexpr int ADPCMA_KEPT_END = 0x130;
constexpr int ADPCMA_LEVEL_END = 0x10e;
constexpr u8 ADPCMA_PAN_CENTER_BITS = 0xc0;
// The SSG's two port registers, which its reset does not write.
constexpr int SSG_PORTS_BEGIN = 0x0e;

// Returns the array with free and runs no destructors, which holds only while Ym2610Chip stays
// trivially destructible; fm_chip_init asserts that.
struct FreeChips {
    void operator()(Ym2610Chip* chips) const { std::free(chips); }
};

// The two fields change together: fm_chip bounds its index by count alone, so count must be 0
// whenever chips is empty.
struct FmCoreState {
    std::unique_ptr<Ym2610Chip[], FreeChips> chips;
    int count = 0;
};

FmCoreState fm;

// An increment of -1 in the first slot means the channel's phase steps are stale. refresh_channel
// tests that slot only and then recomputes all four, so one mark per channel is enough.
void mark_channel(FmChannel& ch) { ch.SLOT[0].Incr = -1; }

// A key-on for a slot already held changes nothing, so rewriting register 0x28 does not restart
// the phase or the envelope.
void key_on(FmSlot& slot) {
    if (!slot.key) {
        slot.key = 1;
        slot.Cnt = 0;
        slot.state = EG_ATT; // the attack starts from the current attenuation
    }
}

// Relies on the numeric order of the envelope states: those above EG_REL drop to release, while
// the others stay as they are.
void key_off(FmSlot& slot) {
    if (slot.key) {
        slot.key = 0;
        if (slot.state > EG_REL) slot.state = EG_REL;
    }
}

// Bit 3 is the enable and bits 0-2 pick the speed: 0x0b selects lfo_freq[3], 0x03 stops the LFO.
// Forgetting the cached chip makes the next generate call take its chip-change path, which clears
// the held LFO outputs if the LFO is stopped.
void set_lfo(Ym2610Chip& chip, int value) {
    if (chip.type & TYPE_LFOPAN) chip.lfo_inc = (value & 0x08) ? chip.lfo_freq[value & 7] : 0;
    fm_forget_cached_chip();
}

// Releases a raised IRQ once no flag under the mask remains.
void update_irq_after_reset(Ym2610Chip& chip) {
    OpnState& opn = chip.OPN;
    if (opn.irq && !(opn.status & opn.irq_mask)) {
        opn.irq = 0;
        if (opn.irq_handler) opn.irq_handler(opn.index, 0);
    }
}

} // namespace

int fm_chip_count() { return fm.count; }
// Gives null for an index out of range, and for every index before init and after shutdown, when
// count is 0.
Ym2610Chip* fm_chip(int index) { return index >= 0 && index < fm.count ? &fm.chips[index] : nullptr; }

// The flag is recorded even when masked, but the handler hears only the change from released to
// raised. With flag 0x01 already holding the IRQ, setting 0x02 makes no second call.
void fm_timer_status_set(Ym2610Chip& chip, int flag) {
    OpnState& opn = chip.OPN;
    opn.status |= flag;
    if (!opn.irq && (opn.status & opn.irq_mask)) {
        opn.irq = 1;
        if (opn.irq_handler) opn.irq_handler(opn.index, 1);
    }
}

// The IRQ falls only with the last unmasked flag: with status 3 and mask 3, resetting 0x02 leaves
// 0x01 and the line stays up.
void fm_timer_status_reset(Ym2610Chip& chip, int flag) {
    chip.OPN.status &= ~flag;
    update_irq_after_reset(chip);
}

// Register 0x27: flag resets, then the loads of timer B and timer A. A running timer is not restarted.
void fm_set_timers(Ym2610Chip& chip, int value) {
    OpnState& opn = chip.OPN;
    // The whole byte is kept because other code reads its upper bits: 0x80 holds back the third
    // channel's level, and 0xc0 turns on its per-operator frequencies in the generator.
    opn.mode = static_cast<u32>(value);
    if (value & 0x20) fm_timer_status_reset(chip, 0x02);
    if (value & 0x10) fm_timer_status_reset(chip, 0x01);
    if (value & 0x02) {
        // A nonzero count doubles as the "running" mark, which is why rewriting the load bit
        // leaves a running timer alone.
        if (opn.TBC == 0) {
            // TB counts up to 256 in steps of 16: 0xf0 gives (256 - 240) << 4 = 256 counts, and 0
            // gives the longest, 4096. The handler gets the count and the seconds per count, so
            // their product is the period.
            opn.TBC = (256 - opn.TB) << 4;
            opn.timer_handler(opn.index, 1, opn.TBC, opn.TimerBase);
        }
    } else if (opn.TBC != 0) {
        // A count of 0 passed to the handler means stop. Clearing TBC first lets the next load bit
        // start the timer afresh.
        opn.TBC = 0;
        if (chip.timer_handler_mode) opn.timer_handler(opn.index, 1, 0, opn.TimerBase);
    }
    if (value & 0x01) {
        if (opn.TAC == 0) {
            // TA holds ten bits, so the count runs from 1 for 0x3ff to 1024 for 0 and cannot be
            // taken for the stopped value 0.
            opn.TAC = 1024 - opn.TA;
            opn.timer_handler(opn.index, 0, opn.TAC, opn.TimerBase);
        }
    } else if (opn.TAC != 0) {
        opn.TAC = 0;
        if (chip.timer_handler_mode) opn.timer_handler(opn.index, 0, 0, opn.TimerBase);
    }
}

// Applies the levels that register 0x40 held back, then keys all four operators. A slot already
// keyed takes its new level but keeps its phase and envelope.
void fm_csm_key_on(Ym2610Chip& chip) {
    FmChannel& ch = chip.CH[2];
    for (FmSlot& slot : ch.SLOT) {
        slot.TLL = slot.TL;
        key_on(slot);
    }
}

void fm_write_mode_register(Ym2610Chip& chip, int address, int value) {
    OpnState& opn = chip.OPN;
    switch (address) {
    case 0x22: set_lfo(chip, value); break;
    // Register 0x24 holds the upper eight bits of TA and 0x25 the lower two: 0xff and then 1 give
    // 0x3fd, a period of 3 counts. A running timer keeps its count, since TA is read only when
    // fm_set_timers starts it.
    case 0x24: opn.TA = (opn.TA & 0x03) | (value << 2); break;
    case 0x25: opn.TA = (opn.TA & 0x3fc) | (value & 3); break;
    case 0x26: opn.TB = static_cast<u8>(value); break;
    case 0x27: fm_set_timers(chip, value); break;
    case 0x28: {
        // Bits 0-1 pick the channel within a group of three and 3 picks none. Bit 2 selects the
        // second group on six-channel types only: there 0xf5 keys all four operators of CH[4].
        int c = value & 0x03;
        if (c == 3) break;
        if ((value & 0x04) && (chip.type & TYPE_6CH)) c += 3;
        FmChannel& ch = chip.CH[c];
        constexpr int slot_of_bit[4] = {0, 2, 1, 3}; // bits 4-7 key operators 1-4
        for (int b = 0; b < 4; ++b) {
            // A cleared bit releases its operator, so each write sets the key state of all four.
            if (value & (0x10 << b))
                key_on(ch.SLOT[slot_of_bit[b]]);
            else
                key_off(ch.SLOT[slot_of_bit[b]]);
        }
        break;
    }
    default: break;
    }
}

void fm_write_channel_register(Ym2610Chip& chip, int address, int value) {
    // The address packs everything: bits 0-1 the channel, bits 2-3 the slot, bits 4-7 the register
    // group, and 0x100 the second bank. 0x135 is thus group 0x30 for CH[4], SLOT[1]. Column 3
    // belongs to no channel and is ignored.
    int c = address & 3;
    if (c == 3) return;
    if (address >= 0x100) c += 3;
    FmChannel& ch = chip.CH[c];
    FmSlot& slot = ch.SLOT[(address >> 2) & 3];
    const int reg = address & 0xf0;
    switch (reg) {
    case 0x30:
        // The multiple is stored doubled so that a half fits in an integer: 0 becomes 1 and 3
        // becomes 6. refresh_slot shifts the factor of two out again.
        slot.mul = (value & 0x0f) ? (value & 0x0f) * 2 : 1;
        slot.DT = static_cast<u8>((value >> 4) & 7);
        mark_channel(ch);
        break;
    case 0x40:
        // Shifted into the units of the envelope's integer part, to which envelope_level adds it.
        // The highest level is 127 << 3 = 1016.
        slot.TL = (value & 0x7f) << 3;
        // Under CSM the third channel's level waits for the key-on by timer A.
        if (!((chip.OPN.mode & 0x80) && c == 2)) slot.TLL = slot.TL;
        break;
    case 0x50:
        // Kept as the right shift applied to the key code: the top bits 0 give 3, the weakest
        // scaling, and 3 gives 0, the full key code.
        slot.KSR = static_cast<u8>(3 - (value >> 6));
        slot.ar = (value & 0x1f) ? static_cast<u8>(32 + ((value & 0x1f) << 1)) : 0;
        slot.AR = slot.ar;
        // Rates from 94 up use a step of 1024 attenuation units, which takes any volume below that
        // under 0 in one sample, so the attack ends at once. refresh_slot repeats this choice when
        // ksr changes, and the two limits must agree.
        slot.evsa = (slot.ar + slot.ksr < 94) ? chip.eg_rate[slot.AR + slot.ksr] : 0x4000000;
        mark_channel(ch);
        break;
    case 0x60:
        // Rate 0 gives index 0, while 1 to 31 give 34 to 94. With ksr at most 31 the table is read
        // up to index 125.
        slot.D1R = (value & 0x1f) ? 32 + ((value & 0x1f) << 1) : 0;
        // Uses the ksr now in the slot and needs no mark: if the key code later changes ksr,
        // refresh_slot loads this step again.
        slot.evsd = chip.eg_rate[slot.D1R + slot.ksr];
        if (chip.type & TYPE_LFOPAN) {
            // The mask is kept as well as the masked depth, because a later write to 0xb4 changes
            // ch.ams and must reapply it to each slot.
            slot.AMmask = (value & 0x80) ? ~0 : 0;
            slot.ams = ch.ams & slot.AMmask;
        }
        break;
    case 0x70:
        slot.D2R = (value & 0x1f) ? 32 + ((value & 0x1f) << 1) : 0;
        slot.evss = chip.eg_rate[slot.D2R + slot.ksr];
        break;
    case 0x80:
        slot.SL = fm_sustain_level(value >> 4);
        // Unlike the other rates, a release of 0 still gives 34, and 15 gives 94.
        slot.RR = 34 + ((value & 0x0f) << 2);
        slot.evsr = chip.eg_rate[slot.RR + slot.ksr];
        break;
    case 0x90:
        slot.SEG = static_cast<u8>(value & 0x0f);
        if (value & 0x08)
            LOG("OPN %d,%d,%d :SSG-TYPE envelope selected (not supported )\n", chip.OPN.index, c,
                (address >> 2) & 3);
        break;
    case 0xa0:
        switch ((address >> 2) & 3) {
        case 0: { // F-number low, with the latched high byte
            // The high byte must be written first, since only this low write changes the channel.
            // A latch of 0x22 and a value of 0x69 give F-number 0x269 and block 4, so the table
            // entry is shifted right by 3. All channels share the latch.
            const int fn = ((chip.OPN.freq_latch & 7) << 8) + value;
            const int block = chip.OPN.freq_latch >> 3;
            ch.kcode = static_cast<u8>((block << 2) | fm_key_bits(fn));
            ch.fc = chip.fn_table[fn] >> (7 - block);
            mark_channel(ch);
            break;
        }
        case 1: chip.OPN.freq_latch = static_cast<u8>(value & 0x3f); break;
        case 2: // the third channel's operator frequencies, bank A only
            if (address < 0x100) {
                const int i = address & 3;
                const int fn = ((chip.ch3_fh & 7) << 8) + value;
                const int block = chip.ch3_fh >> 3;
                chip.ch3_kc[i] = static_cast<u8>((block << 2) | fm_key_bits(fn));
                chip.ch3_fc[i] = chip.fn_table[fn] >> (7 - block);
                // The low address bits name an operator here, so ch is some other channel; the one
                // to refresh is always CH[2].
                mark_channel(chip.CH[2]);
            }
            break;
        case 3:
            if (address < 0x100) chip.ch3_fh = static_cast<u8>(value & 0x3f);
            break;
        }
        break;
    case 0xb0:
        switch ((address >> 2) & 3) {
        case 0:
            ch.ALGO = static_cast<u8>(value & 7);
            // Stored as the left shift that the generator applies to the sum of operator 1's last
            // two outputs: settings 1 to 7 give 7 to 13.
            ch.FB = (value & 0x38) ? static_cast<u8>(((value >> 3) & 7) + 6) : 0;
            break;
        case 1:
            if (chip.type & TYPE_LFOPAN) {
                ch.pms = fm_pm_depth(value & 7);
                ch.ams = fm_am_depth((value >> 4) & 3);
                for (FmSlot& s : ch.SLOT) s.ams = ch.ams & s.AMmask;
                // Pans are all-ones or zero masks, so the mixer can AND them with a sample instead
                // of branching.
                chip.pan[c][0] = (value & 0x80) ? ~0 : 0;
                chip.pan[c][1] = (value & 0x40) ? ~0 : 0;
            }
            break;
        default: break;
        }
        break;
    default: break;
    }
}

int fm_chip_init(int count, int clock, int rate, const u8* const* adpcma_bases, const u32* adpcma_lengths,
                 const u8* const* deltat_bases, const u32* deltat_lengths, int ssg_base,
                 FmTimerHandler timer_handler, FmIrqHandler irq_handler) {
    // Fails with -1 if chips already exist, if count is below 1 or if the allocation fails. A
    // second init needs fm_chip_shutdown first.
    if (fm.chips || count < 1) return -1;
    static_assert(std::is_trivially_destructible_v<Ym2610Chip>, "the chips are given back with free");
    auto* chips = static_cast<Ym2610Chip*>(heap_allocate(nullptr, size_t(count) * sizeof(Ym2610Chip)));
    if (!chips) {
        LOG("YM2610: no memory for %d chips\n", count);
        return -1;
    }
    // The block is raw memory, so each chip has to be constructed in place before anything reads
    // it or the reset runs.
    for (int i = 0; i < count; ++i) new (chips + i) Ym2610Chip();
    fm.chips.reset(chips);
    // Must be set before the loop below, because ym2610_reset_chip finds its chip through fm_chip,
    // which checks this count.
    fm.count = count;
    fm_build_level_tables();
    fm_forget_cached_chip();
    for (int i = 0; i < count; ++i) {
        Ym2610Chip& chip = fm.chips[i];
        chip.OPN.index = static_cast<u8>(i);
        chip.type = TYPE_YM2610;
        chip.OPN.clock = clock;
        chip.OPN.rate = rate;
        chip.timer_handler_mode = 1;
        chip.OPN.timer_handler = timer_handler;
        chip.OPN.irq_handler = irq_handler;
        chip.ssg_chip = ssg_base + i;
        // Only the pointer is kept, so the sample memory has to outlive the chip.
        chip.adpcma_memory = adpcma_bases[i];
        chip.adpcma_size = adpcma_lengths[i];
        chip.deltaT.memory = deltat_bases[i];
        chip.deltaT.memory_size = deltat_lengths[i];
        // Comes last for each chip, since the reset works from the clock, rate, SSG number and
        // handlers set above.
        ym2610_reset_chip(i);
    }
    ym2610_register_state();
    return 0;
}

void fm_chip_shutdown() {
    fm.chips.reset();
    fm.count = 0;
    // The generator remembers the last chip by address. A later allocation could land on the same
    // address and be mistaken for it.
    fm_forget_cached_chip();
}

void ym2610_reset_chip(int index) {
    Ym2610Chip* found = fm_chip(index);
    if (!found) return;
    Ym2610Chip& chip = *found;
    OpnState& opn = chip.OPN;
    // The ratio of the chip's own sample rate, clock / 144, to the output rate: 8,000,000 Hz at
    // 44,100 Hz gives about 1.26. A rate of 0 gives 0 instead of a division by zero.
    opn.freqbase = opn.rate ? static_cast<double>(opn.clock) / opn.rate / 144 : 0;
    opn.TimerBase = opn.clock ? 144.0 / opn.clock : 0;
    psg_set_clock(chip.ssg_chip, opn.clock * 2 / 8);
    fm_build_timing_tables(chip);
    psg_reset_chip(chip.ssg_chip);

    // The timer block: both flags cleared and both timers stopped, then everything to 0.
    opn.irq_mask = 3;
    update_irq_after_reset(chip);
    opn.BusyExpire = 0;
    // Value 0x30 resets both flags and has both load bits clear, so running timers are stopped
    // through the handler. This must precede the zeroing of TAC and TBC: with the counts already 0
    // the handler would not be told.
    fm_set_timers(chip, 0x30);
    opn.mode = 0;
    opn.status = 0;
    opn.TA = opn.TAC = 0;
    opn.TB = 0;
    opn.TBC = 0;
    update_irq_after_reset(chip);

    for (FmChannel& ch : chip.CH) {
        for (FmSlot& slot : ch.SLOT) {
            slot.SEG = 0;
            slot.state = EG_OFF;
            slot.volume = ENV_SILENT;
            slot.key = 0; // else the next key-on would be taken for a repeat
        }
        ch.fc = 0;
    }
    // The register image follows the registers, so that a later state load replays the reset values. The
    // ADPCM-A levels, starts and ends and the SSG's ports are not reset and keep theirs; the ADPCM-A pans
    // return to the centre beside the kept levels.
    u8 adpcma_kept[ADPCMA_KEPT_END - ADPCMA_KEPT_BEGIN];
    u8 ssg_ports[2];
    std::memcpy(adpcma_kept, chip.regs + ADPCMA_KEPT_BEGIN, sizeof adpcma_kept);
    std::memcpy(ssg_ports, chip.regs + SSG_PORTS_BEGIN, sizeof ssg_ports);
    std::memset(chip.regs, 0, sizeof chip.regs);
    std::memcpy(chip.regs + ADPCMA_KEPT_BEGIN, adpcma_kept, sizeof adpcma_kept);
    std::memcpy(chip.regs + SSG_PORTS_BEGIN, ssg_ports, sizeof ssg_ports);
    for (int a = ADPCMA_KEPT_BEGIN; a < ADPCMA_LEVEL_END; ++a) chip.regs[a] |= ADPCMA_PAN_CENTER_BITS;
    for (int bank = 0; bank < 0x200; bank += 0x100) {
        // Sets both pan bits with zero LFO depths. The image gets the same value because it was
        // cleared just above.
        for (int a = 0xb6; a >= 0xb4; --a) {
            chip.regs[bank + a] = 0xc0;
            fm_write_channel_register(chip, bank + a, 0xc0);
        }
        // Running downwards writes the frequency latches at 0xa4 and 0xac before the low bytes at
        // 0xa0 and 0xa8. Upwards, the low bytes would still pick up the old high bits.
        for (int a = 0xb2; a >= 0x30; --a) fm_write_channel_register(chip, bank + a, 0);
    }
    for (int a = 0x26; a >= 0x20; --a) fm_write_mode_register(chip, a, 0);

    adpcma_reset(chip);
    chip.deltaT.freqbase = opn.freqbase;
    // The Delta-T unit carries a pointer to the generator's sums, as generate passes it no
    // buffers.
    chip.deltaT.output = fm_generator_sums();
    chip.deltaT.portshift = 8;
    chip.deltaT.output_range = 0x800000;
    std::memset(chip.deltaT.reg, 0, sizeof chip.deltaT.reg);
    chip.deltaT.flag_mask = 0x80;
    deltat_reset(chip.deltaT, PAN_CENTER);
}

// ---- Saved state ----

void ym2610_register_state() {
    // Registers the addresses of live fields, so the chip array must not move while they are in
    // use. Steps and rates derived from registers are left out; the load hook rebuilds them from
    // the image.
    for (int i = 0; i < fm.count; ++i) {
        Ym2610Chip& chip = fm.chips[i];
        OpnState& opn = chip.OPN;
        state_register(MODULE, i, "regs", chip.regs, 512);
        state_register(MODULE, i, "BusyExpire", &opn.BusyExpire, 1);
        state_register(MODULE, i, "address", &opn.address, 1);
        state_register(MODULE, i, "IRQ", &opn.irq, 1);
        state_register(MODULE, i, "IRQ MASK", &opn.irq_mask, 1);
        state_register(MODULE, i, "status", &opn.status, 1);
        state_register(MODULE, i, "mode", &opn.mode, 1);
        state_register(MODULE, i, "prescaler", &opn.prescaler, 1);
        state_register(MODULE, i, "freq latch", &opn.freq_latch, 1);
        state_register_int(MODULE, i, "TIMER A", &opn.TA);
        state_register_int(MODULE, i, "TIMER Acnt", &opn.TAC);
        state_register(MODULE, i, "TIMER B", &opn.TB, 1);
        state_register_int(MODULE, i, "TIMER Bcnt", &opn.TBC);
        state_register(MODULE, i, "TIMER left", opn.timer_left, 2);
        // Slots are stored as operators 1, 3, 2, 4 but named by operator: SLOT[1] of channel 0 is
        // saved as YM2610.CH0.SLOT3.
        constexpr int slot_numbers[4] = {1, 3, 2, 4};
        for (int c = 0; c < 6; ++c) {
            FmChannel& ch = chip.CH[c];
            char module[32];
            std::snprintf(module, sizeof module, "%s.CH%d", MODULE, c);
            state_register(module, i, "feedback", ch.op1_out, 2);
            state_register(module, i, "phasestep", &ch.fc, 1);
            state_register(module, i, "kcode", &ch.kcode, 1);
            for (int s = 0; s < 4; ++s) {
                FmSlot& slot = ch.SLOT[s];
                char slot_module[40];
                std::snprintf(slot_module, sizeof slot_module, "%s.CH%d.SLOT%d", MODULE, c, slot_numbers[s]);
                state_register(slot_module, i, "phasecount", &slot.Cnt, 1);
                state_register(slot_module, i, "state", &slot.state, 1);
                state_register(slot_module, i, "volume", &slot.volume, 1);
                // Saved beside the image because under CSM the third channel's level in use can
                // differ from the one last written to its register.
                state_register(slot_module, i, "totallevel", reinterpret_cast<u32*>(&slot.TLL), 1);
                state_register(slot_module, i, "key", &slot.key, 1);
            }
        }
        state_register(MODULE, i, "slot3fc", chip.ch3_fc, 3);
        state_register(MODULE, i, "slot3fh", &chip.ch3_fh, 1);
        state_register(MODULE, i, "slot3kc", chip.ch3_kc, 3);
        state_register_int(MODULE, i, "address1", &chip.address1);
        state_register(MODULE, i, "arrivedFlag", &chip.arrived_end, 1);
        state_register(MODULE, i, "lfo_cnt", &chip.lfo_cnt, 1);
        if (int* latch = psg_register_latch(chip.ssg_chip))
            state_register_int(MODULE, i, "ssg address", latch);
        adpcma_register_state(chip, i);
        deltat_register_state(MODULE, i, chip.deltaT);
    }
    // The hooks are registered once, outside the loop, because the load hook itself walks all
    // chips.
    state_register_presave(ym2610_before_state_save);
    state_register_postload(ym2610_after_state_load);
}

namespace {

// A NaN fails both comparisons and passes through unchanged, hence the separate test for the timer
// times below.
template <typename T>
void clamp_loaded(T& value, T low, T high) {
    value = value < low ? low : value > high ? high : value;
}

// A state file is outside input: every loaded index, count and level is brought back into the range the
// registers could have given it, so that no table is read out of bounds and no timer is armed backwards.
void bring_into_range(Ym2610Chip& chip) {
    OpnState& opn = chip.OPN;
    opn.TA &= 0x3ff;
    // These limits are the longest periods fm_set_timers can produce: 1024 - 0 for timer A and
    // (256 - 0) << 4 for timer B.
    clamp_loaded(opn.TAC, 0, 1024);
    clamp_loaded(opn.TBC, 0, 256 * 16);
    for (double& left : opn.timer_left) {
        if (!(left >= 0.0)) left = 0.0; // a negative time or not a number at all
        if (left > 4096 * opn.TimerBase) left = 4096 * opn.TimerBase;
    }
    opn.status &= 3;
    opn.irq &= 1;
    chip.address1 &= 0xff;
    opn.freq_latch &= 0x3f;
    chip.ch3_fh &= 0x3f;
    for (FmChannel& ch : chip.CH) {
        ch.kcode &= 31;
        for (int& out : ch.op1_out) clamp_loaded(out, -8168, 8168);
        for (FmSlot& slot : ch.SLOT) {
            clamp_loaded(slot.volume, 0, ENV_SILENT);
            // EG_ATT is the highest state, so anything above it is no state at all and the slot is
            // turned off.
            if (slot.state > EG_ATT) slot.state = EG_OFF;
            slot.key &= 1;
            clamp_loaded(slot.TLL, 0, 127 << 3);
        }
    }
    for (u8& kc : chip.ch3_kc) kc &= 31;
    for (AdpcmAChannel& ch : chip.adpcm) {
        clamp_loaded(ch.adpcm_step, 0, 48 * 16);
        clamp_loaded(ch.adpcm_acc, -2048, 2047);
    }
    for (int& reg : chip.adpcmreg) reg &= 0xff;
    DeltaTUnit& dt = chip.deltaT;
    clamp_loaded(dt.acc, -32768, 32767);
    clamp_loaded(dt.adpcmd, 127, 24576);
    clamp_loaded(dt.next_leveling, -32768, 32767);
    dt.now_addr &= 0x1ffffff;
    if (int* latch = psg_register_latch(chip.ssg_chip)) *latch &= 15;
}

} // namespace

void ym2610_after_state_load() {
    for (int i = 0; i < fm.count; ++i) {
        Ym2610Chip& chip = fm.chips[i];
        // Comes before the replay, which uses loaded values such as ch3_fh to index tables.
        bring_into_range(chip);
        // The SSG is rebuilt from the image; its address latch, saved on its own, comes back afterwards.
        int* latch = psg_register_latch(chip.ssg_chip);
        const int saved_latch = latch ? *latch : 0;
        for (int r = 0; r < 16; ++r) {
            psg_port_write(chip.ssg_chip, 0, r);
            psg_port_write(chip.ssg_chip, 1, chip.regs[r]);
        }
        if (latch) *latch = saved_latch;
        for (int bank = 0; bank < 0x200; bank += 0x100) {
            // Starts above the mode registers: replaying 0x28 would disturb the loaded keys and
            // envelopes, and 0x27 the timers. The writes to 0x30 and 0x50 also mark each channel,
            // so its phase steps are recomputed from the loaded frequency.
            for (int a = 0x30; a <= 0x9e; ++a)
                if ((a & 3) != 3) fm_write_channel_register(chip, bank + a, chip.regs[bank + a]);
            // The frequency registers from 0xa0 are skipped: their low bytes work only with the
            // latch of their moment, so the resulting fc and kcode are saved directly.
            for (int a = 0xb0; a <= 0xb6; ++a)
                if ((a & 3) != 3) fm_write_channel_register(chip, bank + a, chip.regs[bank + a]);
        }
        set_lfo(chip, chip.regs[0x22]);
        // The flag masks of register 0x1c: a set bit masks that end flag.
        const int f = ~chip.regs[0x1c];
        for (int c = 0; c < 6; ++c) chip.adpcm[c].flag_mask = static_cast<u8>(f & (1 << c));
        chip.deltaT.flag_mask = static_cast<u8>(f & 0x80);
        adpcma_after_state_load(chip);
        deltat_after_state_load(chip.deltaT, &chip.regs[0x10]);
    }
    // Runs after every chip's counts and remaining times have been limited above.
    ym2610_rearm_timers_after_load();
    fm_forget_cached_chip();
}
