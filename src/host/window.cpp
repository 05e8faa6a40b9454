// The main window: placement and sizing for a game, the switch between window and full screen, the message
// pump, the cursor, and the plain drawing path through the window's own surface.
#include "host/window.h"

#include <cstdio>
#include <cstring>

#include "base/heap.h"
#include "core/bitmap.h"
#include "core/machine.h"
#include "core/run_options.h"
#include "host/blitter.h"
#include "host/display.h"
#include "host/input.h"
#include "host/platform/video_device.h"
#include "host/ticker.h"
#include "host/window_layout.h"

namespace {

// 1600 x 1200 pixels of 4 bytes, and room to start the picture on a 16-byte boundary.
constexpr size_t PICTURE_BUFFER_BYTES = 7'680'000;

struct WindowState {
    HeapArray<u8> picture;
    PixelBitmap* last_bitmap = nullptr;
    Rect saved_windowed;
    bool saved_maximized = false; // the desktop held the window maximized when it went to the full screen
    Rect restore;
    bool shown = false;
    s64 last_pump = 0;
    int attributes = 0; // of the display open, for the aspect of later visible areas
};

WindowState window;

bool full_screen() { return !video_options().window; }

// The largest rectangle the window may take: the screen, or the work area narrowed to the resolution asked.
void refresh_maximum() {
    WindowLayout& l = window_layout();
    const VideoOptions& o = video_options();
    l.maximum = full_screen()
                    ? video_screen_rect()
                    : window_narrowed_work_area(video_work_area(), o.resolution_width, o.resolution_height);
}

Rect client_rect() {
    Rect r = video_window_rect();
    return {0, 0, r.width(), r.height()};
}

// The frame's extras as the sizing rules count them: none on the full screen.
void take_frame_extras() {
    WindowLayout& l = window_layout();
    const FrameExtents f = video_frame_extents();
    l.extra_width = f.left + f.right;
    l.extra_height = f.top + f.bottom;
    l.left_border = f.left;
    l.top_border = f.top;
}

// The whole window, frame included, around that client area.
Rect outer_of(const Rect& c) {
    const WindowLayout& l = window_layout();
    return {c.left - l.left_border, c.top - l.top_border, c.right + l.extra_width - l.left_border,
            c.bottom + l.extra_height - l.top_border};
}

// The whole window: the rectangle that the sizing rules work on.
Rect window_rect() { return outer_of(video_window_rect()); }

// Moves and sizes the whole window, its left edge aligned. A window that the desktop holds maximized has the
// desktop's rectangle and keeps it.
void place(Rect r) {
    if (video_window_maximized()) return;
    refresh_maximum();
    const WindowLayout& l = window_layout();
    int left = window_aligned_x(r.left);
    // The alignment moves the window right; a window inside the work area stays inside it rather than
    // aligned.
    const Rect& m = l.maximum;
    if (!full_screen() && r.left >= m.left && r.right <= m.right && left + r.width() > m.right) left = r.left;
    video_window_place({left + l.left_border, r.top + l.top_border,
                        left + r.width() - l.extra_width + l.left_border,
                        r.bottom - l.extra_height + l.top_border});
}

// The window never gets smaller than the whole picture with its border.
void hold_minimum_size() {
    const WindowLayout& l = window_layout();
    video_window_set_minimum(l.visible_width + 2, l.visible_height + 2);
}

bool monitor_shaped() { return video_options().hwstretch && video_options().ddraw; }

void take_aspect(int attributes, int width, int height) {
    WindowLayout& l = window_layout();
    l.aspect = window_aspect_for(l, monitor_shaped(), attributes, width, height);
}

// The plain path: blit into the picture buffer, then copy it centred into the window's surface.
void gdi_draw(PixelBitmap* bitmap, int update) {
    const WindowLayout& l = window_layout();
    const VideoOptions& o = video_options();
    const int depth = bitmap->depth == 15 ? 16 : bitmap->depth == 8 ? 16 : bitmap->depth;
    const Rect client = client_rect();
    int x = 1, y = 1;
    window_scale_factors(client, &x, &y);
    // The picture buffer bounds the multipliers.
    auto bytes = [&](int mx, int my) {
        return static_cast<size_t>((mx * l.visible_width + 3) & ~3) * depth / 8 * l.visible_height * my;
    };
    while (y > 1 && bytes(x, y) > PICTURE_BUFFER_BYTES) --y;
    while (x > 1 && bytes(x, y) > PICTURE_BUFFER_BYTES) --x;
    if (bytes(x, y) > PICTURE_BUFFER_BYTES) return;

    u8* start = window.picture.data();
    start += (16 - reinterpret_cast<uintptr_t>(start) % 16) % 16;
    BlitParams request =
        blit_request_for(*bitmap, start, ((x * l.visible_width + 3) & ~3) * depth / 8, depth);
    blit_set_multipliers(request, x, y, o.scanlines);
    blit_run(request, update, display_state().shifts);

    const PixelFormatShifts& s = display_state().shifts;
    SurfaceFormat format;
    format.bits = depth;
    if (depth == 16) {
        format.red = (0xffu >> s.red_right) << s.red_left;
        format.green = (0xffu >> s.green_right) << s.green_left;
        format.blue = (0xffu >> s.blue_right) << s.blue_left;
    } else {
        format.red = 0xffu << s.red32;
        format.green = 0xffu << s.green32;
        format.blue = 0xffu << s.blue32;
    }
    const int w = l.visible_width * x, h = l.visible_height * y;
    Rect target = rect_centred({0, 0, w, h}, client);
    video_surface_present(start, request.dst_pitch, w, h, format, target, update != 0);
}

// A resize by the desktop or a border drag: the window is held to the game's shape and, frame included, kept
// inside the work area.
void on_resized() {
    if (full_screen() || !video_options().keepaspect || video_control_held()) return;
    refresh_maximum();
    Rect r = window_rect();
    Rect fitted = r;
    window_constrain_rect(fitted, EDGE_BOTTOM_RIGHT);
    fitted = rect_kept_inside(fitted, window_layout().maximum);
    if (!(fitted == r)) place(fitted);
    window_draw(nullptr, 1);
}

} // namespace

// The desktop's maximize gives the window the work area, never less, and the picture is fitted to it there;
// its restore gives back the rectangle from before. Either way the picture is drawn again whole.
void main_window_proc(WindowEvent event) {
    switch (event) {
    case WindowEvent::close:
        directdraw_close();
        display_state().quit_requested = true;
        video_window_hide();
        break;
    case WindowEvent::resized: on_resized(); break;
    case WindowEvent::exposed:
    case WindowEvent::maximized:
    case WindowEvent::restored: window_draw(nullptr, 1); break;
    }
}

bool window_full_screen() { return full_screen(); }

int window_init() {
    VideoOptions& o = video_options();
    if (o.effect != 0) o.scanlines = 0;
    const GameEntry* game = Machine->game_entry;
    char title[256];
    std::snprintf(title, sizeof title, "VORN: %s [%s]", game && game->full_name ? game->full_name : "",
                  game && game->short_name ? game->short_name : "");
    if (!video_window_create(title, full_screen())) return 1;
    WindowLayout& l = window_layout();
    const int bytes = (video_desktop_bits() + 7) / 8;
    l.align_step = bytes > 0 ? 16 / bytes : 0;
    take_frame_extras();
    return 0;
}

int window_prepare_display(int width, int height, int depth, int attributes, int orientation) {
    WindowLayout& l = window_layout();
    window.shown = false;
    l.swap_xy = orientation & 4;
    l.pixel_aspect = attributes & 0x60;
    l.attribute_bit7 = attributes & 0x80;
    l.vector = attributes & 1;
    window.attributes = attributes;
    if (!video_window_exists()) return 1;
    if (!window.picture.assign(PICTURE_BUFFER_BYTES + 16, 0)) return 1;
    if (l.vector && run_options.vector_width && run_options.vector_height) {
        width = run_options.vector_width;
        height = run_options.vector_height;
    }
    l.visible_width = width;
    l.visible_height = height;
    hold_minimum_size();
    place({20, 20, 20 + l.extra_width + width + 2, 20 + l.extra_height + height + 2});
    window.last_bitmap = nullptr;
    window_draw_frame(nullptr);
    if (video_options().ddraw) {
        int row = video_options().effect;
        directdraw_open(width, height, depth, attributes,
                        &effect_table[row >= 0 && row < EFFECT_COUNT ? row : 0]);
    }
    take_aspect(attributes, width, height);
    return 0;
}

void window_visible_area_changed(int min_x, int max_x, int min_y, int max_y) {
    WindowLayout& l = window_layout();
    l.visible_x = min_x;
    l.visible_y = min_y;
    l.visible_width = max_x + 1 - min_x;
    l.visible_height = max_y + 1 - min_y;
    hold_minimum_size();
    if (!monitor_shaped()) take_aspect(window.attributes, l.visible_width, l.visible_height);
    window_maximize();
    if (window.shown) return;
    const VideoOptions& o = video_options();
    if (!full_screen()) {
        Rect work = window_narrowed_work_area(video_work_area(), o.resolution_width, o.resolution_height);
        window.restore = rect_centred(window_rect(), work);
        if (o.maximize)
            window_resize_to_game();
        else
            place(window.restore);
    }
    video_window_show();
    window_draw(nullptr, 1);
    cursor_update();
    dinput_acquire_set(0);
    window.shown = true;
}

void window_draw_frame(PixelBitmap* bitmap) { window_draw(bitmap, 0); }

void window_draw(PixelBitmap* bitmap, int update) {
    if (!bitmap) bitmap = window.last_bitmap;
    if (!bitmap) {
        // The window's own surface is not touched while the renderer may still open: the two exclude each
        // other.
        if (video_renderer_open_now())
            video_present_black();
        else if (!video_options().ddraw)
            video_surface_clear();
        return;
    }
    window.last_bitmap = bitmap;
    if (video_window_minimized()) return;
    if (video_options().ddraw && directdraw_draw(bitmap, update)) return;
    gdi_draw(bitmap, update);
}

void window_destroy() {
    directdraw_close();
    video_window_destroy();
    window.last_bitmap = nullptr;
    window.picture.clear();
}

void window_toggle_full_screen() {
    VideoOptions& o = video_options();
    if (o.ddraw) directdraw_close();
    // A window that the desktop maximized comes back maximized, over the rectangle it had before.
    const bool maximized = !full_screen() && video_window_maximized();
    const Rect windowed = maximized ? outer_of(video_window_normal_rect()) : window_rect();
    video_window_hide();
    o.window = !o.window;
    const WindowLayout& l = window_layout();
    if (full_screen()) {
        window.saved_windowed = windowed;
        window.saved_maximized = maximized;
        video_window_set_full_screen(true, nullptr);
        take_frame_extras();
    } else {
        video_window_set_full_screen(false, nullptr);
        take_frame_extras();
        if (window.saved_windowed.empty()) {
            Rect r = window_rect();
            place({r.left, r.top, r.left + l.extra_width + l.visible_width + 2,
                   r.top + l.extra_height + l.visible_height + 2});
            window_resize_to_game();
        } else {
            place(window.saved_windowed);
        }
    }
    window_maximize();
    video_window_show();
    if (!full_screen() && window.saved_maximized) {
        window.saved_maximized = false;
        video_window_maximize();
    }
    if (o.ddraw) directdraw_open(0, 0, 0, 0, nullptr);
    window_maximize();
    cursor_update();
}

void window_maximize() {
    refresh_maximum();
    if (full_screen()) {
        cursor_update();
        return;
    }
    if (video_window_maximized()) {
        cursor_update();
        return;
    }
    Rect current = window_rect();
    Rect r = current;
    // A picture that nothing stretches is held at whole multiples, which the game's shape would undo.
    if (monitor_shaped() || directdraw_stretches_in_software())
        window_constrain_rect(r, EDGE_BOTTOM_RIGHT);
    else
        window_bound_rect(r);
    if (!(r == current) || window_aligned_x(r.left) != current.left) place(r);
    cursor_update();
}

void window_resize_to_game() {
    refresh_maximum();
    const WindowLayout& l = window_layout();
    const VideoOptions& o = video_options();
    if (video_window_maximized()) return;
    const Rect current = window_rect();
    Rect work = window_narrowed_work_area(video_work_area(), o.resolution_width, o.resolution_height);
    Rect r = work;
    window_constrain_rect(r, EDGE_BOTTOM_RIGHT);
    if (!monitor_shaped()) {
        int x = 1, y = 1;
        window_scale_factors({0, 0, r.width() - l.extra_width - 2, r.height() - l.extra_height - 2}, &x, &y);
        r.right = r.left + l.extra_width + l.visible_width * x + 2;
        r.bottom = r.top + l.extra_height + l.visible_height * y + 2;
        // Where nothing stretches the picture the window holds it at those multiples with its border. A
        // picture stretched in software fills the window in the game's shape, which whole multiples seldom
        // give: the window is fitted to that shape at the height it keeps.
        if (o.keepaspect && directdraw_stretches_in_software()) window_constrain_rect(r, EDGE_BOTTOM_RIGHT);
    }
    r = rect_centred(r, work);
    if (current.width() < work.width() && current.height() < work.height()) {
        window.restore = current;
    } else {
        r = window.restore.empty() ? current : window.restore;
    }
    place(r);
}

void cursor_update() { video_cursor_show(!(full_screen() || mouse_captured())); }

int keyboard_leds_get() { return video_lock_keys(); }

// The desktop owns the lock-key lights; a program cannot set them here.
void keyboard_leds_set(int) {}

void process_window_messages() {
    window.last_pump = ticker_read();
    video_pump_events(main_window_proc);
}

void process_messages_throttled() {
    if (ticker_read() - window.last_pump >= ticks_per_second() / 8) process_window_messages();
}
