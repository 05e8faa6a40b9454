// Weak stand-ins for what the run calls above and beside the machine core.
#include "run/stand_ins.h"

#include "core/machine.h"
#include "core/services.h"
#include "drivers/game_list.h"
#include "video/graphics_elements.h"

namespace stand_ins {
namespace {
Switches the_switches;
std::vector<std::string> the_trace;
int graphics_alive = 0;
int ui_frames = 0;
int sets_built = 0;

void note(const char* call) { the_trace.emplace_back(call); }

TileGraphics* new_graphics(int width, int height) {
    auto* set = new TileGraphics{};
    set->width = width;
    set->height = height;
    ++graphics_alive;
    return set;
}
} // namespace

Switches& switches() { return the_switches; }
std::vector<std::string>& trace() { return the_trace; }
void reset() {
    the_switches = Switches{};
    the_trace.clear();
    graphics_alive = 0;
    ui_frames = 0;
    sets_built = 0;
}
int live_graphics() { return graphics_alive; }

} // namespace stand_ins

using stand_ins::note;
using stand_ins::the_switches;

// Video core.
[[gnu::weak]] int draw_shadow_marking = 0;
[[gnu::weak]] void select_pixel_hooks() { note("select_pixel_hooks"); }
[[gnu::weak]] void build_alpha_table() { note("build_alpha_table"); }
[[gnu::weak]] int palette_alloc_tables() {
    note("palette_alloc_tables");
    return the_switches.fail_palette_alloc ? 1 : 0;
}
[[gnu::weak]] int palette_prepare() {
    note("palette_prepare");
    return the_switches.fail_palette_prepare ? 1 : 0;
}
[[gnu::weak]] void palette_free_tables() { note("palette_free_tables"); }
[[gnu::weak]] TileGraphics* build_tile_graphics(const u8*, size_t, const TileLayout* layout) {
    note("build_tile_graphics");
    if (stand_ins::sets_built++ == the_switches.fail_graphics_set) return nullptr;
    return stand_ins::new_graphics(layout->width, layout->height);
}
[[gnu::weak]] void free_tile_graphics(TileGraphics* graphics) {
    if (!graphics) return;
    --stand_ins::graphics_alive;
    delete graphics;
}
[[gnu::weak]] int tile_layer_system_init() {
    note("tile_layer_system_init");
    return the_switches.fail_tile_layers ? -1 : 0;
}
[[gnu::weak]] void tile_layer_system_close() { note("tile_layer_system_close"); }
[[gnu::weak]] void tile_layer_set_flip(void*, int) {}
[[gnu::weak]] bool artwork_loaded() { return false; }
[[gnu::weak]] PixelBitmap* artwork_bitmap() { return nullptr; }
[[gnu::weak]] void artwork_render_frame(PixelBitmap*, PixelBitmap*) { note("artwork_render_frame"); }
[[gnu::weak]] void artwork_release_all() { note("artwork_release_all"); }
[[gnu::weak]] void png_save_snapshot(FakeFileHandle*, PixelBitmap*) {}

// User interface, cheats and high scores.
[[gnu::weak]] int uisting_init(FakeFileHandle*) {
    note("uisting_init");
    return the_switches.fail_texts ? 1 : 0;
}
[[gnu::weak]] void ui_text_free() { note("ui_text_free"); }
[[gnu::weak]] TileGraphics* ui_font_build() {
    note("ui_font_build");
    return the_switches.fail_font ? nullptr : stand_ins::new_graphics(8, 8);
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

// The game list of a program without drivers.
[[gnu::weak]] const GameEntry* game_list[] = {nullptr};
