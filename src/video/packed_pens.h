// The pens of a run of packed 4-bit pixels through SSSE3, for elements whose bytes lie together; chosen only
// when the host reports the unit.
#pragma once

#include <cstddef>

#include "base/types.h"

bool packed_pens_vectorised();
// Bit p is set when pen p is one of the 2 * count nibbles; count is a multiple of 16.
u32 packed_pens(const u8* bytes, size_t count);
