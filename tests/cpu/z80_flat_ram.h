// A machine of one Z80 built through the real memory system, for the core's tests, the case runner and the
// benchmark. Its program region is RAM over the whole address space; port reads answer with the high byte
// of the port number and every port write is recorded. A test can split the space into RAM below
// BANK_START, bank 1 (a separate block) up to HANDLER_START and a handler range with no direct memory
// above, to see which memory each instruction byte comes from.
#pragma once

#include <utility>
#include <vector>

#include "base/types.h"

namespace z80_flat {

constexpr u32 SPACE = 0x10000;
constexpr u32 BANK_START = 0x8000;
constexpr u32 HANDLER_START = 0xF000;

struct FlatRam {
    u8* ram = nullptr; // the program region, SPACE bytes
    // Bank 1 when the space is split: bank[a - BANK_START] is address a.
    u8 bank[HANDLER_START - BANK_START] = {};
    bool split = false;
    std::vector<std::pair<u16, u8>> port_writes;
    // When set, sees every access of the handler range and of the ports as it is made: kind 'r' or 'w' for
    // memory, 'i' or 'o' for a port. Cleared by reset.
    void (*observe)(char kind, u16 address, u8 data) = nullptr;
};

FlatRam& flat();

// Builds the machine when it is not built with this layout (false when the memory system refuses it), then
// clears memory and ports and resets the Z80 without a daisy chain. The Z80 is left as the active CPU.
bool reset(bool split = false);

// The byte that the Z80 sees at an address.
u8& at(u32 address);

} // namespace z80_flat
