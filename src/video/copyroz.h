// Copying a bitmap through an affine mapping (scaling, rotation, shear), in game coordinates.
#pragma once

#include "base/types.h"
#include "core/bitmap.h"

// Source and destination share their pixel width; the source is in bitmap orientation already. Modes:
// TRANS_OPAQUE, TRANS_KEYPEN (skip the value) and TRANS_KEYCOLOR (skip the pen of the value). A non-zero
// priority is ORed into the priority bitmap under every written pixel.
void copyrozbitmap(PixelBitmap* dest, const PixelBitmap* source, u32 startx, u32 starty, s32 incxx, s32 incxy,
                   s32 incyx, s32 incyy, int wraparound, const ClipRect* clip, int trans,
                   u32 transparent_value, u32 priority);

// Bitmap coordinates, the mode mapped: pixels equal to key are skipped (key -1: none).
template <int Bits>
void copyrozbitmap_core(PixelBitmap* dest, const PixelBitmap* source, u32 startx, u32 starty, s32 incxx,
                        s32 incxy, s32 incyx, s32 incyy, int wraparound, const ClipRect* clip, s64 key,
                        u32 priority);
