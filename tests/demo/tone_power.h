// The power of one frequency in a run of samples (the Goertzel recurrence), so that a test can tell which
// pitch a sound holds without a whole spectrum.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

template <typename Sample>
double goertzel(const std::vector<Sample>& s, double frequency, double rate) {
    const double k = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
    double a = 0, b = 0;
    for (Sample v : s) {
        const double c = v + k * a - b;
        b = a, a = c;
    }
    return a * a + b * b - k * a * b;
}
