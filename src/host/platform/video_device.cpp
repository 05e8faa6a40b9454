// The desktop window over SDL: the window, its own surface for the plain path, and a renderer with a
// streaming texture for the accelerated path. The two paths never share a window: the surface is used only
// while no renderer exists.
#include "host/platform/video_device.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "host/platform/x11_faults.h"
#include "host/platform/x11_frame.h"

namespace {

struct VideoDevice {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int cursor_shown = 1;
    bool full_screen = false;
    bool software_renderer = false; // a renderer was found to draw on the processor
    bool vsync = false;             // the renderer's presents wait for the vertical blank
    // The window's rectangle when it was last neither maximized by the desktop nor on the full screen.
    Rect normal;
    bool maximized = false; // the desktop's maximize was told and its restore not yet
    // The window manager's frame in a window, asked for when the window is made.
    FrameExtents frame;
    // Where a hidden window was put: the position that the desktop reports for it is that of its frame until
    // it is shown.
    Rect hidden_place;
    // The client area the program last asked for: the desktop's report of that size is no resize by the user.
    Rect placed;
};

VideoDevice device;

SDL_Rect to_sdl(const Rect& r) { return {r.left, r.top, r.width(), r.height()}; }

bool desktop_maximized() { return SDL_GetWindowFlags(device.window) & SDL_WINDOW_MAXIMIZED; }

bool ensure_video() { return SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

int display_index() { return device.window ? std::max(SDL_GetWindowDisplayIndex(device.window), 0) : 0; }

// Without a window manager the desktop's full-screen request is not carried out, so a full-screen window also
// covers the screen by itself. SDL keeps a size set in the full-screen state for later, so the window leaves
// that state for the move and returns to it.
void cover_screen() {
    SDL_Rect bounds{0, 0, 640, 480};
    SDL_GetDisplayBounds(display_index(), &bounds);
    const Uint32 full_screen = SDL_GetWindowFlags(device.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full_screen) SDL_SetWindowFullscreen(device.window, 0);
    SDL_SetWindowBordered(device.window, SDL_FALSE);
    SDL_SetWindowSize(device.window, bounds.w, bounds.h);
    SDL_SetWindowPosition(device.window, bounds.x, bounds.y);
    if (full_screen) SDL_SetWindowFullscreen(device.window, full_screen);
}

// How long a window manager is given to map a window where it was put.
constexpr int PLACEMENT_WAIT_MS = 300, PLACEMENT_POLL_MS = 5;

bool window_hidden() { return device.window && (SDL_GetWindowFlags(device.window) & SDL_WINDOW_HIDDEN); }

// A window placed while hidden is reported where it was put once the desktop has mapped it.
void wait_for_placement(const Rect& placed) {
    for (int waited = 0; waited < PLACEMENT_WAIT_MS; waited += PLACEMENT_POLL_MS) {
        SDL_PumpEvents();
        int x = 0, y = 0;
        SDL_GetWindowPosition(device.window, &x, &y);
        if (x == placed.left && y == placed.top) return;
        SDL_Delay(PLACEMENT_POLL_MS);
    }
}

// The drivers that show nothing. SDL falls back to one of them when no display can be reached.
constexpr const char* displayless_drivers[] = {"offscreen", "dummy", "evdev"};

} // namespace

bool video_driver_usable(const char* driver, const char* asked) {
    if (!driver) return false;
    bool displayless = false;
    for (const char* d : displayless_drivers) displayless = displayless || SDL_strcasecmp(driver, d) == 0;
    if (!displayless) return true;
    // Asked for by name, in the list of drivers that SDL tries in turn.
    const size_t length = std::strlen(driver);
    for (const char* p = asked; p && *p;) {
        const char* end = std::strchr(p, ',');
        const size_t n = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (n == length && SDL_strncasecmp(p, driver, n) == 0) return true;
        p = end ? end + 1 : nullptr;
    }
    return false;
}

bool video_window_create(const char* title, bool full_screen) {
    if (!ensure_video()) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!video_driver_usable(driver, SDL_GetHint(SDL_HINT_VIDEODRIVER))) {
        LOG("no display can be reached: the video driver \"%s\" would show nothing\n", driver ? driver : "");
        return false;
    }
    // The window's own surface is only ever copied to, never scaled: on X11 it goes straight to the server
    // rather than through a renderer of SDL's choice, which may be one that draws on the processor.
    if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    device.window = SDL_CreateWindow(title, 20, 20, 100, 100, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    x11_faults_install(device.window);
    device.frame = x11_frame_extents(device.window);
    if (device.window && full_screen) video_window_set_full_screen(true, nullptr);
    return device.window != nullptr;
}

void video_window_destroy() {
    video_renderer_close();
    if (device.window) SDL_DestroyWindow(device.window);
    device.window = nullptr;
    device.full_screen = false;
    device.normal = {};
    device.maximized = false;
    device.frame = {};
    device.hidden_place = {};
    device.placed = {};
}

bool video_window_exists() { return device.window != nullptr; }

u32 video_window_id() { return device.window ? SDL_GetWindowID(device.window) : 0; }

Rect video_window_rect() {
    if (!device.window) return {};
    if (window_hidden() && !device.hidden_place.empty()) return device.hidden_place;
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(device.window, &x, &y);
    SDL_GetWindowSize(device.window, &w, &h);
    return {x, y, x + w, y + h};
}

FrameExtents video_frame_extents() { return device.full_screen ? FrameExtents{} : device.frame; }

bool video_window_maximized() { return device.window && desktop_maximized(); }

void video_window_maximize() {
    if (device.window) SDL_MaximizeWindow(device.window);
}

Rect video_window_normal_rect() { return device.normal.empty() ? video_window_rect() : device.normal; }

// SDL moves the frame to the position less the frame it knows of, which lags behind a frame that comes back
// after the full screen; the frame asked for at creation stands for it.
void video_window_place(const Rect& rect) {
    if (!device.window || rect.empty()) return;
    if (SDL_GetWindowFlags(device.window) & SDL_WINDOW_FULLSCREEN) return;
    const FrameExtents frame = video_frame_extents();
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(device.window, &top, &left, &bottom, &right) != 0) top = left = 0;
    SDL_SetWindowSize(device.window, rect.width(), rect.height());
    SDL_SetWindowPosition(device.window, rect.left - frame.left + left, rect.top - frame.top + top);
    device.hidden_place = window_hidden() ? rect : Rect{};
    device.placed = rect;
    if (!device.full_screen && !desktop_maximized()) device.normal = rect;
}

void video_window_set_minimum(int width, int height) {
    if (device.window && width > 0 && height > 0) SDL_SetWindowMinimumSize(device.window, width, height);
}

void video_window_show() {
    if (!device.window) return;
    const Rect placed = device.hidden_place;
    SDL_ShowWindow(device.window);
    device.hidden_place = {};
    if (device.full_screen)
        cover_screen();
    else if (!placed.empty() && !(device.frame == FrameExtents{}))
        wait_for_placement(placed);
    SDL_RaiseWindow(device.window);
}

void video_window_hide() {
    if (device.window) SDL_HideWindow(device.window);
}

bool video_window_minimized() {
    return device.window && (SDL_GetWindowFlags(device.window) & SDL_WINDOW_MINIMIZED);
}

bool video_window_set_full_screen(bool full_screen, const DisplayMode* mode) {
    if (!device.window) return false;
    Uint32 flags = 0;
    bool set = true;
    if (full_screen && mode) {
        SDL_DisplayMode m{};
        m.w = mode->width;
        m.h = mode->height;
        m.refresh_rate = mode->refresh;
        m.format = mode->bits == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
        SDL_DisplayMode closest{};
        set = SDL_GetClosestDisplayMode(display_index(), &m, &closest) &&
              SDL_SetWindowDisplayMode(device.window, &closest) == 0;
        flags = SDL_WINDOW_FULLSCREEN;
    } else if (full_screen) {
        flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (SDL_SetWindowFullscreen(device.window, flags) != 0) set = false;
    device.full_screen = full_screen;
    if (full_screen) {
        cover_screen();
    } else {
        SDL_SetWindowBordered(device.window, SDL_TRUE);
        // The frame comes back as the manager draws it; SDL learns of it from the answer.
        if (!(device.frame == FrameExtents{})) x11_frame_extents(device.window);
    }
    return set;
}

Rect video_work_area() {
    SDL_Rect r{0, 0, 640, 480};
    if (ensure_video() && SDL_GetDisplayUsableBounds(display_index(), &r) != 0) r = {0, 0, 640, 480};
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

Rect video_screen_rect() {
    SDL_DisplayMode m{};
    if (!ensure_video() || SDL_GetCurrentDisplayMode(display_index(), &m) != 0) return {0, 0, 640, 480};
    return {0, 0, m.w, m.h};
}

int video_desktop_bits() {
    SDL_DisplayMode m{};
    if (!ensure_video() || SDL_GetDesktopDisplayMode(display_index(), &m) != 0) return 0;
    return SDL_BITSPERPIXEL(m.format) == 24 && SDL_BYTESPERPIXEL(m.format) == 4 ? 32
                                                                                : SDL_BITSPERPIXEL(m.format);
}

void video_cursor_show(bool show) {
    if (show != (device.cursor_shown != 0)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    device.cursor_shown = show;
}

int video_lock_keys() {
    SDL_Keymod mod = SDL_GetModState();
    return ((mod & KMOD_NUM) ? 1 : 0) | ((mod & KMOD_CAPS) ? 2 : 0) | ((mod & KMOD_SCROLL) ? 4 : 0);
}

bool video_surface_present(const u8* pixels, int pitch, int width, int height, const SurfaceFormat& format,
                           const Rect& target, bool clear) {
    if (!device.window || device.renderer) return false;
    SDL_Surface* screen = SDL_GetWindowSurface(device.window);
    if (!screen) return false;
    SDL_Surface* picture = SDL_CreateRGBSurfaceFrom(const_cast<u8*>(pixels), width, height, format.bits,
                                                    pitch, format.red, format.green, format.blue, 0);
    if (!picture) return false;
    if (clear) SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    SDL_Rect dst = to_sdl(target);
    SDL_BlitSurface(picture, nullptr, screen, &dst);
    SDL_FreeSurface(picture);
    return SDL_UpdateWindowSurface(device.window) == 0;
}

void video_surface_clear() {
    if (!device.window || device.renderer) return;
    if (SDL_Surface* screen = SDL_GetWindowSurface(device.window)) {
        SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        SDL_UpdateWindowSurface(device.window);
    }
}

bool video_surface_lock(SurfacePixels* out, bool clear) {
    if (!device.window || device.renderer) return false;
    SDL_Surface* screen = SDL_GetWindowSurface(device.window);
    if (!screen || (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0)) return false;
    if (clear) SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    out->pixels = static_cast<u8*>(screen->pixels);
    out->pitch = screen->pitch;
    out->width = screen->w;
    out->height = screen->h;
    out->format.bits = screen->format->BytesPerPixel == 4 ? 32 : screen->format->BitsPerPixel;
    out->format.red = screen->format->Rmask;
    out->format.green = screen->format->Gmask;
    out->format.blue = screen->format->Bmask;
    return true;
}

bool video_surface_show() {
    if (!device.window || device.renderer) return false;
    SDL_Surface* screen = SDL_GetWindowSurface(device.window);
    if (!screen) return false;
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    return SDL_UpdateWindowSurface(device.window) == 0;
}

void video_renderer_close() {
    video_texture_destroy();
    if (device.renderer) SDL_DestroyRenderer(device.renderer);
    device.renderer = nullptr;
}

bool video_renderer_open_now() { return device.renderer != nullptr; }

namespace {

// The GL drivers that rasterize on the processor, by the start of the name they report.
constexpr const char* software_gl_renderers[] = {"llvmpipe", "softpipe", "Software Rasterizer"};

bool gl_rasterizes_in_software() {
    if (!SDL_GL_GetCurrentContext()) return false;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = get_string ? get_string(GL_RENDERER) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    for (const char* software : software_gl_renderers)
        if (std::strncmp(text, software, std::strlen(software)) == 0) return true;
    return false;
}

bool renderer_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0) return true;
    return std::strncmp(info.name, "opengl", 6) == 0 && gl_rasterizes_in_software();
}

} // namespace

RendererKind video_renderer_open(bool vsync) {
    if (!device.window) return RendererKind::none;
    if (device.software_renderer) return RendererKind::software;
    if (device.renderer) return RendererKind::hardware;
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    device.renderer = SDL_CreateRenderer(device.window, -1, flags);
    if (!device.renderer)
        device.renderer = SDL_CreateRenderer(device.window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!device.renderer) return RendererKind::none;
    device.vsync = vsync;
    if (!renderer_software(device.renderer)) return RendererKind::hardware;
    video_renderer_close();
    device.software_renderer = true;
    return RendererKind::software;
}

bool video_texture_create(int width, int height, int depth, SurfaceFormat* format) {
    video_texture_destroy();
    if (!device.renderer) return false;
    Uint32 pixel_format = depth == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_ARGB8888;
    device.texture =
        SDL_CreateTexture(device.renderer, pixel_format, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!device.texture) return false;
    SDL_SetTextureBlendMode(device.texture, SDL_BLENDMODE_NONE);
    int bpp = 0;
    Uint32 a = 0;
    SDL_PixelFormatEnumToMasks(pixel_format, &bpp, &format->red, &format->green, &format->blue, &a);
    format->bits = depth == 16 ? 16 : 32;
    return true;
}

void video_renderer_set_vsync(bool vsync) {
    if (!device.renderer || vsync == device.vsync) return;
    if (SDL_RenderSetVSync(device.renderer, vsync ? 1 : 0) == 0) device.vsync = vsync;
}

void video_texture_destroy() {
    if (device.texture) SDL_DestroyTexture(device.texture);
    device.texture = nullptr;
}

bool video_texture_update(const u8* pixels, int pitch) {
    return device.texture && SDL_UpdateTexture(device.texture, nullptr, pixels, pitch) == 0;
}

bool video_present(const Rect& source, const Rect& target, bool clear) {
    if (!device.renderer || !device.texture) return false;
    SDL_SetRenderDrawColor(device.renderer, 0, 0, 0, 255);
    // What a present leaves in the back buffer is undefined, so bands beside the picture are cleared on
    // every frame, not only when the layout changes.
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(device.renderer, &width, &height);
    const bool covers =
        target.left <= 0 && target.top <= 0 && target.right >= width && target.bottom >= height;
    if (clear || !covers) SDL_RenderClear(device.renderer);
    SDL_Rect src = to_sdl(source), dst = to_sdl(target);
    if (SDL_RenderCopy(device.renderer, device.texture, &src, &dst) != 0) return false;
    SDL_RenderPresent(device.renderer);
    return true;
}

void video_present_black() {
    if (!device.renderer) return;
    SDL_SetRenderDrawColor(device.renderer, 0, 0, 0, 255);
    SDL_RenderClear(device.renderer);
    SDL_RenderPresent(device.renderer);
}

Rect video_output_rect() {
    int w = 0, h = 0;
    if (device.renderer)
        SDL_GetRendererOutputSize(device.renderer, &w, &h);
    else if (device.window)
        SDL_GetWindowSize(device.window, &w, &h);
    return {0, 0, w, h};
}

std::vector<DisplayMode> video_display_modes() {
    std::vector<DisplayMode> modes;
    if (!ensure_video()) return modes;
    int n = SDL_GetNumDisplayModes(display_index());
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(display_index(), i, &m) != 0) continue;
        int bits = SDL_BITSPERPIXEL(m.format);
        if (bits == 24 && SDL_BYTESPERPIXEL(m.format) == 4) bits = 32;
        modes.push_back({m.w, m.h, bits, m.refresh_rate});
    }
    return modes;
}

bool video_set_gamma_ramp(const u16* ramp) {
    return device.window && SDL_SetWindowGammaRamp(device.window, ramp, ramp, ramp) == 0;
}

void video_pump_events(WindowProc window_proc) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            window_proc(WindowEvent::close);
        } else if (e.type == SDL_WINDOWEVENT) {
            if (!device.window || e.window.windowID != video_window_id()) continue;
            const bool normal = !device.full_screen && !desktop_maximized();
            switch (e.window.event) {
            case SDL_WINDOWEVENT_CLOSE: window_proc(WindowEvent::close); break;
            case SDL_WINDOWEVENT_EXPOSED: window_proc(WindowEvent::exposed); break;
            case SDL_WINDOWEVENT_MOVED:
                if (normal) device.normal = video_window_rect();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (normal &&
                    !(e.window.data1 == device.placed.width() && e.window.data2 == device.placed.height())) {
                    device.normal = video_window_rect();
                    window_proc(WindowEvent::resized);
                } else {
                    window_proc(WindowEvent::exposed);
                }
                break;
            case SDL_WINDOWEVENT_MAXIMIZED:
                if (device.full_screen) break;
                device.maximized = true;
                window_proc(WindowEvent::maximized);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                if (!device.maximized) break;
                device.maximized = false;
                // The desktop gives back the rectangle from before the maximize; one that does not is helped.
                if (!device.normal.empty() && !(video_window_rect() == device.normal))
                    video_window_place(device.normal);
                window_proc(WindowEvent::restored);
                break;
            default: break;
            }
        }
    }
}

bool video_control_held() { return (SDL_GetModState() & KMOD_CTRL) != 0; }
