// The software stretch: each target pixel shows the source pixel under its centre, lines outside the clip
// stay as they were, and every pixel size is carried whole.
#include "host/picture_stretch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A source of w x h pixels of `bytes` bytes whose every byte names its pixel: 16 * y + x.
struct Picture {
    int w, h, bytes;
    std::vector<u8> pixels;
    Picture(int w_, int h_, int bytes_)
        : w(w_), h(h_), bytes(bytes_), pixels(static_cast<size_t>(w_) * h_ * bytes_) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::memset(&pixels[(static_cast<size_t>(y) * w + x) * bytes], 16 * y + x, bytes);
    }
};

struct StretchCase {
    const char* name;
    int bytes;
    Rect source, target, clip;
    int target_w, target_h;
    // Rows of the target, each pixel given by the source pixel it shows (16 * y + x), 0xff left alone.
    std::vector<std::vector<int>> expected;
};

class PictureStretch : public ::testing::TestWithParam<StretchCase> {};

TEST_P(PictureStretch, EachTargetPixelShowsTheSourcePixelUnderItsCentre) {
    const StretchCase& c = GetParam();
    Picture src(4, 3, c.bytes);
    std::vector<u8> dst(static_cast<size_t>(c.target_w) * c.target_h * c.bytes, 0xff);
    StretchParams p;
    p.src = src.pixels.data();
    p.src_pitch = src.w * c.bytes;
    p.source = c.source;
    p.dst = dst.data();
    p.dst_pitch = c.target_w * c.bytes;
    p.target = c.target;
    p.clip = c.clip;
    p.bytes_per_pixel = c.bytes;
    picture_stretch(p);
    for (int y = 0; y < c.target_h; ++y)
        for (int x = 0; x < c.target_w; ++x)
            for (int b = 0; b < c.bytes; ++b)
                EXPECT_EQ(dst[(static_cast<size_t>(y) * c.target_w + x) * c.bytes + b], c.expected[y][x])
                    << "x " << x << " y " << y << " byte " << b;
}

// Source pixels are 16 * y + x of a 4 x 3 picture.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureStretch,
    ::testing::Values(
        // Twice across and down: every source pixel becomes a 2 x 2 block.
        StretchCase{"Double",
                    4,
                    {0, 0, 2, 2},
                    {0, 0, 4, 4},
                    {0, 0, 4, 4},
                    4,
                    4,
                    {{0x00, 0x00, 0x01, 0x01},
                     {0x00, 0x00, 0x01, 0x01},
                     {0x10, 0x10, 0x11, 0x11},
                     {0x10, 0x10, 0x11, 0x11}}},
        // Three source columns to four: the centres 0.375, 1.125, 1.875 and 2.625 fall in columns 0, 1, 1, 2;
        // three lines to two: the centres 0.75 and 2.25 fall in lines 0 and 2.
        StretchCase{"ThreeToFourAcrossThreeToTwoDown",
                    2,
                    {1, 0, 4, 3},
                    {0, 0, 4, 2},
                    {0, 0, 4, 2},
                    4,
                    2,
                    {{0x01, 0x02, 0x02, 0x03}, {0x21, 0x22, 0x22, 0x23}}},
        // Placed in the middle of a larger target with the clip cutting off its first column and last line;
        // what lies outside the clip or the target is left alone.
        StretchCase{"ClippedAndPlaced",
                    3,
                    {0, 0, 2, 2},
                    {1, 1, 5, 5},
                    {2, 0, 6, 4},
                    6,
                    5,
                    {{0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
                     {0xff, 0xff, 0x00, 0x01, 0x01, 0xff},
                     {0xff, 0xff, 0x00, 0x01, 0x01, 0xff},
                     {0xff, 0xff, 0x10, 0x11, 0x11, 0xff},
                     {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}}}),
    [](const auto& info) { return info.param.name; });

} // namespace
