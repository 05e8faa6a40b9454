// The one diagnostic channel. error_log_printf writes to "error.log" only while the log flag is on and the
// stream is open; LOG tests that first, so with the log off a call costs one test and evaluates none of its
// arguments. Callers end their own lines.
#pragma once

#include <cstdio>

namespace vorn_log {
inline std::FILE* sink = nullptr;
// The `log` option's value. Turning it off silences the log without closing the stream.
inline int enabled = 0;
} // namespace vorn_log

inline bool log_active() { return vorn_log::enabled && vorn_log::sink != nullptr; }

// Opens "error.log" (or the given path) for writing, replacing an old log, and turns the flag on; false when
// the file cannot be created.
bool log_open(const char* path = "error.log");
// Routes the log to an already open stream (tests use a memory stream) and turns the flag on; null closes
// the log and turns it off.
void log_attach(std::FILE* stream);
void log_close();

// The characters written, or 0 while the log is off. It does not flush.
int error_log_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define LOG(...)                                                                                             \
    do {                                                                                                     \
        if (log_active()) error_log_printf(__VA_ARGS__);                                                     \
    } while (0)
