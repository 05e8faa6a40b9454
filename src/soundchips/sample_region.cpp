// The sample memories of the sound chips, looked up by region number.
#include "soundchips/sample_region.h"

#include "core/rom/rom.h"

SampleRegion sample_region(int number) {
    if (number < 0) return {};
    const u8* base = region_base(static_cast<u32>(number));
    return {base, base ? region_length(static_cast<u32>(number)) : 0};
}
