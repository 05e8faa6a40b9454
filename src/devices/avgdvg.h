// The display-list processors of vector boards: the digital generator (type 1) and the analog generator in
// its board variants (types 2-8). The CPU writes a list into vector memory and strikes go; the walker runs
// the list at once into the vector display and stays busy for a time that follows the drawn length.
#pragma once

#include "base/types.h"

constexpr int AVGDVG_DVG = 1;
constexpr int AVGDVG_TYPE_COUNT = 8;
constexpr int VECTOR_BANK_BYTES = 8192;
// A list ends after this many instructions even when it loops.
constexpr int VECTOR_WALK_LIMIT = 100000;

// The board's vector memory: `vectorram` with the size of the list area, and the bytes of the block that
// holds it (the second bank lies 8 KB further into that block).
struct VectorRam {
    u8* vectorram = nullptr;
    int vectorram_size = 0;
    int block_size = 0;
};
VectorRam& vector_ram();

int avgdvg_start(int type);
template <int Type>
int avgdvg_start_type() {
    return avgdvg_start(Type);
}
void avgdvg_stop_generator();
// The two board variants stop and set up their colours alike.
template <char Variant>
void avgdvg_stop() {
    static_assert(Variant == 'a' || Variant == 'b');
    avgdvg_stop_generator();
}
int avgdvg_done();
void avgdvg_go(u32 offset, u32 data);
void avgdvg_go_word(u32 offset, u32 data, u32 mem_mask);
void avgdvg_reset(u32 offset, u32 data);
void avgdvg_reset_word(u32 offset, u32 data, u32 mem_mask);
void avgdvg_clr_busy(int param);
void avgdvg_init_colors(int type);
// Fixed colour set-ups of boards: identity colours, with entry 1 white or cyan.
void avgdvg_palette_white();
void avgdvg_palette_identity_colors();
template <char Variant>
void avgdvg_palette_identity() {
    static_assert(Variant == 'a' || Variant == 'b');
    avgdvg_palette_identity_colors();
}
void avgdvg_palette_backdrop1();
void avgdvg_palette_backdrop2();
void avgdvg_colorram_w_a(u32 offset, u32 data);
void avgdvg_colorram_w_b(u32 offset, u32 data);
void avgdvg_colorram_w16(u32 offset, u32 data, u32 mem_mask);
int avgdvg_color(int index);

// Starts since the host last took the count; the host's frame timing copies it for the frame-rate display
// and sets it to 0 at each speed measurement.
int& vg_go_count();
