// The demonstration sets loaded into the whole board as their ROM lists fill the regions, with direct
// colours and the board's three graphics elements.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/common.h"
#include "drivers/neogeo_board.h"
#include "video/graphics_elements.h"
#include "video/palette.h"
#include "video/pixel_hooks.h"

namespace demo_test {

namespace fs = std::filesystem;
using namespace neo_test;

// Loads the demonstration ROM files into the board's memory regions, starts video on them and lets
// a test compare drawn pixels with colour words. Control runs from load_set, which fills the
// regions, to start_video, which decodes tiles out of them, so the regions must be filled first. A
// test then starts the board, runs frames and compares pixel() with direct(). The state is shared
// through Machine and the region table, and the destructor releases the video part of it.
inline const fs::path roms = fs::path(VORN_BINARY_DIR) / "demo" / "roms";

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<u8> load(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 8-bit red, green and blue of a colour word, as a 32-bit direct pixel.
inline u32 direct(u16 word) {
    // Widens 5 bits to 8 by repeating the top three below: 31 gives 248 | 7 = 255, and 0 stays 0.
    auto level = [](u32 v) { return (v << 3) | (v >> 2); };
    // Each channel is a nibble with its lowest bit held apart, in bits 14, 13 and 12. 0x0ff4 gives
    // 30, 30 and 8, so the pixel is 0xf7f742.
    const u32 r = ((word >> 7) & 0x1e) | ((word >> 14) & 1), g = ((word >> 3) & 0x1e) | ((word >> 13) & 1),
              b = ((word << 1) & 0x1e) | ((word >> 12) & 1);
    return level(r) << 16 | level(g) << 8 | level(b);
}

inline constexpr u16 SKY_TOP = 0x0247, SKY_LOW = 0x036a, TITLE_PEN = 0x0ff4;

class DemoBoard : public NeoBoardTest {
  protected:
    void SetUp() override {
        if (!fs::exists(roms / "neogeo" / "neo-geo.rom")) GTEST_SKIP() << "demonstration sets not built";
    }

    ~DemoBoard() override {
        neo_video_stop();
        // Taken by reference, so that the slot in Machine itself becomes null and keeps no freed
        // pointer.
        for (TileGraphics*& set : Machine->gfx_sets) {
            free_tile_graphics(set);
            set = nullptr;
        }
        Machine->screen_bitmap.reset();
        palette_free_tables();
    }

    static void load_words(u32 region, const std::vector<u8>& file) {
        ASSERT_EQ(region_allocate(region, u32(file.size()), 0), 0);
        u8* base = region_base(region);
        // An odd last byte is left out. Bytes 34 12 become the word 0x1234, stored in the host's
        // own byte order.
        for (size_t i = 0; i + 1 < file.size(); i += 2) {
            const u16 w = u16(file[i + 1] << 8 | file[i]); // the files keep each word's bytes exchanged
            std::memcpy(base + i, &w, 2);
        }
    }

    // The regions as the set's ROM list fills them.
    void load_set(const std::string& game, bool raster) {
        const fs::path dir = roms / game, bios = roms / "neogeo";
        load_words(NEO_REGION_MAIN_CPU, load(dir / (game + "_p1.rom")));
        load_words(NEO_REGION_BIOS, load(bios / "neo-geo.rom"));
        for (u32 r : {NEO_REGION_SOUND_CPU, NEO_REGION_FIX}) ASSERT_EQ(region_allocate(r, 0x40000, 0), 0);
        const std::vector<u8> m1 = load(dir / (game + "_m1.rom")), s1 = load(dir / (game + "_s1.rom")),
                              sfix = load(bios / "ng-sfix.rom"), c1 = load(dir / (game + "_c1.rom")),
                              c2 = load(dir / (game + "_c2.rom")), lo = load(bios / "ng-lo.rom"),
                              v1 = load(dir / (game + "_v1.rom"));
        std::memcpy(region_base(NEO_REGION_SOUND_CPU), m1.data(), m1.size());
        std::memcpy(region_base(NEO_REGION_FIX), s1.data(), s1.size());
        // The fix region has two halves: the cartridge's tiles first, the BIOS's from 0x20000.
        // start_video decodes each as its own element.
        std::memcpy(region_base(NEO_REGION_FIX) + 0x20000, sfix.data(), sfix.size());
        ASSERT_EQ(region_allocate(NEO_REGION_SPRITES, u32(2 * c1.size()), 0), 0);
        u8* c = region_base(NEO_REGION_SPRITES);
        // The two files supply alternate bytes, c1 the even and c2 the odd ones. The length comes
        // from c1, so c2 must be at least as long.
        for (size_t i = 0; i < c1.size(); ++i) c[2 * i] = c1[i], c[2 * i + 1] = c2[i];
        ASSERT_EQ(region_allocate(NEO_REGION_ZOOM_Y, u32(lo.size()), 0), 0);
        std::memcpy(region_base(NEO_REGION_ZOOM_Y), lo.data(), lo.size());
        ASSERT_EQ(region_allocate(NEO_REGION_ADPCM_A, u32(v1.size()), 0), 0);
        std::memcpy(region_base(NEO_REGION_ADPCM_A), v1.data(), v1.size());
        // A raster set keeps the frame interrupt already in spec.
        if (!raster) spec.cpu[0].frame_interrupt = neo_frame_irq;
        start_video();
    }

    // Direct colours at 32 bits, and the three elements of the board's decode list.
    void start_video() {
        spec.video_flags = VIDEO_RGB_DIRECT;
        Machine->depth = 32;
        Machine->orientation = 0;
        ASSERT_EQ(palette_alloc_tables(), 0);
        ASSERT_EQ(palette_prepare(), 0);
        select_pixel_hooks();
        Machine->screen_bitmap = osd_alloc_bitmap(320, 256, 32);
        visible_area_set(8, 311, 16, 239);
        // A tile takes 256 bits, or 32 bytes, so 4096 tiles fill 0x20000 bytes. Pixel 0 is at bit
        // 132, in byte 16: the left half of a row is stored after the right half.
        TileLayout fix = {
            8,  8, 4096, 4, {0, 1, 2, 3}, {132, 128, 196, 192, 4, 0, 68, 64}, {0, 8, 16, 24, 32, 40, 48, 56},
            256};
        // 16 by 16 pixels of 4 bits make 128 bytes, hence the division and the 1024 bits.
        TileLayout sprite = {16,   16,  region_length(NEO_REGION_SPRITES) / 128, 4, {RAW_LAYOUT_MARKER}, {0},
                             {64}, 1024};
        u8* fix_tiles = region_base(NEO_REGION_FIX);
        Machine->gfx_sets[0] = build_tile_graphics(fix_tiles, 0x20000, &fix);
        Machine->gfx_sets[1] = build_tile_graphics(fix_tiles + 0x20000, 0x20000, &fix);
        Machine->gfx_sets[2] =
            build_tile_graphics(region_base(NEO_REGION_SPRITES), region_length(NEO_REGION_SPRITES), &sprite);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Machine->gfx_sets[size_t(i)]);
            Machine->gfx_sets[size_t(i)]->colortable = Machine->remapped_color_lut;
            Machine->gfx_sets[size_t(i)]->total_colors = i == 2 ? 256 : 16;
        }
        neo_board().neo_setup_failed = 0; // cleared by the driver's setup, which this board goes without
        ASSERT_EQ(neo_video_start(), 0);
    }

    static u32 pixel(int x, int y) {
        // The mask drops the top byte, which direct() leaves at zero.
        return pixel_hooks.read_pixel_hook(Machine->screen_bitmap.get(), x, y) & 0xffffff;
    }
};

} // namespace demo_test
