// The low-pass of the filtered resampler: a 31-tap windowed-sinc design in Q15 and the history ring that one
// channel side pushes its samples through.
#pragma once

#include "base/types.h"

constexpr int FIR_ORDER = 31;
constexpr int FIR_HISTORY = 51; // the longest design a history can hold

// coef[0] is the centre tap, coef[k] the two taps k away from it; length is the odd count of taps in use.
struct FirDesign {
    int coef[26];
    int length;
};
FirDesign design_fir_lowpass(double normalised_frequency);

// A ring of the last `length` samples pushed.
struct FirHistory {
    int newest = 0;
    int samples[FIR_HISTORY] = {};
};

inline void fir_push(FirHistory& h, int length, int sample) {
    if (++h.newest >= length) h.newest = 0;
    h.samples[h.newest] = sample;
}

// The filter's output over the history: the taps pair the oldest sample with the newest and work inwards,
// the centre tap last; the sum is shifted back from Q15.
inline int fir_output_sample(const FirDesign& d, const FirHistory& h) {
    const int length = d.length;
    const int m = (length - 1) / 2;
    int oldest = h.newest + 1 == length ? 0 : h.newest + 1;
    int newest = h.newest;
    s64 sum = 0;
    for (int k = m; k > 0; --k) {
        sum += static_cast<s64>(h.samples[oldest] + h.samples[newest]) * d.coef[k];
        oldest = oldest + 1 == length ? 0 : oldest + 1;
        newest = newest == 0 ? length - 1 : newest - 1;
    }
    sum += static_cast<s64>(d.coef[0]) * h.samples[oldest];
    return static_cast<int>(static_cast<u32>(static_cast<u64>(sum >> 15)));
}
