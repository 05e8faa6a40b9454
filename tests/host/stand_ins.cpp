// Weak stand-ins for the subsystems that the front end's tests pull in through the game records and the run
// but never start: the video, UI, cheat and high-score code and the host's display. A real definition, once
// linked, takes their place.
#include "core/osd.h"
#include "core/services.h"
#include "ui/ui_draw.h"

[[gnu::weak]] bool artwork_loaded() { return false; }
[[gnu::weak]] PixelBitmap* artwork_bitmap() { return nullptr; }
[[gnu::weak]] void artwork_render_frame(PixelBitmap*, PixelBitmap*) {}
[[gnu::weak]] void artwork_release_all() {}
[[gnu::weak]] int uisting_init(FakeFileHandle*) { return 0; }
[[gnu::weak]] void ui_text_free() {}
[[gnu::weak]] TileGraphics* ui_font_build() { return nullptr; }
[[gnu::weak]] void ui_orientation_push() {}
[[gnu::weak]] void ui_orientation_pop() {}
[[gnu::weak]] int ui_legal_screen(PixelBitmap*) { return 0; }
[[gnu::weak]] int ui_warning_screen(PixelBitmap*) { return 0; }
[[gnu::weak]] void ui_init() {}
[[gnu::weak]] void ui_set_area(int, int, int, int) {}
[[gnu::weak]] void ui_text_at(PixelBitmap*, const char*, int, int) {}
[[gnu::weak]] int ui_frame(PixelBitmap*) { return 0; }
[[gnu::weak]] void cheat_init() {}
[[gnu::weak]] void cheat_exit() {}
[[gnu::weak]] void score_table_parse(const char*) {}
[[gnu::weak]] void hiscore_reset() {}
[[gnu::weak]] void hiscore_frame_check() {}
[[gnu::weak]] void hiscore_save() {}
[[gnu::weak]] int hiscore_file_allowed() { return 1; }
[[gnu::weak]] int ignore_interrupt() { return 126; }
[[gnu::weak]] int osd_host_init() { return 1; }
[[gnu::weak]] void osd_host_exit() {}
[[gnu::weak]] int osd_display_open(int, int, int, int, int, int) { return 1; }
[[gnu::weak]] void osd_display_close() {}
[[gnu::weak]] void osd_visible_area_changed(int, int, int, int) {}
[[gnu::weak]] int osd_frame_skipped() { return 0; }
[[gnu::weak]] void osd_frame_done(PixelBitmap*, PixelBitmap*, int) {}
[[gnu::weak]] void osd_dirty_rect(int, int, int, int) {}
[[gnu::weak]] int osd_palette_alloc(u32, const u8*, u32*, const u8*, u32*) { return 1; }
[[gnu::weak]] void osd_modify_pen(int, u8, u8, u8) {}
