// A server that goes away, or a window destroyed under the program, would end the process in Xlib's exit with
// the backup RAM, high scores, memory card and recording unsaved. Both ask for the end of the run as a
// termination request does: SDL turns that into a quit at the next pump, the game stops at the end of its
// frame and shuts down in order. Xlib fails its calls on a lost connection from then on, so the shutdown
// runs to its end.
#include "host/platform/x11_faults.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "base/log.h"

namespace {

struct X11Faults {
    bool connection_lost = false;
    int errors_logged = 0;
};

X11Faults faults;

// Enough to tell what failed; a window destroyed under the program fails every frame until the run ends.
constexpr int MAX_ERRORS_LOGGED = 8;

void request_termination() { ::kill(::getpid(), SIGTERM); }

// What happened goes to the console as well as to the log: a player sees the run end and is told why.
void report(const char* text) {
    std::fputs(text, stderr);
    LOG("%s", text);
}

// Called first on a lost connection; the exit handler follows.
int on_connection_lost(Display*) {
    if (!faults.connection_lost) report("the connection to the X server was lost\n");
    faults.connection_lost = true;
    return 0;
}

// Returning, rather than exiting, leaves the display marked as failed.
void on_connection_exit(Display*, void*) { request_termination(); }

int on_protocol_error(Display* display, XErrorEvent* error) {
    if (faults.errors_logged < MAX_ERRORS_LOGGED) {
        ++faults.errors_logged;
        char text[128] = "";
        // The error texts come from Xlib's own table; no request goes to the server.
        XGetErrorText(display, error->error_code, text, sizeof text);
        char line[256];
        std::snprintf(line, sizeof line, "X error: %s (request %d.%d, resource 0x%lx)\n", text,
                      error->request_code, error->minor_code, static_cast<unsigned long>(error->resourceid));
        report(line);
    }
    request_termination();
    return 0;
}

} // namespace

void x11_faults_install(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    faults = {};
    XSetErrorHandler(on_protocol_error);
    XSetIOErrorHandler(on_connection_lost);
    XSetIOErrorExitHandler(info.info.x11.display, on_connection_exit, nullptr);
}
