// The D flip-flops: preset wins over clear (both asserted drive both outputs high), and d is latched on a
// rising clock edge.
#include "devices/flipflop.h"

#include <array>

namespace {
// Keeps the state of the chips that configuring, updating and reading share. An update first
// stores the given inputs, then works out both outputs from them, and last tells the board if
// either changed. A number outside 0 to 3 does nothing and reads as 0.
std::array<FlipFlopChip, FLIPFLOP_COUNT> chips;
FlipFlopChip* chip(int which) { return which >= 0 && which < FLIPFLOP_COUNT ? &chips[which] : nullptr; }
} // namespace

void flipflop_config(int which, const FlipFlopConfig* config) {
    FlipFlopChip* f = chip(which);
    if (!f) return;
    *f = FlipFlopChip{};
    f->output_changed = config ? config->output_changed : nullptr;
}

void flipflop_update(int which, int clear, int preset, int clock, int d) {
    FlipFlopChip* f = chip(which);
    if (!f) return;
    if (clear != FLIPFLOP_KEEP) f->clear = clear;
    if (preset != FLIPFLOP_KEEP) f->preset = preset;
    if (d != FLIPFLOP_KEEP) f->d = d;
    int q = f->output, qc = f->output_comp;
    if (f->preset) {
        q = 1;
        qc = f->clear ? 1 : 0;
    } else if (f->clear) {
        q = 0;
        qc = 1;
    } else if (clock != FLIPFLOP_KEEP && f->clock == 0 && clock != 0) {
        q = f->d;
        qc = f->d == 0;
    }
    // Stored even while clear or preset holds the outputs, so an edge during that time is not
    // latched later.
    if (clock != FLIPFLOP_KEEP) f->clock = clock;
    if (q != f->output || qc != f->output_comp) {
        // Both outputs are stored before the callback, which can therefore read the new pair.
        f->output = q;
        f->output_comp = qc;
        if (f->output_changed) f->output_changed();
    }
}

int flipflop_output(int which) { return chip(which) ? chips[which].output : 0; }
int flipflop_output_comp(int which) { return chip(which) ? chips[which].output_comp : 0; }
