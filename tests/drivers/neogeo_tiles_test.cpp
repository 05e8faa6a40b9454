// The sprite tile conversion in both its forms, against tiles written pixel by pixel in the cartridge's form.
#include "drivers/neogeo_tiles.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <utility>
#include <vector>

#include "drivers/neogeo_sprite_lines.h"

namespace {

// The cartridge's form: the right halves' rows from byte 0, the left halves' from byte 64, each row half
// four bytes holding pen bits 0, 2, 1 and 3, bit x for pixel x of the half.
void put_pixel(u8* tile, int x, int y, int pen) {
    constexpr int byte_of_pen_bit[4] = {0, 2, 1, 3};
    u8* half = tile + (x < 8 ? 64 : 0) + 4 * y;
    for (int bit = 0; bit < 4; ++bit)
        if (pen >> bit & 1) half[byte_of_pen_bit[bit]] |= u8(1u << (x & 7));
}

// The element form: 8 bytes a row, pixel 2k in the low nibble of byte k.
int element_pixel(const u8* tile, int x, int y) {
    const u8 pair = tile[8 * y + x / 2];
    return x & 1 ? pair >> 4 : pair & 15;
}

TEST(NeoSpriteTiles, EveryPixelLandsInItsNibble) {
    constexpr u32 TILES = 64;
    std::minstd_rand random(7);
    std::vector<std::array<std::array<int, 16>, 16>> pens(TILES);
    std::vector<u8> cartridge(128 * TILES, 0);
    for (u32 t = 0; t < TILES; ++t)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                pens[t][y][x] = int(random() % 16);
                put_pixel(&cartridge[128 * t], x, y, pens[t][y][x]);
            }
    std::vector<std::pair<const char*, void (*)(u8*, u32)>> forms = {{"table", neo_sprite_tiles_by_table}};
    if (neo_sprite_lines_vectorised()) forms.emplace_back("vector", neo_sprite_tiles_vector);
    for (const auto& [name, convert] : forms) {
        std::vector<u8> tiles = cartridge;
        convert(tiles.data(), TILES);
        int wrong = 0;
        for (u32 t = 0; t < TILES; ++t)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) wrong += element_pixel(&tiles[128 * t], x, y) != pens[t][y][x];
        EXPECT_EQ(wrong, 0) << name;
    }
}

} // namespace
