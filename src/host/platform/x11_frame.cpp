// The window manager's frame, read from the window's frame-extents property after asking the manager to set
// it; a manager that frames windows answers before the window is ever mapped.
#include "host/platform/x11_frame.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// A manager that has not answered by then frames nothing.
constexpr int ANSWER_WAIT_MS = 300, ANSWER_POLL_MS = 5;

// The manager's check property on the root window must hold exactly one window id. The atom is
// looked up without being created, so None means that nothing on this server has named it yet.
bool manager_running(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       data && count == 1;
    if (data) XFree(data);
    return found;
}

// Writes out only when the property holds four 32-bit values; otherwise out keeps what it had.
bool read_extents(Display* display, Window window, Atom property, FrameExtents* out) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(display, window, property, 0, 4, False, XA_CARDINAL, &type, &format,
                                    &count, &after, &data) == Success &&
                 data && format == 32 && count == 4;
    if (found) {
        // Xlib returns 32-bit items as an array of long, whatever the size of long. The property's
        // order is left, right, top, bottom, so 4, 4, 30, 5 is stored as {4, 30, 4, 5}.
        const long* v = reinterpret_cast<const long*>(data);
        *out = {static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                static_cast<int>(v[3])};
    }
    // Data can come back even when the checks above refuse it, so it is freed outside the branch.
    if (data) XFree(data);
    return found;
}

} // namespace

// Blocks the caller for up to 60 polls of 5 ms; without a manager it returns before any wait.
FrameExtents x11_frame_extents(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    if (!manager_running(display)) return {};
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = xwindow;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // The request goes to the root window, under the masks a manager listens with there, and names
    // our window inside.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(display);
    FrameExtents frame;
    for (int waited = 0; waited < ANSWER_WAIT_MS; waited += ANSWER_POLL_MS) {
        // Zeros count as no answer yet, so a manager that reports an empty frame costs the whole
        // wait.
        if (read_extents(display, xwindow, extents, &frame) && !(frame == FrameExtents{})) return frame;
        SDL_Delay(ANSWER_POLL_MS);
    }
    return frame;
}
