// The assembled demonstration sets: file names and sizes that fit the board's regions, the cartridge header
// and vectors, the BIOS's fixed words and its distance from the code the board patches, and tiles and
// samples that decode, by the board's own rules, to what was drawn.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "demo/tone_power.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

const fs::path roms = fs::path(VORN_BINARY_DIR) / "demo" / "roms";

Bytes load(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A program file as the 68000 reads it: the files keep each word with its bytes exchanged.
Bytes load_program(const fs::path& path) {
    Bytes b = load(path);
    for (size_t i = 0; i + 1 < b.size(); i += 2) std::swap(b[i], b[i + 1]);
    return b;
}

unsigned word(const Bytes& b, size_t at) { return b[at] << 8 | b[at + 1]; }
unsigned long_word(const Bytes& b, size_t at) { return word(b, at) << 16 | word(b, at + 2); }

class DemoImages : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(roms / "neogeo" / "neo-geo.rom")) GTEST_SKIP() << "demonstration sets not built";
    }
};

TEST_F(DemoImages, EverySetHoldsItsFilesAtSizesTheRegionsTake) {
    const struct {
        const char* file;
        size_t size;
    } files[] = {{"neogeo/neo-geo.rom", 0x20000},        {"neogeo/ng-sm1.rom", 0x20000},
                 {"neogeo/ng-lo.rom", 0x10000},          {"neogeo/ng-sfix.rom", 0x20000},
                 {"diggerma/diggerma_p1.rom", 0x300000}, {"diggerma/diggerma_s1.rom", 0x20000},
                 {"diggerma/diggerma_m1.rom", 0x20000},  {"diggerma/diggerma_v1.rom", 0x80000},
                 {"diggerma/diggerma_v21.rom", 0x80000}, {"diggerma/diggerma_c1.rom", 0x80000},
                 {"diggerma/diggerma_c2.rom", 0x80000},  {"neodrift/neodrift_p1.rom", 0x300000},
                 {"neodrift/neodrift_c2.rom", 0x80000}};
    for (const auto& f : files) {
        std::error_code ec;
        EXPECT_EQ(fs::file_size(roms / f.file, ec), f.size) << f.file;
    }
}

TEST_F(DemoImages, ZoomTableIsTheBoardsOwn) {
    const Bytes lo = load(roms / "neogeo" / "ng-lo.rom");
    ASSERT_EQ(lo.size(), 0x10000u);
    EXPECT_EQ(crc32(0, lo.data(), static_cast<uInt>(lo.size())), 0xe09e253cu);
}

TEST_F(DemoImages, BiosKeepsClearOfThePatchedCode) {
    const Bytes bios = load_program(roms / "neogeo" / "neo-geo.rom");
    ASSERT_EQ(bios.size(), 0x20000u);
    EXPECT_EQ(word(bios, 0x400), 0x8002u); // territory word, rewritten at reset
    for (size_t entry = 0x402; entry <= 0x414; entry += 6) {
        EXPECT_EQ(word(bios, entry), 0x4ef9u) << entry; // jmp absolute long
        EXPECT_EQ(long_word(bios, entry + 2) >> 16, 0x00c0u) << entry;
    }
    EXPECT_NE(word(bios, 0x11b00), 0x4ebau);
    for (size_t at = 0x10000; at < bios.size(); ++at) ASSERT_EQ(bios[at], 0) << std::hex << at;
}

TEST_F(DemoImages, CartridgesCarryHeaderVectorsAndBanks) {
    for (const char* game : {"diggerma", "neodrift"}) {
        SCOPED_TRACE(game);
        const Bytes file = load(roms / game / (std::string(game) + "_p1.rom"));
        ASSERT_EQ(file.size(), 0x300000u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[0x100]), 8), std::string("EN-OEG\0O", 8));
        const Bytes p1 = load_program(roms / game / (std::string(game) + "_p1.rom"));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p1[0x100]), 8), std::string("NEO-GEO\0", 8));
        EXPECT_EQ(long_word(p1, 0), 0x10f300u);
        EXPECT_EQ(long_word(p1, 4), 0xc00402u);
        for (size_t vector : {0x64, 0x68}) { // vertical blank and raster line
            const unsigned handler = long_word(p1, vector);
            EXPECT_LT(handler, 0x100000u);
            EXPECT_EQ(handler % 2, 0u);
            EXPECT_EQ(word(p1, handler), 0x33fcu) << "acknowledges first"; // move.w #imm, abs.l
        }
        EXPECT_EQ(word(p1, 0x140), 0x4ef9u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p1[0x100000])), "BANK 0");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p1[0x200000])), "BANK 1");
    }
    const Bytes plain = load(roms / "diggerma" / "diggerma_p1.rom");
    const Bytes raster = load(roms / "neodrift" / "neodrift_p1.rom");
    EXPECT_NE(plain, raster);
}

TEST_F(DemoImages, SoundProgramStartsAndFindsItsTuneInTheBank) {
    const Bytes m1 = load(roms / "diggerma" / "diggerma_m1.rom");
    ASSERT_EQ(m1.size(), 0x20000u);
    EXPECT_EQ(m1[0], 0xf3);     // di
    EXPECT_EQ(m1[0x66], 0xf5);  // the NMI saves af
    EXPECT_EQ(m1[0x14000], 69); // the tune opens on A at 440 Hz
}

// Pixel x of row y of sprite tile `code`, by the board's conversion of the cartridge's order.
int sprite_pixel(const Bytes& c1, const Bytes& c2, unsigned code, int x, int y) {
    const size_t half = code * 128 + (x < 8 ? 64 : 0) + 4 * y;
    auto byte = [&](size_t i) { return i % 2 ? c2[i / 2] : c1[i / 2]; };
    const int bit = x & 7;
    return ((byte(half) >> bit) & 1) | ((byte(half + 2) >> bit) & 1) << 1 |
           ((byte(half + 1) >> bit) & 1) << 2 | ((byte(half + 3) >> bit) & 1) << 3;
}

TEST_F(DemoImages, SpriteTilesDecodeToTheirDrawings) {
    const Bytes c1 = load(roms / "diggerma" / "diggerma_c1.rom");
    const Bytes c2 = load(roms / "diggerma" / "diggerma_c2.rom");
    ASSERT_EQ(c1.size(), c2.size());
    // The ship points right with its flame on the left: row 7 is empty at both ends.
    EXPECT_EQ(sprite_pixel(c1, c2, 8, 0, 7), 0);
    EXPECT_NE(sprite_pixel(c1, c2, 8, 2, 7), 0);
    EXPECT_NE(sprite_pixel(c1, c2, 8, 13, 7), 0);
    EXPECT_EQ(sprite_pixel(c1, c2, 8, 15, 7), 0);
    // The orb is round and lit from the upper left.
    EXPECT_EQ(sprite_pixel(c1, c2, 16, 0, 0), 0);
    EXPECT_EQ(sprite_pixel(c1, c2, 16, 15, 15), 0);
    EXPECT_GT(sprite_pixel(c1, c2, 16, 5, 5), sprite_pixel(c1, c2, 16, 11, 11));
    for (int x = 0; x < 16; ++x) EXPECT_EQ(sprite_pixel(c1, c2, 0, x, 3), 0); // tile 0 stays empty
}

// Pixel x of row y of fix tile `code`: columns of row bytes for pixels 4-5, 6-7, 0-1, 2-3.
int fix_pixel(const Bytes& s1, unsigned code, int x, int y) {
    static constexpr int column[4] = {16, 24, 0, 8};
    const unsigned char b = s1[code * 32 + column[x / 2] + y];
    return x % 2 ? b >> 4 : b & 15;
}

TEST_F(DemoImages, FixLettersDecodeToTheirDrawings) {
    for (const char* file : {"neogeo/ng-sfix.rom", "diggerma/diggerma_s1.rom"}) {
        SCOPED_TRACE(file);
        const Bytes s1 = load(roms / file);
        ASSERT_EQ(s1.size(), 0x20000u);
        // 'A': top row .###. one pixel in from the left, its shadow one row down and two to the right.
        const int top[8] = {0, 0, 1, 1, 1, 0, 0, 0};
        for (int x = 0; x < 8; ++x) EXPECT_EQ(fix_pixel(s1, 'A', x, 0), top[x]) << x;
        EXPECT_EQ(fix_pixel(s1, 'A', 1, 1), 1);
        EXPECT_EQ(fix_pixel(s1, ' ', 3, 3), 0);
    }
}

// Decoders of the two sample formats, as the sound chip plays them.
std::vector<int> decode_delta_t(const Bytes& rom, size_t start, size_t nibbles) {
    static constexpr int value[8] = {1, 3, 5, 7, 9, 11, 13, 15};
    static constexpr int step_factor[8] = {57, 57, 57, 57, 77, 102, 128, 153};
    std::vector<int> out;
    int acc = 0, step = 127;
    for (size_t i = 0; i < nibbles; ++i) {
        const int n = (i % 2 ? rom[start + i / 2] : rom[start + i / 2] >> 4) & 15;
        acc = std::clamp(acc + (n & 8 ? -1 : 1) * value[n & 7] * step / 8, -32768, 32767);
        step = std::clamp(step * step_factor[n & 7] / 64, 127, 24576);
        out.push_back(acc);
    }
    return out;
}

TEST_F(DemoImages, ChimeDecodesToItsPitch) {
    const Bytes v1 = load(roms / "diggerma" / "diggerma_v1.rom");
    ASSERT_EQ(v1.size(), 0x80000u);
    const std::vector<int> chime = decode_delta_t(v1, 0x8000, 4096);
    const double at_880 = goertzel(chime, 880, 11025), off = goertzel(chime, 620, 11025);
    EXPECT_GT(at_880, 50 * off);
    EXPECT_GT(*std::max_element(chime.begin(), chime.end()), 8000);
    EXPECT_EQ(v1, load(roms / "diggerma" / "diggerma_v21.rom"));
}

} // namespace
