// The analog vector generator walking lists into the vector display on a 32-bit bitmap: a square is drawn
// and shown in a snapshot, an empty frame erases it, a looping list returns, and the display's list rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "base/heap.h"
#include "core/bitmap.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "core/scripted_machine.h"
#include "core/services.h"
#include "devices/avgdvg.h"
#include "devices/vector.h"
#include "video/copybitmap.h"
#include "video/palette.h"

namespace {

// Analog generator words.
constexpr u16 stat(int intensity, int colour) { return static_cast<u16>(0x6000 | intensity << 4 | colour); }
constexpr u16 SCALE_HALF = 0x707f; // linear 0x7f, binary 0: half a unit a step
constexpr u16 CNTR = 0x8000;
constexpr u16 HALT = 0x2000;
constexpr u16 jmpl(int word) { return static_cast<u16>(0xe000 | word); }

class VectorBoard : public ScriptedMachine {
  protected:
    std::vector<u8> memory = std::vector<u8>(2 * VECTOR_BANK_BYTES);
    BitmapPtr bitmap;
    int words = 0;
    u8 grid[VECTOR_DIRTY_COLUMNS * VECTOR_DIRTY_ROWS] = {};

    void SetUp() override {
        spec.visible_area = {0, 255, 0, 255};
        spec.screen_width = spec.screen_height = 256;
        add_cpu(0, CPU_M68000, 1000000);
        start_and_reset();
        Machine->visible_rect = {0, 255, 0, 255};
        Machine->depth = 32;
        Machine->orientation = 0;
        run_options.antialias = 0;
        run_options.translucency = 0;
        run_options.beam = 0x10000;
        run_options.vector_flicker = 0;
        vector_ram() = {memory.data(), static_cast<int>(memory.size()), static_cast<int>(memory.size())};
        ASSERT_EQ(avgdvg_start(2), 0);
        vg_go_count() = 0; // the host clears it each frame; an earlier board may have left strikes counted
        avgdvg_init_colors(4);     // identity colours: entry 7 is white
        avgdvg_colorram_w_a(1, 0); // entry 1 white too, for the digital board's vectors
        vector_set_dirty_grid(grid, VECTOR_DIRTY_ROWS);
        bitmap = osd_alloc_bitmap(256, 256, -32);
        ASSERT_TRUE(bitmap);
        fill_rect(bitmap.get(), 0, nullptr);
    }
    void TearDown() override {
        vector_set_dirty_grid(nullptr, 0);
        avgdvg_stop<'a'>();
    }

    void put(std::initializer_list<u16> list) {
        words = 0;
        for (u16 w : list) {
            memory[2 * words] = static_cast<u8>(w);
            memory[2 * words + 1] = static_cast<u8>(w >> 8);
            words++;
        }
    }
    void poke(int word, u16 w) {
        memory[2 * static_cast<size_t>(word)] = static_cast<u8>(w);
        memory[2 * static_cast<size_t>(word) + 1] = static_cast<u8>(w >> 8);
    }
    // A long vector: x and y in steps, z the 3-bit brightness field.
    static std::pair<u16, u16> vctr(int x, int y, int z) {
        return {static_cast<u16>(y & 0x1fff), static_cast<u16>(z << 13 | (x & 0x1fff))};
    }
    u32 pixel(int x, int y) const { return bitmap->row<u32>(y)[x]; }
    // Strikes go and runs the board until the generator is done; the busy time it took.
    double go() {
        const double started = timer_now();
        double done_at = -1;
        Main::on_instruction = [&] {
            if (done_at < 0 && avgdvg_done()) done_at = timer_now();
        };
        avgdvg_go(0, 0);
        while (done_at < 0)
            if (!run_next_slice()) break;
        Main::on_instruction = nullptr;
        return done_at - started;
    }
};

TEST_F(VectorBoard, SquareIsDrawnThenErasedByAnEmptyFrame) {
    const auto [b1, b2] = vctr(-64, -64, 0); // a blank move to the lower left corner
    const auto [r1, r2] = vctr(128, 0, 7);
    const auto [u1, u2] = vctr(0, 128, 7);
    const auto [l1, l2] = vctr(-128, 0, 7);
    const auto [d1, d2] = vctr(0, -128, 7);
    put({stat(15, 7), SCALE_HALF, CNTR, b1, b2, r1, r2, u1, u2, l1, l2, d1, d2, HALT});
    // Busy for the drawn length: 32 + 4 x 64 units, plus the 1 it starts from, at 1.5 microseconds a unit.
    EXPECT_NEAR(go(), 289 * 1.5e-6, 8e-6); // within the instruction that sees it
    EXPECT_EQ(vector_new_count(), 6);      // the centre, the blank move and four edges
    EXPECT_EQ(vg_go_count(), 1);
    vector_update_screen(bitmap.get(), 0);

    // The centre is (127, 127); the corners land on 95 and 159. Full white at gamma 255 tints to 0xfe.
    constexpr u32 lit = 0xfefefe;
    for (int i = 97; i < 159; i += 8) {
        EXPECT_EQ(pixel(i, 159), lit) << i;
        EXPECT_EQ(pixel(i, 95), lit) << i;
        EXPECT_EQ(pixel(95, i), lit) << i;
        EXPECT_EQ(pixel(159, i), lit) << i;
    }
    // Two edges meet at each corner: their light adds, saturating.
    for (auto [x, y] : {std::pair{95, 95}, {95, 159}, {159, 95}, {159, 159}})
        EXPECT_EQ(pixel(x, y), 0xffffffu);
    EXPECT_EQ(pixel(127, 127), 0u);
    EXPECT_EQ(pixel(94, 159), 0u);
    EXPECT_EQ(pixel(160, 95), 0u);
    EXPECT_EQ(vector_pixel_count(), 4 * 65);
    EXPECT_EQ(grid[(159 / 16) * VECTOR_DIRTY_COLUMNS + 95 / 16], 1);

    // The direct-colour palette gives the snapshot its colour units.
    ASSERT_EQ(palette_alloc_tables(), 0);
    ASSERT_EQ(palette_prepare(), 0);
    FakeFileHandle* file = osd_fopen(nullptr, "square.png", OSDF_SNAPSHOT, 1);
    ASSERT_NE(file, nullptr);
    png_save_snapshot(file, bitmap.get());
    osd_file_close(file);
    palette_free_tables();
    const auto* png = fake_host::find_file(OSDF_SNAPSHOT, "", "square.png");
    ASSERT_NE(png, nullptr);
    std::ofstream(testing::TempDir() + "vector_square.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));

    put({CNTR, HALT});
    go();
    vector_update_screen(bitmap.get(), 0);
    for (int i = 95; i <= 159; i++) {
        EXPECT_EQ(pixel(i, 159), 0u) << i;
        EXPECT_EQ(pixel(159, i), 0u) << i;
    }
    EXPECT_EQ(vector_pixel_count(), 0);
}

// An unchanged picture marks no block: an entry equal to the last frame's, after one that was equal too,
// is clean. A changed entry marks the blocks of its old pixels and of its new ones.
TEST_F(VectorBoard, OnlyChangedVectorsMarkTheirBlocks) {
    const auto frame = [&](int end_y) {
        std::fill(std::begin(grid), std::end(grid), 0);
        vector_swap_lists();
        vector_add_point(40 << 16, 40 << 16, 0xffffff, 0);
        vector_add_point(200 << 16, 40 << 16, 0xffffff, 255);
        vector_add_point(200 << 16, end_y << 16, 0xffffff, 255);
        vector_update_screen(bitmap.get(), 0);
    };
    const auto marked = [&] { return std::count(std::begin(grid), std::end(grid), 1); };
    frame(200);
    EXPECT_GT(marked(), 0);
    frame(200);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(vector_new_list()[1].status, VECTOR_CLEAN);
    frame(120); // the last edge is shorter: its old blocks down to row 200 and its new ones
    const int column = 200 * 256 / 255 / 16;
    EXPECT_EQ(grid[(200 * 256 / 255 / 16) * VECTOR_DIRTY_COLUMNS + column], 1);
    EXPECT_EQ(grid[(60 / 16) * VECTOR_DIRTY_COLUMNS + column], 1);
    EXPECT_EQ(grid[(40 * 256 / 255 / 16) * VECTOR_DIRTY_COLUMNS + 100 / 16], 0); // the unchanged first edge
}

TEST_F(VectorBoard, LoopingListReturnsWithItsPoints) {
    const auto [r1, r2] = vctr(2, 0, 7);
    put({stat(15, 7), SCALE_HALF, CNTR, r1, r2, jmpl(2)});
    go();
    EXPECT_EQ(vector_new_count(), VECTOR_LIST_SIZE - 1); // the list filled and held at its last entry
    vector_update_screen(bitmap.get(), 0);
}

TEST_F(VectorBoard, ListEndsAndGoRules) {
    struct Case {
        std::vector<u16> list;
        int points;
    };
    const auto [r1, r2] = vctr(8, 0, 7);
    const Case cases[] = {
        {{0, 0}, -1},                                            // zeroed memory: list left alone
        {{stat(15, 7), SCALE_HALF, r1, r2, 0xa000, r1, r2}, 1},  // JSRL to 0 ends it
        {{stat(15, 7), SCALE_HALF, r1, r2, jmpl(0), r1, r2}, 1}, // JMPL to 0 ends it
        {{stat(15, 7), SCALE_HALF, 0xc000, r1, r2}, 0},          // RTSL with an empty stack
        {{stat(15, 7), SCALE_HALF, CNTR, r1, r2, HALT}, 2},
    };
    for (const Case& c : cases) {
        put({CNTR, CNTR, CNTR, HALT});
        go();
        ASSERT_EQ(vector_new_count(), 3);
        vector_update_screen(bitmap.get(), 0);
        words = 0;
        for (u16 w : c.list) {
            memory[2 * words] = static_cast<u8>(w);
            memory[2 * words + 1] = static_cast<u8>(w >> 8);
            words++;
        }
        go();
        EXPECT_EQ(vector_new_count(), c.points < 0 ? 3 : c.points);
        vector_update_screen(bitmap.get(), 0);
    }
    // While busy a go does nothing, not even the walk.
    put({stat(15, 7), SCALE_HALF, r1, r2, r1, r2, r1, r2, HALT});
    avgdvg_go(0, 0);
    EXPECT_EQ(avgdvg_done(), 0);
    put({CNTR, HALT});
    avgdvg_go(0, 0);
    EXPECT_EQ(vector_new_count(), 3);
}

// A list runs on through the memory of the block that holds vector memory and ends where that block
// does, whatever the list area's own size.
TEST_F(VectorBoard, ListEndsWithTheBlockBehindItsBank) {
    avgdvg_stop<'a'>();
    memory.assign(VECTOR_BANK_BYTES + 4, 0); // the second bank holds two words
    vector_ram() = {memory.data(), 2048, static_cast<int>(memory.size())};
    ASSERT_EQ(avgdvg_start(2), 0);
    const auto [r1, r2] = vctr(8, 0, 7);
    poke(0, stat(15, 7));
    poke(1, SCALE_HALF);
    poke(2, jmpl(4092));
    for (int word = 4092; word < 4098; word += 2) poke(word, r1), poke(word + 1, r2);
    go();
    EXPECT_EQ(vector_new_count(), 3); // two vectors at the end of the first bank, one in the second
    EXPECT_EQ(vector_new_list()[2].x, vector_new_list()[0].x + (8 << 16));
}

// The list counters wrap: the analog one at 13 bits of words, the digital one at 12, so the last word of
// a vector takes its second half from the start of memory; for the digital board that start is the first
// bank, not the second.
TEST_F(VectorBoard, ListCountersWrapToTheStart) {
    // Analog: word 0 is JMPL 4 and, as the second half of the last vector, x = 4 at full brightness.
    poke(0, jmpl(4));
    poke(1, HALT);
    poke(4, stat(15, 7));
    poke(5, SCALE_HALF);
    poke(6, CNTR);
    poke(7, jmpl(8191));
    poke(8191, 0x0000); // VCTR, y = 0
    go();
    ASSERT_EQ(vector_new_count(), 2); // the centre, then the wrapped vector before the HALT at word 1
    EXPECT_EQ(vector_new_list()[1].x, vector_new_list()[0].x + (2 << 16));
    EXPECT_EQ(vector_new_list()[1].y, vector_new_list()[0].y);
    vector_update_screen(bitmap.get(), 0);

    avgdvg_stop<'a'>();
    ASSERT_EQ(avgdvg_start(1), 0);
    std::fill(memory.begin(), memory.end(), 0);
    poke(0, 0xe004); // JMPL 4; as the second half: dx = 4, brightness 14
    poke(1, 0xb000); // HALT
    poke(4, 0xa000 | 100);
    poke(5, 50);        // LABS to (50, 100), scale 0
    poke(6, 0xefff);    // JMPL to the last word
    poke(4095, 0x9000); // a long vector, dy = 0
    go();
    ASSERT_EQ(vector_new_count(), 1);
    EXPECT_EQ(vector_new_list()[0].x, 54 << 16);
    EXPECT_EQ(vector_new_list()[0].y, (255 - 100) << 16);
}

// A display mirror with a swap on a bitmap wider than high: a clip takes the same transform as the lines,
// so a line inside the clip is drawn, one beside it is not, and one across it is cut at its edge.
TEST_F(VectorBoard, MirroredSwappedClipLandsOnItsVectors) {
    bitmap = osd_alloc_bitmap(320, 200, -32);
    ASSERT_TRUE(bitmap);
    vector_set_flip_x(1);
    vector_set_swap_xy(1);
    struct Case {
        int clip_y2, x; // the clip spans game x 64-128 and y 0-clip_y2; a line runs at x from y 64 to 192
        int pixels;
    };
    // Game y 64-192 lands on bitmap columns 80-240, game x 96 on row 199 - 75.3, cut to 123.
    const Case cases[] = {{255, 96, 161}, {255, 200, 0}, {128, 96, 80}};
    for (const Case& c : cases) {
        fill_rect(bitmap.get(), 0, nullptr);
        vector_swap_lists();
        vector_add_clip(64 << 16, 0, 128 << 16, c.clip_y2 << 16);
        vector_add_point(c.x << 16, 64 << 16, 0xffffff, 0);
        vector_add_point(c.x << 16, 192 << 16, 0xffffff, 255);
        vector_update_screen(bitmap.get(), 1);
        EXPECT_NEAR(vector_pixel_count(), c.pixels, 1) << c.clip_y2 << " " << c.x;
        if (c.pixels) {
            EXPECT_NE(pixel(100, 123), 0u) << c.clip_y2;
        }
    }
    vector_set_flip_x(0);
    vector_set_swap_xy(0);
}

TEST_F(VectorBoard, ListOverflowHoldsTheLastEntry) {
    vector_swap_lists();
    for (int i = 0; i < VECTOR_LIST_SIZE + 3; i++) vector_add_point(i, 0, 0, 0);
    EXPECT_EQ(vector_new_count(), VECTOR_LIST_SIZE - 1);
    EXPECT_EQ(vector_new_list()[VECTOR_LIST_SIZE - 1].x, VECTOR_LIST_SIZE + 2);
    vector_set_flicker(100);
    EXPECT_FLOAT_EQ(vector_get_flicker(), 100.0f);
    vector_set_flicker(0);
}

// The display's four blocks, the cosine table, the pixel record and the two lists, are had in that order;
// whichever cannot be had, the start answers 1 and keeps none of them.
int allocations_left = 0;
void* failing_allocator(void* old, size_t bytes) {
    if (allocations_left-- <= 0) return nullptr;
    return std::realloc(old, bytes);
}

TEST_F(VectorBoard, AFailedAllocationFailsTheStartAndKeepsNothing) {
    for (int left = 0; left < 4; left++) {
        avgdvg_stop<'a'>();
        allocations_left = left;
        heap_set_allocator(failing_allocator);
        const int result = avgdvg_start(2);
        heap_set_allocator(nullptr);
        EXPECT_EQ(result, 1) << left;
        EXPECT_EQ(vector_new_list().size(), 0u) << left;
        vector_add_point(1, 2, 0xffffff, 255);
        EXPECT_EQ(vector_new_count(), 0) << left;
        ASSERT_EQ(avgdvg_start(2), 0);
    }
}

TEST_F(VectorBoard, AntialiasedLineOfBeamOneLandsOnWholePixels) {
    avgdvg_stop<'b'>();
    run_options.antialias = 1;
    ASSERT_EQ(avgdvg_start(2), 0);
    const auto [r1, r2] = vctr(64, 0, 7);
    put({stat(15, 7), SCALE_HALF, CNTR, r1, r2, HALT});
    go();
    vector_update_screen(bitmap.get(), 0);
    // From the centre 32 pixels right along row 127: the row itself is lit, rows beside it are not, and
    // nothing is drawn left of the start.
    for (int x = 128; x < 159; x += 5) EXPECT_NE(pixel(x, 127) & 0xff, 0u) << x;
    EXPECT_EQ(pixel(140, 125), 0u);
    EXPECT_EQ(pixel(120, 127), 0u);
    EXPECT_GT(vector_pixel_count(), 32);
    run_options.antialias = 0;
}

// Light is added channel by channel with saturation; the bits of a pixel beside its colour channels stay
// as they were. One pixel lit at full intensity with 0x804020 adds 0x7f, 0x3f and 0x1f (the tint of 255).
TEST_F(VectorBoard, PlottingAddsToEachChannelAndKeepsTheOtherBits) {
    struct Case {
        int depth;
        u32 under, lit;
    };
    const Case cases[] = {
        {32, 0xab102030, 0xab8f5f4f},
        {32, 0xab90f030, 0xabffff4f},
        {15, 0x8000 | 2 << 10 | 4 << 5 | 6, 0x8000 | 17 << 10 | 11 << 5 | 9},
        {15, 0x8000 | 20 << 10 | 30 << 5 | 1, 0x8000 | 31 << 10 | 31 << 5 | 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        avgdvg_stop<'a'>();
        Machine->depth = c.depth;
        ASSERT_EQ(avgdvg_start(2), 0);
        BitmapPtr target = osd_alloc_bitmap(256, 256, -c.depth);
        ASSERT_TRUE(target);
        fill_rect(target.get(), c.under, nullptr);
        vector_swap_lists();
        vector_add_point(100 << 16, 100 << 16, 0x804020, 0);
        vector_add_point(100 << 16, 100 << 16, 0x804020, 255);
        vector_update_screen(target.get(), 0);
        ASSERT_EQ(vector_pixel_count(), 1);
        int lit = 0;
        for (int y = 0; y < 256; y++)
            for (int x = 0; x < 256; x++) {
                const u32 p = c.depth == 32 ? target->row<u32>(y)[x] : target->row<u16>(y)[x];
                if (p == c.under) continue;
                EXPECT_EQ(p, c.lit) << x << "," << y;
                lit++;
            }
        EXPECT_EQ(lit, 1);
    }
    avgdvg_stop<'a'>();
    Machine->depth = 32;
    ASSERT_EQ(avgdvg_start(2), 0);
}

TEST_F(VectorBoard, DigitalGeneratorScalesItsLongVectors) {
    avgdvg_stop<'b'>();
    ASSERT_EQ(avgdvg_start(1), 0);
    struct Case {
        int scale, op, dx;
        int moved; // in 16.16 units
    };
    const Case cases[] = {
        {0, 9, 16, 16 << 16},         // shift 0
        {0, 5, 16, 1 << 16},          // shift 4
        {1, 9, 16, (16 << 16) >> 10}, // the sum 10 is above 9: shift 10
        {0, 9, -16, -(16 << 16)},
    };
    for (const Case& c : cases) {
        const u16 labs_w = static_cast<u16>(0xa000 | 100), labs_v = static_cast<u16>(c.scale << 12 | 50);
        const int magnitude = c.dx < 0 ? -c.dx : c.dx;
        const u16 long_w = static_cast<u16>(c.op << 12),
                  long_v = static_cast<u16>(0xf000 | (c.dx < 0 ? 0x400 : 0) | magnitude);
        put({labs_w, labs_v, long_w, long_v, 0xb000});
        go();
        ASSERT_EQ(vector_new_count(), 1);
        EXPECT_EQ(vector_new_list()[0].x, (50 << 16) + c.moved) << c.scale << " " << c.op;
        EXPECT_EQ(vector_new_list()[0].y, (255 - 100) << 16);
        EXPECT_EQ(vector_new_list()[0].col, 0xffffff); // colour entry 1 of the digital board is white
        vector_update_screen(bitmap.get(), 0);
    }
}

TEST_F(VectorBoard, FixedColourSetUpsRestoreTheIdentity) {
    // Colour entry i shows the channels of i & 7 (bit 0 blue, bit 1 green, bit 2 red); white makes entry 1
    // white as well.
    struct Case {
        void (*set_up)();
        int colour1;
    };
    const Case cases[] = {
        {avgdvg_palette_identity<'a'>, 0x0000ff},
        {avgdvg_palette_identity<'b'>, 0x0000ff},
        {avgdvg_palette_white, 0xffffff},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 16; i++) avgdvg_colorram_w_a(i, 14); // every entry black
        c.set_up();
        EXPECT_EQ(avgdvg_color(1), c.colour1);
        EXPECT_EQ(avgdvg_color(6), 0xffff00);
        EXPECT_EQ(avgdvg_color(12), 0xff0000);
    }
}

} // namespace
