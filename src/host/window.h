// The one main window of a run and its drawing paths, as the display layer reaches them.
#pragma once

struct PixelBitmap;
struct EffectInfo;
struct Rect;
enum class WindowEvent;

int window_init();
int window_prepare_display(int width, int height, int depth, int attributes, int orientation);
void window_visible_area_changed(int min_x, int max_x, int min_y, int max_y);
void window_draw_frame(PixelBitmap* bitmap);
// A null bitmap draws the last one; update repaints the borders too.
void window_draw(PixelBitmap* bitmap, int update);
void window_destroy();
void window_toggle_full_screen();
void window_maximize();
void window_resize_to_game();
void cursor_update();
// What the window does with each event of the desktop: closing ends the run as a normal quit.
void main_window_proc(WindowEvent event);
// Pumps pending window events; a request to close the window ends the run as a normal quit.
void process_window_messages();
void process_messages_throttled();
// Bits 0 Num Lock, 1 Caps Lock, 2 Scroll Lock.
int keyboard_leds_get();
void keyboard_leds_set(int leds);
// The row of the effect table with that name, or -1.
int effect_lookup(const char* name);
bool window_full_screen();

// The accelerated path: a renderer that stretches a streaming texture to the window or the screen.
int directdraw_open(int width, int height, int depth, int attributes, const EffectInfo* effect);
void directdraw_close();
// 1 when the frame was handled, 0 when the window's own surface must draw it.
int directdraw_draw(PixelBitmap* bitmap, int update);
// Whether the accelerated path is open and stretches the picture on the processor to the window.
bool directdraw_stretches_in_software();
