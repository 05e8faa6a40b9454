// The two things every drawing path decides first, each written once here: where a game rectangle lies in a
// bitmap turned for the orientation (exchange first, then mirror x, then mirror y), and which pixel width a
// colour depth draws with.
#pragma once

#include <utility>

#include "core/bitmap.h"

// An inclusive interval of coordinates; lo > hi is empty.
struct Span {
    int lo, hi;
};
struct StoredRect {
    Span x, y;
};

// The image of a game rectangle in a bitmap of width x height as stored.
StoredRect turn_rect(int orientation, Span x, Span y, int width, int height);
ClipRect turn_clip(int orientation, const ClipRect& clip, int width, int height);

// Flips of an element as the bitmap must draw them.
struct Flips {
    bool x, y;
};
Flips turn_flips(int orientation, Flips flips);

// Far beyond any bitmap side, so that a position and an element's extent add up without overflow.
constexpr int MAX_DRAW_POSITION = 1 << 24;
constexpr bool position_in_range(int x, int y) {
    return x > -MAX_DRAW_POSITION && x < MAX_DRAW_POSITION && y > -MAX_DRAW_POSITION && y < MAX_DRAW_POSITION;
}

// 8 bits at depth 8, 16 at depths 15 and 16, 32 at any other.
constexpr int pixel_bits(int depth) { return depth == 8 ? 8 : depth == 15 || depth == 16 ? 16 : 32; }

// body.template operator()<Bits>() for the depth's pixel width.
template <typename Body>
decltype(auto) with_pixel_width(int depth, Body&& body) {
    switch (pixel_bits(depth)) {
    case 8: return body.template operator()<8>();
    case 16: return body.template operator()<16>();
    default: return body.template operator()<32>();
    }
}
