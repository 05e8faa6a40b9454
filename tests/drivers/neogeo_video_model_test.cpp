// The Neo-Geo picture against a naive renderer that walks every sprite line and fix tile pixel by pixel:
// random scenes in every orientation and depth, drawn whole and in bands with the video RAM, the pens and
// the animation frame changing between bands, as a raster game changes them.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "drivers/neo_video_fixture.h"
#include "drivers/neogeo_video.h"
#include "video/graphics_elements.h"

namespace {

using neo_fixture::NeoScreen;

constexpr int WIDTH = 320;
constexpr int HEIGHT = 256;
// Fits in 15 bits, so every depth under test can hold it. A Picture and the cleared screen both
// start from it, so a pixel painted outside the rectangle shows up as a difference.
constexpr u32 UNTOUCHED = 0x5a5a;
constexpr u32 SPRITE_TILES = 300; // no power of two: codes wrap by the remainder

// The expected picture, one value a pixel in the upright scene's coordinates whatever the
// orientation; the caller keeps x and y in range.
struct Picture {
    std::vector<u32> pixels = std::vector<u32>(WIDTH * HEIGHT, UNTOUCHED);
    u32& at(int x, int y) { return pixels[size_t(y) * WIDTH + size_t(x)]; }
};

// One line of 16 sprite pixels, shrunk by the x-zoom row and clipped to the rectangle's columns.
void naive_sprite_line(Picture& picture, const ClipRect& clip, u32 code, u32 color, bool flipx, int x, int y,
                       int zoom_x, int tile_line) {
    // At -16 the sixteen pixels end at column -1, so none can show.
    if (x <= -16) return;
    const u8* tiles = region_base(neo_fixture::REGION_SPRITES);
    // Code 599 with 300 tiles becomes tile 299.
    code %= u32(neo_board().neo_sprite_total);
    bool visible = false;
    for (int i = 0; i < 128; ++i) visible |= tiles[128 * code + u32(i)] != 0;
    if (!visible) return;
    const u8* line = tiles + 128 * code + 8 * u32(tile_line);
    const u32* pens = Machine->gfx_sets[2]->colortable + 16 * color;
    int dest = x;
    // k walks the zoom row and p the tile. A flip mirrors the pixels but not the zoom marks: where
    // only mark 8 is set, the unflipped line shows pixel 8 and the flipped one pixel 7. A dropped
    // pixel takes no column, while a transparent one still moves dest on.
    for (int k = 0; k < 16; ++k) {
        if (!neo_xzoom_table[size_t(zoom_x)][size_t(k)]) continue;
        const int p = flipx ? 15 - k : k;
        const int pen = (p & 1) ? line[p / 2] >> 4 : line[p / 2] & 15;
        if (pen && dest >= clip.min_x && dest <= clip.max_x) picture.at(dest, y) = pens[pen];
        ++dest;
    }
}

// Fills the rectangle with the backdrop, lays sprites 0 to 383 over it in order, so a later sprite
// covers an earlier one, and puts the fix layer on top. It reads the board's state and
// Machine->pens as they are at the call, so it must run after the render it is compared with and
// before the next change.
void naive_render(Picture& picture, const ClipRect& clip) {
    const NeoBoard& b = neo_board();
    for (int y = clip.min_y; y <= clip.max_y; ++y)
        for (int x = clip.min_x; x <= clip.max_x; ++x) picture.at(x, y) = Machine->pens[4095];
    const u8* yzoom = region_base(neo_fixture::REGION_ZOOM);
    // What a chained sprite takes over from the one before it. If sprite 0 is itself chained,
    // height is still 0, so nothing is drawn until an unchained sprite sets one.
    int previous_x = 0, previous_zoom_x = 15, zoom_y = 255, height = 0, top = 0;
    for (int i = 0; i < 384; ++i) {
        const u16 zoom = b.neo_vram[0x8000 + size_t(i)], yword = b.neo_vram[0x8200 + size_t(i)];
        int x;
        // A chained sprite starts where the one before ends, zoom_x + 1 columns on, and keeps its
        // zoom_y, height and top. Only its x shrink is its own.
        if (yword & 0x40) {
            x = previous_x + previous_zoom_x + 1;
        } else {
            zoom_y = zoom & 0xff;
            x = b.neo_vram[0x8400 + size_t(i)] >> 7;
            // Six bits of height, cut to 32 tiles, which are the 512 lines of the whole vertical
            // range.
            height = std::min(yword & 0x3f, 32);
            top = 512 - (yword >> 7);
        }
        // Positions 496 to 511 stand for -16 to -1, so a sprite can slide in from the left.
        if (x > 495) x -= 512;
        const int zoom_x = (zoom >> 8) & 15;
        // Noted before the skip below, because a sprite that is not drawn still gives its position
        // to the one chained to it.
        previous_x = x;
        previous_zoom_x = zoom_x;
        if (height == 0 || x > 319) continue;
        for (int j = 0; j < 16 * height; ++j) {
            // Lines wrap at 512, so a sprite that runs off the bottom comes back at the top.
            const int y = (top + j) & 0x1ff;
            if (y < clip.min_y || y > clip.max_y) continue;
            const int t = (j & 0x100) ? 255 - (j & 0xff) : j & 0xff;
            const int entry = yzoom[zoom_y * 256 + t];
            int tile_line = entry & 15, tile_index = entry >> 4;
            if (j & 0x100) {
                tile_index ^= 0x1f;
                tile_line ^= 15;
            }
            // Each sprite has 64 words, a code and an attribute for each of its 32 tiles.
            u32 code = b.neo_vram[size_t(64 * i + 2 * tile_index)];
            const u16 attribute = b.neo_vram[size_t(64 * i + 2 * tile_index + 1)];
            // The frame is added within the low bits only, and the eight-tile flag wins over the
            // four-tile one. Code 13 in frame 6 gives 8 + (19 & 7) = 11.
            if (attribute & 8)
                code = (code & ~7u) | ((code + b.neo_anim_frame) & 7);
            else if (attribute & 4)
                code = (code & ~3u) | ((code + b.neo_anim_frame) & 3);
            // The vertical flip turns the lines inside each tile; the order of the tiles stays.
            if (attribute & 2) tile_line ^= 15;
            naive_sprite_line(picture, clip, code, attribute >> 8, attribute & 1, x, y, zoom_x, tile_line);
        }
    }
    // The fix element is decoded in the screen's orientation: with exchanged axes its rows are columns.
    const TileGraphics* fix = Machine->gfx_sets[size_t(b.neo_fix_bank)];
    const bool exchanged = Machine->orientation & ORIENT_SWAP_XY;
    // Whole tile rows that touch the rectangle are walked, and the test on each pixel cuts them to
    // it.
    for (int r = clip.min_y / 8; r <= clip.max_y / 8; ++r)
        for (int c = 0; c < 40; ++c) {
            // The fix map runs down the columns, 32 words to each.
            const u16 w = b.neo_vram[0x7000 + size_t(32 * c + r)];
            const u8* tile =
                fix->gfxdata + size_t((w & 0xfff) % fix->total_elements) * size_t(fix->tile_modulo);
            for (int ty = 0; ty < 8; ++ty)
                for (int tx = 0; tx < 8; ++tx) {
                    const int pen = tile[exchanged ? tx * fix->line_modulo + ty : ty * fix->line_modulo + tx];
                    const int x = 8 * c + tx, y = 8 * r + ty;
                    // Pen 0 lets the sprites show through; the top four bits of the word choose
                    // the colour.
                    if (pen && x >= clip.min_x && x <= clip.max_x && y >= clip.min_y && y <= clip.max_y)
                        picture.at(x, y) = fix->colortable[(w >> 12) * 16 + u32(pen)];
                }
        }
}

// Fills the tile words, the fix map and the three sprite tables directly, without the ports, and
// picks the animation frame and the fix bank.
void random_scene(std::mt19937& random) {
    NeoBoard& b = neo_board();
    for (size_t i = 0; i < 0x6000; i += 2) {
        // Codes reach twice the number of tiles, so about half of them have to wrap.
        b.neo_vram[i] = u16(random() % (2 * SPRITE_TILES));
        // Bits 4 to 7 stay clear because naive_render does not read them.
        b.neo_vram[i + 1] = u16(random() & 0xff0f); // colour and flags
    }
    // About half of the words name one of the first 64 tiles, the others any twelve-bit number.
    for (size_t i = 0; i < 0x500; ++i)
        b.neo_vram[0x7000 + i] = u16(random() & (random() & 1 ? 0xf03f : 0xffff));
    for (size_t i = 0; i < 384; ++i) {
        b.neo_vram[0x8000 + i] =
            u16(random() & 1 ? 0x0f00 | (random() & 0xff) : random() & 0x0fff); // often unshrunk
        // About a third of the sprites are chained, which makes runs of several common.
        b.neo_vram[0x8200 + i] = u16(random() % 3 ? random() & ~0x40u : random() | 0x40);
        b.neo_vram[0x8400 + i] = u16(random() & 0xff80);
    }
    b.neo_anim_frame = random() & 7;
    b.neo_fix_bank = int(random() & 1);
}

// Changes a raster game makes between two bands, through the board's own ports, one kind at a time so that
// what drawing keeps from the band before meets each of them alone.
void change_between_bands(std::mt19937& random) {
    switch (random() % 6) {
    case 0: // tile words only
        for (int k = 0; k < 200; ++k) {
            const u32 address = random() % 0x6000;
            NeoScreen::vram_write(address,
                                  u16(address & 1 ? random() & 0xff0f : random() % (2 * SPRITE_TILES)));
        }
        break;
    case 1: // zoom, y and x words
        // The range spans three tables of 0x200 words with 384 sprites in each, so some writes
        // land past the last sprite, where the expected picture takes no notice of them.
        for (int k = 0; k < 20; ++k) NeoScreen::vram_write(0x8000 + random() % 0x600, u16(random()));
        break;
    case 2: // fix layer
        for (int k = 0; k < 50; ++k) NeoScreen::vram_write(0x7000 + random() % 0x500, u16(random()));
        break;
    case 3: // colours
        for (int k = 0; k < 300; ++k) NeoScreen::set_color(int(random() % 4096), u16(random()));
        break;
    // The switch leaves the pens to the next render, so this case tests that a band rebuilds them
    // before it draws.
    case 4: random() & 1 ? neo_palsel1_16_w(0, 0, 0) : neo_palsel0_16_w(0, 0, 0); break;
    default: neo_board().neo_anim_frame = random() & 7; break;
    }
}

// Compares all 320 by 256 pixels, not just the rectangle, so painting outside it fails too. Only
// the first three differences are reported; wrong counts on without a message.
void expect_same(const NeoScreen& screen, Picture& expected, const char* what) {
    int wrong = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (screen.pixel(x, y) != expected.at(x, y) && wrong++ < 3)
                ADD_FAILURE() << what << " at " << x << "," << y << ": " << screen.pixel(x, y)
                              << ", expected " << expected.at(x, y);
}

void clear_screen(const NeoScreen& screen) {
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) pixel_hooks.plot_pixel_hook(screen.screen(), x, y, UNTOUCHED);
}

TEST(NeoVideoModel, RandomScenesMatchTheNaiveRendererWholeAndInBands) {
    // The whole screen, a rectangle on tile borders, and one whose edges cut through tiles.
    constexpr ClipRect clips[] = {{0, 319, 0, 255}, {8, 311, 16, 239}, {37, 200, 3, 130}};
    for (int orientation = 0; orientation < 8; ++orientation)
        for (int depth : {15, 16, 32})
            for (u32 seed = 0; seed < 2; ++seed) {
                SCOPED_TRACE(testing::Message()
                             << "orientation " << orientation << " depth " << depth << " seed " << seed);
                NeoScreen screen;
                ASSERT_TRUE(screen.prepare(depth, orientation, SPRITE_TILES));
                // Sixteen different seeds over seed and orientation; the three depths share them,
                // so a failure at one depth can be set beside the others.
                std::mt19937 random(seed * 8 + u32(orientation));
                u8* sprites = screen.sprites();
                // Tiles 3, 10, 17 and so on are empty. Elsewhere a bit is set one time in four, so
                // a pixel is transparent with a chance of (3/4)^4, about a third.
                for (u32 i = 0; i < SPRITE_TILES * 128; ++i)
                    sprites[i] = (i / 128) % 7 == 3 ? 0 : u8(random() & random()); // some tiles empty
                u8* fix = screen.game_fix();
                for (u32 i = 0; i < 2 * 64 * 32; ++i)
                    fix[i] = (i / 32) % 5 == 2 ? 0 : u8(random() & random());
                // The fixture's table keeps a tile over several lines, so bands often cut one; random rows
                // jump from tile to tile.
                if (seed == 1) {
                    u8* yzoom = region_base(neo_fixture::REGION_ZOOM);
                    for (u32 i = 0; i < 0x10000; ++i) yzoom[i] = u8(random());
                }
                ASSERT_TRUE(screen.start());
                for (int c = 0; c < 4096; ++c) NeoScreen::set_color(c, u16(random()));
                random_scene(random);

                Picture whole;
                const ClipRect& clip = clips[(seed + u32(orientation)) % 3];
                clear_screen(screen);
                // Rendered before the naive picture, since the render brings Machine->pens up to
                // date.
                neo_render(screen.screen(), clip);
                naive_render(whole, clip);
                expect_same(screen, whole, "whole");

                Picture banded;
                clear_screen(screen);
                const ClipRect& visible = Machine->visible_rect;
                for (int line = 0; line < 262;) {
                    const int last = line + 1 + int(random() % 40);
                    // Worked out before the call below, which moves neo_next_line. A band wholly
                    // above or below the visible lines comes out with min_y over max_y and adds
                    // nothing to the expected picture.
                    const ClipRect band{visible.min_x, visible.max_x,
                                        std::max(neo_board().neo_next_line, visible.min_y),
                                        std::min(last, visible.max_y)};
                    neo_render_to_line(screen.screen(), last);
                    if (band.min_y <= band.max_y) naive_render(banded, band);
                    change_between_bands(random);
                    line = last + 1;
                }
                expect_same(screen, banded, "bands");
            }
}

} // namespace
