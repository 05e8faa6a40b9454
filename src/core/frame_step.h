// Calls from the machine core, the drivers and the user interface up into the top-level run of the game.
// Declared here so that the include graph runs one way; defined by src/run.
#pragma once

// One frame step (sound, drawing, user interface, hand-over to the host); 1 when the user asks to quit.
int frame_tick();
// The next drawn frame redraws everything.
void request_full_redraw();
// Sets (on non-zero) or clears LED bit n, taken modulo 32.
void led_bit_set(int n, int on);
// 1 when no input is being recorded or played back and no cheat was activated in this run.
int hiscore_file_allowed();
// Draws the game screen again (the driver's screen update, then the artwork).
void render_screen();
// Hands the screen to the host, which shows it and serves its window.
void present_frame();
