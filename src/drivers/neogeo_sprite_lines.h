// Full-width sprite lines: the 16 pixels of one packed tile line, pen 0 leaving what lies under it, written
// with the byte shuffles of the host's vector unit where it has them.
#pragma once

#include "base/types.h"

// True when the host runs the vector forms below; without them the callers draw pixel by pixel.
bool neo_sprite_lines_vectorised();

// Byte b of pen p of one colour at byte[b][p], made once for all the lines of a tile: the low one, two or
// four bytes, as a pixel of the screen holds.
struct NeoPenBytes {
    alignas(16) u8 byte[4][16];
};
void neo_pen_bytes(NeoPenBytes& bytes, const u32* pens, int pixel_bytes);

// dest holds 16 pixels; flip writes pixel 15 first.
void neo_full_sprite_line(u8* dest, u64 line, const NeoPenBytes& pens, bool flip);
void neo_full_sprite_line(u16* dest, u64 line, const NeoPenBytes& pens, bool flip);
void neo_full_sprite_line(u32* dest, u64 line, const NeoPenBytes& pens, bool flip);
