// A screen of the board's two element forms: 8 x 8 byte tiles with a key pen, and 16 x 16 packed sprites
// drawn flipped, at depth 16.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/machine.h"
#include "core/services.h"
#include "core/state.h"
#include "video/drawgfx.h"
#include "video/graphics_elements.h"
#include "video/palette.h"

namespace {

// Builds the machine state that drawing needs and removes it again. It writes to the global
// Machine, so only one may exist at a time; each benchmark makes its own as a local.
struct Board {
    MachineSpec spec{};
    // At 4 bits a pixel an 8 x 8 tile takes 32 bytes and a 16 x 16 sprite 128, so both buffers
    // hold 256 elements.
    std::vector<u8> tiles = std::vector<u8>(256 * 32), sprites = std::vector<u8>(256 * 128);
    TileGraphics* fix = nullptr;
    TileGraphics* sprite = nullptr;
    Board() {
        // 4096 colours are the 256 colour sets given to each element set below, at 16 pens each.
        spec.total_colors = 4096;
        Machine->machine_spec = &spec;
        Machine->depth = 16;
        palette_alloc_tables();
        Machine->screen_bitmap = osd_alloc_bitmap(320, 224, 16);
        for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = u8(i * 2654435761u >> 11);
        for (size_t i = 0; i < sprites.size(); ++i) sprites[i] = u8(i * 40503u >> 5);
        TileLayout layout{};
        layout.planes = 4;
        layout.planeoffset[0] = RAW_LAYOUT_MARKER;
        layout.width = layout.height = 8;
        layout.total = 256;
        // Layout offsets are in bits: 32 is a row of 4 bytes, and the increment of 256 is one
        // whole 32-byte tile.
        layout.yoffset[0] = 32;
        layout.increment = 256;
        fix = build_tile_graphics(tiles.data(), tiles.size(), &layout);
        // The same layout is reused, so planes, marker and total carry over; only the size, the
        // row step (8 bytes) and the element step (128 bytes) change.
        layout.width = layout.height = 16;
        layout.yoffset[0] = 64;
        layout.increment = 1024;
        sprite = build_tile_graphics(sprites.data(), sprites.size(), &layout);
        for (TileGraphics* set : {fix, sprite}) {
            // Both sets borrow the machine's colour table, which is why this follows the palette
            // allocation and why the destructor frees the sets before the palette tables.
            set->colortable = Machine->remapped_color_lut;
            set->total_colors = 256;
        }
    }
    ~Board() {
        free_tile_graphics(fix);
        free_tile_graphics(sprite);
        Machine->screen_bitmap.reset();
        palette_free_tables();
        state_registry_clear();
    }
};

// 40 x 28 tiles of 8 x 8 cover the 320 x 224 screen exactly once, so a pass counts 1120 items.
void BM_FixLayerScreen(benchmark::State& state) {
    Board board;
    PixelBitmap* screen = Machine->screen_bitmap.get();
    for (auto _ : state)
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 40; ++x)
                drawgfx(screen, board.fix, u32(x + y * 40), u32(x), 0, 0, x * 8, y * 8, nullptr, TRANS_KEYPEN,
                        0);
    state.SetItemsProcessed(int64_t(state.iterations()) * 40 * 28);
}
BENCHMARK(BM_FixLayerScreen)->Unit(benchmark::kMicrosecond);

void BM_SpriteScreen(benchmark::State& state) {
    Board board;
    PixelBitmap* screen = Machine->screen_bitmap.get();
    for (auto _ : state)
        for (int i = 0; i < 380; ++i)
            drawgfx(screen, board.sprite, u32(i), u32(i), i & 1, i & 2, (i * 37) % 336 - 16,
                    (i * 53) % 240 - 16, nullptr, TRANS_KEYPEN, 0);
    state.SetItemsProcessed(int64_t(state.iterations()) * 380);
}
BENCHMARK(BM_SpriteScreen)->Unit(benchmark::kMicrosecond);

// Sprites behind a screen of which every other column of priority bytes holds them back, opaque and keyed.
void priority_screen(benchmark::State& state, int trans) {
    Board board;
    PixelBitmap* screen = Machine->screen_bitmap.get();
    // The priority bitmap belongs to draw_state, not to Board, so this function has to release it
    // itself at the end.
    draw_state.priority_bitmap = osd_alloc_bitmap(320, 224, 8);
    PixelBitmap* priority = draw_state.priority_bitmap.get();
    // Even columns get 0 and odd ones 1. This is filled once, before timing, and not rewritten
    // between passes.
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x) static_cast<u8*>(priority->line[y])[x] = u8(x & 1);
    for (auto _ : state)
        for (int i = 0; i < 380; ++i)
            drawgfxpri(screen, board.sprite, u32(i), u32(i), i & 1, i & 2, (i * 37) % 336 - 16,
                       (i * 53) % 240 - 16, nullptr, trans, 0, 0x2);
    state.SetItemsProcessed(int64_t(state.iterations()) * 380);
    draw_state.priority_bitmap.reset();
}
void BM_PrioritySpriteScreenOpaque(benchmark::State& state) { priority_screen(state, TRANS_OPAQUE); }
void BM_PrioritySpriteScreenKeyPen(benchmark::State& state) { priority_screen(state, TRANS_KEYPEN); }
BENCHMARK(BM_PrioritySpriteScreenOpaque)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrioritySpriteScreenKeyPen)->Unit(benchmark::kMicrosecond);

} // namespace
