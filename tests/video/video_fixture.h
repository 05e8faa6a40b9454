// A machine with nothing but a screen, a palette and the pixel hooks, for the drawing tests.
#pragma once

#include <gtest/gtest.h>

#include "core/machine.h"
#include "core/services.h"
#include "core/state.h"
#include "fake_host/fake_host.h"
#include "fake_host/fake_palette.h"
#include "video/drawgfx.h"
#include "video/palette.h"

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
