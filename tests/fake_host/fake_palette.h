// The fake host's side of the palette: the colours it was given and told about, and the pixel values it
// answers for the primaries of a direct-colour screen (5-5-5 at depth 15, red in bits 16-23 at depth 32).
#pragma once

#include <array>
#include <vector>

#include "base/types.h"

namespace fake_host {

struct PaletteHost {
    std::vector<std::array<u8, 3>> colors; // as allocated, then changed pen by pen
    int pens_modified = 0;
    int allocations = 0;
    bool fail = false;
};
PaletteHost& palette_host();

} // namespace fake_host
