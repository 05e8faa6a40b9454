// Drawing one graphics element: the calls in game coordinates, and the per-width cores in bitmap coordinates
// that clip, mark dirty and hand the visible rectangle to the block copy of the draw mode.
#pragma once

#include "base/types.h"
#include "blockcopy/draw_shared.h"
#include "core/bitmap.h"

struct TileGraphics;

enum DrawMode : int {
    TRANS_OPAQUE = 0,
    TRANS_OPAQUE_RAW = 1,
    TRANS_KEYPEN = 2,
    TRANS_KEYPEN_RAW = 3,
    TRANS_KEYMASK = 4,
    TRANS_KEYMASK_RAW = 5,
    TRANS_KEYCOLOR = 6,
    TRANS_PENACTION = 7,
    TRANS_PENACTION_RAW = 8,
    TRANS_ORMIX = 9,
    TRANS_ORMIX_RAW = 10,
    TRANS_ALPHAPEN = 11,
    TRANS_ALPHAALL = 12,
};

// What the drawing calls share for the length of a run.
struct DrawState {
    bool alpha_enabled = false; // set by the run at depths 15 and 32, cleared at every other depth
    AlphaTable alpha_table{};
    BitmapPtr priority_bitmap; // the screen's size, one priority value a pixel
};
inline DrawState draw_state;

void drawgfx(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx, int flipy, int sx,
             int sy, const ClipRect* clip, int trans, u32 transparent_value);
void drawgfxpri(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx, int flipy,
                int sx, int sy, const ClipRect* clip, int trans, u32 transparent_value, u32 priority_mask);
// Of overlapping priority draws the first one drawn stays in front.
void drawgfxprifirst(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx, int flipy,
                     int sx, int sy, const ClipRect* clip, int trans, u32 transparent_value,
                     u32 priority_mask);

// Bitmap coordinates, code already in range: the core of the bitmap's pixel width (8, 16 or 32).
template <int Bits>
void drawgfx_core(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, bool flipx, bool flipy,
                  int sx, int sy, const ClipRect* clip, int trans, u32 transparent_value,
                  PixelBitmap* priority, u32 priority_mask);

// The index of a pen slice in a table of count entries, or -1 when it lies elsewhere. Pointers into different
// tables are never compared; their addresses are.
long slice_index(const u32* slice, const u32* table, long count);
