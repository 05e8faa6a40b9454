// The resampler's low-pass design: a Hamming-windowed sinc, normalised to unit gain and trimmed of the outer
// taps that round to nothing.
#include "soundchips/fir_filter.h"

#include <cmath>

FirDesign design_fir_lowpass(double f) {
    constexpr double pi = 3.1415927;
    constexpr double two_pi = 6.2831854;
    FirDesign d{};
    int m = (FIR_ORDER - 1) / 2;
    double h[16];
    h[0] = 2 * f;
    double sum = 2 * f;
    d.coef[0] = static_cast<int>(2 * f * 32768);
    for (int j = 1; j <= m; ++j) {
        h[j] = std::sin(two_pi * f * j) / (pi * j) *
               (0.54 - 0.46 * std::cos(two_pi * (m + j) / (FIR_ORDER - 1)));
        d.coef[j] = static_cast<int>(h[j] * 32768);
        sum += 2 * h[j];
    }
    for (int j = 0; j <= m; ++j) d.coef[j] = static_cast<int>(d.coef[j] / sum);
    while (m > 0 && d.coef[m] == 0) --m;
    d.length = 2 * m + 1;
    return d;
}
