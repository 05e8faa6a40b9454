// Small PNG files made in the test, for the readers of artwork.
#pragma once

#include <zlib.h>

#include <array>
#include <vector>

#include "base/types.h"

namespace png_fixture {

using Rgb = std::array<u8, 3>;

// PNG numbers have their highest byte first, whatever the host's order: 258 becomes 0, 0, 1, 2.
inline void be32(std::vector<u8>& v, u32 n) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(u8(n >> s));
}

// The length counts the data alone, while the checksum covers the four type letters and the data,
// so both are gathered in one body first. type must have at least four characters.
inline void chunk(std::vector<u8>& out, const char* type, const std::vector<u8>& data) {
    be32(out, u32(data.size()));
    std::vector<u8> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    be32(out, u32(crc32(0, body.data(), uInt(body.size()))));
}

// 8 bits a sample, colour type 2 (pixel(x, y) gives 3 bytes), 6 (4 bytes) or 3 (1 byte, with palette and
// transparency chunks).
template <typename Pixel>
std::vector<u8> png_file(u32 width, u32 height, u8 colour_type, Pixel pixel,
                         const std::vector<u8>& palette = {}, const std::vector<u8>& trans = {}) {
    std::vector<u8> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<u8> header;
    be32(header, width);
    be32(header, height);
    header.insert(header.end(), {8, colour_type, 0, 0, 0});
    chunk(out, "IHDR", header);
    // The order matters to readers: the palette precedes the transparency, and both precede the
    // pixel data.
    if (!palette.empty()) chunk(out, "PLTE", palette);
    if (!trans.empty()) chunk(out, "tRNS", trans);
    std::vector<u8> raw;
    for (u32 y = 0; y < height; ++y) {
        // Each row starts with filter type 0, meaning unfiltered bytes. A 2 x 2 picture of 3-byte
        // pixels thus gives 2 * (1 + 6) = 14 raw bytes.
        raw.push_back(0);
        for (u32 x = 0; x < width; ++x) {
            const auto p = pixel(x, y);
            raw.insert(raw.end(), p.begin(), p.end());
        }
    }
    // size goes in as the room available and comes back as the bytes used, so the buffer is
    // trimmed to it before it becomes a chunk.
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<u8> packed(size);
    compress(packed.data(), &size, raw.data(), uLong(raw.size()));
    packed.resize(size);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

} // namespace png_fixture
