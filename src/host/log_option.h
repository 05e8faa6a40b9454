// The `log` option: a boolean whose value is the log flag, and the callback that opens "error.log" the first
// time the option is turned on.
#pragma once

#include <cstdio>

#include "base/log.h"
#include "host/option_registry.h"

// The stream of "error.log"; null while the log is closed.
inline std::FILE* error_log() { return vorn_log::sink; }

// The option's destination.
inline int* log_flag() { return &vorn_log::enabled; }

// Opens "error.log" in the working directory when the flag is on and no log is open; a log that cannot be
// created ends the program with status 1. Records the priority in the entry; returns 0.
int log_option_changed(rc_entry* entry, const char* text, int priority);
