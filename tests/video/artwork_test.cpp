// Artwork loading and mixing: the option, file names, transparency tables, film mixing, discs and the pen
// ramp's room in the palette.
#include "video/artwork.h"

#include <gtest/gtest.h>

#include "core/osd.h"
#include "core/run_options.h"
#include "video/copybitmap.h"
#include "video/pixel_hooks.h"
#include "video/png.h"
#include "video/png_fixture.h"
#include "video/video_fixture.h"

namespace {

using png_fixture::png_file;
using png_fixture::Rgb;

struct Artwork : ::testing::Test {
    VideoMachine m;
    void start(int depth, int colors = 16) {
        m.start(depth, 0, colors, 0, 16, 8);
        run_options = RunOptions{};
        run_options.use_artwork = 1;
    }
    void TearDown() override {
        artwork_release_all();
        run_options = RunOptions{};
    }
    static std::vector<u8> plain(Rgb c) {
        return png_file(4, 2, 2, [c](u32, u32) { return c; });
    }
};

Rgb guns(u32 v) { return {u8((v >> 10) & 31), u8((v >> 5) & 31), u8(v & 31)}; }

} // namespace

TEST_F(Artwork, OptionAndFileNames) {
    start(15);
    fake_host::put_file(OSDF_ARTWORK, "", "Back.PnG", plain({255, 0, 0}));
    fake_host::put_file(OSDF_ARTWORK, "", "plain.png", plain({0, 0, 255}));
    run_options.use_artwork = 0;
    EXPECT_EQ(backdrop_from_file("plain", 0), 0);
    EXPECT_FALSE(artwork_loaded());
    run_options.use_artwork = 1;
    EXPECT_EQ(backdrop_from_file("Back.PnG", 0), 1); // opened as it stands
    ASSERT_TRUE(artwork_bitmap());
    EXPECT_EQ(guns(artwork_backdrop->display->row<u16>(7)[15]), (Rgb{31, 0, 0}));
    artwork_release_all();
    EXPECT_EQ(backdrop_from_file("plain", 0), 1); // ".png" added
    EXPECT_EQ(guns(artwork_backdrop->display->row<u16>(0)[0]), (Rgb{0, 0, 31}));
    EXPECT_EQ(backdrop_from_file("missing", 0), 0);
}

TEST_F(Artwork, PaletteTransparencyBeyondItsTableIsOpaque) {
    start(15);
    const std::vector<u8> palette = {255, 255, 255, 0, 255, 0};
    fake_host::put_file(
        OSDF_ARTWORK, "", "p.png",
        png_file(2, 1, 3, [](u32 x, u32) { return std::array<u8, 1>{u8(x)}; }, palette, {0x40}));
    BitmapPtr colours, alpha;
    PngInfo info;
    ASSERT_TRUE(artwork_png_to_bitmap("p", colours, alpha, info));
    ASSERT_TRUE(alpha);
    EXPECT_EQ(pixel_hooks.read_pixel_hook(alpha.get(), 0, 0), 0x40u);
    EXPECT_EQ(pixel_hooks.read_pixel_hook(alpha.get(), 1, 0), 255u);
    EXPECT_EQ(guns(pixel_hooks.read_pixel_hook(colours.get(), 1, 0)), (Rgb{0, 31, 0}));

    // The table covers only an entry that no pixel uses: the picture is still transparent, and opaque.
    fake_host::put_file(OSDF_ARTWORK, "", "q.png",
                        png_file(2, 1, 3, [](u32 x, u32) { return std::array<u8, 1>{u8(1 + x)}; },
                                 {0, 0, 0, 255, 0, 0, 0, 0, 255}, {0x40}));
    BitmapPtr colours2, alpha2;
    PngInfo second;
    ASSERT_TRUE(artwork_png_to_bitmap("q", colours2, alpha2, second));
    ASSERT_TRUE(alpha2);
    EXPECT_EQ(pixel_hooks.read_pixel_hook(alpha2.get(), 0, 0), 255u);
    EXPECT_EQ(pixel_hooks.read_pixel_hook(alpha2.get(), 1, 0), 255u);
}

TEST_F(Artwork, FilmsAbsorbTogether) {
    start(15);
    auto image = artwork_new(4, 1);
    ASSERT_TRUE(image);
    fill_rect(image->source.get(), 0x7fff, nullptr); // white
    BitmapPtr cyan = bitmap_alloc(1, 1), blue = bitmap_alloc(1, 1), red = bitmap_alloc(1, 1),
              alpha = bitmap_alloc(1, 1);
    fill_rect(cyan.get(), 0x03ff, nullptr);
    fill_rect(blue.get(), 0x001f, nullptr);
    fill_rect(red.get(), 0x7c00, nullptr);
    fill_rect(alpha.get(), 200, nullptr);
    overlay_add_shape(*image, cyan.get(), alpha.get(), 1, 0);
    overlay_add_shape(*image, blue.get(), alpha.get(), 2, 0);
    for (int x = 0; x < 3; ++x) overlay_add_shape(*image, red.get(), alpha.get(), x, 0);
    overlay_add_shape(*image, red.get(), alpha.get(), 9, 0); // outside: left out
    const u16* row = image->source->row<u16>(0);
    EXPECT_EQ(guns(row[0]), (Rgb{31, 0, 0}));
    EXPECT_EQ(guns(row[1]), (Rgb{0, 0, 0}));
    EXPECT_EQ(guns(row[2]), (Rgb{16, 0, 16}));
    EXPECT_EQ(image->alpha->row<u16>(0)[1], 255); // 200 + 200, at most 255
    EXPECT_EQ(image->alpha->row<u16>(0)[3], 0);

    BitmapPtr disc = overlay_disc_bitmap(1, 5, 0);
    ASSERT_TRUE(disc);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(disc->row<u16>(y)[x], 5);
    BitmapPtr wide = overlay_disc_bitmap(4, 5, 0);
    EXPECT_EQ(wide->row<u16>(0)[0], 0);
    EXPECT_EQ(wide->row<u16>(4)[0], 5);
    EXPECT_EQ(wide->row<u16>(0)[3], 5);
}

TEST_F(Artwork, ShapesMakeAnOverlay) {
    start(15);
    OverlayShape shapes[] = {
        {0, 7, 0, 3, 255, 0, 0, 0xffff}, // the reference space: half the screen's size
        {0, 3, 0, 3, 0, 0, 255, 0xffff},
        {-1, 0, 0, 0, 0, 0, 0, 0},
    };
    overlay_scale_shapes(shapes, 16, 8);
    EXPECT_EQ(shapes[0].x_max, 14);
    EXPECT_EQ(shapes[1].x_max, 6);
    ASSERT_EQ(overlay_from_shapes(shapes, 0), 1);
    EXPECT_EQ(guns(artwork_overlay->source->row<u16>(0)[10]), (Rgb{31, 0, 0}));
    EXPECT_EQ(guns(artwork_overlay->source->row<u16>(0)[2]), (Rgb{16, 0, 16})); // red film over blue
    EXPECT_EQ(guns(artwork_overlay->source->row<u16>(0)[15]), (Rgb{31, 31, 31}));
    EXPECT_EQ(artwork_overlay->mix[10] >> 24, 31u);
}

TEST_F(Artwork, RampNeedsRoomAndOverlaysNeedSixteenBitPixels) {
    start(16, 256);
    fake_host::put_file(OSDF_ARTWORK, "", "plain.png", plain({0, 0, 255}));
    EXPECT_EQ(backdrop_from_file("plain", 0), 0); // 32768 pens do not fit in 256
    EXPECT_FALSE(artwork_loaded());

    VideoMachine deep;
    deep.start(32, 0, 16, 0, 16, 8);
    fake_host::put_file(OSDF_ARTWORK, "", "plain.png", plain({0, 0, 255}));
    EXPECT_EQ(overlay_from_file("plain", 0), 0);
    EXPECT_FALSE(artwork_loaded());
    EXPECT_EQ(backdrop_from_file("plain", 0), 1);
    EXPECT_EQ(artwork_backdrop->display->row<u32>(0)[0], 0xffu);
}

TEST_F(Artwork, BackdropAddsToLitPixels) {
    start(16, 32768 + 16);
    fake_host::put_file(OSDF_ARTWORK, "", "plain.png", plain({0, 0, 132}));
    ASSERT_EQ(backdrop_from_file("plain", 16), 1);
    palette_set_color(1, 255, 8, 0);
    PixelBitmap* game = m.screen();
    fill_rect(game, 0, nullptr);
    game->row<u16>(0)[1] = 1;
    artwork_render_frame(artwork_bitmap(), game);
    EXPECT_EQ(artwork_bitmap()->row<u16>(0)[0], 16 + 16); // pen 0 is black: the backdrop alone
    EXPECT_EQ(artwork_bitmap()->row<u16>(0)[1], 16 + (31 << 10) + (1 << 5) + 16);
}

// With both pictures loaded the overlay tints the game over its backdrop; drawn from the game alone, the
// overlay's first copy would cover every pixel of the backdrop.
TEST_F(Artwork, AnOverlayTintsTheBackdropToo) {
    start(15);
    fake_host::put_file(OSDF_ARTWORK, "", "plain.png", plain({0, 0, 132})); // 5-bit blue 16
    ASSERT_EQ(backdrop_from_file("plain", 0), 1);
    const OverlayShape clear_film[] = {{-1, 0, 0, 0, 0, 0, 0, 0}}; // white, alpha 0
    ASSERT_EQ(overlay_from_shapes(clear_film, 0), 1);
    PixelBitmap* game = m.screen();
    fill_rect(game, 0, nullptr);
    game->row<u16>(0)[1] = 31 << 10;
    artwork_render_frame(artwork_bitmap(), game);
    // The white film shows grey of the brightness under it: the backdrop alone, (16 * 71) / 1000 = 1; red
    // added to it, (31 * 222 + 16 * 71) / 1000 = 8.
    EXPECT_EQ(guns(artwork_bitmap()->row<u16>(0)[0]), (Rgb{1, 1, 1}));
    EXPECT_EQ(guns(artwork_bitmap()->row<u16>(0)[1]), (Rgb{8, 8, 8}));
}

// An overlay whose pens start at 2 lights a pixel where the game's own pen is not 0; a backdrop under it has
// no pen 0, so it must not decide what is lit.
TEST_F(Artwork, TwoPenOverlayLightsOnlyTheGamesPixels) {
    start(16, 2 + 32768);
    fake_host::put_file(OSDF_ARTWORK, "", "black.png", plain({0, 0, 0}));
    ASSERT_EQ(backdrop_from_file("black", 2), 1);
    const OverlayShape green_film[] = {{0, 15, 0, 7, 0, 255, 0, 0xffff}, {-1, 0, 0, 0, 0, 0, 0, 0}};
    ASSERT_EQ(overlay_from_shapes(green_film, 2), 1);
    palette_set_color(1, 255, 255, 255);
    PixelBitmap* game = m.screen();
    fill_rect(game, 0, nullptr);
    game->row<u16>(3)[5] = 1;
    artwork_render_frame(artwork_bitmap(), game);
    // Green at full value where lit; elsewhere at the film's alpha, 24 / 255 of 31: 2.
    const u32 bright = 2 + (31 << 5), dim = 2 + (2 << 5);
    int lit = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            const u32 pixel = artwork_bitmap()->row<u16>(y)[x];
            lit += pixel == bright;
            ASSERT_EQ(pixel, x == 5 && y == 3 ? bright : dim) << x << "," << y;
        }
    EXPECT_EQ(lit, 1);
}
