// Calls from the machine core up into the video core, the sound core and the user interface. Declared here so
// that the include graph runs one way; defined by src/video, src/soundchips and src/ui.
#pragma once

#include "base/types.h"

struct PixelBitmap;
struct TileGraphics;
struct TileLayout;
struct FakeFileHandle;

// Video core.
void select_pixel_hooks();
void build_alpha_table();
int palette_alloc_tables();
int palette_prepare();
void palette_free_tables();
TileGraphics* build_tile_graphics(const u8* source, size_t source_size, const TileLayout* layout);
void free_tile_graphics(TileGraphics* graphics);
int tile_layer_system_init();
void tile_layer_system_close();
void tile_layer_set_flip(void* layer, int flip);
bool artwork_loaded();
PixelBitmap* artwork_bitmap();
void artwork_render_frame(PixelBitmap* artwork, PixelBitmap* screen);
void artwork_release_all();
int png_save_snapshot(FakeFileHandle* file, PixelBitmap* bitmap);

// Sound core.
int start_sound_system();
void stop_sound_system();
void update_sound_frame();
void reset_sound_chips();
void mixer_load_levels(FakeFileHandle* file);
void mixer_save_levels(FakeFileHandle* file);

// User interface, cheats and high scores.
int uisting_init(FakeFileHandle* language_file);
void ui_text_free();
TileGraphics* ui_font_build();
void ui_orientation_push();
void ui_orientation_pop();
int ui_legal_screen(PixelBitmap* bitmap);
int ui_warning_screen(PixelBitmap* bitmap);
void ui_init();
int ui_frame(PixelBitmap* bitmap);
void ui_show_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Fills buffer (size bytes) with a game's history text followed by its information text: 0 when either was
// found, 1 when neither (the buffer is then empty).
struct GameEntry;
int collect_game_texts(const GameEntry* game, char* buffer, int size);
void cheat_init();
void cheat_exit();
void score_table_parse(const char* short_name);
void hiscore_reset();
void hiscore_frame_check();
void hiscore_save();
