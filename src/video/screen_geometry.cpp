// Orientation turns of rectangles, clips and flips.
#include "video/screen_geometry.h"

#include "core/machine.h"

ClipRect turn_clip(int orientation, const ClipRect& clip, int width, int height) {
    const StoredRect r =
        turn_rect(orientation, {clip.min_x, clip.max_x}, {clip.min_y, clip.max_y}, width, height);
    return {r.x.lo, r.x.hi, r.y.lo, r.y.hi};
}

Flips turn_flips(int orientation, Flips flips) {
    if (orientation & ORIENT_SWAP_XY) std::swap(flips.x, flips.y);
    return {flips.x != bool(orientation & ORIENT_FLIP_X), flips.y != bool(orientation & ORIENT_FLIP_Y)};
}
