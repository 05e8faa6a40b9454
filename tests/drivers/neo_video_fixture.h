// A Neo-Geo screen with nothing behind it but the video chip: the palette, the three graphics elements made
// from small hand-built tiles, the sprite zoom table and the video RAM, for the drawing tests and benchmarks.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/common.h"
#include "core/machine.h"
#include "core/rom/rom.h"
#include "core/services.h"
#include "core/state.h"
#include "drivers/neogeo_video.h"
#include "fake_host/fake_host.h"
#include "fake_host/fake_palette.h"
#include "video/graphics_elements.h"
#include "video/palette.h"
#include "video/pixel_hooks.h"

namespace neo_fixture {

constexpr u32 REGION_FIX = 0x89;
constexpr u32 REGION_SPRITES = 0x8a;
constexpr u32 REGION_ZOOM = 0x8b;

constexpr u8 bitreverse8(u8 v) {
    u8 r = 0;
    for (int b = 0; b < 8; ++b)
        if (v & (1 << b)) r |= static_cast<u8>(0x80 >> b);
    return r;
}

// Row z: the values bitreverse8(i) ^ 0x88 for i = 0..z in ascending order, then 0xff.
inline std::vector<u8> yzoom_table() {
    std::vector<u8> table(0x10000, 0xff);
    for (int z = 0; z < 256; ++z) {
        u8* row = &table[size_t(z) * 256];
        for (int i = 0; i <= z; ++i) row[i] = bitreverse8(u8(i)) ^ 0x88;
        std::sort(row, row + z + 1);
    }
    return table;
}

// Sprite tiles in the board's packed form: 16 rows of 8 bytes, pixel p in the low nibble of byte p / 2 when
// p is even, in the high nibble when odd.
inline void put_sprite_pixel(u8* region, u32 code, int row, int p, u8 pen) {
    u8& byte = region[size_t(code) * 128 + size_t(row) * 8 + size_t(p / 2)];
    byte = (p & 1) ? u8((byte & 0x0f) | (pen << 4)) : u8((byte & 0xf0) | (pen & 15));
}

// Fix tiles: 8 rows of 4 bytes, pixel x in bits 4x to 4x + 3 counted from the byte's top bit.
inline void put_fix_pixel(u8* region, u32 code, int row, int x, u8 pen) {
    u8& byte = region[size_t(code) * 32 + size_t(row) * 4 + size_t(x / 2)];
    byte = (x & 1) ? u8((byte & 0xf0) | (pen & 15)) : u8((byte & 0x0f) | (pen << 4));
}

constexpr TileLayout sprite_layout = {16, 16, 0, 4, {RAW_LAYOUT_MARKER}, {0}, {64}, 1024};
constexpr TileLayout fix_layout = {
    8, 8, 0, 4, {0, 1, 2, 3}, {0, 4, 8, 12, 16, 20, 24, 28}, {0, 32, 64, 96, 128, 160, 192, 224}, 256};

struct NeoScreen {
    MachineSpec spec{};

    // Sprite and fix tiles are filled in by the caller between prepare() and start().
    bool prepare(int depth, int orientation, u32 sprite_tiles, u32 fix_tiles = 64) {
        fake_host::reset();
        fake_host::palette_host() = {};
        state_registry_clear();
        neo_board() = NeoBoard{};
        spec.total_colors = 4096;
        spec.video_flags = depth == 16 ? 0 : VIDEO_RGB_DIRECT;
        spec.screen_width = 320;
        spec.screen_height = 256;
        spec.visible_area = {8, 311, 16, 239};
        Machine->machine_spec = &spec;
        Machine->depth = depth;
        Machine->orientation = orientation;
        fix_tiles_ = fix_tiles;
        if (palette_alloc_tables() || palette_prepare()) return false;
        select_pixel_hooks();
        Machine->screen_bitmap = osd_alloc_bitmap(320, 256, depth);
        if (!Machine->screen_bitmap) return false;
        visible_area_set(8, 311, 16, 239);
        if (region_allocate(REGION_SPRITES, sprite_tiles * 128, 0) ||
            region_allocate(REGION_FIX, 2 * fix_tiles * 32, 0) || region_allocate(REGION_ZOOM, 0x10000, 0))
            return false;
        const std::vector<u8> zoom = yzoom_table();
        std::memcpy(region_base(REGION_ZOOM), zoom.data(), zoom.size());
        return true;
    }

    u8* sprites() const { return region_base(REGION_SPRITES); }
    u8* game_fix() const { return region_base(REGION_FIX); }
    u8* bios_fix() const { return region_base(REGION_FIX) + fix_tiles_ * 32; }

    // Builds the elements as the machine's decode list would, then starts the video.
    bool start() {
        TileLayout sprite = sprite_layout;
        sprite.total = region_length(REGION_SPRITES) / 128;
        TileLayout fix = fix_layout;
        fix.total = fix_tiles_;
        free_elements(); // those of an earlier start in the same test
        Machine->gfx_sets[0] = build_tile_graphics(game_fix(), fix_tiles_ * 32, &fix);
        Machine->gfx_sets[1] = build_tile_graphics(bios_fix(), fix_tiles_ * 32, &fix);
        Machine->gfx_sets[2] = build_tile_graphics(sprites(), region_length(REGION_SPRITES), &sprite);
        for (int i = 0; i < 3; ++i) {
            if (!Machine->gfx_sets[size_t(i)]) return false;
            Machine->gfx_sets[size_t(i)]->colortable = Machine->remapped_color_lut;
            Machine->gfx_sets[size_t(i)]->total_colors = i == 2 ? 256 : 16;
        }
        return neo_video_start() == 0;
    }

    PixelBitmap* screen() const { return Machine->screen_bitmap.get(); }

    // Colour c of the game: palette word w in bank 0.
    static void set_color(int c, u16 w) { neo_palram_16_w(u32(c), w, 0); }

    static void vram_write(u32 address, u16 value) {
        neo_vramaddr_16_w(0, address, 0);
        neo_vramdata_16_w(0, value, 0);
    }

    // Sprite i: one column of height tiles, codes from first_code, at (x, top line), with its attribute.
    // Its control words go through the data port when by_port is set, as a game writes them mid-frame.
    static void put_sprite(int i, int x, int top, int height, u32 first_code, u16 attribute, int zoom_x = 15,
                           int zoom_y = 255, bool chained = false, bool by_port = false) {
        u16* vram = neo_board().neo_vram.data();
        for (int t = 0; t < 32; ++t) {
            vram[64 * i + 2 * t] = u16(first_code + u32(t));
            vram[64 * i + 2 * t + 1] = attribute;
        }
        const u16 zoom = u16((zoom_x << 8) | zoom_y);
        const u16 y = u16((((512 - top) & 0x1ff) << 7) | (chained ? 0x40 : 0) | height);
        const u16 xword = u16((x & 0x1ff) << 7);
        if (by_port) {
            vram_write(NEO_VRAM_ZOOM + u32(i), zoom);
            vram_write(NEO_VRAM_YPOS + u32(i), y);
            vram_write(NEO_VRAM_XPOS + u32(i), xword);
            return;
        }
        vram[NEO_VRAM_ZOOM + i] = zoom;
        vram[NEO_VRAM_YPOS + i] = y;
        vram[NEO_VRAM_XPOS + i] = xword;
    }

    static void free_elements() {
        for (int i = 0; i < 3; ++i) {
            free_tile_graphics(Machine->gfx_sets[size_t(i)]);
            Machine->gfx_sets[size_t(i)] = nullptr;
        }
    }

    // The pixel at game position (x, y), wherever the orientation stored it.
    u32 pixel(int x, int y) const { return pixel_hooks.read_pixel_hook(Machine->screen_bitmap.get(), x, y); }

    ~NeoScreen() {
        neo_video_stop();
        free_elements();
        region_free_all();
        Machine->screen_bitmap.reset();
        palette_free_tables();
        state_registry_clear();
        Machine->orientation = 0;
        Machine->machine_spec = nullptr;
        neo_board() = NeoBoard{};
    }

  private:
    u32 fix_tiles_ = 0;
};

} // namespace neo_fixture
