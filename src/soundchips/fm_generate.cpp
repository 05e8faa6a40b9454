// The YM2610's stream generator: envelopes, phases with detune, multiple and LFO, the four operators in one
// of eight algorithms, then the Delta-T and ADPCM-A voices, mixed into clipped 16-bit stereo.
#include "base/log.h"
#include "soundchips/ym2610_chip.h"

namespace {

constexpr int ACCUMULATOR_SLOTS = FM_ACCUMULATORS + 1; // the last slot stands for "all three"

struct GeneratorState {
    const Ym2610Chip* cached = nullptr;
    int lfo_am = 0;
    int lfo_pm = 0;
    int acc[ACCUMULATOR_SLOTS] = {};
    int adpcma_out[4] = {};
    int deltat_out[4] = {};
};

GeneratorState gen;

void refresh_slot(const Ym2610Chip& chip, FmSlot& slot, u32 fc, int kcode) {
    slot.Incr = static_cast<int>(
        ((fc + static_cast<u32>(chip.dt_table[slot.DT][kcode])) * static_cast<u32>(slot.mul)) >> 1);
    const int k = kcode >> slot.KSR;
    if (k != slot.ksr) {
        slot.ksr = static_cast<u8>(k);
        slot.evsa = (slot.ar + k > 93) ? 0x4000000 : chip.eg_rate[slot.AR + k];
        slot.evsd = chip.eg_rate[slot.D1R + k];
        slot.evss = chip.eg_rate[slot.D2R + k];
        slot.evsr = chip.eg_rate[slot.RR + k];
    }
}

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

inline void run_envelope(FmSlot& s) {
    switch (s.state) {
    case EG_ATT: {
        const int old = s.volume;
        int next = static_cast<int>(static_cast<u32>(old) - static_cast<u32>(s.evsa));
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
        if (static_cast<u32>(s.volume) >= static_cast<u32>(s.SL)) {
            s.volume = s.SL;
            s.state = EG_SUS;
        }
        break;
    case EG_SUS:
    case EG_REL:
        s.volume += s.state == EG_SUS ? s.evss : s.evsr;
        if (s.volume > ENV_SILENT) {
            s.volume = ENV_SILENT;
            s.state = EG_OFF;
        }
        break;
    default: break;
    }
}

inline int envelope_level(const FmSlot& s, int lfo_am) {
    int env = s.TLL + (s.volume >> 16);
    if (s.ams) env += (s.ams * lfo_am) >> 16;
    return env;
}

inline int operator_output(const FmTables& t, int env, u32 phase) {
    const unsigned i = t.sin_tab[phase & 0x3ff] + static_cast<unsigned>(env) * 8;
    return i < TL_TAB_LEN ? t.tl_tab[i] : 0;
}

inline u32 modulated_phase(const FmSlot& s, int modulation) {
    return ((s.Cnt & 0xffff0000u) + static_cast<u32>(modulation)) >> 16;
}

inline void add_to(u8 target, int value) {
    if (target == ACC_ALL_THREE) {
        gen.acc[ACC_A] += value;
        gen.acc[ACC_B] += value;
        gen.acc[ACC_C] += value;
    } else {
        gen.acc[target] += value;
    }
}

inline void advance_phase(FmSlot& s, int p) {
    if (p == 0) {
        s.Cnt += static_cast<u32>(s.Incr);
    } else {
        const s64 extra = static_cast<s64>(p) * s.Incr / 1024;
        s.Cnt += static_cast<u32>(static_cast<s64>(s.Incr) + extra);
    }
}

void run_channel(const FmTables& t, FmChannel& ch) {
    FmSlot& op1 = ch.SLOT[0];
    FmSlot& op2 = ch.SLOT[2];
    FmSlot& op3 = ch.SLOT[1];
    FmSlot& op4 = ch.SLOT[3];
    for (FmSlot& s : ch.SLOT) run_envelope(s);

    const int lfo_am = gen.lfo_am;
    const int env1 = envelope_level(op1, lfo_am);
    const int s = ch.op1_out[0] + ch.op1_out[1];
    ch.op1_out[0] = ch.op1_out[1];
    add_to(ch.connect1, ch.op1_out[0]);
    ch.op1_out[1] = env1 <= ENV_QUIET ? operator_output(t, env1, modulated_phase(op1, s << ch.FB)) : 0;

    const int env2 = envelope_level(op2, lfo_am);
    if (env2 <= ENV_QUIET)
        add_to(ch.connect2, operator_output(t, env2, modulated_phase(op2, gen.acc[ACC_A] << 15)));
    const int env3 = envelope_level(op3, lfo_am);
    if (env3 <= ENV_QUIET)
        add_to(ch.connect3, operator_output(t, env3, modulated_phase(op3, gen.acc[ACC_B] << 15)));
    const int env4 = envelope_level(op4, lfo_am);
    if (env4 <= ENV_QUIET)
        add_to(ch.connect4, operator_output(t, env4, modulated_phase(op4, gen.acc[ACC_C] << 15)));

    const int p = gen.lfo_pm * ch.pms / 65536;
    advance_phase(op1, p);
    advance_phase(op2, p);
    advance_phase(op3, p);
    advance_phase(op4, p);
    gen.acc[ACC_A] = gen.acc[ACC_B] = gen.acc[ACC_C] = 0;
}

inline s16 clip16(int v) { return static_cast<s16>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

constexpr int ym2610_channels[4] = {1, 2, 4, 5};
constexpr int ym2610b_channels[6] = {0, 1, 2, 3, 4, 5};

// The YM2610 plays the second, third, fifth and sixth channels; the YM2610B all six.
template <bool AllSix>
void generate(int chip_index, s16* const* buffers, int count) {
    Ym2610Chip* found = fm_chip(chip_index);
    if (!found) return;
    Ym2610Chip& chip = *found;
    constexpr const int* channels = AllSix ? ym2610b_channels : ym2610_channels;
    constexpr int channel_count = AllSix ? 6 : 4;

    if (gen.cached != &chip) {
        gen.cached = &chip;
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
    const bool special_ch3 = (chip.OPN.mode & 0xc0) != 0;
    for (int i = 0; i < channel_count; ++i)
        refresh_channel(chip, chip.CH[channels[i]], channels[i] == 2 && special_ch3);

    const FmTables& t = fm_tables();
    const auto& lfo_wave = t.lfo_wave;
    s16* left = buffers[0];
    s16* right = buffers[1];
    for (int n = 0; n < count; ++n) {
        if (lfo_inc) {
            lfo_cnt += lfo_inc;
            const int w = lfo_wave[lfo_cnt >> 23];
            gen.lfo_am = w;
            gen.lfo_pm = w - 0x8000;
        }
        for (int& a : gen.acc) a = 0;
        for (int& a : gen.adpcma_out) a = 0;
        for (int& a : gen.deltat_out) a = 0;
        for (int i = 0; i < channel_count; ++i) run_channel(t, chip.CH[channels[i]]);
        deltat_step(chip.deltaT, chip.arrived_end, gen.deltat_out);
        adpcma_step(chip, gen.adpcma_out);

        int l = gen.adpcma_out[PAN_CENTER] + gen.adpcma_out[PAN_LEFT] +
                ((gen.deltat_out[PAN_CENTER] + gen.deltat_out[PAN_LEFT]) >> 9);
        int r = gen.adpcma_out[PAN_CENTER] + gen.adpcma_out[PAN_RIGHT] +
                ((gen.deltat_out[PAN_CENTER] + gen.deltat_out[PAN_RIGHT]) >> 9);
        for (int i = 0; i < channel_count; ++i) {
            const int c = channels[i];
            const int out = gen.acc[ACC_OUT + c] >> 1;
            l += out & chip.pan[c][0];
            r += out & chip.pan[c][1];
        }
        left[n] = clip16(l);
        right[n] = clip16(r);
    }
    chip.lfo_cnt = lfo_cnt;
}

} // namespace

void ym2610_generate(int chip, s16* const* buffers, int count) { generate<false>(chip, buffers, count); }
void ym2610b_generate(int chip, s16* const* buffers, int count) { generate<true>(chip, buffers, count); }
void fm_forget_cached_chip() { gen.cached = nullptr; }
