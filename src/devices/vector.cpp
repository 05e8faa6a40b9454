// The vector display's frame: dirty marking against the previous list, erasing the recorded pixels, and the
// plain or antialiased line walk. All scaling is 64-bit integer arithmetic on 16.16 values.
#include "devices/vector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/log.h"
#include "core/bitmap.h"
#include "core/machine.h"
#include "core/run_options.h"
#include "video/copybitmap.h"

namespace {

// Points and clips gather in one of two lists, and vector_update_screen draws that list while
// comparing it with the other. Each drawn entry keeps the span of its pixels in a shared pixel
// record, which serves both to mark the previous picture's blocks and to erase it. The order
// matters: marking reads the old spans, erasing empties the record, and drawing fills it again.
// vector_swap_lists has to come before a new picture's points are added, and vector_video_start
// before anything is added or drawn.
constexpr int COSINE_ENTRIES = 2049;

struct Clip {
    // The minimum edges are inside the clip and the maximum edges outside it, in whole bitmap
    // pixels.
    s64 xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

struct Display {
    HeapArray<VectorPoint> lists[2];
    int new_index = 0;
    int new_count = 0, old_count = 0;
    // Counts vector_swap_lists calls since the last screen update, so that just the first of them
    // exchanges the lists.
    int clear_count = 0;
    HeapArray<u32> pixels;
    int pixel_count = 0;
    // End of the last line, where the next one starts: 16.16 when antialiasing, whole pixels
    // otherwise. It carries over from one picture to the next.
    s64 x1 = 0, y1 = 0;
    s64 x_scale = 0, y_scale = 0;
    PixelBitmap* bitmap = nullptr;
    int width = 0, height = 0;
    Clip clip;
    int orientation = 0;
    // Number of fraction bits in the coordinates handed in; vector_update_screen folds it into the
    // scales.
    int shift = 16;
    int antialias = 0, translucency = 0;
    s64 beam = 0x10000;
    bool beam_is_one = true;
    float flicker = 0;
    int flicker_step = 0;
    float intensity_correction = 1.5f;
    float gamma = 1.2f;
    int gamma_table[256] = {};
    int gamma_reversed[256] = {};
    HeapArray<s64> cosine;
    void (*plot)(int x, int y, u32 col, int dirty) = nullptr;
    u32 random_state = 1;
    u8* dirty_grid = nullptr;
    int dirty_rows = 0;
    bool started = false;
};

Display display;

HeapArray<VectorPoint>& new_list() { return display.lists[display.new_index]; }
HeapArray<VectorPoint>& old_list() { return display.lists[display.new_index ^ 1]; }

// The reversed table answers for the uncovered part of a pixel: gamma_reversed[f] equals
// gamma_table[255 - f], so a fraction of 0 gives full brightness.
void build_gamma() {
    for (int i = 0; i < 256; i++) {
        const int g = std::min(255, static_cast<int>(std::pow(i / 255.0, 1.0 / display.gamma) * 255.0));
        display.gamma_table[i] = g;
        display.gamma_reversed[255 - i] = g;
    }
}

int flicker_step_of(float percent) { return static_cast<int>(percent * 255.0f / 100.0f); }

// One grid byte stands for a block of 16 by 16 pixels. Negative values are refused before
// dividing, since -5 / 16 is 0 and would mark the first column.
void mark_block(int x, int y) {
    if (!display.dirty_grid || x < 0 || y < 0) return;
    const int col = x / 16, row = y / 16;
    // Blocks beyond the grid are not marked.
    if (col >= VECTOR_DIRTY_COLUMNS || row >= display.dirty_rows) return;
    display.dirty_grid[row * VECTOR_DIRTY_COLUMNS + col] = 1;
}

// Packs x into the upper and y into the lower 16 bits. The plotters call it after their clip test,
// so neither is negative. A pixel plotted twice is recorded twice, which costs a slot but erases
// the same.
void record(int x, int y, int dirty) {
    if (display.pixel_count < VECTOR_PIXEL_RECORD)
        display.pixels[display.pixel_count++] = static_cast<u32>(x) << 16 | static_cast<u32>(y);
    if (dirty) mark_block(x, y);
}

bool inside(int x, int y) {
    return x >= display.clip.xmin && x < display.clip.xmax && y >= display.clip.ymin && y < display.clip.ymax;
}

// Light adds up where lines cross, and each channel stops at 31 so that it can't carry into its
// neighbour. The shifts take the top five bits of col's 8-bit channels; bit 15 of the pixel is
// kept.
void vector_plot_rgb15(int x, int y, u32 col, int dirty) {
    if (!inside(x, y)) return;
    u16& p = display.bitmap->row<u16>(y)[x];
    const int r = std::min(31, ((p >> 10) & 31) + static_cast<int>((col >> 19) & 31));
    const int g = std::min(31, ((p >> 5) & 31) + static_cast<int>((col >> 11) & 31));
    const int b = std::min(31, (p & 31) + static_cast<int>((col >> 3) & 31));
    p = static_cast<u16>((p & 0x8000) | r << 10 | g << 5 | b);
    record(x, y, dirty);
}

void vector_plot_rgb32(int x, int y, u32 col, int dirty) {
    if (!inside(x, y)) return;
    u32& p = display.bitmap->row<u32>(y)[x];
    u32 out = p & 0xff000000; // col has no fourth byte to add
    for (int s = 0; s < 24; s += 8)
        out |= static_cast<u32>(std::min(255u, ((p >> s) & 0xff) + ((col >> s) & 0xff))) << s;
    p = out;
    record(x, y, dirty);
}

// Scales each channel by a / 256, so even a = 255 turns 0xff into 0xfe. Green is multiplied in
// place and masked rather than shifted down and back.
u32 tint(int a, u32 c) {
    return (((c & 0xff) * a) >> 8) | ((((c >> 8) & 0xff) * a) & 0xff00) |
           (((((c >> 16) & 0xff) * a) >> 8) << 16);
}

// The scale is built so that this shift leaves 16.16 pixels. At shift 16, a visible span of 512 on
// a 1024-pixel axis has scale 1 << 29, and a coordinate of 100 becomes 200 pixels.
s64 scale_of(s64 c, s64 scale) { return ((c << 4) * scale) >> 32; }

// Exclusive or lets a swap requested by both the machine and the display cancel out.
int view_orientation() { return Machine->orientation ^ display.orientation; }

// A scaled 16.16 point onto the bitmap: the display's mirrors act before the swap, on the axes as the
// generator sees them, then the machine's mirrors on the bitmap's own axes.
void orient(s64& x, s64& y) {
    const s64 w = display.width, h = display.height;
    const bool swap = view_orientation() & 4;
    // Before the swap, x still runs along the bitmap's height when the axes are exchanged, hence
    // the choice of h. Subtracting from size - 1 sends pixel 0 to the last pixel.
    if (display.orientation & 1) x = ((swap ? h : w) - 1) * 65536 - x;
    if (display.orientation & 2) y = ((swap ? w : h) - 1) * 65536 - y;
    if (swap) std::swap(x, y);
    if (Machine->orientation & 1) x = (w - 1) * 65536 - x;
    if (Machine->orientation & 2) y = (h - 1) * 65536 - y;
}

// The count stops at VECTOR_LIST_SIZE - 1, so after an overflow further entries overwrite the last
// slot, which lies beyond the count and is not drawn.
void add_entry(const VectorPoint& p) {
    new_list()[display.new_count] = p;
    if (display.new_count + 1 >= VECTOR_LIST_SIZE) {
        LOG("*** Warning! Vector list overflow!\n");
        display.new_count = VECTOR_LIST_SIZE - 1;
    } else {
        display.new_count++;
    }
}

void mark_pixels(const VectorPoint& o) {
    const int end = std::min(o.span_end, VECTOR_PIXEL_RECORD);
    for (int i = std::max(0, o.span_start); i < end; i++)
        mark_block(static_cast<int>(display.pixels[i] >> 16), static_cast<int>(display.pixels[i] & 0xffff));
}

// Compares the lists entry by entry. A line starts where the entry before it ended, so an equal
// entry is clean only if its predecessor matched too. With old A B C D and new A B X D, B is
// clean, but D is redrawn as dirty because it now starts at X. Old pixels of all entries not found
// clean are marked, so that the erased places are refreshed as well.
void vector_mark_dirty() {
    const int n = std::min(display.new_count, display.old_count);
    VectorPoint old_clip{}, new_clip{};
    bool clips_match = true, last_match = false;
    HeapArray<VectorPoint>& olds = old_list();
    HeapArray<VectorPoint>& news = new_list();
    for (int i = 0; i < n; i++) {
        const VectorPoint& o = olds[i];
        VectorPoint& e = news[i];
        if (o.status == VECTOR_CLIP || e.status == VECTOR_CLIP) {
            if (o.status == VECTOR_CLIP) old_clip = o;
            if (e.status == VECTOR_CLIP) new_clip = e;
            // Compares the clips in force in both lists, not just this pair. While they differ,
            // equal lines may still show different pixels, so none can be clean.
            clips_match = old_clip.x == new_clip.x && old_clip.y == new_clip.y &&
                          old_clip.span_start == new_clip.span_start &&
                          old_clip.span_end == new_clip.span_end;
            if (!clips_match) last_match = false;
            if (o.status == VECTOR_CLIP) continue;
            mark_pixels(o);
        } else if (clips_match && e.x == o.x && e.y == o.y && e.col == o.col && e.intensity == o.intensity) {
            if (last_match) {
                e.status = VECTOR_CLEAN;
                continue;
            }
            last_match = true;
            mark_pixels(o);
        } else {
            last_match = false;
            mark_pixels(o);
        }
    }
    // Old entries past the shorter length have no partner, and their pixels vanish from the
    // picture.
    for (int i = n; i < display.old_count; i++)
        if (olds[i].status != VECTOR_CLIP) mark_pixels(olds[i]);
}

// Corners that are not in ascending order give a clip of the whole bitmap instead of an empty one.
void vector_set_clip(s64 x1, s64 y1, s64 x2, s64 y2) {
    const s64 w = display.width, h = display.height;
    Clip c;
    if (!(x1 < x2 && y1 < y2)) {
        LOG("Error in clipping parameters.\n");
        display.clip = {0, 0, w, h};
        return;
    }
    c.xmin = scale_of(x1, display.x_scale);
    c.ymin = scale_of(y1, display.y_scale);
    c.xmax = scale_of(x2, display.x_scale);
    c.ymax = scale_of(y2, display.y_scale);
    // The corners take the transform of the lines, so a clip lands on its vectors on any bitmap.
    orient(c.xmin, c.ymin);
    orient(c.xmax, c.ymax);
    // A mirror exchanges the edges: on a 320-pixel axis, 10 and 50 become 309 and 269, and inside
    // needs the smaller one first.
    if (c.xmin > c.xmax) std::swap(c.xmin, c.xmax);
    if (c.ymin > c.ymax) std::swap(c.ymin, c.ymax);
    c.xmin = std::max<s64>(0, c.xmin >> 16);
    c.ymin = std::max<s64>(0, c.ymin >> 16);
    c.xmax = std::min<s64>(w, c.xmax >> 16);
    c.ymax = std::min<s64>(h, c.ymax >> 16);
    display.clip = c;
}

// Steps one pixel along the longer axis and lets e, started at half that length, decide when the
// other axis moves. For dx 2 and dy 5, e runs 2, 0, then -2, which steps x and adds 5. Both ends
// are plotted, and a line of no length plots one dot.
void plain_line(s64 x, s64 y, u32 col, int dirty) {
    s64 x1 = display.x1, y1 = display.y1;
    const s64 dx = std::llabs(x1 - x), dy = std::llabs(y1 - y);
    const int sx = x >= x1 ? 1 : -1, sy = y >= y1 ? 1 : -1;
    if (dx < dy) {
        s64 e = dy / 2;
        for (;;) {
            display.plot(static_cast<int>(x1), static_cast<int>(y1), col, dirty);
            if (y1 == y) break;
            y1 += sy;
            e -= dx;
            if (e < 0) x1 += sx, e += dy;
        }
    } else {
        s64 e = dx / 2;
        for (;;) {
            display.plot(static_cast<int>(x1), static_cast<int>(y1), col, dirty);
            if (x1 == x) break;
            x1 += sx;
            e -= dy;
            if (e < 0) y1 += sy, e += dx;
        }
    }
}

// One antialiased line along its major axis: the major coordinate moves a pixel a row, the minor one by the
// slope, and each row is a span of the beam's width with graded ends.
template <bool YMajor>
void smooth_line(s64 x, s64 y, u32 col, int dirty) {
    s64 major1 = YMajor ? display.y1 : display.x1, minor1 = YMajor ? display.x1 : display.y1;
    const s64 major = YMajor ? y : x, minor = YMajor ? x : y;
    const s64 d = std::llabs(major - major1);
    const int step = major >= major1 ? 1 : -1;
    // Gives the 16.16 slope without a wide division; a length under 1/16 pixel would divide by
    // zero and takes slope 1 instead.
    s64 slope = (d >> 12) ? ((minor - minor1) * 16) / (d >> 12) : 0x10000;
    // Dropping the low bits of d can push the slope over 1: both distances at 0x1fff give 0x1fff0,
    // whose cosine index 4095 lies past the table's last entry, 2048.
    slope = std::clamp<s64>(slope, -0x10000, 0x10000);
    major1 >>= 16;
    // The span is measured along the minor axis, so a slanted line needs more than the beam width:
    // at slope 1 a beam of 0x10000 widens to 92681, about 1.41 pixels.
    const s64 width = ((display.beam << 4) * display.cosine[std::llabs(slope) >> 5]) >> 32;
    if (!display.beam_is_one) minor1 -= width >> 1;
    const auto put = [&](s64 across, s64 along, u32 c) {
        if (YMajor)
            display.plot(static_cast<int>(across), static_cast<int>(along), c, dirty);
        else
            display.plot(static_cast<int>(along), static_cast<int>(across), c, dirty);
    };
    for (;;) {
        // The span covers minor1 to minor1 + width. Starting at 5.25 with width 2.0, pixel 5 gets
        // 0.75, rem is 1.25, so pixel 6 is full and pixel 7 gets the last 0.25, the end shares
        // passing through the gamma tables.
        const s64 p = minor1 >> 16;
        put(p, major1, tint(display.gamma_reversed[(minor1 >> 8) & 0xff], col));
        const s64 rem = (minor1 & 0xffff) - 0x10000 + width;
        const s64 full = rem >> 16;
        for (s64 i = 1; i <= full; i++) put(p + i, major1, col);
        put(p + std::max<s64>(full, 0) + 1, major1, tint(display.gamma_table[(rem >> 8) & 0xff], col));
        if (major1 == major >> 16) break;
        major1 += step;
        minor1 += slope;
    }
}

void vector_draw_line(s64 x, s64 y, int col, int intensity, int dirty) {
    x = scale_of(x, display.x_scale);
    y = scale_of(y, display.y_scale);
    orient(x, y);
    if (!display.antialias) {
        x >>= 16;
        y >>= 16;
    } else if (display.beam_is_one) {
        // A one-pixel beam has its ends rounded to the nearest whole pixel, so 0x18000 becomes
        // 0x20000.
        x = (x + 0x8000) & ~s64{0xffff};
        y = (y + 0x8000) & ~s64{0xffff};
    }
    // Zero intensity moves the beam without drawing, while the position below is updated either
    // way.
    if (intensity != 0) {
        const u32 c = tint(intensity, static_cast<u32>(col));
        if (!display.antialias)
            plain_line(x, y, c, dirty);
        else if (std::llabs(x - display.x1) < std::llabs(y - display.y1))
            smooth_line<true>(x, y, c, dirty);
        else
            smooth_line<false>(x, y, c, dirty);
    }
    display.x1 = x;
    display.y1 = y;
}

} // namespace

int vector_video_start() {
    display.antialias = run_options.antialias;
    display.translucency = run_options.translucency;
    display.beam = run_options.beam > 0 ? run_options.beam : 0x10000;
    display.beam_is_one = display.beam == 0x10000;
    display.flicker = run_options.vector_flicker;
    display.flicker_step = flicker_step_of(display.flicker);
    display.pixel_count = 0;
    display.new_count = display.old_count = 0;
    display.clear_count = 0;
    if (Machine->depth == 15)
        display.plot = vector_plot_rgb15;
    else if (Machine->depth == 32)
        display.plot = vector_plot_rgb32;
    else {
        LOG("Vector games have to use direct RGB modes!\n");
        return 1;
    }
    // If one allocation fails, vector_video_stop releases those that succeeded and the start is
    // reported as failed.
    if (!display.cosine.assign(COSINE_ENTRIES, 0) || !display.pixels.assign(VECTOR_PIXEL_RECORD, 0) ||
        !display.lists[0].assign(VECTOR_LIST_SIZE, VectorPoint{}) ||
        !display.lists[1].assign(VECTOR_LIST_SIZE, VectorPoint{})) {
        vector_video_stop();
        return 1;
    }
    // Holds 1 / cos of the slope's angle, scaled by 2 to the 28th, for slopes 0 to 1 in steps of
    // 1/2048; slope 1 needs the extra entry.
    for (int i = 0; i < COSINE_ENTRIES; i++)
        display.cosine[i] = static_cast<s64>(1.0 / std::cos(std::atan(i / 2048.0)) * 268435456.0 + 0.5);
    display.orientation = 0;
    build_gamma();
    display.started = true;
    return 0;
}

void vector_video_stop() {
    display.cosine.clear();
    display.pixels.clear();
    display.lists[0].clear();
    display.lists[1].clear();
    display.new_count = display.old_count = display.pixel_count = 0;
    display.started = false;
}

// The old list has to stay the one whose spans match the pixel record. Further calls before the
// next update therefore just empty the new list.
void vector_swap_lists() {
    if (display.clear_count == 0) {
        display.old_count = display.new_count;
        display.new_index ^= 1;
    }
    display.new_count = 0;
    display.clear_count++;
}

void vector_add_point(int x, int y, int col, int intensity) {
    if (!display.started) return;
    intensity = std::clamp(static_cast<int>(intensity * display.intensity_correction), 0, 255);
    // Moves stay at zero and do not flicker. At 50 percent the step is 127, and an intensity of
    // 200 varies between 150 and 249.
    if (display.flicker_step && intensity > 0) {
        const int wobble = 128 - static_cast<int>(vector_random() & 0xff);
        intensity += (wobble * intensity * display.flicker_step) >> 16;
        intensity = std::clamp(intensity, 0, 255);
    }
    // An entry that is never drawn holds an empty span.
    add_entry({x, y, col, intensity, 0, 0, VECTOR_DIRTY});
}

// A clip borrows the span fields for its second corner, so code that reads spans as pixel ranges
// must skip clip entries.
void vector_add_clip(int x1, int y1, int x2, int y2) {
    if (!display.started) return;
    add_entry({x1, y1, 0, 0, x2, y2, VECTOR_CLIP});
}

void vector_set_flip_x(int flag) {
    display.orientation = flag ? display.orientation | 1 : display.orientation & ~1;
}
void vector_set_flip_y(int flag) {
    display.orientation = flag ? display.orientation | 2 : display.orientation & ~2;
}
void vector_set_swap_xy(int flag) {
    display.orientation = flag ? display.orientation | 4 : display.orientation & ~4;
}
void vector_set_shift(int shift) { display.shift = shift; }
int vector_translucency() { return display.translucency; }

void vector_set_intensity(float intensity) { display.intensity_correction = intensity; }
float vector_get_intensity() { return display.intensity_correction; }
void vector_set_flicker(float percent) {
    display.flicker = percent;
    display.flicker_step = flicker_step_of(percent);
}
float vector_get_flicker() { return display.flicker; }
void vector_set_gamma(float gamma) {
    display.gamma = gamma;
    build_gamma();
}
float vector_get_gamma() { return display.gamma; }

// Yields 0 to 32767 from the state's upper bits. The state starts at 1 and is not reseeded by a
// video start.
u32 vector_random() {
    display.random_state = display.random_state * 1103515245u + 12345u;
    return (display.random_state >> 16) & 0x7fff;
}

// The grid stays the caller's and must hold rows times VECTOR_DIRTY_COLUMNS bytes; this code sets
// bytes to 1 and does not clear them. Null turns marking off.
void vector_set_dirty_grid(u8* grid, int rows) {
    display.dirty_grid = grid;
    display.dirty_rows = grid ? std::clamp(rows, 0, VECTOR_DIRTY_ROWS) : 0;
}

const HeapArray<VectorPoint>& vector_new_list() { return new_list(); }
int vector_new_count() { return display.new_count; }
int vector_pixel_count() { return display.pixel_count; }

void vector_update_screen(PixelBitmap* bitmap, int full_refresh) {
    if (!display.started || !bitmap) return;
    if (full_refresh) fill_rect(bitmap, 0, nullptr);
    display.bitmap = bitmap;
    display.width = bitmap->width;
    display.height = bitmap->height;
    const s64 s = s64{1} << (44 - display.shift);
    s64 bx = display.width, by = display.height;
    // With swapped axes the generator's x runs along the bitmap's height, so each scale takes the
    // other dimension.
    if (view_orientation() & 4) std::swap(bx, by);
    const ClipRect& vis = Machine->visible_rect;
    const s64 ex = std::max(1, vis.max_x - vis.min_x), ey = std::max(1, vis.max_y - vis.min_y);
    display.x_scale = (s / ex) * bx;
    display.y_scale = (s / ey) * by;
    display.clip = {0, 0, display.width, display.height};
    display.clear_count = 0;
    // Has to run before the record is emptied and refilled, because the old spans index into it.
    vector_mark_dirty();
    const bool wide = bitmap->depth == 32;
    for (int i = display.pixel_count - 1; i >= 0; i--) {
        const int x = static_cast<int>(display.pixels[i] >> 16),
                  y = static_cast<int>(display.pixels[i] & 0xffff);
        // The bitmap may be smaller than the one these pixels were recorded on.
        if (x >= display.width || y >= display.height) continue;
        if (wide)
            bitmap->row<u32>(y)[x] = 0;
        else
            bitmap->row<u16>(y)[x] = 0;
    }
    display.pixel_count = 0;
    HeapArray<VectorPoint>& list = new_list();
    for (int i = 0; i < display.new_count; i++) {
        VectorPoint& p = list[i];
        if (p.status == VECTOR_CLIP) {
            vector_set_clip(p.x, p.y, p.span_start, p.span_end);
        } else {
            p.span_start = display.pixel_count;
            // The status doubles as the dirty argument: a clean entry is erased and drawn again
            // like the others, but its blocks are not marked.
            vector_draw_line(p.x, p.y, p.col, display.gamma_table[std::clamp(p.intensity, 0, 255)], p.status);
            p.span_end = display.pixel_count;
        }
    }
}
