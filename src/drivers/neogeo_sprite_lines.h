// Full-width sprite lines: the 16 pixels of one packed tile line, pen 0 leaving what lies under it, written
// with the byte shuffles of the host's vector unit where it has them.
#pragma once

#include "base/types.h"

// True when the host runs the vector forms below; without them the callers draw pixel by pixel.
bool neo_sprite_lines_vectorised();

// dest holds 16 pixels; pens the colour's 16 pens; flip writes pixel 15 first.
void neo_full_sprite_line(u8* dest, u64 line, const u32* pens, bool flip);
void neo_full_sprite_line(u16* dest, u64 line, const u32* pens, bool flip);
void neo_full_sprite_line(u32* dest, u64 line, const u32* pens, bool flip);
