// Drawing one graphics element scaled by independent 16.16 factors in x and y, in game coordinates; at
// exactly 1.0 in both the unscaled draws are used.
#pragma once

#include "base/types.h"
#include "core/bitmap.h"

struct TileGraphics;

void drawgfxzoom(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx, int flipy,
                 int sx, int sy, const ClipRect* clip, int trans, u32 transparent_value, s32 scalex,
                 s32 scaley);
void drawgfxzoompri(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx, int flipy,
                    int sx, int sy, const ClipRect* clip, int trans, u32 transparent_value, s32 scalex,
                    s32 scaley, u32 priority_mask);
// A pixel stamped by an earlier draw of this kind keeps what is there.
void drawgfxzoomprifirst(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx,
                         int flipy, int sx, int sy, const ClipRect* clip, int trans, u32 transparent_value,
                         s32 scalex, s32 scaley, u32 priority_mask);
