// The state of the on-screen interface for one run.
#pragma once

#include <string>

struct UiState {
    int orientation_depth = 0;
    int saved_orientation = 0;
    std::string message_text;
    int message_frames = 0;
    int menu_state = 0;   // 0 closed, -1 just opened, else 1 + the main menu's state
    int slider_state = 0; // 0 hidden, -1 just shown, else 1 + the slider on screen
    int slider_last = 0;
    bool single_step = false;
    bool profiler_on = false;
};

UiState& ui_state();
