// The interface's screens of a run: the frame handler, the start-up screens, the game information page and
// the graphics viewer.
#pragma once

#include <string>

struct PixelBitmap;
struct GameEntry;

void ui_init();
// 1 when the user asked to end the run.
int ui_frame(PixelBitmap* bitmap);
int ui_menu_current();
int ui_slider_current();
// Runs until the user closes the viewer.
void ui_tile_viewer(PixelBitmap* bitmap);

// 1 when the user ended the run on the screen.
int ui_legal_screen(PixelBitmap* bitmap);
int ui_warning_screen(PixelBitmap* bitmap);
// The texts the two screens show.
std::string ui_legal_text(const GameEntry& game);
std::string ui_warning_text(const GameEntry& game, const GameEntry* const* games);

// The page protocol: called with 1 + the selected row (0 from the warning screen), returns 1 + the row, 0 to
// go back, -1 to close the menu.
int ui_page_gameinfo(PixelBitmap* bitmap, int state);
std::string ui_gameinfo_text();
