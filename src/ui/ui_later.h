// What the frame handler calls of the setup menus, the sliders, the cheat engine and the profiler. Each is
// called only when the program holds it; without one the interface goes on without that feature. A weak
// reference does not bring a module into the program: drop the mark of a call once its module is written.
#pragma once

struct PixelBitmap;

// The setup menu: built at the start of a run, then called once a frame while open with the frame handler's
// state, returning the new state (0 closes the menu).
void ui_main_menu_build();
int ui_main_menu(PixelBitmap* bitmap, int state);

// The on-screen sliders: the list is built at the start of a run; slider `index` applies a change of -1, 0 or
// +1 and draws itself.
void ui_slider_list_build();
int ui_slider_total();
void ui_slider_apply(PixelBitmap* bitmap, int index, int delta);

// The cheat engine's step of every frame, and the display of the watched values.
void cheat_frame_apply(PixelBitmap* bitmap);
void cheat_watch_display(PixelBitmap* bitmap);

// The profiler overlay.
void profiler_start();
void profiler_stop();
void profiler_show(PixelBitmap* bitmap);

#pragma weak ui_main_menu_build
#pragma weak ui_main_menu
#pragma weak ui_slider_list_build
#pragma weak ui_slider_total
#pragma weak ui_slider_apply
#pragma weak profiler_start
#pragma weak profiler_stop
#pragma weak profiler_show
