// The demonstration sets on the whole board (real 68000, Z80, YM2610, video and scheduler, no host): the
// stand-in BIOS enters the cartridge, which counts its run in backup RAM, sends its sound commands,
// draws its title, sky and ground, and on the raster board splits the sky; the sound holds the tune's pitch.
#include <cmath>

#include "demo/demo_board.h"
#include "demo/tone_power.h"

namespace {

using namespace demo_test;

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

} // namespace
