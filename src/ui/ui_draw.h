// Drawing over the game in UI-area coordinates, as the host's overlays use it.
#pragma once

#include "base/types.h"

struct PixelBitmap;

// Takes a new visible area from the host; the UI area follows it in UI orientation.
void ui_set_area(int min_x, int min_y, int max_x, int max_y);
// Draws text at a UI-area position in colour set 0, one character cell per character, without wrapping.
void ui_text_at(PixelBitmap* bitmap, const char* text, int x, int y);

// The UI font's colours: background, text, text, background, as pens of the host display.
extern u32 ui_font_colors[4];
