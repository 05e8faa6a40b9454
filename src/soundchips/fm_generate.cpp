// The YM2610's stream generator: envelopes, phases with detune, multiple and LFO, the four operators in one
// of eight algorithms, then the Delta-T and ADPCM-A voices, mixed into clipped 16-bit stereo.
#include <array>
#include <utility>

#include "base/log.h"
#include "soundchips/ym2610_chip.h"

namespace {

constexpr int BLOCK = MIX_BLOCK;

// One instance serves all chips, so they must be generated one after another. cached is only
// compared, never followed; the LFO outputs keep their last value while the LFO stands still; sums
// is scratch space, cleared for each block.
struct GeneratorState {
    const Ym2610Chip* cached = nullptr;
    int lfo_am = 0;
    int lfo_pm = 0;
    MixSums sums;
};

GeneratorState gen;

// The shift undoes the doubled multiple: with fc 1000 and no detune, mul 1 gives 500 and mul 6
// gives 3000. Unsigned arithmetic lets a negative detune wrap to the right sum.
void refresh_slot(const Ym2610Chip& chip, FmSlot& slot, u32 fc, int kcode) {
    slot.Incr = static_cast<int>(
        ((fc + static_cast<u32>(chip.dt_table[slot.DT][kcode])) * static_cast<u32>(slot.mul)) >> 1);
    // Key code 20 with KSR 2 gives 5. The four rate steps are reloaded only when this changes, as
    // register writes already store steps for the current ksr.
    const int k = kcode >> slot.KSR;
    if (k != slot.ksr) {
        slot.ksr = static_cast<u8>(k);
        slot.evsa = (slot.ar + k > 93) ? 0x4000000 : chip.eg_rate[slot.AR + k];
        slot.evsd = chip.eg_rate[slot.D1R + k];
        slot.evss = chip.eg_rate[slot.D2R + k];
        slot.evsr = chip.eg_rate[slot.RR + k];
    }
}

// Does nothing unless mark_channel set the first slot's increment to -1; the new increment then
// replaces the mark. It runs once per generate call, so a register write is heard from the next
// call on.
void refresh_channel(const Ym2610Chip& chip, FmChannel& ch, bool special_ch3) {
    if (ch.SLOT[0].Incr != -1) return;
    if (special_ch3) {
        // Operators 1, 2 and 3 take the per-operator frequencies; operator 4 the channel's own.
        refresh_slot(chip, ch.SLOT[0], chip.ch3_fc[1], chip.ch3_kc[1]);
        refresh_slot(chip, ch.SLOT[2], chip.ch3_fc[2], chip.ch3_kc[2]);
        refresh_slot(chip, ch.SLOT[1], chip.ch3_fc[0], chip.ch3_kc[0]);
        refresh_slot(chip, ch.SLOT[3], ch.fc, ch.kcode);
    } else {
        for (FmSlot& slot : ch.SLOT) refresh_slot(chip, slot, ch.fc, ch.kcode);
    }
}

// The part of an operator that the per-sample path reads and changes, kept apart from the channel record
// so that it can live in registers for a block.
struct Operator {
    u32 Cnt;
    int Incr;
    int volume;
    u8 state;
    int TLL;
    int ams;
    int SL;
    int evsa, evsd, evss, evsr;

    explicit Operator(const FmSlot& s)
        : Cnt(s.Cnt), Incr(s.Incr), volume(s.volume), state(s.state), TLL(s.TLL), ams(s.ams), SL(s.SL),
          evsa(s.evsa), evsd(s.evsd), evss(s.evss), evsr(s.evsr) {}
    // Writes back only what a block changes. Without it the phase and envelope would start the
    // next block from their old places.
    void store(FmSlot& s) const {
        s.Cnt = Cnt;
        s.volume = volume;
        s.state = state;
    }
};

// Advances the envelope by one sample. volume is an attenuation with 16 fraction bits, so 0 is
// loudest and larger values are quieter.
inline void run_envelope(Operator& s) {
    switch (s.state) {
    case EG_ATT: {
        const int old = s.volume;
        int next = static_cast<int>(static_cast<u32>(old) - static_cast<u32>(s.evsa));
        // Counts the whole units the step crosses. From 512.0 with a step of 1.5, next is 510.5
        // and two are crossed; next returns to 512.5 and then falls by 33 and by 30 to 449.5. If
        // next went below 0, the unsigned shift makes it huge, crossed turns negative, and the
        // attack ends at 0 below.
        const int crossed = (old >> 16) - static_cast<int>(static_cast<u32>(next) >> 16);
        if (crossed > 0) {
            next += crossed << 16;
            // Each unit crossed lowers the attenuation by 1 + attenuation / 16: an exponential approach.
            for (int i = 0; i < crossed && next > 0xffff; ++i) next -= ((next >> 4) & 0xffff0000) + 0x10000;
        }
        s.volume = next;
        if (s.volume <= 0xffff) {
            if (s.volume < 0) s.volume = 0;
            s.state = EG_DEC;
        }
        break;
    }
    case EG_DEC:
        s.volume += s.evsd;
        // The unsigned comparison also catches a sum that wrapped negative. Setting volume to SL
        // exactly stops a large step from overshooting the sustain level.
        if (static_cast<u32>(s.volume) >= static_cast<u32>(s.SL)) {
            s.volume = s.SL;
            s.state = EG_SUS;
        }
        break;
    case EG_SUS:
    case EG_REL:
        // Sustain and release differ only in their step; both end in EG_OFF, which leaves the
        // volume alone until the next key-on.
        s.volume += s.state == EG_SUS ? s.evss : s.evsr;
        if (s.volume > ENV_SILENT) {
            s.volume = ENV_SILENT;
            s.state = EG_OFF;
        }
        break;
    default: break;
    }
}

template <bool Lfo>
inline int envelope_level(const Operator& s, int lfo_am) {
    int env = s.TLL + (s.volume >> 16);
    if constexpr (Lfo) env += (s.ams * lfo_am) >> 16;
    return env;
}

// The operator's output at an attenuation and a phase, or 0 when it is too quiet to be heard.
inline int operator_output(const FmTables& t, int env, u32 phase) {
    if (env > ENV_QUIET) return 0;
    // Attenuation is added to the table index, eight entries per unit, instead of multiplying the
    // sine. An index past the end of the level table counts as silence.
    const unsigned i = t.sin_tab[phase & 0x3ff] + static_cast<unsigned>(env) * 8;
    return i < TL_TAB_LEN ? t.tl_tab[i] : 0;
}

inline u32 modulated_phase(const Operator& s, int modulation) {
    // The top 16 bits of Cnt are the phase, of which operator_output uses the low ten. Its
    // fraction is dropped before the modulation is added, so a modulation of 0x10000 moves the
    // phase by exactly one step.
    return ((s.Cnt & 0xffff0000u) + static_cast<u32>(modulation)) >> 16;
}

template <bool Lfo>
inline void advance_phase(Operator& s, int p) {
    if (!Lfo || p == 0) {
        s.Cnt += static_cast<u32>(s.Incr);
    } else {
        // p is in 1024ths of the increment: p = 8 with an increment of 65536 adds 512. The product
        // needs 64 bits.
        const s64 extra = static_cast<s64>(p) * s.Incr / 1024;
        s.Cnt += static_cast<u32>(static_cast<s64>(s.Incr) + extra);
    }
}

// a, b and c collect the modulation for operators 2, 3 and 4, and out the channel's sample. They
// start at 0 for every sample.
struct Accumulators {
    int a = 0, b = 0, c = 0, out = 0;
};

template <FmAccumulator Target>
inline void send(Accumulators& acc, int value) {
    if constexpr (Target == ACC_A) acc.a += value;
    if constexpr (Target == ACC_B) acc.b += value;
    if constexpr (Target == ACC_C) acc.c += value;
    if constexpr (Target == ACC_OUT) acc.out += value;
    if constexpr (Target == ACC_ALL_THREE) acc.a += value, acc.b += value, acc.c += value;
}

// Runs one channel of one algorithm over a block; its output for each sample goes into out. The channels
// share nothing within a sample but the LFO, so each can run through the block on its own.
template <int Algo, bool Lfo>
void run_channel_block(const FmTables& t, FmChannel& ch, const int* lfo_am, const int* lfo_pm, int* out,
                       int count) {
    constexpr const FmAccumulator* to = algorithm_connections[Algo];
    // SLOT[1] and SLOT[2] change places here because slots are stored in register order; the
    // stores at the end must use the same mapping.
    Operator op1(ch.SLOT[0]), op2(ch.SLOT[2]), op3(ch.SLOT[1]), op4(ch.SLOT[3]);
    int previous = ch.op1_out[0];
    int latest = ch.op1_out[1];
    const int fb = ch.FB;
    const int pms = ch.pms;
    for (int n = 0; n < count; ++n) {
        Accumulators acc;
        run_envelope(op1);
        run_envelope(op2);
        run_envelope(op3);
        run_envelope(op4);
        const int am = Lfo ? lfo_am[n] : 0;

        const int s = previous + latest;
        // Operator 1 is heard one sample late: what it produced last time is sent now, and its new
        // value waits in latest. The feedback sum must be taken before this shift.
        previous = latest;
        send<to[0]>(acc, previous);
        latest = operator_output(t, envelope_level<Lfo>(op1, am), modulated_phase(op1, s << fb));
        // The order matters, since each operator reads an accumulator that the ones before it may
        // have filled.
        send<to[1]>(acc, operator_output(t, envelope_level<Lfo>(op2, am), modulated_phase(op2, acc.a << 15)));
        send<to[2]>(acc, operator_output(t, envelope_level<Lfo>(op3, am), modulated_phase(op3, acc.b << 15)));
        send<to[3]>(acc, operator_output(t, envelope_level<Lfo>(op4, am), modulated_phase(op4, acc.c << 15)));
        out[n] = acc.out;

        // Scales the depth by the signed LFO value: pms 64 at -32768 gives -32, about 3 percent
        // below pitch.
        const int p = Lfo ? lfo_pm[n] * pms / 65536 : 0;
        advance_phase<Lfo>(op1, p);
        advance_phase<Lfo>(op2, p);
        advance_phase<Lfo>(op3, p);
        advance_phase<Lfo>(op4, p);
    }
    op1.store(ch.SLOT[0]);
    op2.store(ch.SLOT[2]);
    op3.store(ch.SLOT[1]);
    op4.store(ch.SLOT[3]);
    ch.op1_out[0] = previous;
    ch.op1_out[1] = latest;
}

using ChannelBlock = void (*)(const FmTables&, FmChannel&, const int*, const int*, int*, int);

// Builds one compiled function per algorithm, so the choice is made once per channel and block,
// not for every sample.
template <bool Lfo, int... Algo>
constexpr std::array<ChannelBlock, 8> channel_blocks(std::integer_sequence<int, Algo...>) {
    return {run_channel_block<Algo, Lfo>...};
}
constexpr std::array<ChannelBlock, 8> plain_blocks =
    channel_blocks<false>(std::make_integer_sequence<int, 8>{});
constexpr std::array<ChannelBlock, 8> lfo_blocks = channel_blocks<true>(std::make_integer_sequence<int, 8>{});

inline s16 clip16(int v) { return static_cast<s16>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

constexpr int ym2610_channels[4] = {1, 2, 4, 5};
constexpr int ym2610b_channels[6] = {0, 1, 2, 3, 4, 5};

// The YM2610 plays the second, third, fifth and sixth channels; the YM2610B all six.
template <bool AllSix>
void generate(int chip_index, s16* const* buffers, int count) {
    Ym2610Chip* found = fm_chip(chip_index);
    // An unknown chip leaves the buffers unwritten.
    if (!found) return;
    Ym2610Chip& chip = *found;
    constexpr const int* channels = AllSix ? ym2610b_channels : ym2610_channels;
    constexpr int channel_count = AllSix ? 6 : 4;

    if (gen.cached != &chip) {
        gen.cached = &chip;
        // A stopped LFO would otherwise keep the value left by another chip; a running one sets
        // its own before use.
        if (chip.lfo_inc == 0) gen.lfo_am = gen.lfo_pm = 0;
    }
    u32 lfo_cnt = chip.lfo_cnt;
    const u32 lfo_inc = chip.lfo_inc;
    if constexpr (!AllSix) {
        for (int c : {0, 3})
            if (chip.CH[c].SLOT[3].key)
                LOG("YM2610-%d.CH%d is playing,Check whether the type of the chip is YM2610B\n", chip_index,
                    c);
    }
    // Either mode bit gives the third channel separate operator frequencies.
    const bool special_ch3 = (chip.OPN.mode & 0xc0) != 0;
    for (int i = 0; i < channel_count; ++i)
        refresh_channel(chip, chip.CH[channels[i]], channels[i] == 2 && special_ch3);

    const FmTables& t = fm_tables();
    s16* left = buffers[0];
    s16* right = buffers[1];
    for (int done = 0; done < count; done += BLOCK) {
        const int n = count - done < BLOCK ? count - done : BLOCK;
        int lfo_am[BLOCK], lfo_pm[BLOCK], out[BLOCK];
        int* mix_l = gen.sums.left;
        int* mix_r = gen.sums.right;
        for (int i = 0; i < n; ++i) {
            if (lfo_inc) {
                lfo_cnt += lfo_inc;
                // The top nine bits of the counter index 512 wave entries, and overflow wraps to
                // the start. Pitch uses the wave centred on 0, amplitude the raw value.
                const int w = t.lfo_wave[lfo_cnt >> 23];
                gen.lfo_am = w;
                gen.lfo_pm = w - 0x8000;
            }
            lfo_am[i] = gen.lfo_am;
            lfo_pm[i] = gen.lfo_pm;
        }
        // Has to come before the voices, which all add into these sums.
        for (int i = 0; i < n; ++i) mix_l[i] = mix_r[i] = 0;
        deltat_generate(chip.deltaT, chip.arrived_end, n);
        adpcma_generate(chip, mix_l, mix_r, n);
        for (int k = 0; k < channel_count; ++k) {
            const int c = channels[k];
            (lfo_inc ? lfo_blocks : plain_blocks)[chip.CH[c].ALGO & 7](t, chip.CH[c], lfo_am, lfo_pm, out, n);
            const int pan_l = chip.pan[c][0], pan_r = chip.pan[c][1];
            for (int i = 0; i < n; ++i) {
                // Each channel is halved, then kept or zeroed by its pan mask.
                mix_l[i] += (out[i] >> 1) & pan_l;
                mix_r[i] += (out[i] >> 1) & pan_r;
            }
        }
        for (int i = 0; i < n; ++i) {
            // Clipping waits until all voices are summed, so peaks of opposite sign can cancel
            // first.
            left[done + i] = clip16(mix_l[i]);
            right[done + i] = clip16(mix_r[i]);
        }
    }
    chip.lfo_cnt = lfo_cnt;
}

} // namespace

void ym2610_generate(int chip, s16* const* buffers, int count) { generate<false>(chip, buffers, count); }
void ym2610b_generate(int chip, s16* const* buffers, int count) { generate<true>(chip, buffers, count); }
void fm_forget_cached_chip() { gen.cached = nullptr; }
// The address is the same for every chip and lasts for the whole program, so a Delta-T unit can
// keep it.
MixSums* fm_generator_sums() { return &gen.sums; }
