// The diagnostic log file.
#include "base/log.h"

#include <cstdarg>

static bool owns_sink = false;

bool log_open(const char* path) {
    log_close();
    vorn_log::sink = std::fopen(path, "w");
    owns_sink = vorn_log::sink != nullptr;
    return owns_sink;
}

void log_attach(std::FILE* stream) {
    log_close();
    vorn_log::sink = stream;
}

void log_close() {
    if (vorn_log::sink && owns_sink) std::fclose(vorn_log::sink);
    vorn_log::sink = nullptr;
    owns_sink = false;
}

void error_log_printf(const char* format, ...) {
    if (!vorn_log::sink) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(vorn_log::sink, format, args);
    va_end(args);
    std::fflush(vorn_log::sink);
}
