// The Neo-Geo video chip's layout: where its video RAM keeps sprites and fix layer, and the horizontal
// shrink; its registers, state and drawing calls are declared with the rest of the board.
#pragma once

#include <array>

#include "base/types.h"
#include "core/bitmap.h"
#include "drivers/neogeo.h"

struct TileGraphics;

constexpr int NEO_SPRITES = 384;

// Word addresses in the video RAM.
constexpr u32 NEO_VRAM_FIX = 0x7000;
constexpr u32 NEO_VRAM_ZOOM = 0x8000;
constexpr u32 NEO_VRAM_YPOS = 0x8200;
constexpr u32 NEO_VRAM_XPOS = 0x8400;

// The horizontal shrink: row z marks which of the 16 pixels of a sprite line show at zoom z.
constexpr std::array<std::array<u8, 16>, 16> neo_xzoom_table = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
    {0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
    {0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0},
    {0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 0},
    {0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0},
    {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0},
    {1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0},
    {1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0},
    {1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 1, 0, 1, 0, 1, 1},
    {1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1},
    {1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
}};

// Line y of the screen, clipped to clip: 16 pixels of one tile line, shrunk to zoom_x + 1.
void neo_draw_sprite_line(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx, int x,
                          int y, int zoom_x, int tile_line, const ClipRect& clip);
