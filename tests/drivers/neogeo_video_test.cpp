// The Neo-Geo video: VRAM and palette writes, sprite chains, shrinking, wrapping and animation.
#include "drivers/neogeo_video.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "core/cpu_interface.h"
#include "drivers/neo_video_fixture.h"
#include "video/pixel_hooks.h"

namespace {

using neo_fixture::NeoScreen;

constexpr u32 BACKDROP = 4095;
// A pen number of colour 171, which the tests that look for it do not use, so it marks pixels that
// were not drawn.
constexpr u32 SENTINEL = 0x0abc;
constexpr ClipRect WHOLE = {0, 319, 0, 255};

// Tile codes of the scene.
constexpr u32 EMPTY_TILE = 0;
constexpr u32 COLUMN_TILE = 1;  // pen = pixel column, so column 0 is transparent
constexpr u32 ROW_TILES = 32;   // 32 tiles from here: pen = tile line, line 0 transparent
constexpr u32 SOLID_TILES = 64; // 16 tiles: tile 64 + k is all pen k % 15 + 1

// Writes tiles 1, 32 to 63 and 64 to 79 and leaves the others alone. It must run between prepare()
// and the screen's start().
void fill_tiles(u8* sprites) {
    for (int r = 0; r < 16; ++r)
        for (int p = 0; p < 16; ++p) {
            neo_fixture::put_sprite_pixel(sprites, COLUMN_TILE, r, p, u8(p));
            for (u32 t = 0; t < 32; ++t) neo_fixture::put_sprite_pixel(sprites, ROW_TILES + t, r, p, u8(r));
            // There are only fifteen visible pens, so tile 79 has pen 1 again, like tile 64.
            for (u32 k = 0; k < 16; ++k)
                neo_fixture::put_sprite_pixel(sprites, SOLID_TILES + k, r, p, u8(k % 15 + 1));
        }
}

// The 16-bit pictures here hold pen numbers, so a pixel can be compared with colour * 16 + pen
// directly. Pen 0 is transparent, and where nothing else lies beneath, the backdrop is expected.
u32 pen_of(u32 color, u32 pen) { return pen ? color * 16 + pen : BACKDROP; }

// Holds one screen for each test. A test calls start(), or does its steps itself when it needs
// more tiles or fix pixels in place first, then sets sprites, renders and reads pixels back in
// upright coordinates.
class NeoVideo : public testing::Test {
  protected:
    void start(int depth = 16, int orientation = 0, u32 sprite_tiles = 128) {
        ASSERT_TRUE(screen.prepare(depth, orientation, sprite_tiles));
        fill_tiles(screen.sprites());
        ASSERT_TRUE(screen.start());
    }
    // Sprite i of row tiles whose tile t has colour code t, so that a pixel tells tile and line.
    void put_row_sprite(int i, int x, int top, int height, int zoom_y = 255, u16 flags = 0) {
        NeoScreen::put_sprite(i, x, top, height, ROW_TILES, flags, 15, zoom_y);
        // Replaces the attribute words put_sprite wrote, so the flags have to go in again beside
        // the colour. Pixels then read as pen_of(tile, line).
        for (int t = 0; t < 32; ++t) neo_board().neo_vram[size_t(64 * i + 2 * t + 1)] = u16((t << 8) | flags);
    }
    void render(const ClipRect& clip = WHOLE) { neo_render(screen.screen(), clip); }
    void fill_screen(u32 value) {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 320; ++x) pixel_hooks.plot_pixel_hook(screen.screen(), x, y, value);
    }
    u32 at(int x, int y) const { return screen.pixel(x, y); }

    NeoScreen screen;
};

TEST(NeoVideoZoomTable, RowsAreTheBitReversedCountsSortedAndPadded) {
    const std::vector<u8> table = neo_fixture::yzoom_table();
    EXPECT_EQ(crc32(0, table.data(), uInt(table.size())), 0xe09e253cu);
    EXPECT_EQ(table[0], 0x88);
    EXPECT_EQ(table[1], 0xff);
    for (int t = 0; t < 256; ++t) EXPECT_EQ(table[255 * 256 + size_t(t)], t);
}

TEST_F(NeoVideo, VramDataWritesStepWithinTheLowHalfAndKeepBit15) {
    start();
    struct Case {
        u16 address, modulo, next;
    };
    // The step is added to the low 15 bits and bit 15 is put back: 0xffff + 1 gives 0x8000 and not
    // 0, and 0x7ff0 + 0x20 gives 0x0010 and not 0x8010. With modulo 0 the address stays.
    for (const Case c : {Case{0x8000, 1, 0x8001}, Case{0xffff, 1, 0x8000}, Case{0x7fff, 1, 0x0000},
                         Case{0x0010, 0x20, 0x0030}, Case{0x7ff0, 0x20, 0x0010}, Case{0x1234, 0, 0x1234}}) {
        neo_vrammod_16_w(0, c.modulo, 0);
        neo_vramaddr_16_w(0, c.address, 0);
        neo_vramdata_16_w(0, 0x5a5a, 0);
        EXPECT_EQ(neo_board().neo_vram_address, c.next) << std::hex << c.address;
        EXPECT_EQ(neo_board().neo_vram[c.address], 0x5a5a);
        // The write has stepped the address on, so it is set again before reading.
        neo_vramaddr_16_w(0, c.address, 0);
        EXPECT_EQ(neo_vramdata_16_r(0, 0), 0x5a5a);
        EXPECT_EQ(neo_board().neo_vram_address, c.address) << "a read leaves the address";
    }
    // The modulo of the last case, which also keeps the address still for the byte writes below.
    EXPECT_EQ(neo_vrammod_16_r(0, 0), 0);
    // Byte writes: the mask keeps the other half.
    neo_vramaddr_16_w(0, 0x1234, 0);
    // Set bits in the mask are kept: the high byte 0x12 stays and the low byte becomes 0xff.
    neo_vramaddr_16_w(0, 0x00ff, 0xff00);
    EXPECT_EQ(neo_board().neo_vram_address, 0x12ff);
    neo_vramdata_16_w(0, 0xab00, 0x00ff);
    EXPECT_EQ(neo_board().neo_vram[0x12ff], 0xab00);
}

TEST_F(NeoVideo, PaletteWordsBecomeColors) {
    start();
    struct Case {
        u16 word;
        u8 r, g, b;
    };
    // Each colour has five bits, a nibble and below it one of bits 14, 13 and 12, widened to eight
    // by repeating the top three. Red in 0x0f00 is 30, so 240 + 7 = 0xf7; bit 14 alone is 1, so 8.
    // In 0x8421 the values are 8, 4 and 2, which give 66, 33 and 16; bit 15 makes no difference to
    // them.
    for (const Case c : {Case{0x7fff, 255, 255, 255}, Case{0x4000, 8, 0, 0}, Case{0x2000, 0, 8, 0},
                         Case{0x1000, 0, 0, 8}, Case{0x0f00, 0xf7, 0, 0}, Case{0x8421, 66, 33, 16}}) {
        neo_palram_16_w(7, c.word, 0);
        u8 r, g, b;
        palette_read_color(7, &r, &g, &b);
        EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{c.r, c.g, c.b})) << std::hex << c.word;
        EXPECT_EQ(neo_palram_16_r(7, 0), c.word);
    }
}

TEST_F(NeoVideo, AnUnchangedPaletteWordSetsNoPen) {
    start();
    neo_palram_16_w(5, 0x7fff, 0);
    // Changes the pen behind the board's back. If a later write of the same word set the pen
    // again, this mark would be lost.
    palette_set_color(5, 1, 2, 3);
    neo_palram_16_w(5, 0x7fff, 0);
    u8 r, g, b;
    palette_read_color(5, &r, &g, &b);
    EXPECT_EQ(r, 1);
    neo_palram_16_w(5, 0x7f00, 0x00ff); // high byte only: unchanged
    palette_read_color(5, &r, &g, &b);
    EXPECT_EQ(r, 1);
    // Clears the high byte only, so the word really changes and the pen must follow.
    neo_palram_16_w(5, 0x0000, 0x00ff); // 0x00ff
    palette_read_color(5, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 247, 247}));
}

TEST_F(NeoVideo, BanksStartBlackAndASwitchRebuildsEveryPenAtTheNextRender) {
    start();
    EXPECT_EQ(neo_board().neo_palette_dirty, 1);
    // Only this render turns the fresh banks into pens, which is why the flag is still set before
    // it.
    render();
    for (int c : {0, 1, 2000, 4095}) {
        u8 r, g, b;
        palette_read_color(c, &r, &g, &b);
        EXPECT_EQ(r | g | b, 0) << c;
    }
    neo_palram_16_w(1, 0x7fff, 0);
    // Reads and writes go to the selected bank from here on, so entry 1 reads 0 although bank 0
    // holds 0x7fff.
    neo_palsel1_16_w(0, 0, 0);
    EXPECT_EQ(neo_palram_16_r(1, 0), 0);
    neo_palram_16_w(2, 0x4000, 0); // bank 1, shown at once
    u8 r, g, b;
    palette_read_color(2, &r, &g, &b);
    EXPECT_EQ(r, 8);
    neo_palsel0_16_w(0, 0, 0);
    EXPECT_EQ(neo_board().neo_palette_dirty, 1);
    // Both pens must change: pen 1 takes its white from bank 0, and pen 2 loses the red written
    // while bank 1 was selected.
    render();
    EXPECT_EQ(neo_board().neo_palette_dirty, 0);
    palette_read_color(1, &r, &g, &b);
    EXPECT_EQ(r, 255);
    palette_read_color(2, &r, &g, &b);
    EXPECT_EQ(r, 0);
}

// A render that draws nothing still shows a bank switch: the pens follow the new bank at once.
TEST_F(NeoVideo, ARenderThatDrawsNothingStillRebuildsThePens) {
    struct Case {
        const char* what;
        ClipRect clip;
        bool stopped;
    };
    for (const Case& c :
         {Case{"empty rectangle", {10, 9, 20, 30}, false},
          Case{"outside the bitmap", {400, 410, 0, 10}, false}, Case{"video stopped", WHOLE, true}}) {
        SCOPED_TRACE(c.what);
        // Every case starts the video anew, so neither the stopped video nor the pens of one case
        // reach the next.
        start();
        neo_palsel1_16_w(0, 0, 0);
        neo_palram_16_w(5, 0x7fff, 0); // bank 1, shown at once
        neo_palsel0_16_w(0, 0, 0);     // bank 0 holds 0 there
        if (c.stopped) neo_video_stop();
        u8 r, g, b;
        palette_read_color(5, &r, &g, &b);
        // The switch alone must leave bank 1's white in the pen; otherwise the checks after the
        // render would prove nothing.
        ASSERT_EQ(r, 255);
        render(c.clip);
        EXPECT_EQ(neo_board().neo_palette_dirty, 0);
        palette_read_color(5, &r, &g, &b);
        EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 0, 0}));
    }
}

TEST_F(NeoVideo, ChainedSpritesFollowTheShrunkWidthAndWrapLeft) {
    start();
    // After x 490 at full width the chained sprite lands at 506 - 512 = -6.
    NeoScreen::put_sprite(1, 490, 16, 1, COLUMN_TILE, 0x0300);
    // The position, top and height given here are not used: a chained sprite takes them from
    // sprite 1.
    NeoScreen::put_sprite(2, 0, 0, 0, COLUMN_TILE, 0x0300, 15, 255, true);
    render();
    // Columns 0 to 5 fall off the left edge, so pixel 0 shows column 6 and pixel 9 column 15.
    for (int x = 0; x < 10; ++x) EXPECT_EQ(at(x, 16), pen_of(3, u32(x + 6))) << x;
    EXPECT_EQ(at(10, 16), BACKDROP);
    EXPECT_EQ(at(10, 31), BACKDROP);
    // Zoom 0 draws pixel 8 alone (pixel 7 flipped); the sprite chained to it starts one pixel on.
    NeoScreen::put_sprite(3, 100, 40, 1, COLUMN_TILE, 0x0100, 0);
    NeoScreen::put_sprite(4, 0, 0, 0, COLUMN_TILE, 0x0101, 0, 255, true);
    render();
    EXPECT_EQ(at(99, 40), BACKDROP);
    EXPECT_EQ(at(100, 40), pen_of(1, 8));
    // One pixel wide at zoom 0, sprite 3 hands on 100 + 0 + 1 = 101.
    EXPECT_EQ(at(101, 40), pen_of(1, 7));
    EXPECT_EQ(at(102, 40), BACKDROP);
}

// Each list holds the tile columns that remain, from left to right, zoom + 1 of them. Since
// COLUMN_TILE's pen is its column, a wrong choice or order shows at once. A flip takes 15 - k for
// each marked k: zoom 1 marks 4 and 8, so the flipped line shows 11 and 7.
TEST_F(NeoVideo, HorizontalShrinkDrawsTheMarkedPixelsInOrder) {
    start();
    struct Case {
        int zoom;
        bool flip;
        std::vector<u32> pens;
    };
    const Case cases[] = {
        {0, false, {8}},
        {1, true, {11, 7}},
        {7, false, {0, 2, 4, 6, 8, 10, 12, 14}},
        {7, true, {15, 13, 11, 9, 7, 5, 3, 1}},
        {13, false, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 12, 13, 14, 15}},
        {15, true, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        NeoScreen::put_sprite(0, 200, 50, 1, COLUMN_TILE, u16(0x0200 | c.flip), c.zoom);
        render();
        for (size_t k = 0; k < c.pens.size(); ++k)
            EXPECT_EQ(at(200 + int(k), 50), pen_of(2, c.pens[k])) << c.zoom << " " << k;
        // The pixel after the last one is backdrop, so the sprite is no wider than its list; the
        // render also has to wipe what a wider case left there.
        EXPECT_EQ(at(200 + int(c.pens.size()), 50), BACKDROP) << c.zoom;
    }
}

TEST_F(NeoVideo, SpritesAtTheLeftEdge) {
    start();
    NeoScreen::put_sprite(0, 496, 20, 1, SOLID_TILES, 0x0100); // x word 0xf800: -16, not drawn
    NeoScreen::put_sprite(1, 497, 40, 1, COLUMN_TILE, 0x0100); // 0xf880: -15
    render();
    // Checks that the fixture stored x in the top nine bits, so the case really is the edge value
    // -16.
    EXPECT_EQ(neo_board().neo_vram[NEO_VRAM_XPOS + 0], 0xf800);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(at(x, 20), BACKDROP);
    // At -15 only the last column, 15, is on the screen.
    EXPECT_EQ(at(0, 40), pen_of(1, 15));
    EXPECT_EQ(at(1, 40), BACKDROP);
}

TEST_F(NeoVideo, TallSpritesWrapAtLine512AndStopAt32Tiles) {
    start();
    put_row_sprite(0, 100, 300, 40); // 40 tiles are 32: all 512 lines, from line 300 round to 299
    put_row_sprite(1, 140, 300, 16); // lines 300-511 and 0-43
    render();
    struct Case {
        int line, tile, tile_line;
    };
    for (const Case c : {Case{16, 14, 4}, Case{100, 19, 8}, Case{239, 28, 3}, Case{255, 29, 3}})
        EXPECT_EQ(at(100, c.line), pen_of(u32(c.tile), u32(c.tile_line))) << c.line;
    EXPECT_EQ(at(140, 43), pen_of(15, 15));
    EXPECT_EQ(at(140, 44), BACKDROP);
}

TEST_F(NeoVideo, VerticalShrinkAndFlipFollowTheZoomTable) {
    start();
    // Row 127 holds the even values 0-254: line j shows byte 2j, then 0xff.
    put_row_sprite(0, 50, 100, 16, 127);
    put_row_sprite(1, 80, 100, 1, 0); // row 0: tile 8 line 8 first
    put_row_sprite(2, 110, 100, 16, 127, 2);
    render();
    EXPECT_EQ(at(50, 110), pen_of(1, 4));
    EXPECT_EQ(at(50, 100 + 127), pen_of(15, 14));
    // Past the 128 even values the padding 0xff repeats the last line of tile 15 for the rest of
    // the height.
    EXPECT_EQ(at(50, 100 + 128), pen_of(15, 15));
    EXPECT_EQ(at(80, 100), pen_of(8, 8));
    EXPECT_EQ(at(110, 110), pen_of(1, 11));
}

TEST_F(NeoVideo, AnimationReplacesTheLowCodeBits) {
    start();
    neo_board().neo_anim_frame = 3;
    // Code 70 and frame 3: over 8 tiles 64 | (73 & 7) = 65, over 4 tiles 68 | (73 & 3) = 69.
    NeoScreen::put_sprite(0, 20, 20, 1, SOLID_TILES + 6, 0x0108);
    NeoScreen::put_sprite(1, 40, 20, 1, SOLID_TILES + 6, 0x0104);
    // With both flags set the eight-tile rule wins, so this sprite matches the first.
    NeoScreen::put_sprite(2, 60, 20, 1, SOLID_TILES + 6, 0x010c);
    NeoScreen::put_sprite(3, 80, 20, 1, SOLID_TILES + 6, 0x0100);
    render();
    EXPECT_EQ(at(20, 20), pen_of(1, 2));
    EXPECT_EQ(at(40, 20), pen_of(1, 6));
    EXPECT_EQ(at(60, 20), pen_of(1, 2));
    EXPECT_EQ(at(80, 20), pen_of(1, 7));
}

TEST_F(NeoVideo, CodeBitsAbove16OnlyReachTilesThatExist) {
    // One tile more than 16 bits can name, so that code bit 16 has something to reach.
    ASSERT_TRUE(screen.prepare(16, 0, 0x10001));
    fill_tiles(screen.sprites());
    for (int r = 0; r < 16; ++r)
        for (int p = 0; p < 16; ++p) neo_fixture::put_sprite_pixel(screen.sprites(), 0x10000, r, p, 9);
    ASSERT_TRUE(screen.start());
    // One flag for each of the attribute bits 0x10, 0x20 and 0x40, which stand for code bits 16 to
    // 18. Only bit 16 leads to a tile here.
    EXPECT_EQ(neo_board().neo_code_bit16, (std::array<int, 3>{1, 0, 0}));
    NeoScreen::put_sprite(0, 20, 20, 1, EMPTY_TILE, 0x0110);  // 0x10000
    NeoScreen::put_sprite(1, 40, 20, 1, SOLID_TILES, 0x0120); // bit 17 ignored: tile 64
    NeoScreen::put_sprite(2, 60, 20, 1, COLUMN_TILE, 0x0170); // 0x10001 wraps to tile 0, empty
    render();
    EXPECT_EQ(at(20, 20), pen_of(1, 9));
    EXPECT_EQ(at(40, 20), pen_of(1, 1));
    // Column 5 of the sprite: tile 1 would show pen 5 there, so the backdrop tells that the code
    // wrapped to the empty tile 0.
    EXPECT_EQ(at(65, 20), BACKDROP);
}

TEST_F(NeoVideo, SmallTileSetsIgnoreTheHighCodeBits) {
    start();
    // With 128 tiles none of the three extra bits can name a tile, so the sprite below keeps code
    // 66 and its pen 3.
    EXPECT_EQ(neo_board().neo_code_bit16, (std::array<int, 3>{0, 0, 0}));
    NeoScreen::put_sprite(0, 20, 20, 1, SOLID_TILES + 2, 0x0170);
    render();
    EXPECT_EQ(at(20, 20), pen_of(1, 3));
}

TEST_F(NeoVideo, FixLayerCoversSpritesAndSwitchesToTheBiosTiles) {
    ASSERT_TRUE(screen.prepare(16, 0, 128));
    fill_tiles(screen.sprites());
    // Game tile 3: pen 5 in its top-left pixel only; BIOS tile 3: pen 6 there.
    neo_fixture::put_fix_pixel(screen.game_fix(), 3, 0, 0, 5);
    neo_fixture::put_fix_pixel(screen.bios_fix(), 3, 0, 0, 6);
    ASSERT_TRUE(screen.start());
    NeoScreen::put_sprite(0, 40, 32, 1, SOLID_TILES, 0x0100);
    // Colour 2 and tile 3. The map runs down the columns, 32 words to each.
    NeoScreen::vram_write(NEO_VRAM_FIX + 32 * 5 + 4, 0x2003); // column 5, row 4: x 40, y 32
    render();
    EXPECT_EQ(at(40, 32), pen_of(2, 5));
    EXPECT_EQ(at(41, 32), pen_of(1, 1)) << "pen 0 shows the sprite";
    // Only the bank changes; the map word stays, so tile 3 of the other set must appear in the
    // same place.
    neo_fixsel_bios_16_w(0, 0, 0);
    render();
    EXPECT_EQ(at(40, 32), pen_of(2, 6));
    neo_fixsel_game_16_w(0, 0, 0);
    render();
    EXPECT_EQ(at(40, 32), pen_of(2, 5));
}

TEST_F(NeoVideo, NothingIsDrawnOutsideTheRectangle) {
    start();
    fill_screen(SENTINEL);
    NeoScreen::put_sprite(0, 490, 30, 2, SOLID_TILES, 0x0100);
    NeoScreen::put_sprite(1, 0, 0, 0, SOLID_TILES, 0x0100, 15, 255, true); // at -6
    NeoScreen::put_sprite(2, 305, 30, 2, SOLID_TILES, 0x0100);
    neo_render(screen.screen(), {8, 311, 40, 50});
    for (int y : {39, 51})
        for (int x = 0; x < 320; ++x) ASSERT_EQ(at(x, y), SENTINEL) << x << "," << y;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, 45), SENTINEL) << x;
    EXPECT_EQ(at(8, 45), pen_of(1, 1));
    EXPECT_EQ(at(9, 45), pen_of(1, 1));
    // The left sprite ends at column 9. Inside the rectangle the backdrop replaces the old
    // contents, here as everywhere.
    EXPECT_EQ(at(10, 45), BACKDROP);
    EXPECT_EQ(at(311, 45), pen_of(1, 1));
    for (int x = 312; x < 320; ++x) EXPECT_EQ(at(x, 45), SENTINEL) << x;
}

TEST_F(NeoVideo, BandsDrawFromTheLastLineAndMarkTheirEnds) {
    start();
    // Mode 2 marks the last line of a band in colours taken from the user interface font, so a
    // font with a known colour table has to be there before the first band.
    u32 ui_colors[4] = {0, 77, 77, 0};
    TileGraphics ui_font;
    ui_font.colortable = ui_colors;
    Machine->ui_font = &ui_font;
    fill_screen(SENTINEL);
    neo_board().neo_raster_mode = 2;
    neo_render_to_line(screen.screen(), 50);
    EXPECT_EQ(at(8, 16), BACKDROP);
    EXPECT_EQ(at(8, 49), BACKDROP);
    // The mark is dashed, eight pixels of backdrop and eight of colour 77, over the visible
    // columns only.
    for (int x = 8; x <= 311; ++x) ASSERT_EQ(at(x, 50), (x & 8) ? 77u : BACKDROP) << x;
    EXPECT_EQ(at(8, 51), SENTINEL);
    EXPECT_EQ(at(8, 15), SENTINEL);

    // A sprite set mid-frame shows only in the lines drawn after it; its tile t is pen t + 1.
    NeoScreen::put_sprite(0, 100, 16, 10, SOLID_TILES, 0x0100, 15, 255, false, true);
    neo_board().neo_raster_mode = 1;
    neo_render_to_line(screen.screen(), 100);
    EXPECT_EQ(at(100, 49), BACKDROP);
    EXPECT_EQ(at(100, 51), pen_of(1, 3));
    EXPECT_EQ(at(100, 100), pen_of(1, 6));
    EXPECT_EQ(at(96, 100), BACKDROP);
    EXPECT_EQ(at(100, 101), SENTINEL);

    // A line above the last one starts a new frame.
    neo_render_to_line(screen.screen(), 10);
    EXPECT_EQ(neo_board().neo_next_line, 11);
    neo_render_to_line(screen.screen(), 20);
    // This line was drawn before the sprite was set; showing it now proves that the new frame
    // redraws from the top.
    EXPECT_EQ(at(100, 16), pen_of(1, 1));
    // The font is a local of this test, so the pointer must go before it does.
    Machine->ui_font = nullptr;
}

TEST_F(NeoVideo, ChangesBetweenBandsShowInTheNextBand) {
    start(32);
    neo_render_to_line(screen.screen(), 15);
    NeoScreen::set_color(16 + 1, 0x0f00);
    NeoScreen::put_sprite(0, 100, 16, 10, SOLID_TILES, 0x0100, 15, 255, false, true); // tile t: pen t + 1
    NeoScreen::put_sprite(1, 140, 16, 10, SOLID_TILES, 0x0108, 15, 255, false, true); // animated
    neo_render_to_line(screen.screen(), 20);
    // Kept as a value, because the pen itself changes below.
    const u32 red = Machine->pens[16 + 1];
    EXPECT_EQ(at(100, 20), red);
    EXPECT_EQ(at(140, 20), red);

    NeoScreen::set_color(16 + 1, 0x00f0);
    neo_board().neo_anim_frame = 1; // tile 64 shows tile 65: pen 2
    neo_render_to_line(screen.screen(), 25);
    EXPECT_EQ(at(100, 25), Machine->pens[16 + 1]);
    EXPECT_NE(Machine->pens[16 + 1], red);
    EXPECT_EQ(at(140, 25), Machine->pens[16 + 2]);

    NeoScreen::vram_write(64 * 0, SOLID_TILES + 4); // tile 0 of sprite 0, through the port
    neo_render_to_line(screen.screen(), 30);
    EXPECT_EQ(at(100, 30), Machine->pens[16 + 5]);
    EXPECT_EQ(at(100, 25), Machine->pens[16 + 1]) << "lines drawn before stay";
}

// The scene of the orientation test: sprites at both edges, shrunk, flipped, chained, and fix tiles.
void build_scene(NeoScreen& screen) {
    // Pen 0 is in one corner only and each pixel differs from its neighbours in the row and
    // column, so a mirrored tile cannot pass for the right one. These pixels must be in place
    // before start().
    for (int x = 0; x < 8; ++x)
        for (int r = 0; r < 8; ++r) neo_fixture::put_fix_pixel(screen.game_fix(), 1, r, x, u8((x + r) & 15));
    ASSERT_TRUE(screen.start());
    // Scatters the pen numbers over 15-bit colour words, so that neighbouring pens look different
    // and a misplaced pixel shows at depth 32 too.
    for (int c = 0; c < 4096; ++c) NeoScreen::set_color(c, u16((u32(c) * 2654435761u) >> 17));
    // Itself beyond the right edge; it is there to bring the flipped sprite chained to it to x =
    // -6.
    NeoScreen::put_sprite(0, 490, 16, 3, ROW_TILES, 0x0100);
    NeoScreen::put_sprite(1, 0, 0, 0, COLUMN_TILE, 0x0201, 15, 255, true);
    NeoScreen::put_sprite(2, 300, 100, 4, COLUMN_TILE, 0x0302, 9, 200);
    NeoScreen::put_sprite(3, 150, 230, 8, ROW_TILES, 0x0401, 4, 100);
    // Rows 2 and 29 and columns 1 and 38 are the outermost visible ones; columns 0 and 39 lie
    // outside and must stay hidden.
    for (int c : {0, 1, 20, 38, 39})
        for (int r : {2, 15, 29}) NeoScreen::vram_write(NEO_VRAM_FIX + u32(32 * c + r), 0x5001);
}

// Draws the scene upright once for each depth and keeps its visible pixels, then compares the
// other seven orientations with them. The pixel reader takes upright coordinates, so both loops
// must walk in the same order.
TEST(NeoVideoOrientation, ARotatedRunEqualsTheRotatedPicture) {
    for (int depth : {16, 32}) {
        std::vector<u32> upright;
        {
            NeoScreen screen;
            ASSERT_TRUE(screen.prepare(depth, 0, 128));
            fill_tiles(screen.sprites());
            build_scene(screen);
            neo_screen_update(screen.screen(), 1);
            for (int y = 16; y <= 239; ++y)
                for (int x = 8; x <= 311; ++x) upright.push_back(screen.pixel(x, y));
        }
        for (int orientation = 1; orientation < 8; ++orientation) {
            NeoScreen screen;
            ASSERT_TRUE(screen.prepare(depth, orientation, 128));
            fill_tiles(screen.sprites());
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 320; ++x) pixel_hooks.plot_pixel_hook(screen.screen(), x, y, SENTINEL);
            build_scene(screen);
            neo_screen_update(screen.screen(), 1);
            size_t i = 0, mismatches = 0;
            for (int y = 16; y <= 239; ++y)
                for (int x = 8; x <= 311; ++x) mismatches += screen.pixel(x, y) != upright[i++];
            EXPECT_EQ(mismatches, 0u) << "depth " << depth << " orientation " << orientation;
            // The update draws the visible rectangle only, so the columns just beside it and at
            // the edges keep their filling.
            for (int y = 0; y < 256; ++y)
                for (int x : {0, 7, 312, 319}) ASSERT_EQ(screen.pixel(x, y), SENTINEL) << orientation;
        }
    }
}

// Saves one set of values, overwrites it with another and loads, so that each value checked at the
// end can only have come from the state.
TEST_F(NeoVideo, StateCarriesVideoRamPalettesAndRegisters) {
    start();
    cpu_interface_start();
    neo_register_state();
    // The board's state has to be registered before the request to save it is served.
    const GameEntry game{.short_name = "neovideo"};
    const GameEntry* saved_game = Machine->game_entry;
    // The state is saved and loaded for this entry, a local that must be put back before the test
    // ends.
    Machine->game_entry = &game;
    neo_board().neo_vram[0x8400] = 0x1234;
    neo_palram_16_w(3, 0x0123, 0);
    neo_palsel1_16_w(0, 0, 0);
    neo_palram_16_w(3, 0x0456, 0);
    neo_vrammod_16_w(0, 0x20, 0);
    neo_vramaddr_16_w(0, 0x8100, 0);
    neo_fixsel_bios_16_w(0, 0, 0);
    neo_board().neo_next_line = 77;
    render();
    request_state_io(STATE_OP_SAVE, 'v');
    service_state_request();

    neo_board().neo_vram[0x8400] = 0;
    neo_palsel0_16_w(0, 0, 0);
    neo_palram_16_w(3, 0, 0);
    neo_vrammod_16_w(0, 1, 0);
    neo_vramaddr_16_w(0, 0, 0);
    neo_fixsel_game_16_w(0, 0, 0);
    neo_board().neo_next_line = 0;
    // Clears the dirty flag, so that finding it set after the load shows that the load itself
    // asked for a rebuild of the pens.
    render();
    request_state_io(STATE_OP_LOAD, 'v');
    service_state_request();

    const NeoBoard& v = neo_board();
    EXPECT_EQ(v.neo_vram[0x8400], 0x1234);
    EXPECT_EQ(v.neo_palette_bank[0][3], 0x0123);
    EXPECT_EQ(v.neo_palette_bank[1][3], 0x0456);
    EXPECT_EQ(v.neo_palette_bank_index, 1);
    // A pointer, which has to follow the loaded index; a stale one would still lead to bank 0,
    // selected just before the load.
    EXPECT_EQ(v.neo_palette_current, v.neo_palette_bank[1].data());
    EXPECT_EQ(v.neo_palette_dirty, 1);
    EXPECT_EQ(v.neo_vram_modulo, 0x20);
    EXPECT_EQ(v.neo_vram_address, 0x8100);
    EXPECT_EQ(v.neo_fix_bank, 1);
    EXPECT_EQ(v.neo_next_line, 77);
    Machine->game_entry = saved_game;
    cancel_state_io();
}

// Calls neo_video_start directly, so it builds by hand the sprite set the start needs. That leaves
// the zoom table, and after it the set-up flag, as the one thing that can make it fail.
TEST(NeoVideoStart, FailsWithoutTheZoomTable) {
    NeoScreen screen;
    ASSERT_TRUE(screen.prepare(16, 0, 16));
    region_free(neo_fixture::REGION_ZOOM);
    // Half the size of the full table, 256 rows of 256 bytes.
    region_allocate(neo_fixture::REGION_ZOOM, 0x8000, 0);
    TileLayout sprite = neo_fixture::sprite_layout;
    sprite.total = 16;
    Machine->gfx_sets[2] = build_tile_graphics(screen.sprites(), 16 * 128, &sprite);
    Machine->gfx_sets[2]->colortable = Machine->pens;
    EXPECT_EQ(neo_video_start(), 1);
    neo_board().neo_setup_failed = 1; // a board whose set-up failed never shows
    region_free(neo_fixture::REGION_ZOOM);
    ASSERT_EQ(region_allocate(neo_fixture::REGION_ZOOM, 0x10000, 0), 0);
    // The table now has its full size, so the flag alone causes this failure, and clearing it lets
    // the same call succeed.
    EXPECT_EQ(neo_video_start(), 1);
    neo_board().neo_setup_failed = 0;
    EXPECT_EQ(neo_video_start(), 0);
}

} // namespace
