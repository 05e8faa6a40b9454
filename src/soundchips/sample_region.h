// A sound chip's sample memory: the base and length of a memory region, or null and 0 when the machine has
// none of that number.
#pragma once

#include "base/types.h"

struct SampleRegion {
    const u8* base = nullptr;
    u32 length = 0;
};

SampleRegion sample_region(int number);
