// A machine with nothing but a screen, a palette and the pixel hooks, for the drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "core/machine.h"
#include "core/services.h"
#include "core/state.h"
#include "fake_host/fake_host.h"
#include "fake_host/fake_palette.h"
#include "video/drawgfx.h"
#include "video/palette.h"

// Where game position (x, y) of a screen game_w x game_h pixels in size lies as stored under the orientation:
// exchange, then mirror x, then mirror y.
inline std::pair<int, int> stored_position(int orientation, int x, int y, int game_w, int game_h) {
    if (orientation & ORIENT_SWAP_XY) {
        std::swap(x, y);
        std::swap(game_w, game_h);
    }
    if (orientation & ORIENT_FLIP_X) x = game_w - 1 - x;
    if (orientation & ORIENT_FLIP_Y) y = game_h - 1 - y;
    return {x, y};
}

// The pixel stored at (column, row), read at the bitmap's own pixel width.
inline u32 stored_pixel(const PixelBitmap* b, int column, int row) {
    switch (b->depth) {
    case 8: return b->row<u8>(row)[column];
    case 15:
    case 16: return b->row<u16>(row)[column];
    default: return b->row<u32>(row)[column];
    }
}

struct VideoMachine {
    MachineSpec spec{};

    // The screen is allocated in game size and turned for the orientation; depths 15 and 32 are the direct
    // colour boards'.
    void start(int depth, int orientation, int colors, u32 video_flags = 0, int width = 40, int height = 30) {
        fake_host::reset();
        fake_host::palette_host() = {};
        state_registry_clear();
        spec.total_colors = colors;
        spec.video_flags = video_flags | (depth == 15 || depth == 32 ? VIDEO_RGB_DIRECT : 0);
        spec.screen_width = width;
        spec.screen_height = height;
        Machine->machine_spec = &spec;
        Machine->depth = depth;
        Machine->orientation = orientation;
        // As a run sets it: only the direct-colour depths blend.
        draw_state.alpha_enabled = depth == 15 || depth == 32;
        if (draw_state.alpha_enabled) build_alpha_table();
        ASSERT_EQ(palette_alloc_tables(), 0);
        ASSERT_EQ(palette_prepare(), 0);
        select_pixel_hooks();
        Machine->screen_bitmap = osd_alloc_bitmap(width, height, depth);
        ASSERT_TRUE(Machine->screen_bitmap);
    }

    PixelBitmap* screen() const { return Machine->screen_bitmap.get(); }

    ~VideoMachine() {
        tile_layer_system_close();
        Machine->screen_bitmap.reset();
        palette_free_tables();
        state_registry_clear();
        Machine->orientation = 0;
        Machine->machine_spec = nullptr;
        draw_state.alpha_enabled = false;
    }
};
