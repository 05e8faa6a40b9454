// Orientation turns of rectangles, clips and flips.
#include "video/screen_geometry.h"

#include "core/machine.h"

StoredRect turn_rect(int orientation, Span x, Span y, int width, int height) {
    if (orientation & ORIENT_SWAP_XY) std::swap(x, y);
    if (orientation & ORIENT_FLIP_X) x = {width - 1 - x.hi, width - 1 - x.lo};
    if (orientation & ORIENT_FLIP_Y) y = {height - 1 - y.hi, height - 1 - y.lo};
    return {x, y};
}

ClipRect turn_clip(int orientation, const ClipRect& clip, int width, int height) {
    const StoredRect r =
        turn_rect(orientation, {clip.min_x, clip.max_x}, {clip.min_y, clip.max_y}, width, height);
    return {r.x.lo, r.x.hi, r.y.lo, r.y.hi};
}

Flips turn_flips(int orientation, Flips flips) {
    if (orientation & ORIENT_SWAP_XY) std::swap(flips.x, flips.y);
    return {flips.x != bool(orientation & ORIENT_FLIP_X), flips.y != bool(orientation & ORIENT_FLIP_Y)};
}
