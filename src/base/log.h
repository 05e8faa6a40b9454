// The one diagnostic channel. error_log_printf writes to "error.log" only while the log is on; LOG tests that
// first, so with the log off a call costs one test and evaluates none of its arguments.
#pragma once

#include <cstdio>

namespace vorn_log {
inline std::FILE* sink = nullptr;
}

inline bool log_active() { return vorn_log::sink != nullptr; }

// Opens "error.log" (or the given path) for writing; returns false when it cannot be created.
bool log_open(const char* path = "error.log");
// Routes the log to an already open stream (tests use a memory stream); null turns the log off.
void log_attach(std::FILE* stream);
void log_close();

void error_log_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define LOG(...)                                                                                             \
    do {                                                                                                     \
        if (log_active()) error_log_printf(__VA_ARGS__);                                                     \
    } while (0)
