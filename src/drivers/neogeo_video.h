// The Neo-Geo video chip: its video RAM and registers, the two palette banks, and the drawing of sprites and
// the fix layer into the screen, whole or in bands of lines from the line interrupt.
#pragma once

#include <array>
#include <memory>

#include "base/types.h"
#include "core/bitmap.h"

struct TileGraphics;

constexpr int NEO_VRAM_WORDS = 0x10000;
constexpr int NEO_PALETTE_WORDS = 0x1000;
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

// One sprite column as its chain resolves it, from the zoom, y and x words of its sprites.
struct NeoSpriteRun {
    s16 index;
    s16 x;
    s16 top;
    u8 zoom_x;
    u8 zoom_y;
    u8 height;
};

struct NeoVideoState {
    std::unique_ptr<u16[]> neo_vram;
    std::array<std::unique_ptr<u16[]>, 2> neo_palette_bank;
    u16* neo_palette_current = nullptr;
    u16 neo_vram_address = 0;
    u16 neo_vram_modulo = 1;
    int neo_palette_bank_index = 0;
    int neo_palette_dirty = 0;
    int neo_fix_bank = 0;
    int neo_next_line = 0;
    u32 neo_sprite_total = 0;
    std::array<bool, 3> neo_code_bit16{}; // tile-code bits 16, 17, 18 reach a tile
    // Advanced by the line interrupt; the sprites' auto-animation shows it.
    int neo_anim_frame = 0;
    // The user's raster setting, 0 off, 1 on; 2: every band drawn from the line interrupt ends in a dashed
    // line.
    int neo_raster_mode = 1;
    const u8* yzoom_table = nullptr; // region 0x8b, 256 rows of 256 bytes
    // The drawable sprites, resolved again for every whole render and, between the bands of a frame, only
    // after a write through the data port above word 0x7fff. Who changes those words otherwise sets the flag.
    std::array<NeoSpriteRun, NEO_SPRITES> sprite_runs{};
    int sprite_run_count = 0;
    bool sprite_runs_stale = true;
};

namespace neo_video_detail {
inline NeoVideoState state;
}
inline NeoVideoState& neo_video() { return neo_video_detail::state; }

int neo_video_start();
void neo_video_stop();
void neo_screen_update(PixelBitmap* bitmap, int full_refresh);
void neo_screen_update_none(PixelBitmap* bitmap, int full_refresh);
void neo_render(PixelBitmap* bitmap, const ClipRect& clip);
void neo_render_to_line(PixelBitmap* bitmap, int line);
// Line y of the screen, clipped to clip: 16 pixels of one tile line, shrunk to zoom_x + 1.
void neo_draw_sprite_line(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx, int x,
                          int y, int zoom_x, int tile_line, const ClipRect& clip);

// The video registers as the 68000 sees them: word offset, data, and the mask of bits not written.
void neo_vramaddr_16_w(u32 offset, u32 data, u32 mask);
u32 neo_vramdata_16_r(u32 offset, u32 mask);
void neo_vramdata_16_w(u32 offset, u32 data, u32 mask);
void neo_vrammod_16_w(u32 offset, u32 data, u32 mask);
u32 neo_vrammod_16_r(u32 offset, u32 mask);
u32 neo_palram_16_r(u32 offset, u32 mask);
void neo_palram_16_w(u32 offset, u32 data, u32 mask);
void neo_palsel0_16_w(u32 offset, u32 data, u32 mask);
void neo_palsel1_16_w(u32 offset, u32 data, u32 mask);
void neo_fixsel_bios_16_w(u32 offset, u32 data, u32 mask);
void neo_fixsel_game_16_w(u32 offset, u32 data, u32 mask);
