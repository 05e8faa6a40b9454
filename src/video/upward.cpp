// Weak references: naming these functions does not pull their modules into a program.
#include "video/upward.h"

#include <cstdarg>
#include <cstdio>

#include "core/rom/rom.h"
#include "core/scheduler.h"
#include "core/services.h"

#pragma weak ui_show_message
#pragma weak cpu_frame_number
#pragma weak region_base

// Each function tests whether its weak symbol has an address before calling through it, and
// otherwise drops the message or returns 0 or null. The message is formatted first, cut to 127
// characters, and passed on as plain text.
void video_message(const char* format, ...) {
    if (!ui_show_message) return;
    char text[128];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    ui_show_message("%s", text);
}

int video_frame_number() { return cpu_frame_number ? cpu_frame_number() : 0; }

const u8* video_color_proms() { return region_base ? region_base(COLOR_PROM_REGION) : nullptr; }
