// Planar layouts and their data from the pens wanted, for building element sets in tests.
#pragma once

#include <vector>

#include "video/graphics_elements.h"

// A layout of one plane per byte-aligned block: plane p of element e starts at e * increment + p *
// plane_bits, rows of width bits one after another.
inline TileLayout planar_layout(int width, int height, int planes, u32 total) {
    TileLayout layout{};
    layout.width = u16(width);
    layout.height = u16(height);
    layout.total = total;
    layout.planes = u16(planes);
    const u32 plane_bits = u32(width * height);
    for (int p = 0; p < planes; ++p) layout.planeoffset[p] = u32(p) * plane_bits;
    for (int x = 0; x < width; ++x) layout.xoffset[x] = u32(x);
    for (int y = 0; y < height; ++y) layout.yoffset[y] = u32(y * width);
    layout.increment = u16(plane_bits * planes);
    return layout;
}

// Data for planar_layout from the pens wanted, pen[e][y][x].
inline std::vector<u8> planar_data(const std::vector<std::vector<u8>>& pens, int width, int height,
                                   int planes) {
    const size_t bits = pens.size() * size_t(width * height * planes);
    std::vector<u8> data((bits + 7) / 8);
    for (size_t e = 0; e < pens.size(); ++e)
        for (int p = 0; p < planes; ++p)
            for (int i = 0; i < width * height; ++i)
                if (pens[e][size_t(i)] & (1 << (planes - 1 - p))) {
                    const size_t bit = e * size_t(width * height * planes) + size_t(p * width * height + i);
                    data[bit / 8] |= u8(0x80 >> (bit % 8));
                }
    return data;
}
