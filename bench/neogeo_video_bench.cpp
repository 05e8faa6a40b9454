// The Neo-Geo video on a busy screen: 96 full-height sprites cross every line, under four full rows of
// text on the fix layer. "video" draws the frame at once at 16 bits a pixel; "video_raster" draws it in one
// band a line from the line interrupt at 15 bits, as the raster descriptions do. "realtime" is emulated
// seconds per second of run time.
#include <benchmark/benchmark.h>

#include <random>

#include "drivers/neo_video_fixture.h"

namespace {

using neo_fixture::NeoScreen;

constexpr u32 TILES = 4096;
constexpr int SPRITES_ON_A_LINE = 96;
constexpr int FIRST_LINE = 16, LAST_LINE = 239;
constexpr double FRAME_RATE = 60.0;

void build_screen(NeoScreen& screen, int depth) {
    screen.prepare(depth, 0, TILES);
    std::minstd_rand random(7);
    // Tiles of random pens, pen 0 included, so that about one pixel in sixteen is transparent.
    for (u32 i = 0; i < TILES * 128; ++i) screen.sprites()[i] = static_cast<u8>(random() >> 8);
    for (u32 i = 32; i < 64 * 32; ++i) screen.game_fix()[i] = static_cast<u8>(random() >> 8); // tile 0 empty
    screen.start();
    for (int c = 0; c < 4096; ++c) NeoScreen::set_color(c, static_cast<u16>(c * 7));
    for (int i = 0; i < SPRITES_ON_A_LINE; ++i)
        NeoScreen::put_sprite(i + 1, (i * 3) % 320, 0, 32, u32(i) * 32, static_cast<u16>((i & 0xff) << 8));
    // Sprites after these are empty; the fix layer has a mostly transparent tile everywhere.
    for (u32 cell = 0; cell < 40 * 32; ++cell)
        NeoScreen::vram_write(NEO_VRAM_FIX + cell, 0x1000 | (cell & 63));
}

void video(benchmark::State& state) {
    NeoScreen screen;
    build_screen(screen, 16);
    for (auto _ : state) {
        neo_screen_update(screen.screen(), 0);
        benchmark::DoNotOptimize(screen.screen()->base[0]);
    }
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / FRAME_RATE, benchmark::Counter::kIsRate);
}

void video_raster(benchmark::State& state) {
    NeoScreen screen;
    build_screen(screen, 15);
    for (auto _ : state) {
        for (int line = FIRST_LINE; line <= LAST_LINE; ++line) neo_render_to_line(screen.screen(), line);
        benchmark::DoNotOptimize(screen.screen()->base[0]);
    }
    state.counters["realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / FRAME_RATE, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(video)->Unit(benchmark::kMicrosecond);
BENCHMARK(video_raster)->Unit(benchmark::kMicrosecond);
