// A made-up board that uses the rest of the video core through a whole run: a scrolled tile layer drawn
// with a priority value, a zoomed sprite held back by it, a backdrop under both and an overlay over all,
// the two pictures read from PNG files.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/osd.h"
#include "core/run_options.h"
#include "core/scripted_machine.h"
#include "core/services.h"
#include "run/run.h"
#include "video/artwork.h"
#include "video/copybitmap.h"
#include "video/drawgfx.h"
#include "video/drawgfxzoom.h"
#include "video/graphics_elements.h"
#include "video/palette.h"
#include "video/png_fixture.h"
#include "video/tile_layers.h"

namespace {

using png_fixture::Rgb;

constexpr int W = 64, H = 48;

struct Board {
    TileLayer* layer = nullptr;
    TileGraphics sprite;
    std::array<u8, 256> sprite_pens{};
    std::array<u8, 64> empty_tile{}, red_tile{};
    int backdrop_loaded = 0, overlay_loaded = 0;
};
Board board;

void tile_info_of(int offset) {
    // Columns 4 to 7 of the layer are red, the rest transparent.
    tile_info.pen_data = (offset % 8) >= 4 ? board.red_tile.data() : board.empty_tile.data();
    tile_info.pal_data = Machine->remapped_color_lut;
}

int video_start() {
    palette_set_color(1, 255, 0, 0);
    palette_set_color(2, 0, 255, 0);
    board.red_tile.fill(1);
    board.layer = tile_layer_create(tile_info_of, tile_layer_scan_rows, TILE_LAYER_TRANSPARENT, 8, 8, 8, 6);
    if (!board.layer) return 1;
    tile_layer_set_transparent_pen(board.layer, 0);
    tile_layer_set_scrollx(board.layer, 0, 8);
    board.sprite_pens.fill(2);
    board.sprite = TileGraphics{};
    board.sprite.width = board.sprite.height = 16;
    board.sprite.total_elements = 1;
    board.sprite.color_granularity = 4;
    board.sprite.colortable = Machine->remapped_color_lut;
    board.sprite.total_colors = 1;
    board.sprite.gfxdata = board.sprite_pens.data();
    board.sprite.line_modulo = 16;
    board.sprite.tile_modulo = 256;
    board.backdrop_loaded = backdrop_from_file("backdrop", 0);
    board.overlay_loaded = overlay_from_file("OVERLAY.PNG", 0);
    return 0;
}

void video_update(PixelBitmap* bitmap, int) {
    fill_rect(bitmap, 0, nullptr);
    fill_rect(draw_state.priority_bitmap.get(), 0, nullptr);
    tile_layer_draw(bitmap, board.layer, 0, 1);
    // Double size, behind every pixel of priority 1.
    drawgfxzoompri(bitmap, &board.sprite, 0, 0, 0, 0, 8, 8, nullptr, TRANS_KEYPEN, 0, 0x20000, 0x20000,
                   1u << 1);
}

class VideoBoard : public ScriptedMachine {
  protected:
    VideoBoard() {
        run_options = RunOptions{};
        run_options.use_artwork = 1;
        add_cpu(0, CPU_M68000, 12000000, 1, nullptr);
        Main::instruction_cycles = {1000};
        spec.screen_width = W;
        spec.screen_height = H;
        spec.visible_area = {0, W - 1, 0, H - 1};
        spec.total_colors = 4;
        spec.video_flags = VIDEO_RGB_DIRECT;
        spec.video_start = video_start;
        spec.video_update = video_update;
        stand_ins::switches().quit_at_frame = 3;
        // Half the screen's size, so both are stretched: a blue backdrop, an overlay yellow on the left.
        fake_host::put_file(OSDF_ARTWORK, "scripted", "backdrop.png",
                            png_fixture::png_file(32, 24, 2, [](u32, u32) {
                                return Rgb{0, 0, 255};
                            }));
        fake_host::put_file(OSDF_ARTWORK, "scripted", "OVERLAY.PNG",
                            png_fixture::png_file(32, 24, 2, [](u32 x, u32) {
                                return x < 16 ? Rgb{255, 255, 0} : Rgb{255, 255, 255};
                            }));
    }
};

Rgb guns(u32 pixel) { return {u8((pixel >> 10) & 31), u8((pixel >> 5) & 31), u8(pixel & 31)}; }

} // namespace

TEST_F(VideoBoard, LayerSpriteAndArtworkComposeThroughTheRun) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(run_game(game), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(board.backdrop_loaded, 1);
    EXPECT_EQ(board.overlay_loaded, 1);
    ASSERT_GE(fake_host::frames_done(), 1);
    const fake_host::Frame& f = fake_host::last_frame();
    ASSERT_EQ(f.width, W);
    ASSERT_EQ(f.depth, 15);
    // The game: the layer, scrolled left by 8, is red at x 24 to 55; the sprite covers x and y 8 to 39 but
    // only where the layer left priority 0. The backdrop (0, 0, 31) adds to every lit pixel; the overlay's
    // alpha is 0, so each pixel becomes the overlay colour at the brightness (R 222 + G 707 + B 71) / 1000 of
    // what lies under it: 24 for (0, 31, 31), 9 for (31, 0, 31), 2 for (0, 0, 31).
    struct Expect {
        int x, y;
        Rgb colour;
    };
    const Expect expected[] = {
        {10, 20, {24, 24, 0}}, // sprite over the backdrop, yellow film
        {30, 20, {9, 9, 0}},   // layer hides the sprite, yellow film
        {45, 20, {9, 9, 9}},   // layer, white film
        {2, 2, {2, 2, 0}},     // backdrop alone, yellow film
        {60, 45, {2, 2, 2}},   // backdrop alone, white film
        {23, 39, {24, 24, 0}}, // the sprite's last pixel
        {23, 40, {2, 2, 0}},
    };
    for (const Expect& e : expected) EXPECT_EQ(guns(f.pixel(e.x, e.y)), e.colour) << e.x << "," << e.y;
    EXPECT_FALSE(artwork_loaded());
    EXPECT_EQ(tile_layer_list, nullptr);
}
