// The host start and stop around one game run, and the release of the front end's files at the exit.
#include "host/program.h"

#include <initializer_list>

#include "base/log.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "host/input.h"
#include "host/window.h"

int osd_host_init() {
    if (int failed = window_init()) return failed;
    return dinput_init();
}

void osd_host_exit() {
    dinput_exit();
    keyboard_leds_set(0);
}

void frontend_release() {
    log_close();
    for (FakeFileHandle** file : {&run_options.playback, &run_options.record, &run_options.language}) {
        if (*file) osd_file_close(*file);
        *file = nullptr;
    }
}
