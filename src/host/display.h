// The display layer: frame pacing and skipping, speed measurement, pens and gamma, the dirty grid, and the
// hand-over of each shown frame to the window. All of it is arithmetic on ticks, testable without a window.
#pragma once

#include <array>
#include <vector>

#include "base/heap.h"
#include "base/types.h"

struct rc_entry;
struct PixelBitmap;

constexpr int FRAMESKIP_LEVELS = 12;
constexpr int DIRTY_GRID_COLUMNS = 256;
constexpr int DIRTY_GRID_ROWS = 75;

// Row L skips L frames of every 12; counter 0 is never skipped.
constexpr int frameskip_table[FRAMESKIP_LEVELS][FRAMESKIP_LEVELS] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
    {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1},
    {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, {0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 1},
    {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1},
    {0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1}, {0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
};

// Frame periods that the shown frame at a counter stands for: itself and the skipped frames before it.
constexpr int frameskip_wait_table[FRAMESKIP_LEVELS][FRAMESKIP_LEVELS] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {2, 1, 1, 1, 1, 0, 2, 1, 1, 1, 1, 0}, {2, 1, 1, 0, 2, 1, 1, 0, 2, 1, 1, 0},
    {2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0}, {2, 0, 2, 1, 0, 2, 0, 2, 1, 0, 2, 0},
    {2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0}, {2, 0, 2, 0, 0, 3, 0, 2, 0, 0, 3, 0},
    {3, 0, 0, 3, 0, 0, 3, 0, 0, 3, 0, 0}, {4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0},
    {6, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0}, {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Component shifts of the display surface's pixels; the defaults are RGB 5-5-5 and 8-8-8.
struct PixelFormatShifts {
    int red_right = 3, red_left = 10, green_right = 3, green_left = 5, blue_right = 3, blue_left = 0;
    int red32 = 16, green32 = 8, blue32 = 0;
    bool operator==(const PixelFormatShifts&) const = default;

    u32 pixel16(u8 r, u8 g, u8 b) const {
        return ((r >> red_right) << red_left) | ((g >> green_right) << green_left) |
               ((b >> blue_right) << blue_left);
    }
    u32 pixel32(u8 r, u8 g, u8 b) const {
        return (u32{r} << red32) | (u32{g} << green32) | (u32{b} << blue32);
    }
};

// The video options of the host.
struct VideoOptions {
    int autoframeskip = 1, frameskip_level = 0, waitvsync = 0, triplebuffer = 0, window = 0, ddraw = 1,
        hwstretch = 1;
    int refresh = 0, scanlines = 0, switchres = 1, switchbpp = 1, maximize = 1, keepaspect = 1,
        matchrefresh = 0;
    int syncrefresh = 0, dirty = 1, throttle = 1, frames_to_run = 0, effect = 0;
    float full_screen_brightness = 0.0f;
    float gamma = 1.0f;
    float screen_aspect = 4.0f / 3.0f;
    int resolution_width = 0, resolution_height = 0, resolution_depth = 0;
};

struct DisplayState {
    int depth = 16;
    double frame_rate = 60.0;
    int attributes = 0, orientation = 0;
    bool vector = false, direct_color = false;
    int min_x = 0, max_x = 0, min_y = 0, max_y = 0, visible_width = 0, visible_height = 0;
    bool reset_timing = false;
    int last_leds = -1;

    // The four pen tables; their allocation fails softly.
    HeapArray<std::array<u8, 3>> pen_colors;
    HeapArray<u8> pen_dirty;
    bool palette_dirty = false;
    HeapArray<u32> pen_lookup16, pen_lookup32;
    u32 ui_white_pen = 0;
    std::array<int, 256> gamma_table{};
    bool gamma_dirty = true;
    float brightness = 1.0f, dim = 1.0f;

    s64 cycle_base = 0, last_measure = 0, average_start = 0, average_end = 0;
    int frames_shown = 0;
    int frameskip_counter = 0;
    int autoframeskip_accumulator = 0;
    int speed_percent = 100;
    bool show_fps = false;
    int fps_countdown = 0;
    int vector_accumulator = 0, vector_updates_shown = 0;
    bool full_screen_key_held = false;
    bool quit_requested = false;

    std::array<u8, DIRTY_GRID_COLUMNS * DIRTY_GRID_ROWS> dirty_grid{};
    PixelFormatShifts shifts;
};

DisplayState& display_state();
VideoOptions& video_options();
extern rc_entry video_option_table[];

void display_mark_all_pens_dirty();

// The speed and frameskip steps, exposed for the frame-done path and its tests.
void display_rebuild_gamma_table();
void display_refresh_pen_lookups();
void autoframeskip_step();
// The vector updates since the last latch, counted by the vector display.
int& vector_updates_counter();
// The verbose flag of the front end: the host layers print their progress lines only when it is on.
int& host_verbose();
