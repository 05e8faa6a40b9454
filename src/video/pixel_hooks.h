// Single pixels and boxes in game coordinates: four hooks that point at accessors made for one pixel width
// and one orientation, chosen again whenever the orientation or the depth changes. Nothing here clips.
#pragma once

#include <array>

#include "base/types.h"
#include "video/screen_geometry.h"

struct PixelBitmap;

using PlotPixelFn = void (*)(PixelBitmap* bitmap, int x, int y, u32 pen);
using ReadPixelFn = u32 (*)(PixelBitmap* bitmap, int x, int y);
using FillBoxFn = void (*)(PixelBitmap* bitmap, int x, int y, int width, int height, u32 pen);
using MarkDirtyFn = void (*)(int x1, int y1, int x2, int y2);

struct PixelHooks {
    PlotPixelFn plot_pixel_hook = nullptr;
    ReadPixelFn read_pixel_hook = nullptr;
    FillBoxFn fill_box_hook = nullptr;
    MarkDirtyFn mark_dirty_hook = nullptr;
};

inline PixelHooks pixel_hooks;

constexpr int DRAW_MODES = 13;
// 1 for the modes that take a colour base instead of a colour code.
inline std::array<u8, DRAW_MODES> raw_mode_flags{};

// A mode outside 0-12 is not raw.
inline bool is_raw_mode(int mode) { return mode >= 0 && mode < DRAW_MODES && raw_mode_flags[size_t(mode)]; }
