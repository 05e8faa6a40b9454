// The desktop window, its own surface and an accelerated renderer with one streaming texture: what the
// window and display code above need of the platform, in their own terms.
#pragma once

#include <vector>

#include "base/types.h"
#include "host/platform/rect.h"

struct DisplayMode {
    int width = 0, height = 0, bits = 0, refresh = 0;
};

struct SurfaceFormat {
    int bits = 32;
    u32 red = 0x00ff0000, green = 0x0000ff00, blue = 0x000000ff;
};

// Window. No window is made when the video driver shows nothing, unless it was asked for by name.
bool video_window_create(const char* title, bool full_screen);
// Whether a window of that video driver is seen, or the driver was named in asked (SDL_VIDEODRIVER, a list
// separated by commas).
bool video_driver_usable(const char* driver, const char* asked);
void video_window_destroy();
bool video_window_exists();
// The number that the window's events carry; 0 without a window.
u32 video_window_id();
Rect video_window_rect(); // the client area in desktop coordinates
// Puts the client area there; the window manager's frame goes around it.
void video_window_place(const Rect& rect);
// The window manager's frame around the client area in a window; zeros on the full screen or without a
// manager.
FrameExtents video_frame_extents();
// Whether the desktop holds the window maximized: it then has the desktop's size and place, not the
// program's.
bool video_window_maximized();
// Asks the desktop to maximize the window.
void video_window_maximize();
// The client area the window had when it was last neither maximized by the desktop nor on the full screen.
Rect video_window_normal_rect();
// The smallest client size that the window may be given, by the program or by a border drag.
void video_window_set_minimum(int width, int height);
void video_window_show();
void video_window_hide();
bool video_window_minimized();
// Full screen at the desktop's mode, or at a mode when given; false when the mode cannot be set.
bool video_window_set_full_screen(bool full_screen, const DisplayMode* mode);
Rect video_work_area();
Rect video_screen_rect();
int video_desktop_bits();
void video_cursor_show(bool show);
// Bits 0 Num Lock, 1 Caps Lock, 2 Scroll Lock.
int video_lock_keys();

// The window's own surface: pixels of any format, converted on the copy.
bool video_surface_present(const u8* pixels, int pitch, int width, int height, const SurfaceFormat& format,
                           const Rect& target, bool clear);
void video_surface_clear();
// The window's own surface opened for drawing into directly, painted black first when asked; the picture
// shows at video_surface_show. Only while no renderer exists.
struct SurfacePixels {
    u8* pixels = nullptr;
    int pitch = 0, width = 0, height = 0;
    SurfaceFormat format;
};
bool video_surface_lock(SurfacePixels* out, bool clear);
bool video_surface_show();

// The renderer and its texture. A renderer that draws on the processor (SDL's own software renderer, or a GL
// driver that rasterizes in software) is not kept: its stretch of a frame costs more than the emulated frame.
// The window's own surface then serves, written straight to the desktop rather than through such a renderer,
// and the verdict holds for the rest of the run.
enum class RendererKind { none, hardware, software };
RendererKind video_renderer_open(bool vsync);
void video_renderer_close();
// Whether the next presents wait for the vertical blank.
void video_renderer_set_vsync(bool vsync);
bool video_renderer_open_now();
// A streaming texture of that size at 16 or 32 bits; its format is returned.
bool video_texture_create(int width, int height, int depth, SurfaceFormat* format);
void video_texture_destroy();
// Replaces the texture's pixels with a picture of its size.
bool video_texture_update(const u8* pixels, int pitch);
// Copies source of the texture to target of the window's output; clear paints the borders black first.
bool video_present(const Rect& source, const Rect& target, bool clear);
void video_present_black();
Rect video_output_rect();
std::vector<DisplayMode> video_display_modes();
bool video_set_gamma_ramp(const u16* ramp);

// What the desktop tells of the window. A size change is told only while the window is neither maximized nor
// on the full screen; maximized and restored tell the desktop's maximize and its restore, after which the
// window has the rectangle it had before the maximize.
enum class WindowEvent { close, exposed, resized, maximized, restored };
using WindowProc = void (*)(WindowEvent event);
// Hands each pending event of the window to the procedure.
void video_pump_events(WindowProc window_proc);
bool video_control_held();
