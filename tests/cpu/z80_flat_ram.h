// A Z80 whose address space is RAM, for the core's tests, the case runner and the benchmark. Port reads
// answer with the high byte of the port number and every port write is recorded. A test can split the space
// into a lower half of RAM, an upper half backed by a separate bank and a top range served by a handler with
// no direct memory, to see which memory an instruction fetch comes from.
#pragma once

#include <utility>
#include <vector>

#include "base/types.h"

namespace z80_flat {

constexpr u32 SPACE = 0x10000;
constexpr u32 BANK_START = 0x8000;
constexpr u32 HANDLER_START = 0xF000;

struct FlatRam {
    u8 ram[SPACE] = {};
    // Backs BANK_START up to HANDLER_START when the space is split, at the same addresses.
    u8 bank[SPACE] = {};
    bool split = false;
    int set_opbase_calls = 0;
    std::vector<std::pair<u16, u8>> port_writes;
};

FlatRam& flat();

// Clears memory and ports, makes the space whole RAM again and resets the Z80 without a daisy chain.
void reset(bool split = false);

} // namespace z80_flat
