// Building the board's raw sprite set computes the pen usage of every element at each start: 64 MB of
// 16 x 16 elements, two pixels a byte.
#include <benchmark/benchmark.h>

#include <vector>

#include "video/graphics_elements.h"

namespace {

void BM_SpritePenUsage64MB(benchmark::State& state) {
    std::vector<u8> region(64u << 20);
    for (size_t i = 0; i < region.size(); ++i) region[i] = u8(i * 2654435761u >> 13);
    TileLayout layout{};
    layout.width = layout.height = 16;
    layout.planes = 4;
    layout.total = u32(region.size() / 128);
    layout.planeoffset[0] = RAW_LAYOUT_MARKER;
    layout.yoffset[0] = 64;
    layout.increment = 1024;
    for (auto _ : state) {
        TileGraphics* set = build_tile_graphics(region.data(), region.size(), &layout);
        benchmark::DoNotOptimize(set->pen_usage[set->total_elements - 1]);
        free_tile_graphics(set);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(region.size()));
}
BENCHMARK(BM_SpritePenUsage64MB)->Unit(benchmark::kMillisecond);

} // namespace
