// Ticks of the monotonic clock, in nanoseconds since the first reading plus one.
#include "host/ticker.h"

#include <chrono>

#include "base/log.h"

namespace {

struct Ticker {
    std::chrono::steady_clock::time_point origin;
    s64 rate = 0;
};

Ticker ticker;

} // namespace

s64 ticker_read() {
    const auto now = std::chrono::steady_clock::now();
    if (ticker.rate == 0) {
        ticker.origin = now;
        ticker.rate = 1'000'000'000;
        LOG("using the monotonic clock for timing ... ticks/second = %d\n", static_cast<int>(ticker.rate));
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now - ticker.origin).count() + 1;
}

s64 ticks_per_second() { return ticker.rate; }
