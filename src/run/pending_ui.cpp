// Stand-ins that give way to the user interface: no texts, no screens, no menus, cheats or high scores.
#include <cstdarg>
#include <cstdio>

#include "base/log.h"
#include "core/common.h"
#include "core/machine.h"
#include "core/services.h"

int uisting_init(FakeFileHandle*) { return 0; }
void ui_text_free() {}
void ui_orientation_push() {}
void ui_orientation_pop() {}
int ui_legal_screen(PixelBitmap*) { return 0; }
int ui_warning_screen(PixelBitmap*) { return 0; }
void ui_init() {}
int ui_frame(PixelBitmap*) { return 0; }

// Without a screen to show it on, the message goes to the log.
void ui_show_message(const char* format, ...) {
    if (!log_active()) return;
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    error_log_printf("%s\n", text);
}

void cheat_init() { common_state().cheat_used_flag = 0; }
void cheat_exit() {}
void score_table_parse(const char*) {}
void hiscore_reset() {}
void hiscore_frame_check() {}
void hiscore_save() {}
