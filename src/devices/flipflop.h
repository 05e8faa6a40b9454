// Up to four edge-triggered D flip-flops with asynchronous clear and preset. The board passes input levels;
// a change of the outputs calls the flip-flop's callback.
#pragma once

#include "base/types.h"

struct FlipFlopConfig {
    void (*output_changed)();
};

constexpr int FLIPFLOP_COUNT = 4;
// An input of update given as this is left as it was.
constexpr int FLIPFLOP_KEEP = -1;

struct FlipFlopChip {
    void (*output_changed)() = nullptr;
    int clear = 0;
    int preset = 0;
    int clock = 1;
    int d = 1;
    int output = -1; // -1: not evaluated yet, so the first evaluation reports
    int output_comp = -1;
};

void flipflop_config(int which, const FlipFlopConfig* config);
void flipflop_update(int which, int clear, int preset, int clock, int d);
int flipflop_output(int which);
int flipflop_output_comp(int which);
