// The `log` option's callback.
#include "host/log_option.h"

#include <cstdio>
#include <cstdlib>

// Opens the log from the already stored flag, not the text, and records the priority for
// rc_assign_value.
int log_option_changed(rc_entry* entry, const char*, int priority) {
    if (vorn_log::enabled && !error_log() && !log_open("error.log")) {
        std::perror("unable to open log file\n");
        std::exit(1);
    }
    entry->priority = priority;
    return 0;
}
