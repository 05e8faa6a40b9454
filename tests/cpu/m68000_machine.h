// A machine of one 68000 built through the real memory system, for the benchmark and the tests that run the
// core over the memory system's own accessors: RAM over the first megabyte, whose words are kept in host
// order as the memory system keeps 16-bit buses.
#pragma once

#include "base/types.h"

namespace m68000_machine {

constexpr u32 RAM_SIZE = 0x100000;

// Builds the machine once (false when the memory system refuses it), clears the RAM and leaves the 68000
// active with its fetch window in force; the caller lays out the vectors and resets the CPU.
bool build();
u8* ram();

inline void poke16(u32 address, u16 value) {
    u8* r = ram();
    r[(address & (RAM_SIZE - 1)) ^ 1] = static_cast<u8>(value >> 8);
    r[((address + 1) & (RAM_SIZE - 1)) ^ 1] = static_cast<u8>(value);
}
inline u16 peek16(u32 address) {
    const u8* r = ram();
    return static_cast<u16>(r[(address & (RAM_SIZE - 1)) ^ 1] << 8 | r[((address + 1) & (RAM_SIZE - 1)) ^ 1]);
}
inline void poke32(u32 address, u32 value) {
    poke16(address, static_cast<u16>(value >> 16)), poke16(address + 2, static_cast<u16>(value));
}

} // namespace m68000_machine
