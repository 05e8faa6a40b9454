// The accelerated drawing path: frames are blitted into a staging picture, handed to a streaming texture and
// stretched by the renderer to the window's client area or to the screen, whose mode is chosen by score. A
// renderer that draws on the processor is not used: the staging picture is then stretched in software
// straight into the window's own surface, to the same rectangle.
#include <cstdio>

#include "base/heap.h"

#include "core/bitmap.h"
#include "host/blitter.h"
#include "host/display.h"
#include "host/picture_stretch.h"
#include "host/platform/video_device.h"
#include "host/window.h"
#include "host/window_layout.h"

namespace {

struct RendererState {
    bool open = false;
    int width = 0, height = 0, depth = 16;
    bool six_bit = false;
    int pixel_aspect = 0;
    int min_x = 1, min_y = 1;
    bool mode_changed = false;
    int forced_updates = 0;
    int texture_width = 0, texture_height = 0;
    HeapArray<u8> staging;
    int staging_pitch = 0, staging_bytes = 0;
    SurfaceFormat format;
    bool surface = false; // drawing into the window's own surface, no renderer open
    // The stretch asked for, done in software into the window's own surface; decided with the renderer's
    // verdict and kept with it.
    bool software_stretch = false;
};

RendererState renderer;

void select_mode() {
    const VideoOptions& o = video_options();
    if (window_full_screen() && (o.switchres || o.switchbpp)) {
        Rect screen = video_screen_rect();
        ModeRequest q;
        q.width = renderer.width;
        q.height = renderer.height;
        q.depth = renderer.depth;
        q.six_bit = renderer.six_bit;
        q.pixel_aspect = renderer.pixel_aspect;
        q.min_x_multiplier = renderer.min_x;
        q.min_y_multiplier = renderer.min_y;
        q.hwstretch = o.hwstretch;
        q.scanlines = o.scanlines;
        q.wanted_width = o.switchres ? o.resolution_width : screen.width();
        q.wanted_height = o.switchres ? o.resolution_height : screen.height();
        q.wanted_depth = o.switchbpp ? o.resolution_depth : video_desktop_bits();
        q.wanted_refresh = o.refresh;
        q.frame_rate = display_state().frame_rate;
        const bool with_refresh = o.matchrefresh || o.refresh;
        double best_score = 0;
        DisplayMode best;
        for (const DisplayMode& m : video_display_modes()) {
            double score = display_mode_score(q, m.width, m.height, m.bits, with_refresh ? m.refresh : 0);
            if (score > best_score) {
                best_score = score;
                best = m;
                if (!with_refresh) best.refresh = 0;
            }
        }
        if (host_verbose()) {
            if (best.refresh)
                std::fprintf(stderr, "Best mode = %dx%dx%d @ %d Hz\n", best.width, best.height, best.bits,
                             best.refresh);
            else
                std::fprintf(stderr, "Best mode = %dx%dx%d @ default Hz\n", best.width, best.height,
                             best.bits);
        }
        if (best.width) {
            if (!video_window_set_full_screen(true, &best)) {
                std::fprintf(stderr, "Error setting mode: %08x\n", 0u);
                return;
            }
            renderer.mode_changed = true;
        }
    }
    Rect screen = video_screen_rect();
    if (screen.height() > 0 && o.screen_aspect > 0)
        window_layout().pixel_aspect_correction =
            static_cast<double>(screen.width()) / screen.height() / o.screen_aspect;
}

void apply_brightness_ramp() {
    const float brightness = video_options().full_screen_brightness;
    if (!window_full_screen() || brightness == 0) return;
    u16 ramp[256];
    for (int i = 0; i < 256; ++i) {
        double v = i / 255.0 * brightness;
        ramp[i] = static_cast<u16>((v < 1.0 ? v : 1.0) * 65535);
    }
    if (!video_set_gamma_ramp(ramp))
        std::fprintf(stderr, "Warning: could not create gamma control to change brightness: %08x\n", 0u);
}

// The texture: the picture at the effect's multipliers with a border, or the whole output when the renderer
// does not stretch.
void take_surface_format(const SurfaceFormat& format) {
    renderer.format = format;
    pixel_format_shifts(display_state().shifts, format.bits, format.red, format.green, format.blue);
    display_mark_all_pens_dirty();
}

// False when the memory cannot be had: the staging picture is then gone and nothing draws through it.
bool staging_assign(int width, int height, int bytes) {
    renderer.staging_pitch = (width * bytes + 15) & ~15;
    if (!renderer.staging.assign(static_cast<size_t>(renderer.staging_pitch) * height + 16, 0)) {
        renderer.staging.clear();
        renderer.texture_width = renderer.texture_height = renderer.staging_bytes = 0;
        return false;
    }
    renderer.texture_width = width;
    renderer.texture_height = height;
    renderer.staging_bytes = bytes;
    return true;
}

// The staging picture of the stretch: the game at the effect's multipliers with a border, as the texture
// holds it.
bool stretch_staging_assign(int bytes) {
    return staging_assign(renderer.width * renderer.min_x + 18, renderer.height * renderer.min_y + 2, bytes);
}

bool create_window_surface() {
    SurfacePixels s;
    if (!video_surface_lock(&s, true) || !video_surface_show()) {
        std::fprintf(stderr, "Error creating primary surface: %08x\n", 0u);
        return false;
    }
    take_surface_format(s.format);
    if (renderer.software_stretch && !stretch_staging_assign((s.format.bits + 7) / 8)) {
        std::fprintf(stderr, "Error creating blit surface: %08x\n", 0u);
        return false;
    }
    apply_brightness_ramp();
    if (host_verbose())
        std::fprintf(stderr, "Primary surface created: %dx%dx%d (R=%08x G=%08x B=%08x)\n", s.width, s.height,
                     s.format.bits, s.format.red, s.format.green, s.format.blue);
    return true;
}

bool create_surfaces() {
    if (renderer.surface) return create_window_surface();
    const VideoOptions& o = video_options();
    int w, h;
    if (o.hwstretch) {
        w = renderer.width * renderer.min_x + 18;
        h = renderer.height * renderer.min_y + 2;
    } else {
        Rect out = video_output_rect();
        w = out.width();
        h = out.height();
    }
    if (w <= 0 || h <= 0) return false;
    const int depth = renderer.depth == 16 ? 16 : 32;
    if (!video_texture_create(w, h, depth, &renderer.format)) {
        std::fprintf(stderr, "Error creating blit surface: %08x\n", 0u);
        return false;
    }
    if (!staging_assign(w, h, depth / 8)) {
        video_texture_destroy();
        std::fprintf(stderr, "Error creating blit surface: %08x\n", 0u);
        return false;
    }
    pixel_format_shifts(display_state().shifts, depth, renderer.format.red, renderer.format.green,
                        renderer.format.blue);
    display_mark_all_pens_dirty();
    apply_brightness_ramp();
    if (host_verbose())
        std::fprintf(stderr, "Blit surface created: %dx%dx%d (R=%08x G=%08x B=%08x)\n", w, h, depth,
                     renderer.format.red, renderer.format.green, renderer.format.blue);
    return true;
}

u8* staging_start() {
    u8* p = renderer.staging.data();
    return p + (16 - reinterpret_cast<uintptr_t>(p) % 16) % 16;
}

BlitParams request_for(PixelBitmap* bitmap) {
    return blit_request_for(*bitmap, staging_start(), renderer.staging_pitch, renderer.depth == 16 ? 16 : 32);
}

// The full-screen target: the screen fitted to the aspect and centred.
Rect screen_target() {
    Rect screen = video_output_rect();
    Rect fitted = screen;
    window_constrain_rect(fitted, EDGE_BOTTOM_RIGHT);
    return rect_centred(fitted, screen);
}

int draw_stretched(PixelBitmap* bitmap, int update) {
    const WindowLayout& l = window_layout();
    BlitParams request = request_for(bitmap);
    const int bytes = request.dst_depth / 8;
    request.dst_x = 16 / bytes; // the picture starts 16 bytes in, after its border
    request.dst_y = 1;
    blit_set_multipliers(request, renderer.min_x, renderer.min_y, false);
    if (request.width * renderer.min_x + request.dst_x + 1 > renderer.texture_width ||
        request.height * renderer.min_y + 2 > renderer.texture_height)
        return 0;
    blit_run(request, 0, display_state().shifts);
    if (!video_texture_update(staging_start(), renderer.staging_pitch)) {
        std::fprintf(stderr, "Unable to lock blit_surface: %08x\n", 0u);
        return 0;
    }
    const int x = request.dst_x;
    Rect source{x - 1, 0, x + l.visible_width * renderer.min_x + 1, l.visible_height * renderer.min_y + 2};
    // A window held to the game's shape is filled; one that the desktop maximized takes the picture in
    // that shape, centred.
    Rect target = window_full_screen()       ? screen_target()
                  : video_window_maximized() ? window_aspect_fit(video_output_rect())
                                             : video_output_rect();
    // The wait for the vertical blank holds only while the game keeps its speed.
    const VideoOptions& o = video_options();
    video_renderer_set_vsync((o.waitvsync || o.syncrefresh) && o.throttle &&
                             display_state().speed_percent > 95);
    if (!video_present(source, target, update != 0)) {
        std::fprintf(stderr, "Unable to blt blit_surface: %08x\n", 0u);
        return 0;
    }
    return 1;
}

// The stretch in software: the staging picture as the stretching path fills the texture, then stretched into
// the window's own surface to the target rectangle of that path, within its one-pixel border.
int draw_surface_stretched(PixelBitmap* bitmap, int update) {
    const WindowLayout& l = window_layout();
    if (l.visible_width * renderer.min_x + 18 > renderer.texture_width ||
        l.visible_height * renderer.min_y + 2 > renderer.texture_height)
        return 0;
    SurfacePixels s;
    if (!video_surface_lock(&s, update != 0)) {
        std::fprintf(stderr, "Unable to lock target_surface: %08x\n", 0u);
        return 0;
    }
    if (s.format.bits != 16 && s.format.bits != 24 && s.format.bits != 32) {
        video_surface_show(); // a surface the blitter cannot write: the plain path draws the frame
        return 0;
    }
    // A staging picture made anew, or for another pixel format, is drawn whole.
    int redraw = 0;
    if (s.format.bits != renderer.format.bits || s.format.red != renderer.format.red ||
        s.format.green != renderer.format.green || s.format.blue != renderer.format.blue) {
        take_surface_format(s.format);
        redraw = 1;
    }
    const int bytes = (s.format.bits + 7) / 8;
    if (renderer.staging_bytes != bytes) {
        if (!stretch_staging_assign(bytes)) {
            video_surface_show();
            return 0;
        }
        redraw = 1;
    }
    BlitParams request = blit_request_for(*bitmap, staging_start(), renderer.staging_pitch, s.format.bits);
    request.dst_x = 16 / bytes; // the picture starts 16 bytes in, after its border
    request.dst_y = 1;
    blit_set_multipliers(request, renderer.min_x, renderer.min_y, false);
    blit_run(request, redraw, display_state().shifts);

    const Rect area{0, 0, s.width, s.height};
    Rect target = area;
    if (window_full_screen()) {
        window_constrain_rect(target, EDGE_BOTTOM_RIGHT);
        target = rect_centred(target, area);
    } else if (video_window_maximized()) {
        target = window_aspect_fit(area);
    }
    // The picture's border stays one pixel wide rather than growing with the picture, so that a target of
    // whole multiples of the game shows every game pixel as a block of the same size.
    target = {target.left + 1, target.top + 1, target.right - 1, target.bottom - 1};
    StretchParams stretch;
    stretch.src = staging_start();
    stretch.src_pitch = renderer.staging_pitch;
    const int x = request.dst_x;
    stretch.source = {x, 1, x + l.visible_width * renderer.min_x, 1 + l.visible_height * renderer.min_y};
    stretch.dst = s.pixels;
    stretch.dst_pitch = s.pitch;
    stretch.target = target;
    stretch.clip = area;
    stretch.bytes_per_pixel = bytes;
    picture_stretch(stretch);
    return video_surface_show() ? 1 : 0;
}

// Where an unstretched picture goes: the staging picture of the texture, or the window's own surface.
struct Target {
    u8* pixels = nullptr;
    int pitch = 0, depth = 32;
    Rect area;
};

bool open_target(Target& t, int& update) {
    if (renderer.surface) {
        SurfacePixels s;
        if (!video_surface_lock(&s, update != 0)) {
            std::fprintf(stderr, "Unable to lock target_surface: %08x\n", 0u);
            return false;
        }
        if (s.format.bits != renderer.format.bits || s.format.red != renderer.format.red ||
            s.format.green != renderer.format.green || s.format.blue != renderer.format.blue)
            take_surface_format(s.format);
        t = {s.pixels, s.pitch, s.format.bits, {0, 0, s.width, s.height}};
        if (s.format.bits == 16 || s.format.bits == 24 || s.format.bits == 32) return true;
        video_surface_show(); // a surface the blitter cannot write: the plain path draws the frame
        return false;
    }
    const Rect area = video_output_rect();
    if (area.width() != renderer.texture_width || area.height() != renderer.texture_height) {
        // Without its texture the renderer is given up, so that the window's own surface draws instead.
        if (!create_surfaces()) {
            directdraw_close();
            return false;
        }
        update = 1;
    }
    if (update) std::fill(renderer.staging.begin(), renderer.staging.end(), 0);
    t = {staging_start(), renderer.staging_pitch, renderer.depth == 16 ? 16 : 32, area};
    return true;
}

bool show_target(const Target& t) {
    if (renderer.surface) return video_surface_show();
    if (!video_texture_update(t.pixels, t.pitch)) {
        std::fprintf(stderr, "Unable to lock target_surface: %08x\n", 0u);
        return false;
    }
    video_renderer_set_vsync(false); // only the stretching path waits for the vertical blank
    return video_present(t.area, t.area, false);
}

int draw_unstretched(PixelBitmap* bitmap, int update) {
    const WindowLayout& l = window_layout();
    const VideoOptions& o = video_options();
    Target t;
    if (!open_target(t, update)) return 0;
    const Rect area = t.area;
    Rect fit = area;
    if (window_full_screen()) window_constrain_rect(fit, EDGE_BOTTOM_RIGHT);
    int x = 1, y = 1;
    window_scale_factors(fit, &x, &y);
    Rect picture = rect_centred({0, 0, l.visible_width * x, l.visible_height * y}, area);
    BlitParams request = blit_request_for(*bitmap, t.pixels, t.pitch, t.depth);
    const int bytes = (t.depth + 7) / 8;
    // The column is aligned on the surface's first line: lines whose length is no multiple of 16 bytes
    // leave the start misaligned, and the blit reports it.
    auto first_pixel = [&] {
        return reinterpret_cast<uintptr_t>(t.pixels + static_cast<ptrdiff_t>(picture.left) * bytes);
    };
    while (picture.left > area.left && first_pixel() % 16 != 0) {
        --picture.left;
        --picture.right;
    }
    picture = rect_intersection(picture, area);
    if (!picture.empty()) {
        request.dst_x = picture.left;
        request.dst_y = picture.top;
        blit_set_multipliers(request, x, y, o.scanlines);
        request.width = std::min(request.width, picture.width() / x);
        request.height = std::min(request.height, picture.height() / y);
        blit_run(request, update, display_state().shifts);
    }
    return show_target(t) ? 1 : 0;
}

} // namespace

int directdraw_open(int width, int height, int depth, int attributes, const EffectInfo* effect) {
    if (width && height && depth) {
        renderer.width = width;
        renderer.height = height;
        renderer.depth = depth;
        renderer.six_bit = attributes & 8;
        renderer.pixel_aspect = attributes & 0x60;
    }
    if (effect) {
        renderer.min_x = effect->min_x;
        renderer.min_y = effect->min_y;
    }
    VideoOptions& o = video_options();
    const RendererKind kind = video_renderer_open(o.waitvsync || o.syncrefresh);
    if (kind == RendererKind::none) {
        std::fprintf(stderr, "Error creating DirectDraw: %08x\n", 0u);
        return 0;
    }
    // The renderer stretches only where it does so in hardware; elsewhere the stretch asked for is done in
    // software, and the window holds the game's own shape.
    renderer.surface = kind == RendererKind::software;
    if (renderer.surface) {
        if (o.hwstretch) renderer.software_stretch = true;
        o.hwstretch = 0;
    }
    if (o.hwstretch && host_verbose()) std::fprintf(stderr, "Hardware stretching supported\n");
    renderer.mode_changed = false;
    select_mode();
    if (!create_surfaces()) {
        video_renderer_close();
        return 0;
    }
    renderer.open = true;
    renderer.forced_updates = 5;
    return 0;
}

void directdraw_close() {
    video_renderer_close();
    if (renderer.open && renderer.mode_changed && window_full_screen())
        video_window_set_full_screen(true, nullptr);
    renderer.open = false;
    renderer.mode_changed = false;
    renderer.surface = false;
    renderer.staging.clear();
    renderer.staging_bytes = 0;
}

bool directdraw_stretches_in_software() {
    return renderer.open && renderer.surface && renderer.software_stretch;
}

int directdraw_draw(PixelBitmap* bitmap, int update) {
    if (!renderer.open || !bitmap) return 0;
    if (renderer.forced_updates) {
        --renderer.forced_updates;
        update = 1;
    }
    if (renderer.surface && renderer.software_stretch) return draw_surface_stretched(bitmap, update);
    return video_options().hwstretch ? draw_stretched(bitmap, update) : draw_unstretched(bitmap, update);
}
