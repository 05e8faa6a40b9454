// The one blit of every frame: the visible part of the screen bitmap converted to the host pixel format,
// scaled by integer multipliers, with scan lines, scan-line effects, RGB-mask effects and dirty-block
// skipping.
#pragma once

#include "base/types.h"

struct PixelFormatShifts;

struct BlitParams {
    u8* dst = nullptr;
    int dst_pitch = 0;  // bytes
    int dst_depth = 32; // 16, 24 or 32
    int dst_x = 0, dst_y = 0;
    int x_multiplier = 1;    // 1 to 3
    int y_multiplier = 1;    // lines written per source line, the scan line not counted
    int scanline = 0;        // one black line after every y_multiplier lines
    int effect = 0;          // an effect code of the effect table
    const u8* src = nullptr; // the bitmap's first row
    int src_pitch = 0;
    int src_depth = 16;          // 15, 16 or 32
    const u32* lookup = nullptr; // the pen lookup for 15- and 16-bit sources
    int src_x = 0, src_y = 0;
    int width = 0, height = 0;
    const u8* dirty = nullptr; // the dirty grid, one byte per 16 x 16 block, or null
    int dirty_stride = 256;
};

// Effect codes.
constexpr int EFFECT_SCAN25 = 1, EFFECT_SCAN50 = 2, EFFECT_SCAN75 = 3;
constexpr int EFFECT_RGB16 = 10, EFFECT_SCAN75V = 16;

// The processor's wide-register extensions: 1 or 0. The RGB effects and the scan75 rounding of 16-pixel
// groups follow MMX; SSE2 is only reported.
int cpu_has_mmx();
int cpu_has_sse2();
// The line that the verbose option prints of them.
const char* cpu_features_report();

// update 0 skips clean blocks and leaves scan lines alone; update 1 draws every pixel and the scan lines.
int blit_run(const BlitParams& request, int update, const PixelFormatShifts& shifts);
