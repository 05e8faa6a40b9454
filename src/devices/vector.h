// The raster renderer of vector boards. A vector generator appends beam points during the frame; the screen
// update scales them to the bitmap, orients them, marks the 16 x 16 blocks whose vectors changed and draws
// lines from point to point, adding light with saturation. The pixels of each frame are recorded so that
// the next frame erases exactly those instead of clearing the screen. 15- and 32-bit bitmaps only.
#pragma once

#include "base/heap.h"
#include "base/types.h"

struct PixelBitmap;

constexpr int VECTOR_LIST_SIZE = 5000;
constexpr int VECTOR_PIXEL_RECORD = 850000;
constexpr int VECTOR_DIRTY_COLUMNS = 256;
constexpr int VECTOR_DIRTY_ROWS = 75;

enum VectorStatus : int { VECTOR_CLEAN = 0, VECTOR_DIRTY = 1, VECTOR_CLIP = 2 };

struct VectorPoint {
    s32 x = 0, y = 0;
    s32 col = 0; // 0x00RRGGBB
    s32 intensity = 0;
    s32 span_start = 0; // a clip's x2; a point's first pixel in the record
    s32 span_end = 0;   // a clip's y2; one past a point's last pixel
    s32 status = VECTOR_DIRTY;
};

int vector_video_start();
void vector_video_stop();
void vector_swap_lists();
void vector_add_point(int x, int y, int col, int intensity);
void vector_add_clip(int x1, int y1, int x2, int y2);
void vector_set_flip_x(int flag);
void vector_set_flip_y(int flag);
void vector_set_swap_xy(int flag);
void vector_set_shift(int shift);
int vector_translucency();
void vector_update_screen(PixelBitmap* bitmap, int full_refresh);

// The settings behind the vector sliders: intensity correction (1.5 at start) and flicker in percent.
void vector_set_intensity(float intensity);
float vector_get_intensity();
void vector_set_flicker(float percent);
float vector_get_flicker();
void vector_set_gamma(float gamma);
float vector_get_gamma();
u32 vector_random();

// The host's grid of 16 x 16 blocks to copy to the screen (VECTOR_DIRTY_COLUMNS a row); null marks nothing.
void vector_set_dirty_grid(u8* grid, int rows);

// The lists as the update sees them, for inspection.
const HeapArray<VectorPoint>& vector_new_list();
int vector_new_count();
int vector_pixel_count();
