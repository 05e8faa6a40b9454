// Program entry: crash report, keyboard lights, configuration, the game run, and the release before the exit.
#include <cstdlib>

#include "host/config.h"
#include "host/crash_report.h"
#include "host/platform/crash_signals.h"
#include "host/program.h"
#include "host/window.h"
#include "run/run.h"

int main(int argc, char** argv) {
    crash_report_install(argc > 0 ? argv[0] : "vorn");
    hangup_signal_install();
    const int leds = keyboard_leds_get();
    int status = 0;
    const int game = frontend_configure(argc, argv, &status);
    if (game != -1) status = emulate_game(game);
    keyboard_leds_set(leds);
    process_window_messages();
    frontend_release();
    std::exit(status);
}
