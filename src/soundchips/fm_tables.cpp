// The FM core's tables: log-sine and exponent tables shared by every chip, and the detune, envelope-rate,
// F-number and LFO tables that follow from one chip's clock and output rate.
#include <cmath>

#include "soundchips/ym2610_chip.h"

namespace {

// The largest angle used below is just under 2π, so seven decimals of pi are enough for entries
// that end up as whole numbers.
constexpr double PI = 3.1415927;

// The OPN detune steps by DT (0-3) and key code.
constexpr u8 detune_steps[4][32] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 8, 8},
    {1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 10, 11, 12, 13, 14, 16, 16, 16, 16},
    {2, 2, 2, 2,  2,  3,  3,  3,  4,  4,  4,  5,  5,  6,  6,  7,
     8, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 20, 22, 22, 22, 22},
};

constexpr u8 key_bits[16] = {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3};
constexpr double pm_cents[8] = {0, 3.4, 6.7, 10, 14, 20, 40, 80};
constexpr int am_depths[4] = {0, 15, 63, 127};

constexpr double lfo_steps[8] = {307691.45708544, 429840.32698367996, 465402.65619456, 492460.95015936,
                                 531888.74993664, 744489.6310886401,  3718582.6848768, 5581739.497881601};

// Rounds a value given with one extra bit of precision.
int round_half(int n) { return (n & 1) ? (n >> 1) + 1 : n >> 1; }

// Builds the tables that depend on neither clock nor output rate. The LFO wave is a triangle:
// entries 0-255 climb from 0 to 65280, entry 256 peaks at 65536, and entry 511 is back down to
// 256.
FmTables build() {
    FmTables t{};
    for (int i = 0; i < 256; ++i) t.lfo_wave[i] = i * 256;
    for (int i = 256; i < 512; ++i) t.lfo_wave[i] = 0x20000 - 256 * i;
    for (int x = 0; x < 256; ++x) {
        const double m = std::floor(65536.0 / std::pow(2.0, (x + 1) / 256.0));
        // For x = 0, m is 65358, which becomes 4084 after the shift, 2042 after rounding and 8168
        // as n. Each following block of 512 entries halves the value, one octave of attenuation at
        // a time.
        int n = round_half(static_cast<int>(m) >> 4) << 2;
        for (int i = 0; i < 13; ++i) {
            t.tl_tab[2 * x + 512 * i] = n >> i;
            // The odd entry holds the negated level, so the lowest bit of an index selects the
            // sign.
            t.tl_tab[2 * x + 1 + 512 * i] = -(n >> i);
        }
    }
    for (int i = 0; i < 1024; ++i) {
        // Sampling at odd half-steps keeps the sine away from 0, where the logarithm below would
        // be infinite.
        const double s = std::sin((2 * i + 1) * PI / 1024);
        const double o = 8 * std::log(1.0 / std::fabs(s)) / std::log(2.0);
        const int n = round_half(static_cast<int>(2 * 32 * o));
        // Attenuation in the upper bits and sign in bit 0 match the layout of tl_tab, so
        // attenuations can be added to an entry before the lookup. Entry 0 comes out as 4274.
        t.sin_tab[i] = static_cast<unsigned>(2 * n + (s < 0 ? 1 : 0));
    }
    return t;
}

// Rates double every four steps, with factors 1, 1.25, 1.5 and 1.75 in between; from 60 on the
// factor stays 1. With a freqbase of 1, step 2 gives 8 and step 63 gives 174762.
int eg_rate_of(double freqbase, int i) {
    const double f = i < 60 ? 1 + (i & 3) * 0.25 : 1;
    return static_cast<int>(65536 * freqbase * f * static_cast<double>(1 << (i >> 2)) / 12288);
}

} // namespace

const FmTables& fm_tables() {
    // The static local is built on the first call and shared from then on.
    static const FmTables tables = build();
    return tables;
}

void fm_build_level_tables() { (void)fm_tables(); }

// Reads OPN.freqbase, so that must be set first, and the tables must be rebuilt whenever it
// changes.
void fm_build_timing_tables(Ym2610Chip& chip) {
    const double freqbase = chip.OPN.freqbase;
    for (int d = 0; d < 4; ++d) {
        for (int k = 0; k < 32; ++k) {
            chip.dt_table[d][k] = static_cast<int>(freqbase * 64 * detune_steps[d][k]);
            chip.dt_table[d + 4][k] = -chip.dt_table[d][k];
        }
    }
    for (int i = 0; i < 34; ++i) chip.eg_rate[i] = 0;
    // Fills entries 34-95 from steps 2-63. The 34 zeros below mean no movement, and the entries
    // from 96 up repeat the top rate.
    for (int j = 0; j < 62; ++j) chip.eg_rate[34 + j] = eg_rate_of(freqbase, j + 2);
    for (int i = 96; i < 128; ++i) chip.eg_rate[i] = eg_rate_of(freqbase, 63);
    for (int i = 0; i < 2048; ++i) chip.fn_table[i] = static_cast<u32>(i * 4096 * freqbase);
    for (int k = 0; k < 8; ++k) chip.lfo_freq[k] = static_cast<u32>(lfo_steps[k] * freqbase);
}

// Values 0-14 are even steps of 0x200000, but 15 jumps to 31 of them.
int fm_sustain_level(int value) { return value == 15 ? 0x3e00000 : value * 0x200000; }
u8 fm_key_bits(int fnum) { return key_bits[(fnum >> 7) & 15]; }
// Truncates: setting 1 gives 4 and setting 7 gives 102.
int fm_pm_depth(int pms) { return static_cast<int>(pm_cents[pms & 7] * 0.00125 * 1024); }
int fm_am_depth(int ams) { return am_depths[ams & 3]; }
