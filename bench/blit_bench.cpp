// A 304 x 224 frame blitted at 3 x 3 into 32 bits, against a plain copy of the same output; and the same
// frame at 32 bits stretched in software to a 1216 x 896 window.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/blitter.h"
#include "host/display.h"
#include "host/picture_stretch.h"

// Measured outside the host, whose option would make the blitter tell the processor's features.
int& host_verbose() {
    // A function-local static gives the returned reference storage that outlives the call, and it
    // starts at zero.
    static int quiet = 0;
    return quiet;
}

namespace {

constexpr int W = 304, H = 224, M = 3;

struct Frame {
    // The frame sits inside a border 16 pixels wide on every side, which makes 336 x 256 words.
    std::vector<u16> src = std::vector<u16>((W + 32) * (H + 32));
    std::vector<u32> lookup = std::vector<u32>(65536);
    // The 64 spare bytes leave room to move the start up to a 16-byte boundary, which takes at
    // most 15.
    std::vector<u8> dst = std::vector<u8>(W * M * 4 * H * M + 64);
    std::vector<u8> copy = std::vector<u8>(W * M * 4 * H * M + 64);
    Frame() {
        // The cast keeps 16 bits, so any source value is a valid index into the 65536 lookup
        // entries.
        for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<u16>(i * 2654435761u >> 20);
        for (size_t i = 0; i < lookup.size(); ++i) lookup[i] = static_cast<u32>(i * 40503u);
    }
};

void blit(benchmark::State& state) {
    Frame f;
    PixelFormatShifts shifts;
    BlitParams r;
    // Rounds the start up to a multiple of 16. An address ending in 8 moves by 8; an aligned one
    // gives 16 - 0, which the outer remainder turns back into 0.
    r.dst = f.dst.data() + (16 - reinterpret_cast<uintptr_t>(f.dst.data()) % 16) % 16;
    r.dst_pitch = W * M * 4;
    r.dst_depth = 32;
    r.x_multiplier = M, r.y_multiplier = M;
    r.src = reinterpret_cast<const u8*>(f.src.data());
    // Pitches count bytes: a source line is 336 pixels of 2 bytes, 672 in all, border included.
    r.src_pitch = (W + 32) * 2, r.src_depth = 16, r.lookup = f.lookup.data();
    r.src_x = 16, r.src_y = 16, r.width = W, r.height = H;
    for (auto _ : state) {
        blit_run(r, 1, shifts);
        benchmark::DoNotOptimize(f.dst.data());
    }
    // One pass writes 912 x 672 pixels of 4 bytes, 2,451,456 bytes. The copy benchmark reports the
    // same count, so the two rates compare directly.
    state.SetBytesProcessed(state.iterations() * W * M * 4 * H * M);
}

void blit_memcpy(benchmark::State& state) {
    Frame f;
    for (auto _ : state) {
        std::memcpy(f.copy.data(), f.dst.data(), W * M * 4 * H * M);
        benchmark::DoNotOptimize(f.copy.data());
    }
    state.SetBytesProcessed(state.iterations() * W * M * 4 * H * M);
}

void stretch(benchmark::State& state) {
    // A source line is 322 pixels, 1288 bytes, wider than the part that is stretched.
    constexpr int TW = 1216, TH = 896, SP = (W + 18) * 4;
    std::vector<u8> src(static_cast<size_t>(SP) * (H + 2));
    std::vector<u8> dst(static_cast<size_t>(TW) * 4 * TH);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<u8>(i * 2654435761u >> 24);
    StretchParams p;
    // The source spans columns 3 to 309, 306 pixels, so the width grows by 1216 / 306, a little
    // under 4 and not a whole factor.
    p.src = src.data(), p.src_pitch = SP, p.source = {3, 0, 3 + W + 2, H + 2};
    // The clip equals the target, so it cuts nothing off.
    p.dst = dst.data(), p.dst_pitch = TW * 4, p.target = {0, 0, TW, TH}, p.clip = p.target;
    for (auto _ : state) {
        picture_stretch(p);
        benchmark::DoNotOptimize(dst.data());
    }
    state.SetBytesProcessed(state.iterations() * TW * 4 * TH);
}

} // namespace

BENCHMARK(blit);
BENCHMARK(stretch);
BENCHMARK(blit_memcpy);
