// The display layer's state and its options: the video option table and the checks of its text options.
#include "host/display.h"

#include <cstdio>
#include <cstring>

#include "core/run_options.h"
#include "devices/avgdvg.h"
#include "host/option_registry.h"
#include "host/window.h"

namespace {

// Holds the display layer's single state object and option values, and hands them to other code by
// reference. The option table ties option names to fields of the shared options object. Three
// options arrive as text and go through a handler, which parses the text, stores numbers or an
// index, and returns 0, or prints an error and returns -1. A handler records the new priority on
// the entry only after it has accepted the text.
DisplayState state;
VideoOptions options;
OptionText resolution_text, effect_text, screen_aspect_text;

int resolution_option_changed(rc_entry* entry, const char* text, int priority) {
    // A size without a depth keeps the depth given before.
    int w = 0, h = 0, d = options.resolution_depth;
    bool ok;
    if (std::strcmp(text, "auto") == 0) {
        // Automatic choice is stored as zeros, which also drops a depth given earlier: "auto"
        // followed by "800x600" ends with depth 0.
        w = h = d = 0;
        ok = true;
    } else {
        // "640x480" gives n = 2 and keeps the preset depth, "640x480x16" gives n = 3 and depth 16,
        // and "640" gives n = 1 and is refused.
        int n = std::sscanf(text, "%dx%dx%d", &w, &h, &d);
        ok = n >= 2 && (d == 0 || d == 16 || d == 24 || d == 32);
    }
    if (!ok) {
        // A refused text doesn't leave the earlier size in force: both copies fall back to the
        // zeros that "auto" stores. The other two handlers keep their earlier value on an error.
        options.resolution_width = options.resolution_height = options.resolution_depth = 0;
        run_options.vector_width = run_options.vector_height = 0;
        std::fprintf(stderr, "error: invalid value for resolution: %s\n", text);
        return -1;
    }
    options.resolution_width = w;
    options.resolution_height = h;
    options.resolution_depth = d;
    // The vector size is a second copy of the width and height, so it has to change together with
    // the options above.
    run_options.vector_width = w;
    run_options.vector_height = h;
    entry->priority = priority;
    return 0;
}

int effect_option_changed(rc_entry* entry, const char* text, int priority) {
    int index = effect_lookup(text);
    if (index < 0) {
        std::fprintf(stderr, "error: invalid value for effect: %s\n", text);
        return -1;
    }
    // What is stored is the index from the look-up; a negative one never gets here.
    options.effect = index;
    entry->priority = priority;
    return 0;
}

int screen_aspect_option_changed(rc_entry* entry, const char* text, int priority) {
    int num = 0, den = 0;
    // Both numbers must be present and nonzero, since the second is the divisor.
    if (std::sscanf(text, "%d:%d", &num, &den) != 2 || num == 0 || den == 0) {
        std::fprintf(stderr, "error: invalid value for aspect ratio: %s\n", text);
        return -1;
    }
    // The casts come before the division because whole-number division would turn both 4:3 and
    // 16:9 into 1; this way they give about 1.333 and 1.778.
    options.screen_aspect = static_cast<float>(num) / static_cast<float>(den);
    entry->priority = priority;
    return 0;
}

} // namespace

DisplayState& display_state() { return state; }
VideoOptions& video_options() { return options; }
// The vector generator counts the lists it starts; the overlay reads and clears the count.
int& vector_updates_counter() { return vg_go_count(); }

// Rows point straight into the options object, so a value stored through a row is what
// video_options() shows. The RC_END row closes the table, and new rows belong before it.
rc_entry video_option_table[] = {
    {"Windows video options", nullptr, RC_SECTION},
    {"autoframeskip", "afs", RC_BOOL, &options.autoframeskip, "1", 0, 0, nullptr,
     "skip frames to speed up emulation"},
    {"frameskip", "fs", RC_INT, &options.frameskip_level, "0", 0, 12, nullptr,
     "set frameskip explicitly (autoframeskip needs to be off)"},
    {"waitvsync", nullptr, RC_BOOL, &options.waitvsync, "0", 0, 0, nullptr,
     "wait for vertical sync (reduces tearing)"},
    {"triplebuffer", "tb", RC_BOOL, &options.triplebuffer, "0", 0, 0, nullptr,
     "triple buffering (only if fullscreen)"},
    {"window", "w", RC_BOOL, &options.window, "0", 0, 0, nullptr, "run in a window/run on full screen"},
    {"ddraw", "dd", RC_BOOL, &options.ddraw, "1", 0, 0, nullptr, "use DirectDraw for rendering"},
    {"hwstretch", "hws", RC_BOOL, &options.hwstretch, "1", 0, 0, nullptr, "stretch video using the hardware"},
    {"resolution", "r", RC_STRING, &resolution_text, "auto", 0, 0, resolution_option_changed,
     "set resolution"},
    {"refresh", nullptr, RC_INT, &options.refresh, "0", 0, 0, nullptr, "set specific monitor refresh rate"},
    {"scanlines", "sl", RC_BOOL, &options.scanlines, "0", 0, 0, nullptr, "emulate win_old_scanlines"},
    {"switchres", nullptr, RC_BOOL, &options.switchres, "1", 0, 0, nullptr, "switch resolutions to best fit"},
    {"switchbpp", nullptr, RC_BOOL, &options.switchbpp, "1", 0, 0, nullptr,
     "switch color depths to best fit"},
    {"maximize", "max", RC_BOOL, &options.maximize, "1", 0, 0, nullptr, "start out maximized"},
    {"keepaspect", "ka", RC_BOOL, &options.keepaspect, "1", 0, 0, nullptr, "enforce aspect ratio"},
    {"matchrefresh", nullptr, RC_BOOL, &options.matchrefresh, "0", 0, 0, nullptr,
     "attempt to match the game's refresh rate"},
    {"syncrefresh", nullptr, RC_BOOL, &options.syncrefresh, "0", 0, 0, nullptr,
     "syncronize only to the monitor refresh"},
    {"dirty", nullptr, RC_BOOL, &options.dirty, "1", 0, 0, nullptr, "enable dirty video optimization"},
    {"throttle", nullptr, RC_BOOL, &options.throttle, "1", 0, 0, nullptr,
     "throttle speed to the game's framerate"},
    {"full_screen_brightness", "fsb", RC_FLOAT, &options.full_screen_brightness, "0.0", 0.0f, 4.0f, nullptr,
     "sets the brightness in full screen mode"},
    {"frames_to_run", "ftr", RC_INT, &options.frames_to_run, "0", 0, 0, nullptr,
     "sets the number of frames to run within the game"},
    {"effect", nullptr, RC_STRING, &effect_text, "none", 0, 0, effect_option_changed,
     "specify the blitting effect"},
    {"screen_aspect", nullptr, RC_STRING, &screen_aspect_text, "4:3", 0, 0, screen_aspect_option_changed,
     "specify an alternate monitor aspect ratio"},
    {nullptr, nullptr, RC_END},
};

int& host_verbose() {
    // Created at 0 on the first call and shared from then on, so a caller sets the level by
    // assigning to the returned reference.
    static int verbose = 0;
    return verbose;
}
