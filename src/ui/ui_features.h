// What the frame handler calls of the setup menus, the sliders, the cheat engine and the profiler, each a
// module of its own that the frame handler only starts, steps and draws.
#pragma once

struct PixelBitmap;

// The setup menu: built at the start of a run, then called once a frame while open with the frame handler's
// state, returning the new state (0 closes the menu).
void ui_main_menu_build();
int ui_main_menu(PixelBitmap* bitmap, int state);

// The on-screen sliders: the list is built at the start of a run; slider `index` applies a change of -1, 0 or
// +1 and draws itself. A slider is a box at the bottom of the screen with a bar (value and default in
// percent) and a line of text.
void ui_slider_list_build();
int ui_slider_total();
void ui_slider_apply(PixelBitmap* bitmap, int index, int delta);
void ui_slider_show(PixelBitmap* bitmap, const char* text, int value, int default_value);

// The cheat menus, a page of the setup menu with its protocol: called with 1 + the selected row, returns
// 1 + the new row, 0 to go back, -1 to close the menu.
int cheat_menu(PixelBitmap* bitmap, int state);

// The cheat engine's step of every frame, and the display of the watched values.
void cheat_frame_apply(PixelBitmap* bitmap);
void cheat_watch_display(PixelBitmap* bitmap);

// The profiler overlay.
void profiler_start();
void profiler_stop();
void profiler_show(PixelBitmap* bitmap);
