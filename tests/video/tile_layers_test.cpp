// Tile layers against a per-pixel model of the layer in game coordinates: scrolling (whole, by rows, by
// columns), the layer's flips, clips and the affine draw in every screen orientation; and the layer model's
// own arithmetic.
#include "video/tile_layers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/log_capture.h"
#include "failing_heap.h"
#include "video/video_fixture.h"

namespace {

constexpr int TW = 8, TH = 4, COLS = 8, ROWS = 16; // a 64 x 64 layer of 8 x 4 tiles
constexpr int SW = 48, SH = 40;                    // the game screen

int pen_of(int tile, int px, int py) { return (tile * 7 + px * 3 + py * 5) % 16; }
bool tile_flipx(int tile) { return tile % 3 == 1; }
bool tile_flipy(int tile) { return tile % 5 == 2; }

// Each tile's pens as the cache walks them: rows of the cache's tile width, exchanged on a swapping screen.
std::vector<std::array<u8, TW * TH>> tile_pens;

void get_info(int offset) {
    tile_info.pen_data = tile_pens[size_t(offset)].data();
    tile_info.pal_data = Machine->remapped_color_lut + (offset % 16) * 16;
    tile_info.flags = (tile_flipx(offset) ? TILE_FLIPX : 0) | (tile_flipy(offset) ? TILE_FLIPY : 0);
}

void make_pens(bool swapped) {
    tile_pens.assign(COLS * ROWS, {});
    for (int t = 0; t < COLS * ROWS; ++t)
        for (int py = 0; py < TH; ++py)
            for (int px = 0; px < TW; ++px)
                tile_pens[size_t(t)][size_t(swapped ? px * TH + py : py * TW + px)] = u8(pen_of(t, px, py));
}

// The layer's own picture: the cached value at logical pixel (x, y), or -1 where it is transparent.
int picture(int x, int y) {
    const int t = x / TW + (y / TH) * COLS;
    int px = x % TW, py = y % TH;
    if (tile_flipx(t)) px = TW - 1 - px;
    if (tile_flipy(t)) py = TH - 1 - py;
    const int pen = pen_of(t, px, py);
    return pen == 0 ? -1 : (t % 16) * 16 + pen;
}

int wrap(long v, int size) { return int(((v % size) + size) % size); }

u16 game_pixel(const PixelBitmap* b, int o, int x, int y) {
    const auto [column, row] = stored_position(o, x, y, SW, SH);
    return b->row<u16>(row)[column];
}

struct Scroll {
    const char* name;
    int rows, cols;
    int x(int group) const { return rows == 1 ? 13 : 5 * group - 20; }
    int y(int group) const { return cols == 1 ? -7 : 3 * group - 9; }
};

struct LayerMachine {
    VideoMachine vm;
    TileLayer* layer = nullptr;
    void start(int o, ClipRect visible = {0, SW - 1, 0, SH - 1}) {
        vm.start(16, o, 256, 0, SW, SH);
        Machine->visible_rect = visible;
        ASSERT_EQ(tile_layer_system_init(), 0);
        make_pens(o & ORIENT_SWAP_XY);
        layer = tile_layer_create(get_info, tile_layer_scan_rows, TILE_LAYER_TRANSPARENT, TW, TH, COLS, ROWS);
        ASSERT_TRUE(layer);
        tile_layer_set_transparent_pen(layer, 0);
        for (int y = -BITMAP_MARGIN; y < vm.screen()->height + BITMAP_MARGIN; ++y)
            for (int x = -BITMAP_MARGIN; x < vm.screen()->width + BITMAP_MARGIN; ++x)
                vm.screen()->row<u16>(y)[x] = 0xffff;
    }
};

} // namespace

TEST(TileLayers, ScrolledLayersEqualTheModelInEveryOrientation) {
    const Scroll scrolls[] = {{"whole", 1, 1}, {"rows", ROWS, 1}, {"columns", 1, COLS}};
    const ClipRect given{5, 40, 3, 30};
    for (int o = 0; o < 8; ++o)
        for (const Scroll& s : scrolls)
            for (int flip = 0; flip < 4; ++flip)
                for (const bool clipped : {false, true}) {
                    LayerMachine m;
                    m.start(o);
                    TileLayer* layer = m.layer;
                    tile_layer_set_scroll_rows(layer, s.rows);
                    tile_layer_set_scroll_cols(layer, s.cols);
                    for (int r = 0; r < s.rows; ++r) tile_layer_set_scrollx(layer, r, s.x(r));
                    for (int c = 0; c < s.cols; ++c) tile_layer_set_scrolly(layer, c, s.y(c));
                    if (clipped) tile_layer_set_clip(layer, &given);
                    tile_layer_set_flip(layer, flip); // the clip turns with it
                    tile_layer_draw(m.vm.screen(), layer, 0, 0);
                    for (int Y = 0; Y < SH; ++Y)
                        for (int X = 0; X < SW; ++X) {
                            // A flipped layer mirrors the whole picture, its clip included.
                            const int x = flip & TILE_LAYER_FLIPX ? SW - 1 - X : X;
                            const int y = flip & TILE_LAYER_FLIPY ? SH - 1 - Y : Y;
                            int want = -1;
                            if (!clipped || (x >= given.min_x && x <= given.max_x && y >= given.min_y &&
                                             y <= given.max_y)) {
                                int lx = wrap(x + s.x(0), COLS * TW);
                                const int ly = wrap(y + s.y(s.cols == 1 ? 0 : lx / TW), ROWS * TH);
                                if (s.rows > 1) lx = wrap(x + s.x(ly / TH), COLS * TW);
                                want = picture(lx, ly);
                            }
                            ASSERT_EQ(game_pixel(m.vm.screen(), o, X, Y), want < 0 ? 0xffff : want)
                                << s.name << " orientation " << o << " flip " << flip << " clip " << clipped
                                << " at " << X << "," << Y;
                        }
                }
}

// A new layer draws inside the machine's visible area only, in every orientation and flip.
TEST(TileLayers, ANewLayerIsClippedToTheVisibleArea) {
    const ClipRect visible{8, 39, 8, 31};
    for (int o = 0; o < 8; ++o)
        for (int flip = 0; flip < 4; ++flip) {
            LayerMachine m;
            m.start(o, visible);
            tile_layer_set_flip(m.layer, flip);
            tile_layer_draw(m.vm.screen(), m.layer, TILE_DRAW_IGNORE_TRANSPARENCY, 0);
            for (int y = 0; y < SH; ++y)
                for (int x = 0; x < SW; ++x) {
                    const bool inside = x >= 8 && x <= 39 && y >= 8 && y <= 31;
                    const bool drawn = game_pixel(m.vm.screen(), o, x, y) != 0xffff;
                    ASSERT_EQ(drawn, inside)
                        << "orientation " << o << " flip " << flip << " at " << x << "," << y;
                }
        }
}

// A lifted clip is the whole cache, and a flip keeps it so.
TEST(TileLayers, ALiftedClipStaysLiftedThroughAFlip) {
    const ClipRect visible{8, 39, 8, 31};
    for (int o = 0; o < 8; ++o)
        for (int flip = 1; flip < 4; ++flip) {
            LayerMachine m;
            m.start(o, visible);
            tile_layer_set_clip(m.layer, nullptr);
            tile_layer_set_flip(m.layer, flip);
            EXPECT_EQ(m.layer->clip.left, 0);
            EXPECT_EQ(m.layer->clip.right, int(m.layer->cached_width));
            EXPECT_EQ(m.layer->clip.top, 0);
            EXPECT_EQ(m.layer->clip.bottom, int(m.layer->cached_height));
            tile_layer_draw(m.vm.screen(), m.layer, TILE_DRAW_IGNORE_TRANSPARENCY, 0);
            for (int y = 0; y < SH; ++y)
                for (int x = 0; x < SW; ++x)
                    ASSERT_NE(game_pixel(m.vm.screen(), o, x, y), 0xffff)
                        << "orientation " << o << " flip " << flip << " at " << x << "," << y;
        }
}

TEST(TileLayers, RotatedLayersEqualTheModelInEveryOrientation) {
    struct Mapping {
        s32 startx, starty, incxx, incxy, incyx, incyy;
        int wrap;
    };
    const Mapping mappings[] = {
        {0x38000, -0x20000, 0x10000, 0, 0, 0x10000, 0},
        {0x100000, 0x80000, 0xb505, 0x7a00, -0x8300, 0xc100, 0},
        {-0x123456, 0x654321, 0x13000, -0x5000, 0x6000, 0x9000, 1},
    };
    for (int o = 0; o < 8; ++o)
        for (const Mapping& mp : mappings) {
            LayerMachine m;
            m.start(o);
            tile_layer_draw_roz(m.vm.screen(), m.layer, u32(mp.startx), u32(mp.starty), mp.incxx, mp.incxy,
                                mp.incyx, mp.incyy, mp.wrap, 0, 0x02);
            for (int Y = 0; Y < SH; ++Y)
                for (int X = 0; X < SW; ++X) {
                    const s64 px = s64(mp.startx) + s64(X) * mp.incxx + s64(Y) * mp.incyx;
                    const s64 py = s64(mp.starty) + s64(X) * mp.incxy + s64(Y) * mp.incyy;
                    s64 col = px >> 16, row = py >> 16;
                    if (mp.wrap) {
                        col &= 63;
                        row &= 63;
                    }
                    const int want =
                        col >= 0 && col < 64 && row >= 0 && row < 64 ? picture(int(col), int(row)) : -1;
                    ASSERT_EQ(game_pixel(m.vm.screen(), o, X, Y), want < 0 ? 0xffff : want)
                        << "orientation " << o << " at " << X << "," << Y;
                }
        }
}

TEST(TileLayers, ClassesPassesAndPriority) {
    LayerMachine m;
    m.start(0);
    PixelBitmap* pri = draw_state.priority_bitmap.get();
    // Without a destination only the priority bitmap changes, and only under drawn pixels.
    tile_layer_draw(nullptr, m.layer, 0, 0x04);
    EXPECT_EQ(m.vm.screen()->row<u16>(0)[1], 0xffff);
    for (int x = 0; x < SW; ++x) ASSERT_EQ(pri->row<u8>(1)[x], picture(x, 1) < 0 ? 0 : 4) << x;
    // Ignoring transparency draws pen 0 too.
    tile_layer_draw(m.vm.screen(), m.layer, TILE_DRAW_IGNORE_TRANSPARENCY, 0);
    EXPECT_EQ(m.vm.screen()->row<u16>(0)[0], 0); // tile 0, colour 0, pen 0
    // A column group scrolled by 0x80000000 is left out; the others still draw.
    tile_layer_set_scroll_cols(m.layer, COLS);
    tile_layer_set_scrolly(m.layer, 2, int(0x80000000u));
    for (int y = -BITMAP_MARGIN; y < SH + BITMAP_MARGIN; ++y)
        for (int x = -BITMAP_MARGIN; x < SW + BITMAP_MARGIN; ++x) m.vm.screen()->row<u16>(y)[x] = 0xffff;
    tile_layer_draw(m.vm.screen(), m.layer, TILE_DRAW_IGNORE_TRANSPARENCY, 0);
    for (int x = 0; x < SW; ++x) ASSERT_EQ(m.vm.screen()->row<u16>(5)[x] == 0xffff, x / TW == 2) << x;
    // So is a row group: with one group a tile row high, row group 3 holds lines 12-15.
    tile_layer_set_scroll_cols(m.layer, 1);
    tile_layer_set_scroll_rows(m.layer, ROWS);
    tile_layer_set_scrollx(m.layer, 3, int(0x80000000u));
    for (int y = -BITMAP_MARGIN; y < SH + BITMAP_MARGIN; ++y)
        for (int x = -BITMAP_MARGIN; x < SW + BITMAP_MARGIN; ++x) m.vm.screen()->row<u16>(y)[x] = 0xffff;
    tile_layer_draw(m.vm.screen(), m.layer, TILE_DRAW_IGNORE_TRANSPARENCY, 0);
    for (int y = 0; y < SH; ++y) ASSERT_EQ(m.vm.screen()->row<u16>(y)[5] == 0xffff, y / TH == 3) << y;
    // A disabled layer draws nothing.
    tile_layer_set_enable(m.layer, 0);
    m.vm.screen()->row<u16>(0)[0] = 0xffff;
    tile_layer_draw(m.vm.screen(), m.layer, TILE_DRAW_IGNORE_TRANSPARENCY, 0);
    EXPECT_EQ(m.vm.screen()->row<u16>(0)[0], 0xffff);
}

TEST(TileLayers, SplitLayersDrawTheirBackPass) {
    VideoMachine vm;
    vm.start(16, 0, 256, 0, 16, 8);
    Machine->visible_rect = {0, 15, 0, 7};
    ASSERT_EQ(tile_layer_system_init(), 0);
    static std::array<u8, 64> pens;
    for (int i = 0; i < 64; ++i) pens[size_t(i)] = u8(i % 4);
    TileLayer* layer = tile_layer_create(
        [](int offset) {
            tile_info.pen_data = pens.data();
            tile_info.pal_data = Machine->remapped_color_lut;
            tile_info.priority = 3;
            tile_info.flags = offset == 1 ? 0x20 : 0; // tile 1 takes split group 1 (bits 5-6)
        },
        tile_layer_scan_rows, TILE_LAYER_SPLIT, 8, 8, 2, 1);
    ASSERT_TRUE(layer);
    tile_layer_set_transmask(layer, 0, 0x3, 0xd); // pens 0, 1 not in front; only pen 1 behind
    tile_layer_set_transmask(layer, 1, 0x3, 0xb); // group 1: only pen 2 behind
    tile_layer_draw(vm.screen(), layer, 3 | TILE_DRAW_BACK, 0);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(vm.screen()->row<u16>(0)[x], x % 4 == (x < 8 ? 1 : 2) ? x % 4 : 0) << x;
    tile_layer_draw(vm.screen(), layer, 2, 0); // no tile has category 2
    EXPECT_EQ(vm.screen()->row<u16>(0)[2], 0);
    tile_layer_draw(vm.screen(), layer, 3, 0);
    EXPECT_EQ(vm.screen()->row<u16>(0)[2], 2);
    EXPECT_EQ(vm.screen()->row<u16>(0)[0], 0);
}

TEST(TileLayers, ModelArithmeticAndChecks) {
    EXPECT_EQ(tile_layer_scan_rows(3, 2, 32, 32), 67u);
    EXPECT_EQ(tile_layer_scan_cols(3, 2, 32, 32), 98u);
    VideoMachine vm;
    vm.start(16, ORIENT_SWAP_XY, 256, 0, 48, 40);
    ASSERT_EQ(tile_layer_system_init(), 0);
    static std::array<u8, 8 * 16> blank{};
    const TileGetInfo blank_info = [](int) {
        tile_info.pen_data = blank.data();
        tile_info.pal_data = Machine->remapped_color_lut;
    };
    TileLayer* layer = tile_layer_create(blank_info, tile_layer_scan_rows, TILE_LAYER_OPAQUE, 8, 16, 64, 32);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->cached_cols, 32u);
    EXPECT_EQ(layer->cached_rows, 64u);
    EXPECT_EQ(layer->cached_tile_width, 16u);
    EXPECT_EQ(layer->cached_tile_height, 8u);
    tile_layer_update_cache(layer);
    // Offsets that no tile uses, and a flip already in force, leave the cache clean.
    tile_layer_mark_tile_dirty(layer, 64 * 32);
    tile_layer_mark_tile_dirty(layer, 0xffffffffu);
    tile_layer_set_flip(layer, 0);
    for (u8 f : layer->tile_flags) ASSERT_NE(f, TILE_DIRTY);
    // Line scroll has one entry a layer line in game terms; counts and indices outside them are ignored.
    tile_layer_set_scroll_rows(layer, 32 * 16);
    EXPECT_EQ(layer->cached_scroll_cols, 32 * 16);
    tile_layer_set_scroll_rows(layer, 32 * 16 + 1);
    tile_layer_set_scroll_rows(layer, 0);
    EXPECT_EQ(layer->logical_scroll_rows, 32 * 16);
    tile_layer_set_scrollx(layer, 32 * 16 - 1, 5);
    tile_layer_set_scrollx(layer, 32 * 16, 5);
    tile_layer_set_scrollx(layer, -1, 5);
    EXPECT_EQ(layer->cached_colscroll[32 * 16 - 1], -5);
    // Tile sides outside 1 to 32 make no layer.
    EXPECT_EQ(tile_layer_create(get_info, tile_layer_scan_rows, 0, 33, 8, 4, 4), nullptr);
    EXPECT_EQ(tile_layer_create(get_info, tile_layer_scan_rows, 0, 8, 0, 4, 4), nullptr);
    tile_layer_system_close();
    EXPECT_EQ(tile_layer_list, nullptr);

    VideoMachine plain;
    plain.start(16, 0, 256, 0, 48, 40);
    ASSERT_EQ(tile_layer_system_init(), 0);
    TileLayer* l2 = tile_layer_create(blank_info, tile_layer_scan_rows, 0, 8, 8, 4, 4);
    ASSERT_TRUE(l2);
    tile_layer_set_scrollx(l2, 0, 16);
    EXPECT_EQ(l2->cached_rowscroll[0], -16);
}

// The tile record is cleared once a refresh pass, not once a tile: what the callback leaves unset stays from
// the tile before it.
TEST(TileLayers, TileInfoIsClearedOncePerPass) {
    VideoMachine vm;
    vm.start(16, 0, 256, 0, 16, 8);
    Machine->visible_rect = {0, 15, 0, 7};
    ASSERT_EQ(tile_layer_system_init(), 0);
    static std::array<u8, 64> pens{};
    const TileGetInfo info = [](int offset) {
        tile_info.pen_data = pens.data();
        tile_info.pal_data = Machine->remapped_color_lut;
        if (offset == 0) tile_info.priority = 5;
    };
    TileLayer* layer = tile_layer_create(info, tile_layer_scan_rows, TILE_LAYER_OPAQUE, 8, 8, 2, 1);
    ASSERT_TRUE(layer);
    const PixelBitmap* classes = tile_layer_transparency_bitmap(layer);
    // Through the cache refresh, then through a draw that renders the dirty tiles itself.
    tile_layer_update_cache(layer);
    EXPECT_EQ(classes->row<u8>(0)[0], 5);
    EXPECT_EQ(classes->row<u8>(0)[8], 5);
    // A draw starts its own pass from a clear record: tile 1 alone, redrawn, has category 0.
    tile_info.priority = 9;
    tile_layer_mark_tile_dirty(layer, 1);
    vm.screen()->row<u16>(0)[15] = 0xffff;
    tile_layer_draw(vm.screen(), layer, 5, 0);
    EXPECT_EQ(classes->row<u8>(7)[0], 5);
    EXPECT_EQ(classes->row<u8>(7)[15], 0);
    EXPECT_EQ(vm.screen()->row<u16>(0)[0], 0);
    EXPECT_EQ(vm.screen()->row<u16>(0)[15], 0xffff);
}

// The span drawer is chosen when the layer is made, so a screen depth that layers cannot draw at stops the
// program there.
void create_on_a_depth_8_screen() {
    VideoMachine vm;
    vm.start(8, 0, 256, 0, 16, 8);
    tile_layer_system_init();
    static std::array<u8, 64> pens{};
    const TileGetInfo info = [](int) {
        tile_info.pen_data = pens.data();
        tile_info.pal_data = Machine->remapped_color_lut;
    };
    tile_layer_create(info, tile_layer_scan_rows, TILE_LAYER_OPAQUE, 8, 8, 2, 1);
    std::exit(0);
}

TEST(TileLayersDeathTest, AScreenDepthWithoutADrawerStopsTheCreation) {
    EXPECT_EXIT(create_on_a_depth_8_screen(), ::testing::ExitedWithCode(1), "");
}

// A layer steps through rows at the pixel width of the screen it was made on; a bitmap of another width is
// left as it was rather than written at the wrong places.
TEST(TileLayers, ABitmapOfAnotherPixelWidthIsLeftAlone) {
    VideoMachine vm;
    vm.start(32, 0, 256, 0, 16, 8);
    Machine->visible_rect = {0, 15, 0, 7};
    ASSERT_EQ(tile_layer_system_init(), 0);
    static std::array<u8, 64> pens{};
    const TileGetInfo info = [](int) {
        tile_info.pen_data = pens.data();
        tile_info.pal_data = Machine->remapped_color_lut;
    };
    TileLayer* layer = tile_layer_create(info, tile_layer_scan_rows, TILE_LAYER_OPAQUE, 8, 8, 2, 1);
    ASSERT_TRUE(layer);
    BitmapPtr narrow = osd_alloc_bitmap(16, 8, 16);
    narrow->row<u16>(0)[3] = 0x1234;
    {
        // Said once in the log, not on every frame.
        LogCapture log;
        for (int frame = 0; frame < 3; ++frame) tile_layer_draw(narrow.get(), layer, 0, 0);
        const std::string text = log.text();
        const std::string line = "tile layer made for another pixel width than a depth 16 bitmap\n";
        EXPECT_EQ(text.find(line), 0u) << text;
        EXPECT_EQ(text.size(), line.size()) << text;
    }
    EXPECT_EQ(narrow->row<u16>(0)[3], 0x1234);
    vm.screen()->row<u32>(0)[3] = 0x1234;
    tile_layer_draw(vm.screen(), layer, 0, 0);
    EXPECT_EQ(vm.screen()->row<u32>(0)[3], Machine->remapped_color_lut[0]);
}

// Each block of a new layer in turn cannot be had: no layer, none linked, until every block can be had; a
// group table that cannot be had leaves the layer's depth as it was.
TEST(TileLayers, ABlockThatCannotBeHadLeavesNoLayer) {
    VideoMachine vm;
    vm.start(16, 0, 256, 0, SW, SH);
    ASSERT_EQ(tile_layer_system_init(), 0);
    int failed_runs = 0;
    TileLayer* layer = nullptr;
    for (int block = 0;; ++block) {
        ASSERT_LT(block, 40);
        {
            auto heap = FailingHeap::from(block);
            layer =
                tile_layer_create(get_info, tile_layer_scan_rows, TILE_LAYER_TRANSPARENT, TW, TH, COLS, ROWS);
        }
        if (layer) break;
        ++failed_runs;
        EXPECT_EQ(tile_layer_list, nullptr) << block;
    }
    // The record, four scroll tables, the tile flags and their rows, both mappings, eight pen orders, and the
    // row table and pixels of the pixmap and of the transparency bitmap.
    EXPECT_EQ(failed_runs, 21);
    EXPECT_EQ(tile_layer_list, layer);

    tile_layer_set_depth(layer, 2, 4);
    {
        auto heap = FailingHeap::from(0);
        tile_layer_set_depth(layer, 3, 1);
    }
    EXPECT_EQ(layer->depth, 2);
    EXPECT_EQ(layer->depth_shift, 4);
}
