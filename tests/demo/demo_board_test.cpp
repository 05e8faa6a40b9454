// The demonstration sets on the whole board (real 68000, Z80, YM2610, video and scheduler, no host): the
// stand-in BIOS enters the cartridge, which counts its run in backup RAM, sends its sound commands,
// draws its title, sky and ground, and on the raster board splits the sky; the sound holds the tune's pitch.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "core/common.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/osd.h"
#include "drivers/neogeo_board.h"
#include "ui/ui_draw.h"
#include "ui/ui_font.h"
#include "ui/ui_menus.h"
#include "ui/ui_text.h"
#include "video/graphics_elements.h"
#include "video/palette.h"
#include "video/pixel_hooks.h"

namespace {

namespace fs = std::filesystem;
using namespace neo_test;

const fs::path roms = fs::path(VORN_BINARY_DIR) / "demo" / "roms";

std::vector<u8> load(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// 8-bit red, green and blue of a colour word, as a 32-bit direct pixel.
u32 direct(u16 word) {
    auto level = [](u32 v) { return (v << 3) | (v >> 2); };
    const u32 r = ((word >> 7) & 0x1e) | ((word >> 14) & 1), g = ((word >> 3) & 0x1e) | ((word >> 13) & 1),
              b = ((word << 1) & 0x1e) | ((word >> 12) & 1);
    return level(r) << 16 | level(g) << 8 | level(b);
}

constexpr u16 SKY_TOP = 0x0247, SKY_LOW = 0x036a, TITLE_PEN = 0x0ff4;

class DemoBoard : public NeoBoardTest {
  protected:
    void SetUp() override {
        if (!fs::exists(roms / "neogeo" / "neo-geo.rom")) GTEST_SKIP() << "demonstration sets not built";
    }

    ~DemoBoard() override {
        neo_video_stop();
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
        std::memcpy(region_base(NEO_REGION_FIX) + 0x20000, sfix.data(), sfix.size());
        ASSERT_EQ(region_allocate(NEO_REGION_SPRITES, u32(2 * c1.size()), 0), 0);
        u8* c = region_base(NEO_REGION_SPRITES);
        for (size_t i = 0; i < c1.size(); ++i) c[2 * i] = c1[i], c[2 * i + 1] = c2[i];
        ASSERT_EQ(region_allocate(NEO_REGION_ZOOM_Y, u32(lo.size()), 0), 0);
        std::memcpy(region_base(NEO_REGION_ZOOM_Y), lo.data(), lo.size());
        ASSERT_EQ(region_allocate(NEO_REGION_ADPCM_A, u32(v1.size()), 0), 0);
        std::memcpy(region_base(NEO_REGION_ADPCM_A), v1.data(), v1.size());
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
        TileLayout fix = {
            8,  8, 4096, 4, {0, 1, 2, 3}, {132, 128, 196, 192, 4, 0, 68, 64}, {0, 8, 16, 24, 32, 40, 48, 56},
            256};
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
        ASSERT_EQ(neo_video_start(), 0);
    }

    static u32 pixel(int x, int y) {
        return pixel_hooks.read_pixel_hook(Machine->screen_bitmap.get(), x, y) & 0xffffff;
    }
};

double goertzel(const std::vector<double>& s, double frequency, double rate) {
    const double k = 2 * std::cos(2 * std::numbers::pi * frequency / rate);
    double a = 0, b = 0;
    for (double v : s) {
        const double c = v + k * a - b;
        b = a, a = c;
    }
    return a * a + b * b - k * a * b;
}

TEST_F(DemoBoard, PlainSetRunsItsGameWithSoundAndCountsTheRun) {
    load_set("diggerma", false);
    start(44100);
    ASSERT_TRUE(run_frames(300));
    EXPECT_EQ(main_word(0xd00000), 0x564e);
    EXPECT_EQ(main_word(0xd00002), 0x0001);
    EXPECT_GE(main_word(0x100000), 100); // the game's own frame count: the BIOS has handed over
    EXPECT_GE(z80_byte(0xf800), 1); // commands taken: the tune, and the sounds of any button read as pressed

    neo_render(Machine->screen_bitmap.get(), ClipRect{8, 311, 16, 239});
    EXPECT_EQ(pixel(300, 90), direct(SKY_TOP));
    EXPECT_EQ(pixel(300, 150), direct(SKY_TOP));
    EXPECT_EQ(pixel(91, 33), direct(TITLE_PEN)); // the top of the title's V

    // The tune opens on A at 440 Hz over the A two octaves below.
    const std::vector<s16>& samples = fake_host::samples();
    ASSERT_GT(samples.size(), 2u * 44100);
    size_t onset = 0;
    while (onset + 1 < samples.size() && std::abs(samples[onset] + samples[onset + 1]) <= 1000) onset += 2;
    std::vector<double> mono; // 0.45 to 0.85 s after the first sound: the drum has died away, the A holds
    for (size_t i = onset + 2 * 19845; i + 1 < samples.size() && mono.size() < 17640; i += 2)
        mono.push_back(samples[i] + samples[i + 1]);
    ASSERT_EQ(mono.size(), 17640u);
    const double tune = std::max(goertzel(mono, 110, 44100), goertzel(mono, 440, 44100));
    for (double off : {155.6, 311.1, 622.3}) EXPECT_GT(tune, 20 * goertzel(mono, off, 44100)) << off;
}

TEST_F(DemoBoard, RasterSetSplitsTheSky) {
    load_set("neodrift", true);
    start(22050);
    ASSERT_TRUE(run_frames(120));
    // Drawn in bands by the line interrupt: the backdrop changes at the raster line.
    EXPECT_EQ(pixel(300, 90), direct(SKY_TOP));
    EXPECT_EQ(pixel(300, 150), direct(SKY_LOW));
}

// The memory card page on the running board: a card created, loaded into the slot, written by the game's
// CPU and ejected into its file.
TEST_F(DemoBoard, CardPageCreatesLoadsAndEjectsACard) {
    load_set("diggerma", false);
    start(0);
    ASSERT_TRUE(run_frames(30));
    ASSERT_EQ(code_init(), 0);
    default_input_table_reset();
    uisting_init(nullptr);
    ui_set_area(0, 0, 319, 255);
    Machine->ui_font = ui_font_build();
    ASSERT_TRUE(Machine->ui_font);
    MenuState& menu = menu_state();
    menu = MenuState{};
    int state = 1;
    // One frame with the key held, one with it released, the game running between them.
    auto press = [&](u32 code) {
        for (bool down : {true, false}) {
            fake_host::set_key(fake_host::key_host_code(code), down);
            state = ui_page_memcard(Machine->screen_bitmap.get(), state);
            ASSERT_TRUE(run_frames(1));
        }
    };
    auto card_file = [] { return fake_host::find_file(OSDF_MEMCARD, "", "MEMCARD.007"); };
    for (int i = 0; i < 7; ++i) press(KEYCODE_RIGHT);
    EXPECT_EQ(menu.card_number, 7);
    press(KEYCODE_DOWN);
    press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // Create
    EXPECT_EQ(menu.card_result, 4);
    ASSERT_TRUE(card_file());
    EXPECT_EQ(*card_file(), std::vector<u8>(2048, 0));
    press(KEYCODE_ENTER); // the message goes
    press(KEYCODE_ENTER); // Create again: the card exists
    EXPECT_EQ(menu.card_result, 5);
    press(KEYCODE_ENTER);

    EXPECT_EQ(main_word(0x800000), 0xffff) << "an empty slot";
    press(KEYCODE_UP);
    press(KEYCODE_UP);
    press(KEYCODE_ENTER); // Load
    EXPECT_EQ(menu.card_result, 2);
    EXPECT_EQ(neo_board().memcard_status, 1);
    press(KEYCODE_ENTER);
    cpunum_write_byte(0, 0x800000, 0x00);
    cpunum_write_byte(0, 0x800001, 0x5a);
    EXPECT_EQ(main_word(0x800000), 0xff5a);
    EXPECT_EQ(card_file()->at(0), 0) << "the file waits for the eject";
    press(KEYCODE_DOWN);
    press(KEYCODE_ENTER); // Eject
    EXPECT_EQ(menu.card_result, 3);
    EXPECT_EQ(neo_board().memcard_status, 0);
    EXPECT_EQ(card_file()->at(0), 0x5a);
    EXPECT_EQ(main_word(0x800000), 0xffff);
    ASSERT_TRUE(run_frames(10)) << "the game runs on";

    free_tile_graphics(Machine->ui_font);
    Machine->ui_font = nullptr;
    code_table_free();
    ui_text_free();
}

} // namespace
