// The two things every drawing path decides first, each written once here: where a game rectangle lies in a
// bitmap turned for the orientation (exchange first, then mirror x, then mirror y), and which pixel width a
// colour depth draws with.
#pragma once

#include <utility>

#include "core/bitmap.h"
#include "core/machine.h"

// An inclusive interval of coordinates; lo > hi is empty.
template <typename T>
struct BasicSpan {
    T lo, hi;
};
template <typename T>
struct BasicStoredRect {
    BasicSpan<T> x, y;
};
using Span = BasicSpan<int>;
using StoredRect = BasicStoredRect<int>;

// The image of a game rectangle in a bitmap of width x height as stored.
template <typename T>
BasicStoredRect<T> turn_rect(int orientation, BasicSpan<T> x, BasicSpan<T> y, T width, T height) {
    if (orientation & ORIENT_SWAP_XY) std::swap(x, y);
    if (orientation & ORIENT_FLIP_X) x = {width - 1 - x.hi, width - 1 - x.lo};
    if (orientation & ORIENT_FLIP_Y) y = {height - 1 - y.hi, height - 1 - y.lo};
    return {x, y};
}
ClipRect turn_clip(int orientation, const ClipRect& clip, int width, int height);

// Where game position (x, y) lies as stored.
struct StoredPoint {
    int column, row;
};
inline StoredPoint turn_point(int orientation, int x, int y, int width, int height) {
    const StoredRect r = turn_rect(orientation, Span{x, x}, Span{y, y}, width, height);
    return {r.x.lo, r.y.lo};
}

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
