// The host start and stop around one game run, and the release of the front end's files at the exit.
#include "host/program.h"

#include <initializer_list>

#include "base/log.h"
#include "core/host_memory.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "host/config.h"
#include "host/display.h"
#include "host/file_layer.h"
#include "host/input.h"
#include "host/window.h"

// The ROM loader reaches the large-page hint only through a weak reference, which alone does not link it into
// a program; this one does.
[[gnu::used]] void (*const large_block_hint)(void*, size_t) = host_large_block_hint;

int osd_host_init() {
    if (int failed = window_init()) return failed;
    return dinput_init();
}

void osd_host_exit() {
    dinput_exit();
    keyboard_leds_set(0);
}

int osd_quit_requested() { return display_state().quit_requested ? 1 : 0; }

void frontend_release() {
    log_close();
    // A recording replaces the earlier one of its name only when the game was played; after a run that never
    // started (a missing set, a quit at the start-up screens) the earlier recording stays as it was, although
    // the machine's preparation has already written the first port values behind the header.
    if (run_options.record && !run_options.game_played) {
        osd_file_discard(run_options.record);
        run_options.record = nullptr;
    }
    for (FakeFileHandle** file : {&run_options.playback, &run_options.record, &run_options.language}) {
        if (*file) osd_file_close(*file);
        *file = nullptr;
    }
}
