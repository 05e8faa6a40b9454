// Element drawing in game coordinates: one scene drawn in all eight orientations must be the turned picture
// of orientation 0; then the argument rules, the mode fallbacks and shortcuts, and the priority draws.
#include "video/drawgfx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "core/scheduler.h"
#include "core/scripted_machine.h"
#include "video/copybitmap.h"
#include "video/element_fixture.h"
#include "video/pixel_hooks.h"
#include "video/video_fixture.h"

namespace {

// Elements built by build_tile_graphics come back as plain pointers. This deleter lets SetPtr hand
// them to free_tile_graphics at scope end, also when a failed ASSERT leaves a test early.
struct SetDeleter {
    void operator()(TileGraphics* set) const { free_tile_graphics(set); }
};
using SetPtr = std::unique_ptr<TileGraphics, SetDeleter>;

// Four 8 x 6 elements of 2 planes (decoded), pens varying by position so that every flip shows.
std::vector<u8> scene_data() {
    std::vector<std::vector<u8>> pens(4, std::vector<u8>(48));
    // Element 0 has 0 1 2 3 0 1 2 3 in row 0 and starts row 1 with 1, because i / 8 shifts each
    // row by one. Element 1 alternates 1 and 3 in row 0 and 2 and 0 in row 1. The alpha fallback
    // test relies on element 1 holding both pen 0 and pen 3.
    for (int e = 0; e < 4; ++e)
        for (int i = 0; i < 48; ++i) pens[size_t(e)][size_t(i)] = u8((i * (e + 1) + i / 8 + e) & 3);
    return planar_data(pens, 8, 6, 2);
}

// Two raw 4-plane elements of 6 x 4 pixels (3 bytes a row, 12 an element): drawn by nibbles, and through
// the exchanged geometry when the orientation swaps.
std::vector<u8> raw_data() {
    std::vector<u8> data(24);
    // Byte 0 is 5, so the top-left pixel of element 0 is pen 5 and its neighbour pen 0. The packed
    // tests use 5 as the key, so the transparent case occurs at the very first pixel.
    for (size_t i = 0; i < data.size(); ++i) data[i] = u8(i * 37 + 5);
    return data;
}

// Offsets are in bits. A row is 6 pixels of 4 bits, so yoffset[0] holds the row step of 24, and
// four rows give the increment of 96, which is 12 bytes. The marker in planeoffset[0] selects the
// raw form, so no xoffset is filled in.
TileLayout raw_layout() {
    TileLayout layout{};
    layout.width = 6;
    layout.height = 4;
    layout.total = 2;
    layout.planes = 4;
    layout.planeoffset[0] = RAW_LAYOUT_MARKER;
    layout.yoffset[0] = 24;
    layout.increment = 96;
    return layout;
}

// Build this only after VideoMachine::start, since the constructor takes the colour table from the
// current Machine. A second machine in the same test needs its own Sets. The byte vectors are
// declared before the sets and so are destroyed after them.
struct Sets {
    std::vector<u8> decoded_bytes = scene_data(), raw_bytes = raw_data();
    SetPtr decoded, raw;
    Sets() {
        const TileLayout decoded_layout = planar_layout(8, 6, 2, 4), packed = raw_layout();
        decoded.reset(build_tile_graphics(decoded_bytes.data(), decoded_bytes.size(), &decoded_layout));
        raw.reset(build_tile_graphics(raw_bytes.data(), raw_bytes.size(), &packed));
        for (TileGraphics* set : {decoded.get(), raw.get()}) {
            set->colortable = Machine->remapped_color_lut;
            // Four colour codes keep lookups inside the 64 entries the tests ask for: the packed
            // set has 16 pens a colour, so its highest entry is 3 * 16 + 15 = 63.
            set->total_colors = 4;
        }
    }
};

// The game picture, read straight from storage.
std::vector<u32> game_picture(const PixelBitmap* b, int o, int game_w, int game_h) {
    // A swapping orientation stores game rows as bitmap columns, so width and height change places
    // to get the screen size in game terms. stored_position then maps each game pixel to its
    // storage place. The result is in game row order, which makes pictures from different
    // orientations directly comparable.
    const bool exchanged = o & ORIENT_SWAP_XY;
    const int screen_w = exchanged ? b->height : b->width, screen_h = exchanged ? b->width : b->height;
    std::vector<u32> out;
    for (int y = 0; y < game_h; ++y)
        for (int x = 0; x < game_w; ++x) {
            const auto [c, r] = stored_position(o, x, y, screen_w, screen_h);
            out.push_back(stored_pixel(b, c, r));
        }
    return out;
}

// Each call starts a new machine, draws the scene in game coordinates and reads it back as a game
// picture before the machine goes out of scope. Only the orientation may differ between two
// compared calls, because pixel values depend on the depth.
std::vector<u32> draw_scene(int depth, int o) {
    VideoMachine m;
    m.start(depth, o, 64, 0, 40, 30);
    Sets sets;
    // The priority draws further down need the priority bitmap, which exists only after this call.
    EXPECT_EQ(tile_layer_system_init(), 0);
    PixelBitmap* s = m.screen();
    const ClipRect middle{2, 30, 1, 25};
    fill_rect(s, Machine->pens[1], nullptr);
    drawgfx(s, sets.decoded.get(), 0, 1, 0, 0, 3, 2, nullptr, TRANS_OPAQUE, 0);
    drawgfx(s, sets.decoded.get(), 1, 2, 1, 0, -3, 5, &middle, TRANS_KEYPEN, 0);
    // At 35,26 an 8 x 6 element would reach column 42 and row 31 of a 40 x 30 picture, so it is
    // cut at the right and bottom edges. The draw before it starts at column -3 and is cut at the
    // left.
    drawgfx(s, sets.decoded.get(), 2, 3, 1, 1, 35, 26, nullptr, TRANS_KEYPEN, 1);
    // The mask 0x5 has bits 0 and 2 set, so pens 0 and 2 stay transparent and pens 1 and 3 are
    // drawn.
    drawgfx(s, sets.decoded.get(), 3, 0, 0, 1, 20, 8, &middle, TRANS_KEYMASK, 0x5);
    drawgfx(s, sets.raw.get(), 0, 2, 0, 0, 12, 12, nullptr, TRANS_OPAQUE, 0);
    drawgfx(s, sets.raw.get(), 1, 1, 1, 1, 28, 22, &middle, TRANS_KEYPEN, 5);
    drawgfxpri(s, sets.decoded.get(), 1, 0, 0, 1, 14, 14, nullptr, TRANS_KEYPEN, 0, 0);
    // This element overlaps the previous one in columns 17 to 21 and rows 16 to 19. The pixels
    // stamped there must keep the earlier element, so a priority bitmap turned differently from
    // the screen would change the picture.
    drawgfxprifirst(s, sets.decoded.get(), 2, 1, 1, 0, 17, 16, nullptr, TRANS_OPAQUE, 0, 0);
    const ClipRect box{10, 14, 20, 22};
    fill_rect(s, Machine->pens[3], &box);
    pixel_hooks.plot_pixel_hook(s, 7, 7, Machine->pens[2]);
    // A source bitmap drawn in game terms, copied in game terms.
    BitmapPtr source = osd_alloc_bitmap(9, 5, depth);
    // The plot hook takes game coordinates, so the source is stored turned like the screen. The
    // colours are pens 4 to 7 along diagonals, and the key passed to copybitmap is a pixel value
    // from Machine->pens, not a pen number.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            pixel_hooks.plot_pixel_hook(source.get(), x, y, Machine->pens[(x + y) % 4 + 4]);
    copybitmap(s, source.get(), 0, 0, 26, 3, nullptr, TRANS_OPAQUE, 0);
    copybitmap(s, source.get(), 0, 0, 33, 10, &middle, TRANS_KEYPEN, Machine->pens[5]);
    return game_picture(s, o, 40, 30);
}

} // namespace

TEST(DrawGfx, EveryOrientationShowsTheSameGamePicture) {
    for (int depth : {8, 16, 32}) {
        const std::vector<u32> upright = draw_scene(depth, 0);
        // Without this check a scene that drew nothing would match itself in all orientations and
        // the test would pass.
        EXPECT_GE(std::set<u32>(upright.begin(), upright.end()).size(), 8u); // the scene shows many colours
        for (int o = 1; o < 8; ++o)
            EXPECT_EQ(draw_scene(depth, o), upright) << "depth " << depth << " orientation " << o;
    }
}

TEST(DrawGfx, CodesAndColoursComeIntoRange) {
    VideoMachine m;
    m.start(16, 0, 64);
    Sets sets;
    PixelBitmap* s = m.screen();
    // Clears the screen to 0x40, draws one element at the origin and returns its 8 x 6 area. The
    // elements here produce values of at most 8, so 0x40 marks a pixel that was not drawn.
    auto picture = [&](u32 code, u32 colour, int mode) {
        fill_rect(s, 0x40, nullptr);
        drawgfx(s, sets.decoded.get(), code, colour, 0, 0, 0, 0, nullptr, mode, 0);
        return game_picture(s, 0, 8, 6);
    };
    // The set has four elements and four colours. Code 6 wraps to 2, code 0xffffffff to 3 and
    // colour 5 to 1.
    EXPECT_EQ(picture(6, 0, TRANS_OPAQUE), picture(2, 0, TRANS_OPAQUE));
    EXPECT_EQ(picture(u32(-1), 0, TRANS_OPAQUE), picture(u32(-1) % 4, 0, TRANS_OPAQUE));
    EXPECT_EQ(picture(0, 5, TRANS_OPAQUE), picture(0, 1, TRANS_OPAQUE));
    // A raw mode takes the colour as a base: pen + 5.
    const std::vector<u32> based = picture(0, 5, TRANS_OPAQUE_RAW);
    // The expected value is pen + 5, not pen + 1, so a raw mode does not reduce the colour by
    // total_colors. gfxdata can be indexed directly because the decoded set holds one byte a
    // pixel, with element 0 first.
    for (int i = 0; i < 48; ++i) EXPECT_EQ(based[size_t(i)], sets.decoded->gfxdata[i] + 5u);

    // Without a colour table only the raw modes draw.
    sets.decoded->colortable = nullptr;
    const std::vector<u32> blank(48, 0x40);
    for (int mode = 0; mode <= 12; ++mode) {
        const bool draws = mode == 1 || mode == 3 || mode == 5 || mode == 10 || mode == 8;
        const std::vector<u32> got = picture(0, 0, mode);
        if (mode != 8) { // pen actions all skip: nothing shows
            EXPECT_EQ(got != blank, draws) << mode;
        }
    }
    // A set without elements or colour codes draws nothing.
    sets.decoded->colortable = Machine->remapped_color_lut;
    // The colour table is back in place, so the missing colour codes are the only reason for not
    // drawing. With a count of zero there is no valid remainder for the colour, so the draw has to
    // stop before reducing it.
    sets.decoded->total_colors = 0;
    EXPECT_EQ(picture(0, 0, TRANS_OPAQUE), blank);
    sets.decoded->total_colors = 4;
    // A raw mode is used here because it does not depend on the colour count, which leaves the
    // empty element count as the only thing that can stop the draw.
    sets.decoded->total_elements = 0;
    EXPECT_EQ(picture(0, 0, TRANS_OPAQUE_RAW), blank);
}

TEST(DrawGfx, UnsupportedModesMarkDirtyAndDrawNothing) {
    VideoMachine m;
    m.start(16, 0, 64, VIDEO_DIRTY_MARKING);
    Sets sets;
    PixelBitmap* s = m.screen();
    const std::vector<u32> blank = game_picture(s, 0, 40, 30);
    for (int mode : {int(TRANS_ORMIX), 13, -1}) {
        // Counts are compared as differences around the draw, so marks made earlier do not matter.
        const int before = fake_host::dirty_rects();
        drawgfx(s, sets.decoded.get(), 0, 0, 0, 0, 4, 4, nullptr, mode, 0);
        EXPECT_EQ(fake_host::dirty_rects(), before + 1) << mode;
        EXPECT_EQ(game_picture(s, 0, 40, 30), blank) << mode;
    }
    const int before = fake_host::dirty_rects();
    // Columns -8 to -1 end just before the screen, and the next draw covers columns 4 to 11
    // against a clip starting at 30. Both are rejected before marking, unlike an unsupported mode,
    // which marks its area once.
    drawgfx(s, sets.decoded.get(), 0, 0, 0, 0, -8, 4, nullptr, TRANS_OPAQUE, 0); // wholly outside
    const ClipRect elsewhere{30, 39, 0, 29};
    drawgfx(s, sets.decoded.get(), 0, 0, 0, 0, 4, 4, &elsewhere, TRANS_OPAQUE, 0);
    EXPECT_EQ(fake_host::dirty_rects(), before);

    VideoMachine eight;
    eight.start(8, 0, 64, VIDEO_DIRTY_MARKING);
    draw_state.alpha_enabled = true; // the 8-bit core has no blending members even then
    build_alpha_table();
    // A new Sets is needed because the current Machine is now the 8-bit one, and the first sets
    // still point to the other colour table.
    Sets eight_sets;
    const std::vector<u32> empty = game_picture(eight.screen(), 0, 40, 30);
    const int then = fake_host::dirty_rects();
    drawgfx(eight.screen(), eight_sets.decoded.get(), 0, 0, 0, 0, 4, 4, nullptr, TRANS_ALPHAPEN, 0x0100);
    EXPECT_EQ(fake_host::dirty_rects(), then + 1);
    EXPECT_EQ(game_picture(eight.screen(), 0, 40, 30), empty);
}

TEST(DrawGfx, PenUsageShortcuts) {
    VideoMachine m;
    m.start(16, 0, 64, VIDEO_DIRTY_MARKING);
    // One element takes 48 pixels * 2 planes / 8 = 12 bytes, so two take 24.
    std::vector<u8> zeros(48 * 2 / 8 * 2, 0); // two elements of pen 0 only
    const TileLayout layout = planar_layout(8, 6, 2, 2);
    SetPtr set(build_tile_graphics(zeros.data(), zeros.size(), &layout));
    set->colortable = Machine->remapped_color_lut;
    set->total_colors = 4;
    PixelBitmap* s = m.screen();
    fill_rect(s, 9, nullptr);
    const int before = fake_host::dirty_rects();
    // The element uses pen 0 only. Key pen 0 and a mask with bit 0 set therefore both leave
    // nothing to draw, and the draw must return before it marks a dirty area.
    drawgfx(s, set.get(), 0, 1, 0, 0, 0, 0, nullptr, TRANS_KEYPEN, 0);
    drawgfx(s, set.get(), 0, 1, 0, 0, 0, 0, nullptr, TRANS_KEYMASK, 1);
    EXPECT_EQ(fake_host::dirty_rects(), before); // nothing would show: nothing is touched
    EXPECT_EQ(s->row<u16>(0)[0], 9);
    // A key no pen can equal leaves every pen drawn, whatever the key is modulo 32.
    drawgfx(s, set.get(), 0, 1, 0, 0, 0, 0, nullptr, TRANS_KEYPEN, 32);
    EXPECT_EQ(s->row<u16>(0)[0], 4);
    drawgfx(s, set.get(), 0, 2, 0, 0, 0, 0, nullptr, TRANS_KEYPEN, 0xffffffff);
    EXPECT_EQ(s->row<u16>(0)[0], 8);
}

// A machine of one scripted CPU whose scheduler counts the frames that the alpha fallback looks at.
class FrameCountedDrawing : public ScriptedMachine {
  protected:
    FrameCountedDrawing() {
        add_cpu(0, CPU_M68000, 12000000);
        Main::instruction_cycles = {1000};
        start_and_reset();
    }
};

TEST_F(FrameCountedDrawing, AlphaModesFallBackWithoutBlending) {
    // Without blending the alpha pen is an ordinary pen on even frames, the key its low byte; on odd frames
    // the alpha pen is left out with the key.
    for (int frame : {0, 1, 2}) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(run_to_frame(frame));
        ASSERT_EQ(cpu_frame_number(), frame);
        {
            VideoMachine m;
            m.start(16, 0, 64);
            Sets sets;
            PixelBitmap* s = m.screen();
            auto picture = [&](int mode, u32 value) {
                fill_rect(s, 0x3f, nullptr);
                drawgfx(s, sets.decoded.get(), 1, 0, 0, 0, 0, 0, nullptr, mode, value);
                return game_picture(s, 0, 8, 6);
            };
            const auto alpha_pen_drawn = picture(TRANS_KEYPEN, 0);
            // The value 0x0300 used below has key 0 in its low byte and alpha pen 3 in its high
            // byte. Leaving out both means the mask 1 | 8 = 9, the expected picture on frame 1.
            // Frames 0 and 2 leave out pen 0 only.
            const auto alpha_pen_left_out = picture(TRANS_KEYMASK, 1u << 0 | 1u << 3);
            ASSERT_NE(alpha_pen_drawn, alpha_pen_left_out); // the element shows pen 3
            EXPECT_EQ(picture(TRANS_ALPHAPEN, 0x0300), frame % 2 ? alpha_pen_left_out : alpha_pen_drawn);
            EXPECT_EQ(picture(TRANS_ALPHAALL, 0), alpha_pen_drawn);
            // Element 1 contains pen 0, so an opaque draw covers background that the keyed draw
            // leaves. This shows that the fallback for TRANS_ALPHAALL kept the key.
            EXPECT_NE(alpha_pen_drawn, picture(TRANS_OPAQUE, 0));
        }
        Machine->machine_spec = &spec; // the drawing machine took the record for its own description
    }
}

TEST(DrawGfx, MirroredScreenTurnsPositionAndClip) {
    VideoMachine m;
    m.start(16, ORIENT_FLIP_X, 64, 0, 320, 20);
    std::vector<std::vector<u8>> pens(1, std::vector<u8>(16 * 4));
    for (int i = 0; i < 64; ++i) pens[0][size_t(i)] = u8(i % 16 == 0 ? 1 : 2); // column 0 differs
    const auto data = planar_data(pens, 16, 4, 2);
    const TileLayout layout = planar_layout(16, 4, 2, 1);
    SetPtr set(build_tile_graphics(data.data(), data.size(), &layout));
    set->colortable = Machine->remapped_color_lut;
    set->total_colors = 4;
    PixelBitmap* s = m.screen();
    drawgfx(s, set.get(), 0, 0, 0, 0, 0, 0, nullptr, TRANS_OPAQUE, 0);
    // Game column x is stored at 319 - x. The 16 columns of the element therefore fill 319 down to
    // 304, and 303 keeps the background.
    EXPECT_EQ(s->row<u16>(0)[319], 1); // game column 0 is the bitmap's last
    EXPECT_EQ(s->row<u16>(0)[304], 2);
    EXPECT_EQ(s->row<u16>(0)[303], 0);
    fill_rect(s, 0, nullptr);
    const ClipRect left{0, 99, 0, 19};
    // The element covers game columns 90 to 105 and the clip ends at 99. Stored, that is 229 down
    // to 220. Column 229 has the marked pen 1, which shows that clipping removed the far end and
    // did not shift the source.
    drawgfx(s, set.get(), 0, 0, 0, 0, 90, 0, &left, TRANS_OPAQUE, 0);
    EXPECT_EQ(s->row<u16>(0)[220], 2); // game column 99, the clip's last
    EXPECT_EQ(s->row<u16>(0)[219], 0);
    EXPECT_EQ(s->row<u16>(0)[229], 1);
}

TEST(DrawGfx, PriorityDrawsKeepTheFirstInFront) {
    VideoMachine m;
    m.start(16, 0, 64);
    Sets sets;
    ASSERT_EQ(tile_layer_system_init(), 0);
    PixelBitmap* s = m.screen();
    // A borrowed pointer into draw_state. It is invalid once tile_layer_system_close has run, so
    // the last check reads draw_state itself.
    PixelBitmap* pri = draw_state.priority_bitmap.get();
    drawgfxprifirst(s, sets.decoded.get(), 0, 1, 0, 0, 0, 0, nullptr, TRANS_OPAQUE, 0, 0);
    const std::vector<u32> first = game_picture(s, 0, 8, 6);
    // The opaque first draw stamped all 48 pixels, so this one must leave the picture as it is
    // even though its mask is 0. Column 8 lies outside the element and stays 0 in the priority
    // bitmap.
    drawgfxprifirst(s, sets.decoded.get(), 1, 2, 0, 0, 0, 0, nullptr, TRANS_OPAQUE, 0, 0);
    EXPECT_EQ(game_picture(s, 0, 8, 6), first);
    EXPECT_EQ(pri->row<u8>(0)[0], 0x1f);
    EXPECT_EQ(pri->row<u8>(0)[8], 0);
    // A plain priority draw with an empty mask covers it.
    drawgfxpri(s, sets.decoded.get(), 1, 2, 0, 0, 0, 0, nullptr, TRANS_OPAQUE, 0, 0);
    EXPECT_NE(game_picture(s, 0, 8, 6), first);
    // Over a shadowed pixel the drawn value takes its shadow entry (here its own value: no shadow bank).
    pri->row<u8>(1)[20] = 0x85;
    drawgfxpri(s, sets.decoded.get(), 0, 0, 0, 0, 20, 1, nullptr, TRANS_OPAQUE, 0, 0);
    EXPECT_EQ(pri->row<u8>(1)[20], 0x1f);
    EXPECT_EQ(s->row<u16>(1)[20], sets.decoded->gfxdata[0]);
    tile_layer_system_close();
    EXPECT_EQ(draw_state.priority_bitmap, nullptr);
}

TEST(DrawGfx, PackedElementsAreReadByNibblesInEveryMode) {
    VideoMachine m;
    m.start(32, 0, 64);
    Sets sets;
    PixelBitmap* s = m.screen();
    const u8* data = sets.raw->gfxdata;
    // Independent reading of the packed form: three bytes a row, low nibble first. Pixel 0 is the
    // low half of byte 0 and pixel 1 its high half.
    auto pen = [&](int x, int y) { return (data[y * 3 + x / 2] >> (x % 2 * 4)) & 15; };
    struct Case {
        int mode;
        u32 value;
    };
    // Pen 5 is the transparent one in all five cases, given as a mask bit, as a plain key or as
    // the low byte of 0x0705. One expectation can therefore serve them all.
    for (const Case c : {Case{TRANS_KEYMASK, 1u << 5}, Case{TRANS_ALPHAALL, 5}, Case{TRANS_ALPHAPEN, 0x0705},
                         Case{TRANS_ORMIX_RAW, 5}, Case{TRANS_PENACTION, 5}}) {
        fill_rect(s, 0, nullptr);
        for (int i = 0; i < 256; ++i) draw_shared.penaction_table[size_t(i)] = PENACTION_DRAW;
        // The raw case draws on a zero background with colour 0, so the bare pen is expected. The
        // others use colour 1, which starts at entry 16.
        const u32 colour = c.mode == TRANS_ORMIX_RAW ? 0 : 1;
        drawgfx(s, sets.raw.get(), 0, colour, 0, 0, 0, 0, nullptr, c.mode, c.value);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const u32 want = pen(x, y) == 5              ? 0
                                 : c.mode == TRANS_ORMIX_RAW ? u32(pen(x, y))
                                                             : Machine->pens[16 + pen(x, y)];
                EXPECT_EQ(s->row<u32>(y)[x], want) << c.mode << " at " << x << "," << y;
            }
    }
    // The action table is shared by all tests, and CodesAndColoursComeIntoRange expects every
    // action to skip, so it is reset here.
    draw_shared.penaction_table.fill(PENACTION_SKIP);
}

TEST(DrawGfx, KeyColourNeedsALookupTable) {
    VideoMachine m;
    m.start(16, 0, 64);
    Sets sets;
    PixelBitmap* s = m.screen();
    fill_rect(s, 0x3f, nullptr);
    // Key 0 equals what pen 0 shows, yet pen 0 is expected to be drawn: without a lookup table the
    // mode acts as an opaque draw.
    drawgfx(s, sets.decoded.get(), 0, 0, 0, 0, 0, 0, nullptr, TRANS_KEYCOLOR, 0);
    const std::vector<u32> drawn = game_picture(s, 0, 8, 6);
    for (int i = 0; i < 48; ++i) EXPECT_EQ(drawn[size_t(i)], sets.decoded->gfxdata[i]); // nothing transparent

    static auto lut_hook = [](u8*, u16* lut, const u8*) {
        for (int j = 0; j < 16; ++j) lut[j] = u16(j == 2 ? 7 : j); // pen 2 of colour 0 shows colour 7
    };
    VideoMachine with_lut;
    // The table length and its hook must be set before start, which builds the colours. Sixteen
    // entries are enough for four colours of four pens.
    with_lut.spec.color_table_len = 16;
    with_lut.spec.palette_init = +lut_hook;
    with_lut.start(16, 0, 64);
    Sets lut_sets;
    fill_rect(with_lut.screen(), 0x3f, nullptr);
    // The key 7 is compared with the colour a pen shows, not with the pen number. The element has
    // only pens 0 to 3, and pen 2 is left out because its table entry is 7.
    drawgfx(with_lut.screen(), lut_sets.decoded.get(), 0, 0, 0, 0, 0, 0, nullptr, TRANS_KEYCOLOR, 7);
    const std::vector<u32> keyed = game_picture(with_lut.screen(), 0, 8, 6);
    for (int i = 0; i < 48; ++i) {
        const u8 p = lut_sets.decoded->gfxdata[i];
        EXPECT_EQ(keyed[size_t(i)], p == 2 ? 0x3fu : Machine->remapped_color_lut[p]) << i;
    }
}

namespace {

// Everything the bitmap holds, margins included, row by row.
std::vector<u32> whole_storage(const PixelBitmap* b) {
    std::vector<u32> out;
    for (int y = -BITMAP_MARGIN; y < b->height + BITMAP_MARGIN; ++y)
        for (int x = -BITMAP_MARGIN; x < b->rowpixels - BITMAP_MARGIN; ++x)
            out.push_back(stored_pixel(b, x, y));
    return out;
}

} // namespace

// Random draws of both element forms against a pixel-by-pixel model of clipping, flips, keys and priority;
// nothing outside the visible area may change.
TEST(DrawGfx, RandomDrawsMatchAPixelModel) {
    // The fixed seed makes a failing round repeatable. Adding, removing or reordering a draw from
    // rng changes all later rounds.
    std::mt19937 rng(99);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int depth : {8, 16, 32}) {
        VideoMachine m;
        m.start(depth, 0, 64, 0, 37, 23);
        Sets sets;
        ASSERT_EQ(tile_layer_system_init(), 0);
        PixelBitmap* s = m.screen();
        PixelBitmap* pri = draw_state.priority_bitmap.get();
        for (int round = 0; round < 400; ++round) {
            const bool packed = pick(0, 1);
            const TileGraphics* set = packed ? sets.raw.get() : sets.decoded.get();
            const u32 code = u32(pick(0, 7)), colour = u32(pick(0, 7));
            const bool fx = pick(0, 1), fy = pick(0, 1), with_priority = pick(0, 1), clipped = pick(0, 1);
            const int sx = pick(-10, 40), sy = pick(-8, 25);
            // The ranges reach past the 37 x 23 screen and may cross, as with min_x 20 and max_x
            // 10. Such a clip contains no pixel, and the model then expects no change.
            const ClipRect clip{pick(-3, 20), pick(10, 40), pick(-3, 12), pick(8, 26)};
            const int modes[] = {TRANS_OPAQUE, TRANS_OPAQUE_RAW, TRANS_KEYPEN, TRANS_KEYPEN_RAW,
                                 TRANS_KEYMASK};
            const int mode = modes[pick(0, 4)];
            const u32 value = mode == TRANS_KEYMASK ? u32(rng()) : u32(pick(0, 4));
            const u32 mask = u32(rng());
            for (int y = 0; y < s->height; ++y)
                for (int x = 0; x < s->width; ++x) {
                    pixel_hooks.plot_pixel_hook(s, x, y, u32(rng()) & 0x3f);
                    // Bit 7 stays clear, so no pixel starts out shadowed and the model can ignore
                    // shadow entries.
                    pri->row<u8>(y)[x] = u8(rng() & 0x7f);
                }
            std::vector<u32> want = whole_storage(s);
            // Copies the priority bitmap with its margins. It has one byte a pixel, and the model
            // indexes it with the screen's rowpixels, so both bitmaps must have equal row lengths
            // and margins.
            std::vector<u8> want_pri(pri->pixels.get(),
                                     pri->pixels.get() + size_t(pri->rowbytes) * (pri->height + 32));
            const u32 elements = set->total_elements, c = colour % set->total_colors;
            const u8* data = set->gfxdata + (code % elements) * u32(set->tile_modulo);
            for (int y = std::max(0, sy); y < std::min(s->height, sy + set->height); ++y)
                for (int x = std::max(0, sx); x < std::min(s->width, sx + set->width); ++x) {
                    if (clipped && (x < clip.min_x || x > clip.max_x || y < clip.min_y || y > clip.max_y))
                        continue;
                    // Flips are applied in element coordinates before the data is read. In a
                    // packed row of 6, flipped screen column 0 reads pixel 5, the high nibble of
                    // byte 2.
                    const int ex = fx ? set->width - 1 - (x - sx) : x - sx,
                              ey = fy ? set->height - 1 - (y - sy) : y - sy;
                    const u32 pen = packed ? (data[ey * set->line_modulo + ex / 2] >> (ex % 2 * 4)) & 15
                                           : data[ey * set->line_modulo + ex];
                    // Transparent pixels leave the loop before the priority step, so they neither
                    // draw nor stamp.
                    if ((mode == TRANS_KEYPEN || mode == TRANS_KEYPEN_RAW) && pen == value) continue;
                    if (mode == TRANS_KEYMASK && ((value >> pen) & 1)) continue;
                    const bool raw = mode == TRANS_OPAQUE_RAW || mode == TRANS_KEYPEN_RAW;
                    const u32 drawn = raw ? colour + pen : Machine->pens[c * set->color_granularity + pen];
                    const size_t at =
                        size_t(y + BITMAP_MARGIN) * size_t(s->rowpixels) + size_t(x + BITMAP_MARGIN);
                    u8& p = want_pri[at];
                    if (with_priority) {
                        // The old priority selects the mask bit. With p = 0x45 bit 5 decides, and
                        // if it is set the screen pixel is kept. The stamp is written in both
                        // cases and gives 0x5f here, so a hidden element still blocks later ones.
                        if (!((mask >> (p & 31)) & 1))
                            want[at] = depth == 8 ? drawn & 0xff : depth == 32 ? drawn : drawn & 0xffff;
                        p = u8((p & 0x7f) | 0x1f);
                    } else {
                        want[at] = depth == 8 ? drawn & 0xff : depth == 32 ? drawn : drawn & 0xffff;
                    }
                }
            const ClipRect* bounds = clipped ? &clip : nullptr;
            if (with_priority)
                drawgfxpri(s, set, code, colour, fx, fy, sx, sy, bounds, mode, value, mask);
            else
                drawgfx(s, set, code, colour, fx, fy, sx, sy, bounds, mode, value);
            ASSERT_EQ(whole_storage(s), want) << depth << " round " << round;
            // Compared after plain draws as well, which must leave the priority bitmap unchanged.
            ASSERT_TRUE(std::equal(want_pri.begin(), want_pri.end(), pri->pixels.get()))
                << depth << " round " << round;
        }
    }
}
