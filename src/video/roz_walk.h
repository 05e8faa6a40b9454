// The affine walk under the rotate-and-zoom copies: every destination pixel of a range looks up the source
// pixel at a 16.16 position that steps along destination rows and columns. Positions wrap as unsigned
// numbers, so a negative one counts as outside the source.
#pragma once

#include <algorithm>

#include "base/types.h"
#include "core/bitmap.h"
#include "core/machine.h"
#include "video/screen_geometry.h"

struct RozMapping {
    u32 startx = 0, starty = 0; // 16.16; the source position of destination pixel (0, 0)
    u32 incxx = 0x10000, incxy = 0, incyx = 0, incyy = 0x10000;
};

// A walk in bitmap coordinates: the range sx..ex, sy..ey (inclusive) and the mapping of its first pixel.
struct RozWalk {
    int sx = 0, ex = -1, sy = 0, ey = -1;
    RozMapping m;
    int source_width = 0, source_height = 0;
    bool wraparound = false;
};

// Turns a mapping given in game coordinates for a destination of width x height pixels as stored: the clip
// (game coordinates, or null for the whole destination) is cut to the destination, which leaves the picture
// where it was, and the walk is turned for the orientation.
inline RozWalk roz_prepare(int orientation, int width, int height, const ClipRect* clip, RozMapping m,
                           int source_width, int source_height, bool wraparound) {
    const bool swap = orientation & ORIENT_SWAP_XY;
    const int game_w = swap ? height : width, game_h = swap ? width : height;
    RozWalk w{0, game_w - 1, 0, game_h - 1, m, source_width, source_height, wraparound};
    if (clip) {
        w.sx = std::max(clip->min_x, 0);
        w.ex = std::min(clip->max_x, game_w - 1);
        w.sy = std::max(clip->min_y, 0);
        w.ey = std::min(clip->max_y, game_h - 1);
    }
    if (w.sx > w.ex || w.sy > w.ey) return w;
    RozMapping& r = w.m;
    r.startx += u32(w.sx) * r.incxx + u32(w.sy) * r.incyx;
    r.starty += u32(w.sx) * r.incxy + u32(w.sy) * r.incyy;
    // The range turns like any rectangle; the mapping then starts from the stored range's first pixel and
    // steps along stored rows and columns.
    const StoredRect range = turn_rect(orientation, Span{w.sx, w.ex}, Span{w.sy, w.ey}, width, height);
    w.sx = range.x.lo;
    w.ex = range.x.hi;
    w.sy = range.y.lo;
    w.ey = range.y.hi;
    if (swap) {
        std::swap(r.startx, r.starty);
        std::swap(r.incxx, r.incyy);
        std::swap(r.incxy, r.incyx);
    }
    if (orientation & ORIENT_FLIP_X) {
        const u32 across = u32(w.ex - w.sx);
        r.startx = (u32(source_width) << 16) - r.startx - 1 - r.incxx * across;
        r.starty += r.incxy * across;
        r.incxy = 0u - r.incxy;
        r.incyx = 0u - r.incyx;
    }
    if (orientation & ORIENT_FLIP_Y) {
        const u32 down = u32(w.ey - w.sy);
        r.starty = (u32(source_height) << 16) - r.starty - 1 - r.incyy * down;
        r.startx += r.incyx * down;
        r.incyx = 0u - r.incyx;
        r.incxy = 0u - r.incxy;
    }
    return w;
}

// visit(x, y, column, row) for every destination pixel whose source position lies inside the source (or
// every pixel, wrapped, with wraparound; exact for power-of-two sizes).
template <typename Visit>
void roz_walk(RozWalk w, Visit&& visit) {
    if (w.sx > w.ex || w.sy > w.ey || w.source_width <= 0 || w.source_height <= 0) return;
    RozMapping& m = w.m;
    const u64 limit_x = u64(w.source_width) << 16, limit_y = u64(w.source_height) << 16;
    const bool rotated = m.incxy != 0 || m.incyx != 0;
    if (w.wraparound) {
        const u32 mask_x = u32(w.source_width - 1), mask_y = u32(w.source_height - 1);
        for (int y = w.sy; y <= w.ey; ++y, m.startx += m.incyx, m.starty += m.incyy) {
            u32 cx = m.startx, cy = m.starty;
            for (int x = w.sx; x <= w.ex; ++x, cx += m.incxx, cy += m.incxy)
                visit(x, y, int((cx >> 16) & mask_x), int((cy >> 16) & mask_y));
        }
    } else if (rotated) {
        for (int y = w.sy; y <= w.ey; ++y, m.startx += m.incyx, m.starty += m.incyy) {
            u32 cx = m.startx, cy = m.starty;
            for (int x = w.sx; x <= w.ex; ++x, cx += m.incxx, cy += m.incxy)
                if (cx < limit_x && cy < limit_y) visit(x, y, int(cx >> 16), int(cy >> 16));
        }
    } else if (m.incxx == 0x10000) {
        // One source pixel per destination pixel: no fixed-point work along a row.
        int column = s32(m.startx) >> 16;
        if (column < 0) {
            w.sx -= column;
            column = 0;
        }
        if (column >= w.source_width || w.sx > w.ex) return;
        const int end = std::min(w.ex, w.sx + (w.source_width - column) - 1);
        for (int y = w.sy; y <= w.ey; ++y, m.starty += m.incyy) {
            if (m.starty >= limit_y) continue;
            const int row = int(m.starty >> 16);
            for (int x = w.sx, c = column; x <= end; ++x, ++c) visit(x, y, c, row);
        }
    } else {
        while (m.startx >= limit_x && w.sx <= w.ex) {
            m.startx += m.incxx;
            ++w.sx;
        }
        for (int y = w.sy; y <= w.ey; ++y, m.starty += m.incyy) {
            if (m.starty >= limit_y) continue;
            const int row = int(m.starty >> 16);
            u32 cx = m.startx;
            for (int x = w.sx; x <= w.ex && cx < limit_x; ++x, cx += m.incxx) visit(x, y, int(cx >> 16), row);
        }
    }
}
