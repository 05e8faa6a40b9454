// A machine of one 68020 built through the real memory system, for the benchmark: RAM over the first
// megabyte of its 32-bit bus, reached through the bus adapters a board's 68020 uses.
#pragma once

#include "base/types.h"

namespace m68020_machine {

constexpr u32 RAM_SIZE = 0x100000;

// Builds the machine afresh (false when the memory system refuses it), clears the RAM and leaves the 68020
// active with its fetch window in force; the caller lays out the vectors and resets the CPU.
bool build();
u8* ram();

// The 32-bit bus keeps each long in host order: byte a lives at a ^ 3.
inline void poke16(u32 address, u16 value) {
    u8* r = ram();
    r[(address & (RAM_SIZE - 1)) ^ 3] = static_cast<u8>(value >> 8);
    r[((address + 1) & (RAM_SIZE - 1)) ^ 3] = static_cast<u8>(value);
}
inline void poke32(u32 address, u32 value) {
    poke16(address, static_cast<u16>(value >> 16)), poke16(address + 2, static_cast<u16>(value));
}

} // namespace m68020_machine
