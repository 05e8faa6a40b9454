// Moving one run of pixels, given in game coordinates, between a caller's buffer of 8, 16 or 32-bit values
// and a bitmap of any depth and orientation. The part of a run outside the bitmap is left out.
#pragma once

#include "base/types.h"
#include "blockcopy/blockcopy.h"
#include "core/bitmap.h"

// pens (or null) maps each source value; a source value equal to transparent (-1: none) is not drawn.
template <int Bits>
void put_pixel_row(PixelBitmap* bitmap, int x, int y, int length, const Pixel<Bits>* source, const u32* pens,
                   int transparent);
// As put_pixel_row under (orientation XOR the machine's), also stamping priority into the priority bitmap
// under every pixel drawn.
template <int Bits>
void put_pixel_row_pri(PixelBitmap* bitmap, int x, int y, int length, const Pixel<Bits>* source,
                       const u32* pens, int transparent, int orientation, u8 priority);
template <int Bits>
void get_pixel_row(const PixelBitmap* bitmap, int x, int y, int length, Pixel<Bits>* destination);
