// The window's sizing rules as arithmetic on rectangles: the aspect constraint applied while a border is
// dragged, the integer scale factors of a target rectangle, the left-edge alignment of the client area, the
// effect table and the score of a display mode.
#pragma once

#include "base/types.h"
#include "host/platform/rect.h"

struct BlitParams;

Rect rect_union(const Rect& a, const Rect& b);
Rect rect_intersection(const Rect& a, const Rect& b);
// Moves r so that it is centred in area; the size stays.
Rect rect_centred(const Rect& r, const Rect& area);
// Moves r the least that puts it inside area; a side longer than the area's starts with it.
Rect rect_kept_inside(const Rect& r, const Rect& area);

struct EffectInfo {
    const char* name;
    int code;
    int min_x, min_y, max_x, max_y;
};

extern const EffectInfo effect_table[];
constexpr int EFFECT_COUNT = 11;

// Sizing edges, as a border drag reports them; the last also fits a whole rectangle.
enum SizingEdge : int {
    EDGE_LEFT = 1,
    EDGE_RIGHT,
    EDGE_TOP,
    EDGE_TOP_LEFT,
    EDGE_TOP_RIGHT,
    EDGE_BOTTOM,
    EDGE_BOTTOM_LEFT,
    EDGE_BOTTOM_RIGHT,
};

// What the sizing rules read of the window and the game.
struct WindowLayout {
    double aspect = 4.0 / 3.0;            // client width / height that the window is held to
    double pixel_aspect_correction = 1.0; // full screen: screen width / height / monitor aspect
    int visible_width = 1, visible_height = 1;
    int visible_x = 0, visible_y = 0;
    int pixel_aspect = 0; // attributes & 0x60
    bool attribute_bit7 = false, swap_xy = false, vector = false;
    // The frame's extras, 0 on the full screen: its width and height beyond the client, its left and top
    // sides.
    int extra_width = 0, extra_height = 0, left_border = 0, top_border = 0;
    int align_step = 0;           // pixels per 16 bytes of the desktop, 0 unknown
    Rect maximum{0, 0, 640, 480}; // the work area, or the screen
};

WindowLayout& window_layout();

// The aspect ratio of the window for a game of that visible size and these attributes.
double window_aspect_for(const WindowLayout& layout, bool monitor_shape, int attributes, int width,
                         int height);
void window_constrain_rect(Rect& rect, int edge);
// The first steps of the constraint alone: at least the smallest window of the picture, at most the maximum.
void window_bound_rect(Rect& rect);
// The largest rectangle of the window's aspect inside area, centred in it.
Rect window_aspect_fit(const Rect& area);
void window_scale_factors(const Rect& rect, int* x_multiplier, int* y_multiplier);
// The left edge x moved so that the client area starts on a multiple of the alignment step.
int window_aligned_x(int x);
// The work area narrowed and centred to a requested resolution.
Rect window_narrowed_work_area(Rect work, int wanted_width, int wanted_height);

int effect_code_for_scale(const BlitParams& request);
// A blit of the visible area of bitmap into dst; multipliers are set apart.
struct PixelBitmap;
BlitParams blit_request_for(const PixelBitmap& bitmap, u8* dst, int pitch, int depth);
// Sets the multipliers, with the scan-line rule when scan lines are on, and the effect that fits them.
void blit_set_multipliers(BlitParams& request, int x, int y, bool scanlines);
const u32* blit_lookup_table(const BlitParams& request);

// The score of a display mode for the stored game size, depth and effect multipliers; 0 never chosen.
struct ModeRequest {
    int width = 0, height = 0, depth = 16; // the game's
    bool six_bit = false;
    int pixel_aspect = 0;
    int min_x_multiplier = 1, min_y_multiplier = 1;
    bool hwstretch = true, scanlines = false;
    int wanted_width = 0, wanted_height = 0, wanted_depth = 0, wanted_refresh = 0;
    double frame_rate = 60.0;
};
double display_mode_score(const ModeRequest& request, int width, int height, int depth, int refresh);

struct PixelFormatShifts;
// The component shifts of a surface from its colour masks.
void pixel_format_shifts(PixelFormatShifts& shifts, int bits_per_pixel, u32 red_mask, u32 green_mask,
                         u32 blue_mask);
