// The front end's one high-resolution clock: a monotonic counter of known rate.
#pragma once

#include "base/types.h"

// The current tick count; increasing, never 0 after the first call.
s64 ticker_read();
// Ticks per second; valid once ticker_read has been called.
s64 ticks_per_second();
