// The palette: the colours the board sets, their brightness, the optional shadow and highlight banks, and the
// pens that drawing writes for them, in a palettised or a direct-colour screen.
#pragma once

#include <array>
#include <memory>

#include "base/types.h"
#include "video/heap_block.h"

enum ColorMode : int {
    COLOR_MODE_PALETTIZED = 0, // depth 8 or 16: the pen of colour i is i
    COLOR_MODE_DIRECT15 = 1,   // 5-5-5 pixel values
    COLOR_MODE_DIRECT32 = 2,   // 8-8-8 pixel values, red in bits 16-23 on this host
};

constexpr int MAX_PALETTE_COLORS = 65536;
constexpr int DEBUG_PENS = 16;

struct PaletteTables {
    int total_colors = 0;
    HeapBlock<u8> colors;        // R, G, B as set; bank entries hold their scaled values
    HeapBlock<u8> actual_colors; // after brightness: what the pens show
    HeapBlock<double> brightness;
    double shadow_factor = 0.6;
    double highlight_factor = 1 / 0.6;
    ColorMode color_mode = COLOR_MODE_PALETTIZED;
    std::array<u32, 3> direct_rgb_units{};
    int palette_ready = 0;
    HeapBlock<u16> shadow_table; // palettised screens only

    // Behind the machine record's pointers.
    HeapBlock<u32> pens;
    HeapBlock<u16> game_color_lut;
    HeapBlock<u32> remapped_color_lut; // absent when the remapped table is the pens themselves
    HeapBlock<u32> debug_pens;
    HeapBlock<u32> debug_color_lut; // 256 pairs
};

const PaletteTables& palette_tables();

void palette_set_color(int color, u8 r, u8 g, u8 b);
// Black for an index outside the palette.
void palette_read_color(int color, u8* r, u8* g, u8* b);
void palette_adjust_brightness(int color, double factor);
void palette_shadow_scale_set(double factor);
void palette_highlight_scale_set(double factor);
// Guns from three resistor-weighted PROMs of the driver colours' count each: red, then green, then blue.
void palette_from_resistor_proms(u8* colors, u16* color_lut, const u8* prom);

// After a state load: pens and host again show the loaded colours.
template <ColorMode Mode>
void palette_refresh_after_load();
