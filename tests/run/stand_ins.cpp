// Weak stand-ins for what the run calls above and beside the machine core.
#include "run/stand_ins.h"

#include <new>

#include "base/heap.h"
#include "core/machine.h"
#include "core/services.h"
#include "video/graphics_elements.h"

namespace stand_ins {
namespace {
Switches the_switches;
std::vector<std::string> the_trace;
int ui_frames = 0;

void note(const char* call) { the_trace.emplace_back(call); }

// An 8 x 8 font with its four pens, freed by the video core's free_tile_graphics.
TileGraphics* new_font() {
    static u32 font_pens[4] = {};
    // Had as the video core has its element sets, so that its free gives the block back the same way.
    void* block = heap_allocate(nullptr, sizeof(TileGraphics));
    if (!block) return nullptr;
    auto* font = new (block) TileGraphics{};
    font->width = 8;
    font->height = 8;
    font->colortable = font_pens;
    font->total_colors = 2;
    return font;
}
} // namespace

Switches& switches() { return the_switches; }
std::vector<std::string>& trace() { return the_trace; }
void reset() {
    the_switches = Switches{};
    the_trace.clear();
    ui_frames = 0;
}

} // namespace stand_ins

using stand_ins::note;
using stand_ins::the_switches;

// User interface, cheats and high scores.
[[gnu::weak]] int uisting_init(FakeFileHandle*) {
    note("uisting_init");
    return the_switches.fail_texts ? 1 : 0;
}
[[gnu::weak]] void ui_text_free() { note("ui_text_free"); }
[[gnu::weak]] TileGraphics* ui_font_build() {
    note("ui_font_build");
    return the_switches.fail_font ? nullptr : stand_ins::new_font();
}
[[gnu::weak]] void ui_orientation_push() { note("ui_orientation_push"); }
[[gnu::weak]] void ui_orientation_pop() { note("ui_orientation_pop"); }
[[gnu::weak]] int ui_legal_screen(PixelBitmap*) {
    note("ui_legal_screen");
    return the_switches.quit_legal ? 1 : 0;
}
[[gnu::weak]] int ui_warning_screen(PixelBitmap*) {
    note("ui_warning_screen");
    return the_switches.quit_warning ? 1 : 0;
}
[[gnu::weak]] void ui_init() { note("ui_init"); }
[[gnu::weak]] int ui_frame(PixelBitmap*) {
    return ++stand_ins::ui_frames == the_switches.quit_at_frame ? 1 : 0;
}
[[gnu::weak]] void ui_show_message(const char*, ...) { note("ui_show_message"); }
[[gnu::weak]] void cheat_init() { note("cheat_init"); }
[[gnu::weak]] void cheat_exit() { note("cheat_exit"); }
[[gnu::weak]] void score_table_parse(const char*) { note("score_table_parse"); }
[[gnu::weak]] void hiscore_reset() { note("hiscore_reset"); }
[[gnu::weak]] void hiscore_frame_check() {}
[[gnu::weak]] void hiscore_save() { note("hiscore_save"); }
