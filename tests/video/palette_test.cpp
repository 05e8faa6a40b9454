// The palette against its arithmetic: banks, brightness, the change filter, what the host is told, the pens
// of the direct modes and the refresh after a state load.
#include "video/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "blockcopy/draw_shared.h"
#include "failing_heap.h"
#include "video/video_fixture.h"

namespace {

using Rgb = std::array<u8, 3>;

Rgb read(int color) {
    Rgb c;
    palette_read_color(color, &c[0], &c[1], &c[2]);
    return c;
}

Rgb actual(int color) {
    const u8* a = &palette_tables().actual_colors[size_t(color) * 3];
    return {a[0], a[1], a[2]};
}

} // namespace

TEST(Palette, ShadowAndHighlightBanks) {
    VideoMachine m;
    m.start(16, 0, 8, VIDEO_SHADOW_COPIES | VIDEO_HIGHLIGHT_COPIES);
    EXPECT_EQ(palette_tables().total_colors, 24);
    palette_set_color(3, 240, 120, 0);
    EXPECT_EQ(read(3 + 8), (Rgb{144, 72, 0}));
    EXPECT_EQ(read(3 + 16), (Rgb{255, 128, 0})); // the factor drops to 255 / 240 for this colour
    palette_set_color(4, 0, 0, 0);
    EXPECT_EQ(read(4 + 16), (Rgb{0, 0, 0}));
    // The host hears of every changed entry and the shadow table points at the shadows.
    const auto& host = fake_host::palette_host();
    EXPECT_EQ(host.colors[11], (Rgb{144, 72, 0}));
    EXPECT_EQ(host.colors[19], (Rgb{255, 128, 0}));
    ASSERT_EQ(draw_shared.shadow_table.size(), 24u);
    EXPECT_EQ(draw_shared.shadow_table[3], 11);
    EXPECT_EQ(draw_shared.shadow_table[20], 20);

    VideoMachine highlights_only;
    highlights_only.start(16, 0, 8, VIDEO_HIGHLIGHT_COPIES);
    palette_set_color(2, 30, 60, 90);
    EXPECT_EQ(read(2 + 8), (Rgb{50, 100, 150}));
    EXPECT_EQ(draw_shared.shadow_table[2], 2); // no shadow bank: every colour is its own shadow
}

TEST(Palette, ChangeFilterKeepsTheHostQuietButRewritesBanks) {
    VideoMachine m;
    m.start(16, 0, 4, VIDEO_SHADOW_COPIES);
    palette_set_color(1, 100, 100, 100);
    auto& host = fake_host::palette_host();
    const int told = host.pens_modified;
    palette_shadow_scale_set(0.5);
    EXPECT_EQ(read(1 + 4), (Rgb{50, 50, 50}));
    const int after_scale = host.pens_modified;
    EXPECT_GT(after_scale, told);
    palette_set_color(1, 100, 100, 100);
    EXPECT_EQ(host.pens_modified, after_scale); // nothing changed, nothing said
    // A bank entry written by hand is put back by the next set of its colour.
    palette_set_color(1 + 4, 1, 2, 3);
    palette_set_color(1, 100, 100, 100);
    EXPECT_EQ(read(1 + 4), (Rgb{50, 50, 50}));
}

TEST(Palette, PrepareShowsTheHookColoursWithTheirBanks) {
    static auto hook = [](u8* colors, u16*, const u8*) {
        palette_set_color(0, 200, 100, 50); // before the palette is ready: the host is not told
        colors[3] = 10;                     // colour 1 written straight into the table
        colors[4] = 20;
        colors[5] = 30;
    };
    for (int depth : {16, 15, 32}) {
        VideoMachine m;
        m.spec.palette_init = +hook;
        m.start(depth, 0, 2, VIDEO_SHADOW_COPIES);
        const auto& host = fake_host::palette_host();
        EXPECT_EQ(host.pens_modified, 0);
        EXPECT_EQ(actual(1), (Rgb{10, 20, 30})) << depth;
        EXPECT_EQ(actual(2), (Rgb{120, 60, 30})) << depth;
        EXPECT_EQ(actual(3), (Rgb{6, 12, 18})) << depth;
        const u32* pens = Machine->pens;
        if (depth == 16) {
            for (int i = 0; i < 4; ++i) EXPECT_EQ(host.colors[size_t(i)], actual(i)) << i;
            EXPECT_EQ(pens[3], 3u);
        } else if (depth == 15) {
            EXPECT_EQ(pens[0], (200u >> 3) << 10 | (100u >> 3) << 5 | (50u >> 3));
            EXPECT_EQ(pens[3], (6u >> 3) << 10 | (12u >> 3) << 5 | (18u >> 3));
        } else {
            EXPECT_EQ(pens[1], 0x0a141eu);
            EXPECT_EQ(pens[2], 0x783c1eu);
        }
    }
}

TEST(Palette, BrightnessIsClampedAndChecked) {
    VideoMachine m;
    m.start(32, 0, 4);
    palette_set_color(1, 200, 100, 0);
    palette_adjust_brightness(1, 0.5);
    EXPECT_EQ(actual(1), (Rgb{100, 50, 0}));
    EXPECT_EQ(read(1), (Rgb{200, 100, 0})); // the colour as set stays
    EXPECT_EQ(Machine->pens[1], 0x643200u);
    palette_adjust_brightness(1, 2.0);
    EXPECT_EQ(actual(1), (Rgb{255, 200, 0}));
    palette_adjust_brightness(1, std::nan(""));
    EXPECT_EQ(actual(1), (Rgb{0, 0, 0}));
    palette_adjust_brightness(4, 0.5); // past the driver's colours: ignored
    palette_adjust_brightness(-1, 0.5);
    palette_set_color(4, 1, 2, 3); // past the palette: ignored
    EXPECT_EQ(read(4), (Rgb{0, 0, 0}));
    EXPECT_EQ(read(-7), (Rgb{0, 0, 0}));
    EXPECT_EQ(read(1000000), (Rgb{0, 0, 0}));
}

TEST(Palette, RefreshAfterLoadShowsTheLoadedBrightness) {
    VideoMachine m;
    m.start(16, 0, 4);
    palette_set_color(2, 200, 200, 200);
    palette_adjust_brightness(2, 0.5);
    auto& host = fake_host::palette_host();
    host.colors[2] = {1, 1, 1};
    palette_refresh_after_load<COLOR_MODE_PALETTIZED>();
    EXPECT_EQ(host.colors[2], (Rgb{100, 100, 100}));

    VideoMachine direct;
    direct.start(32, 0, 4);
    palette_set_color(2, 200, 200, 200);
    palette_adjust_brightness(2, 0.5);
    Machine->pens[2] = 0;
    palette_refresh_after_load<COLOR_MODE_DIRECT32>();
    EXPECT_EQ(Machine->pens[2], 0x646464u);
}

TEST(Palette, SizesAndTables) {
    struct Case {
        int colors;
        u32 flags;
        int lut;
        int result;
    };
    const Case cases[] = {
        {32768, VIDEO_SHADOW_COPIES, 0, 0},
        {32769, VIDEO_SHADOW_COPIES, 0, 1},
        {21846, VIDEO_SHADOW_COPIES | VIDEO_HIGHLIGHT_COPIES, 0, 1},
        {16, VIDEO_RGB_DIRECT, 4, 1},
        {16, 0, 4, 0},
    };
    for (const Case& c : cases) {
        MachineSpec spec{};
        spec.total_colors = c.colors;
        spec.video_flags = c.flags;
        spec.color_table_len = c.lut;
        Machine->machine_spec = &spec;
        Machine->depth = 16;
        state_registry_clear();
        EXPECT_EQ(palette_alloc_tables(), c.result) << c.colors;
        if (c.result == 0) {
            if (c.lut)
                EXPECT_NE(Machine->remapped_color_lut, Machine->pens);
            else
                EXPECT_EQ(Machine->remapped_color_lut, Machine->pens);
        }
        palette_free_tables();
        EXPECT_EQ(Machine->pens, nullptr);
    }
    state_registry_clear();
    Machine->machine_spec = nullptr;
}

TEST(Palette, LookupTableAndResistorProms) {
    static auto hook = [](u8* colors, u16* lut, const u8*) {
        static const u8 prom[12] = {0x0f, 0x01, 0x02, 0x00, 0x00, 0x04, 0x08, 0xf0, 0x00, 0x00, 0x00, 0x0f};
        palette_from_resistor_proms(colors, lut, prom);
        lut[0] = 3;
        lut[1] = 9; // out of range: the entry is not written
    };
    VideoMachine m;
    m.spec.palette_init = +hook;
    m.spec.color_table_len = 4;
    m.start(16, 0, 4);
    EXPECT_EQ(read(0), (Rgb{255, 0, 0}));
    EXPECT_EQ(read(1), (Rgb{14, 67, 0}));
    EXPECT_EQ(read(2), (Rgb{31, 143, 0}));
    EXPECT_EQ(read(3), (Rgb{0, 0, 255}));
    EXPECT_EQ(Machine->remapped_color_lut[0], 3u);
    EXPECT_EQ(Machine->remapped_color_lut[2], 2u); // the default table: entry j is colour j
    EXPECT_EQ(Machine->game_color_lut[1], 9);
}

// Each table in turn cannot be had: the allocation answers 1, leaves nothing allocated and registers nothing,
// until there is memory for all of them.
TEST(Palette, ATableThatCannotBeHadFreesEverythingAndAnswersOne) {
    for (u32 flags : {0u, u32{VIDEO_RGB_DIRECT}}) {
        MachineSpec spec{};
        spec.total_colors = 64;
        spec.video_flags = flags;
        spec.color_table_len = flags ? 0 : 32;
        Machine->machine_spec = &spec;
        Machine->depth = flags ? 32 : 16;
        int failed_runs = 0;
        for (int block = 0;; ++block) {
            ASSERT_LT(block, 20);
            state_registry_clear();
            int result;
            {
                auto heap = FailingHeap::from(block);
                result = palette_alloc_tables();
            }
            if (result == 0) break;
            ++failed_runs;
            EXPECT_EQ(result, 1);
            EXPECT_EQ(Machine->pens, nullptr);
            EXPECT_EQ(palette_tables().colors, nullptr);
            EXPECT_EQ(palette_tables().shadow_table, nullptr);
            EXPECT_EQ(draw_shared.shadow_table.size(), 0u);
        }
        // colors, actual colours, brightness, pens, debug pens and their table, then the lookup tables or
        // nothing more at 32 bits, the shadow table at 16
        EXPECT_EQ(failed_runs, flags ? 6 : 9);
        EXPECT_NE(Machine->pens, nullptr);
        palette_free_tables();
    }
    state_registry_clear();
    Machine->machine_spec = nullptr;
}
