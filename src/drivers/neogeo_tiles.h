// The cartridge's sprite tiles rewritten in element form (16 rows of 8 bytes, two 4-bit pixels a byte, pixel
// 2k in the low nibble), in place, count tiles of 128 bytes from tiles.
#pragma once

#include "base/types.h"

// By table, one row half of eight pixels at a time.
void neo_sprite_tiles_by_table(u8* tiles, u32 count);
// Sixteen row halves at a time through the byte shuffles of the host's vector unit; only where
// neo_sprite_lines_vectorised() says the unit is there.
void neo_sprite_tiles_vector(u8* tiles, u32 count);
