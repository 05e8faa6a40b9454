// The one main window of a run and its drawing paths, as the display layer reaches them.
#pragma once

struct PixelBitmap;

int window_init();
int window_prepare_display(int width, int height, int depth, int attributes, int orientation);
void window_visible_area_changed(int min_x, int max_x, int min_y, int max_y);
void window_draw_frame(PixelBitmap* bitmap);
void window_destroy();
void window_toggle_full_screen();
// Pumps pending window events; a request to close the window ends the run as a normal quit.
void process_window_messages();
int keyboard_leds_get();
void keyboard_leds_set(int leds);
// The row of the effect table with that name, or -1.
int effect_lookup(const char* name);
