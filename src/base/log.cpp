// The diagnostic log file.
#include "base/log.h"

#include <cstdarg>

namespace {

// Only a file the log opened itself is closed by it; an attached stream stays open.
bool owns_sink = false;

} // namespace

bool log_open(const char* path) {
    log_close();
    vorn_log::sink = std::fopen(path, "w");
    owns_sink = vorn_log::sink != nullptr;
    vorn_log::enabled = owns_sink ? 1 : 0;
    return owns_sink;
}

void log_attach(std::FILE* stream) {
    log_close();
    vorn_log::sink = stream;
    vorn_log::enabled = stream ? 1 : 0;
}

void log_close() {
    if (vorn_log::sink && owns_sink) std::fclose(vorn_log::sink);
    vorn_log::sink = nullptr;
    vorn_log::enabled = 0;
    owns_sink = false;
}

int error_log_printf(const char* format, ...) {
    if (!log_active()) return 0;
    va_list args;
    va_start(args, format);
    int written = std::vfprintf(vorn_log::sink, format, args);
    va_end(args);
    return written < 0 ? 0 : written;
}
