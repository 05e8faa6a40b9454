// Sizing arithmetic of the main window and the display modes; no window system is touched here.
#include "host/window_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/bitmap.h"
#include "host/blitter.h"
#include "host/display.h"

// Turns the shared layout record, the video options and the game's picture size into rectangles,
// scale factors and blit requests, and scores display modes. The functions here only read the
// record that window_layout() hands out, so its sizes, extras and maximum must be current before a
// rectangle is constrained. The constraint takes outer window rectangles, applies the aspect to
// the client inside and adds the frame back. The effect row chosen in the options caps the scale
// factors and later supplies the blit's effect code.
const EffectInfo effect_table[] = {
    {"none", 0, 1, 1, 3, 4},     {"scan25", 1, 1, 2, 3, 4},   {"scan50", 2, 1, 2, 3, 4},
    {"scan75", 3, 1, 2, 3, 4},   {"rgb16", 10, 2, 2, 2, 2},   {"rgb6", 11, 2, 2, 2, 2},
    {"rgb4", 12, 2, 2, 2, 2},    {"rgb4v", 13, 2, 2, 2, 2},   {"rgb3", 14, 2, 2, 2, 2},
    {"rgbtiny", 15, 2, 2, 2, 2}, {"scan75v", 16, 2, 2, 2, 2}, {nullptr, 0, 0, 0, 0, 0},
};

namespace {

WindowLayout layout;

const EffectInfo& selected_effect() {
    // An option outside 0 to 10 falls back to row 0, so the closing null row, with its zero
    // maxima, is never selected.
    int row = video_options().effect;
    return effect_table[row >= 0 && row < EFFECT_COUNT ? row : 0];
}

double effective_aspect() {
    // The pixel correction counts only when ddraw and hwstretch are both on; otherwise the plain
    // aspect holds.
    const VideoOptions& o = video_options();
    return layout.aspect * (o.ddraw && o.hwstretch ? layout.pixel_aspect_correction : 1.0);
}

// Moves the rectangle's sides so that the named corner stays and the client becomes w x h.
Rect anchored(const Rect& r, int w, int h, bool keep_right, bool keep_bottom) {
    // w and h arrive as client sizes, while r and the result include the frame.
    w += layout.extra_width;
    h += layout.extra_height;
    Rect out = r;
    if (keep_right)
        out.left = r.right - w;
    else
        out.right = r.left + w;
    if (keep_bottom)
        out.top = r.bottom - h;
    else
        out.bottom = r.top + h;
    return out;
}

} // namespace

WindowLayout& window_layout() { return layout; }

int effect_lookup(const char* name) {
    // A null name skips the loop and gives -1. The bound also stops before the closing row, whose
    // null name strcmp must not receive.
    for (int i = 0; name && i < EFFECT_COUNT; ++i)
        if (std::strcmp(effect_table[i].name, name) == 0) return i;
    return -1;
}

Rect rect_union(const Rect& a, const Rect& b) {
    // An empty rectangle must not take part in the minimum and maximum, or its corner would
    // stretch the result.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

Rect rect_intersection(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return r.empty() ? Rect{} : r;
}

Rect rect_centred(const Rect& r, const Rect& area) {
    // A rectangle larger than the area gets a negative offset and overhangs on both sides.
    int left = area.left + (area.width() - r.width()) / 2;
    int top = area.top + (area.height() - r.height()) / 2;
    return {left, top, left + r.width(), top + r.height()};
}

Rect rect_kept_inside(const Rect& r, const Rect& area) {
    auto shift = [](int low, int high, int area_low, int area_high) {
        // Takes the larger of the two shifts. With an area of 0 to 100, a span of 90 to 130 moves
        // by -30 to end at 100, but 10 to 130 is too long and moves by only -10, to start at 0.
        if (high > area_high) return area_high - high > area_low - low ? area_high - high : area_low - low;
        return low < area_low ? area_low - low : 0;
    };
    const int dx = shift(r.left, r.right, area.left, area.right);
    const int dy = shift(r.top, r.bottom, area.top, area.bottom);
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

double window_aspect_for(const WindowLayout& l, bool monitor_shape, int attributes, int width, int height) {
    if (monitor_shape) {
        // The top two bytes of the attributes hold the ratio: 0x04030000 gives 4/3. With a zero
        // divisor byte, bit 7 chooses between 2:3 and 4:3. Swapped axes invert the result, except
        // a ratio of 0, which would divide by zero.
        u32 a = static_cast<u32>(attributes);
        double ratio;
        if ((a >> 16) != 0 && ((a >> 16) & 0xff) != 0)
            ratio = static_cast<double>(a >> 24) / ((a >> 16) & 0xff);
        else
            ratio = (attributes & 0x80) ? 2.0 / 3.0 : 4.0 / 3.0;
        return l.swap_xy && ratio != 0 ? 1.0 / ratio : ratio;
    }
    // Here the ratio follows the pixel counts: 320x240 gives 1.33, doubled to 2.67 for 0x40 and
    // halved to 0.67 for 0x20.
    double ratio = height > 0 ? static_cast<double>(width) / height : 4.0 / 3.0;
    if (l.pixel_aspect == 0x40) ratio *= 2;
    if (l.pixel_aspect == 0x20) ratio /= 2;
    return ratio;
}

namespace {

// The smallest client that shows the whole picture with its border, in the aspect a.
void minimum_client(double a, int* min_w, int* min_h) {
    *min_w = layout.visible_width + 2;
    *min_h = static_cast<int>((layout.visible_width + 2) / a);
    // The second candidate starts from the height. For 320x240 at 4:3 the width gives 322x241
    // after truncation and the height gives 322x242; the latter wins because 241 would cut the
    // border.
    int b_w = static_cast<int>((layout.visible_height + 2) * a), b_h = layout.visible_height + 2;
    if (b_w > *min_w || b_h > *min_h) {
        *min_w = b_w;
        *min_h = b_h;
    }
}

} // namespace

void window_bound_rect(Rect& rect) {
    const double a = effective_aspect();
    // Written as a negation so that a NaN aspect also leaves the rectangle alone.
    if (!(a > 0)) return;
    int min_w = 0, min_h = 0;
    minimum_client(a, &min_w, &min_h);
    Rect minimum{rect.left, rect.top, rect.left + min_w + layout.extra_width,
                 rect.top + min_h + layout.extra_height};
    // The maximum is applied last, so it wins when the smallest window does not fit. A rectangle
    // wholly outside the maximum comes back empty.
    rect = rect_intersection(rect_union(rect, minimum), layout.maximum);
}

void window_constrain_rect(Rect& rect, int edge) {
    const double a = effective_aspect();
    if (!(a > 0)) return;
    // The smallest client that shows the whole picture with its border.
    int min_w = layout.visible_width + 2, min_h = static_cast<int>((layout.visible_width + 2) / a);
    int b_w = static_cast<int>((layout.visible_height + 2) * a), b_h = layout.visible_height + 2;
    if (b_w > min_w || b_h > min_h) {
        min_w = b_w;
        min_h = b_h;
    }
    Rect minimum{rect.left, rect.top, rect.left + min_w + layout.extra_width,
                 rect.top + min_h + layout.extra_height};
    rect = rect_union(rect, minimum);
    rect = rect_intersection(rect, layout.maximum);
    // Without keepaspect the size limits are the whole constraint.
    if (!video_options().keepaspect) return;

    const int max_w = layout.maximum.width() - layout.extra_width;
    const int max_h = layout.maximum.height() - layout.extra_height;
    int h = rect.height() - layout.extra_height, w = rect.width() - layout.extra_width;
    // Two candidate clients are built: l x h follows the height, m x o follows the width. A client
    // of 800x500 at 4:3 gives 666x500 and 800x600. Each is then raised to the minimum and cut to
    // the maximum, recomputing its other side from the aspect.
    int l = static_cast<int>(h * a);
    int m = w, o = static_cast<int>(w / a);
    if (l < min_w) {
        l = min_w;
        h = static_cast<int>(l / a);
    }
    if (o < min_h) {
        o = min_h;
        m = static_cast<int>(o * a);
    }
    if (l > max_w) {
        l = max_w;
        h = static_cast<int>(l / a);
    }
    if (o > max_h) {
        o = max_h;
        m = static_cast<int>(o * a);
    }
    // The corners use the candidate with the larger area, 800x600 in that example. The products
    // are 64-bit so that they cannot overflow an int.
    const bool second_larger = static_cast<s64>(m) * o > static_cast<s64>(l) * h;
    const int lw = second_larger ? m : l, lh = second_larger ? o : h;
    // A side drag lets the dragged dimension lead: left and right take the width's candidate, top
    // and bottom the height's. The flags pin the edges opposite the drag, so the window grows
    // towards the pointer.
    switch (edge) {
    case EDGE_LEFT: rect = anchored(rect, m, o, true, true); break;
    case EDGE_RIGHT: rect = anchored(rect, m, o, false, false); break;
    case EDGE_TOP: rect = anchored(rect, l, h, true, true); break;
    case EDGE_BOTTOM: rect = anchored(rect, l, h, false, false); break;
    case EDGE_TOP_LEFT: rect = anchored(rect, lw, lh, true, true); break;
    case EDGE_TOP_RIGHT: rect = anchored(rect, lw, lh, false, true); break;
    case EDGE_BOTTOM_LEFT: rect = anchored(rect, lw, lh, true, false); break;
    default: rect = anchored(rect, lw, lh, false, false); break;
    }
}

Rect window_aspect_fit(const Rect& area) {
    const double a = effective_aspect();
    if (!(a > 0) || area.empty()) return area;
    // Tries the full width first. In 1920x1080 at 4:3 that needs 1440 rows, so the height leads
    // instead and gives 1440x1080, centred at x 240.
    int w = area.width(), h = static_cast<int>(w / a);
    if (h > area.height()) {
        h = area.height();
        w = std::min(area.width(), static_cast<int>(h * a));
    }
    return rect_centred({0, 0, w, h}, area);
}

void window_scale_factors(const Rect& rect, int* x_multiplier, int* y_multiplier) {
    int x = layout.visible_width > 0 ? rect.width() / layout.visible_width : 1;
    int y = layout.visible_height > 0 ? rect.height() / layout.visible_height : 1;
    // Whole multiples only, at most 3 across and 4 down, then the effect's own limits. A 320x240
    // picture in 1000x1000 gets 3x4, or 2x2 under rgb16.
    x = std::min(x, 3);
    y = std::min(y, 4);
    const EffectInfo& e = selected_effect();
    x = std::min(x, e.max_x);
    y = std::min(y, e.max_y);
    // The doubled axis of non-square pixels needs an even factor, so 3 drops to 2, while 1 stays.
    if (layout.pixel_aspect == 0x20 && y > 1 && (y & 1)) y &= ~1;
    if (layout.pixel_aspect == 0x40 && x > 1 && (x & 1)) x &= ~1;
    *x_multiplier = std::max(x, 1);
    *y_multiplier = std::max(y, 1);
}

int window_aligned_x(int x) {
    const int step = layout.align_step, border = layout.left_border;
    if (step <= 0) return x;
    // Rounds the client's left edge, not the frame's, up to a step. With step 8, border 4 and x
    // 10, the result is 12, which puts the client at 16.
    return step * ((step + x + border - 1) / step) - border;
}

Rect window_narrowed_work_area(Rect work, int wanted_width, int wanted_height) {
    // A wanted size of 0, or one that does not fit with the frame, leaves this axis as it was. A
    // width of 640 with 10 extra in 0 to 1000 gives 175 to 825.
    if (wanted_width && layout.extra_width + wanted_width < work.width()) {
        work.left += (work.width() - layout.extra_width - wanted_width) / 2;
        work.right = work.left + layout.extra_width + wanted_width;
    }
    if (wanted_height && layout.extra_height + wanted_height < work.height()) {
        work.top += (work.height() - layout.extra_height - wanted_height) / 2;
        work.bottom = work.top + layout.extra_height + wanted_height;
    }
    return work;
}

int effect_code_for_scale(const BlitParams& request) {
    const EffectInfo& e = selected_effect();
    // The scan line counts as a row of the scale, so one picture row plus one scan line meets the
    // 1x2 of scan50. A scale outside the effect's range gets code 0.
    const int y = request.y_multiplier + (request.scanline ? 1 : 0);
    if (request.x_multiplier >= e.min_x && request.x_multiplier <= e.max_x && y >= e.min_y && y <= e.max_y)
        return e.code;
    return 0;
}

BlitParams blit_request_for(const PixelBitmap& bitmap, u8* dst, int pitch, int depth) {
    BlitParams request;
    request.dst = dst;
    request.dst_pitch = pitch;
    request.dst_depth = depth;
    request.src = bitmap.line[0];
    request.src_pitch = bitmap.rowbytes;
    request.src_depth = bitmap.depth;
    // Must follow the two depths above, which the table choice reads.
    request.lookup = blit_lookup_table(request);
    request.src_x = layout.visible_x;
    request.src_y = layout.visible_y;
    request.width = layout.visible_width;
    request.height = layout.visible_height;
    request.dirty = video_options().dirty ? display_state().dirty_grid.data() : nullptr;
    return request;
}

void blit_set_multipliers(BlitParams& request, int x, int y, bool scanlines) {
    request.x_multiplier = x;
    request.y_multiplier = y;
    request.scanline = 0;
    // The scan line takes one row out of the factor: y 3 becomes two picture rows and one scan
    // line. At y 1 there is no row to spare.
    if (scanlines && y != 1) {
        request.y_multiplier = y - 1;
        request.scanline = 1;
    }
    // Chosen last, because the code depends on the final multiplier and scan line.
    request.effect = effect_code_for_scale(request);
}

const u32* blit_lookup_table(const BlitParams& request) {
    // Other source depths get no table, which the request carries as null.
    if (request.src_depth != 15 && request.src_depth != 16) return nullptr;
    DisplayState& s = display_state();
    return request.dst_depth == 16 ? s.pen_lookup16.data() : s.pen_lookup32.data();
}

double display_mode_score(const ModeRequest& q, int w, int h, int d, int r) {
    // Preference of a mode depth (bytes 1 to 4) for a game depth (bytes 1 to 4) and the 6-bit flag.
    static constexpr double depth_preference[4][2][4] = {
        {{0.0, 0.75, 0.25, 0.5}, {0.0, 0.25, 0.5, 0.75}},
        {{0.0, 1.0, 0.25, 0.5}, {0.0, 0.5, 0.75, 1.0}},
        {{0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 0.0, 0.0}},
        {{0.0, 0.5, 0.75, 1.0}, {0.0, 0.5, 0.75, 1.0}},
    };
    int mx = q.min_x_multiplier, my = q.min_y_multiplier;
    // Without hardware stretching both axes share the larger multiplier.
    if (!q.hwstretch) mx = my = std::max(mx, my);
    int tw = q.width * mx, th = q.height * my;
    if (q.pixel_aspect == 0x20) {
        th *= 2;
    } else if (q.scanlines) {
        tw *= 2;
        th *= 2;
    }
    if (q.pixel_aspect == 0x40) tw *= 2;
    // Stretching aims for at least twice the game plus a 2-pixel margin: 320x240 aims for 642x482.
    if (q.hwstretch) {
        tw = std::max(tw, 2 * q.width + 2);
        th = std::max(th, 2 * q.height + 2);
    }
    double size = 1.0 / (std::abs(w - tw) + std::abs(h - th) + 1);
    const bool wanted_size = q.wanted_width && q.wanted_height;
    if (wanted_size && (w != q.wanted_width || h != q.wanted_height)) return 0;
    if ((w < q.width || h < q.height) && !wanted_size) return 0;
    // A mode below the target but not below the game stays eligible at a tenth of its size score.
    // For the 642x482 target, 640x480 gets 0.02 and still beats 800x600, at about 0.004.
    if (w < tw || h < th) size *= 0.1;
    // Depths round up to bytes, so 15 bits count as 2; the clamp keeps the table indices valid.
    const int game_bytes = std::clamp((q.depth + 7) / 8, 1, 4), mode_bytes = std::clamp((d + 7) / 8, 1, 4);
    double depth = depth_preference[game_bytes - 1][q.six_bit ? 1 : 0][mode_bytes - 1];
    if (d <= 15) return 0;
    if (q.wanted_depth && d != q.wanted_depth) return 0;
    double refresh = 1.0 / (std::abs(r - q.frame_rate) + 1);
    // A mode that reports a refresh of 0 passes a wanted rate instead of being rejected.
    if (q.wanted_refresh && r != 0 && r != q.wanted_refresh) return 0;
    // Slower than the game costs far more than faster: for a 60 Hz game, 61 scores 0.5 and 59
    // scores 0.05.
    if (r < q.frame_rate) refresh *= 0.1;
    // The weights let size outrank depth and depth outrank refresh; dividing by their sum keeps
    // the score at 1 or less.
    return (size * 100 + depth * 10 + refresh) / 111;
}

void pixel_format_shifts(PixelFormatShifts& shifts, int bits, u32 red, u32 green, u32 blue) {
    // The count of trailing zeros is undefined for 0, hence the test for an empty mask.
    auto low_zeros = [](u32 mask) { return mask ? __builtin_ctz(mask) : 0; };
    // Counts the shifts that bring the component's top bit to bit 7. For a 5-6-5 format, the red
    // mask 0xF800 gives left 11 and right 3, and green 0x07E0 gives 5 and 2.
    auto right_shift = [&](u32 mask) {
        u32 v = mask >> low_zeros(mask);
        int n = 0;
        while (v && !(v & 0x80) && n < 8) {
            v <<= 1;
            ++n;
        }
        return n;
    };
    // Each depth group fills its own fields and leaves the other group's alone; any other depth
    // changes nothing.
    if (bits == 16 || bits == 15) {
        shifts.red_left = low_zeros(red);
        shifts.green_left = low_zeros(green);
        shifts.blue_left = low_zeros(blue);
        shifts.red_right = right_shift(red);
        shifts.green_right = right_shift(green);
        shifts.blue_right = right_shift(blue);
    } else if (bits == 24 || bits == 32) {
        shifts.red32 = low_zeros(red);
        shifts.green32 = low_zeros(green);
        shifts.blue32 = low_zeros(blue);
    }
}
