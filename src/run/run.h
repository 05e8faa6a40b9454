// The run of one game from start to teardown: host start, machine preparation, video and sound start, the
// start-up screens, the emulation loop, and the shutdown in the reverse order.
#pragma once

#include "core/frame_step.h"

// Runs game number `game` of the game list; 0 after a normal run, 1 after a start-up failure.
int emulate_game(int game);
// The same for a game record.
struct GameEntry;
int run_game(const GameEntry& game);
int prepare_machine();
int execute_machine();
void teardown_machine();
// Opens the video side (palette, graphics, display, bitmaps, UI font); 0 or 1. The teardown is safe on a
// half-opened video.
int vh_open();
void video_teardown();
void render_screen();
void present_frame();
