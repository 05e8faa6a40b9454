// The palette-RAM handlers: each storage form against the colours it must give.
#include "video/palette_ram.h"

#include <gtest/gtest.h>

#include <array>

#include "video/video_fixture.h"

namespace {

using Rgb = std::array<u8, 3>;
using namespace palette_layout;

Rgb read(int color) {
    Rgb c;
    palette_read_color(color, &c[0], &c[1], &c[2]);
    return c;
}

struct PaletteRam : ::testing::Test {
    VideoMachine m;
    std::array<u8, 16> bytes{};
    std::array<u8, 16> high{};
    std::array<u16, 16> words{};
    void SetUp() override {
        m.start(16, 0, 8);
        palette_ram = bytes.data();
        palette_ram_2 = high.data();
        palette_ram16 = words.data();
    }
    void TearDown() override {
        palette_ram = palette_ram_2 = nullptr;
        palette_ram16 = nullptr;
    }
};

} // namespace

TEST_F(PaletteRam, ByteLayoutsWidenTheirGuns) {
    struct Case {
        void (*write)(u32, u32);
        u32 data;
        Rgb colour;
    };
    const Case cases[] = {
        {palette_ram_write<PaletteStorage::byte, b2g3r3>, 0xff, {255, 255, 222}},
        {palette_ram_write<PaletteStorage::byte, b2g3r3>, 0x41, {33, 0, 71}},
        {palette_ram_write<PaletteStorage::byte, r3g3b2>, 0x22, {33, 0, 151}},
        {palette_ram_write<PaletteStorage::byte, b3g3r2>, 0xff, {255, 255, 255}},
        {palette_ram_write<PaletteStorage::byte, b3g3r2>, 0x02, {170, 0, 0}},
        {palette_ram_write<PaletteStorage::byte, i2b2g2r2>, 0xc0, {0, 0, 0}},
        {palette_ram_write<PaletteStorage::byte, i2b2g2r2>, 0x41, {85, 0, 0}},
        {palette_ram_write<PaletteStorage::byte, b2g2r2i2>, 0x03, {51, 51, 51}},
    };
    for (const Case& c : cases) {
        c.write(3, c.data);
        EXPECT_EQ(bytes[3], c.data);
        EXPECT_EQ(read(3), c.colour) << std::hex << c.data;
    }
}

TEST_F(PaletteRam, PairsOfBytesFormOneWord) {
    // Even-low at offset 5: colour 2 from byte 4 (low) and byte 5 (high).
    bytes[4] = 0x21;
    palette_ram_write<PaletteStorage::even_low, x4b4g4r4>(5, 0x03);
    EXPECT_EQ(read(2), (Rgb{17, 34, 51}));
    palette_ram_write<PaletteStorage::even_high, x4b4g4r4>(5, 0x03); // the word is now 0x2103
    EXPECT_EQ(read(2), (Rgb{51, 0, 17}));
    // Split: the low byte in the first array, the high byte in the second, whichever half is written.
    palette_ram_write<PaletteStorage::split_hi, x4r4g4b4>(1, 0x0f);
    EXPECT_EQ(read(1), (Rgb{255, 0, 0}));
    palette_ram_write<PaletteStorage::split_lo, x4r4g4b4>(1, 0x80);
    EXPECT_EQ(read(1), (Rgb{255, 136, 0}));
    EXPECT_EQ(palette_ram_2_read(1), 0x0fu);
}

TEST_F(PaletteRam, WordsKeepTheMaskedBits) {
    words[6] = 0x7fff;
    palette_ram16_write<x1r5g5b5>(6, 0x0000, 0xff00); // only the low byte changes
    EXPECT_EQ(words[6], 0x7f00);
    EXPECT_EQ(read(6), (Rgb{255, 198, 0}));
    palette_ram16_write<x1r5g5b5>(6, 0x001f, 0); // mask 0 replaces the word
    EXPECT_EQ(palette_ram16_read(6, 0), 0x001fu);
    EXPECT_EQ(read(6), (Rgb{0, 0, 255}));
    palette_ram16_write<r5g5b5x1>(0, 0x003e, 0);
    EXPECT_EQ(read(0), (Rgb{0, 0, 255}));
    // Intensity 15 scales to 17: 17 * 15 = 255; intensity 0 is black.
    palette_ram16_write<i4r4g4b4>(1, 0xff00, 0);
    EXPECT_EQ(read(1), (Rgb{255, 0, 0}));
    palette_ram16_write<i4r4g4b4>(1, 0x0fff, 0);
    EXPECT_EQ(read(1), (Rgb{0, 0, 0}));
    palette_ram16_write<r4g4b4i4>(1, 0x1231, 0); // intensity 1 scales by 3
    EXPECT_EQ(read(1), (Rgb{3, 6, 9}));
    // The low bit of each 5-bit gun sits in the low nibble.
    palette_ram16_write<r4g4b4rgbx>(2, 0xf008, 0);
    EXPECT_EQ(read(2), (Rgb{255, 0, 0}));
    palette_ram16_write<r4g4b4rgbx>(2, 0x0004, 0);
    EXPECT_EQ(read(2), (Rgb{0, 8, 0}));
    // A pair of words: red in the even word's low byte, green and blue in the odd word.
    palette_ram16_write_x8r8_g8b8(8, 0x12aa, 0);
    palette_ram16_write_x8r8_g8b8(9, 0x3456, 0);
    EXPECT_EQ(read(4), (Rgb{0xaa, 0x34, 0x56}));
}

TEST_F(PaletteRam, UnsetStorageIsLeftAlone) {
    palette_ram = nullptr;
    palette_ram16 = nullptr;
    palette_ram_write<PaletteStorage::byte, b2g3r3>(0, 0xff);
    palette_ram16_write<x1b5g5r5>(0, 0x7fff, 0);
    EXPECT_EQ(read(0), (Rgb{0, 0, 0}));
    EXPECT_EQ(palette_ram_read(0), 0u);
}
