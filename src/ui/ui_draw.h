// Drawing over the game in UI-area coordinates: the area itself, the orientation bracket, text, boxes, the
// slider bar, word-wrapped text, the centred message window, the menu box, the scrolling text window and the
// timed message. Every primitive opens the orientation bracket itself, so callers may use them anywhere.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

struct PixelBitmap;

// Takes a new visible area from the host; the UI area follows it in UI orientation.
void ui_set_area(int min_x, int min_y, int max_x, int max_y);
// Draws text at a UI-area position in colour set 0, one character cell per character, without wrapping.
void ui_text_at(PixelBitmap* bitmap, const char* text, int x, int y);

// The UI font's colours: background, text, text, background, as pens of the host display.
extern u32 ui_font_colors[4];

// Switches the machine to the UI orientation and back; brackets nest.
void ui_orientation_push();
void ui_orientation_pop();
// The game's own orientation, also while the bracket is open.
int ui_game_orientation();

enum UiColor : int { UI_COLOR_NORMAL = 0, UI_COLOR_INVERSE = 1 };

struct UiTextItem {
    std::string_view text;
    int color = UI_COLOR_NORMAL;
    int x = 0;
    int y = 0;
};

// Each item from its position; a line feed returns to the item's x one row down, and a word that would cross
// the right edge of the area starts a new row.
void ui_draw_text_list(PixelBitmap* bitmap, std::span<const UiTextItem> items);
// A white frame filled with black. Position and size are clipped to the area; nothing for an empty box.
void ui_draw_box(PixelBitmap* bitmap, int x, int y, int w, int h);
// A slider bar; value and default in percent.
void ui_draw_bar(PixelBitmap* bitmap, int x, int y, int w, int h, int value, int default_value);
// A filled rectangle in UI-area coordinates, clipped to the bitmap.
void ui_fill(PixelBitmap* bitmap, int x, int y, int w, int h, u32 pen);

// Text broken into lines of at most `columns` characters: the size it takes, and drawing it.
struct UiSize {
    int width = 0;
    int height = 0;
};
UiSize ui_wrap_measure(std::string_view text, int columns);
void ui_wrap_draw(PixelBitmap* bitmap, std::string_view text, int columns, int x, int y, int color);

// A box in the middle of the area holding the text; a line that starts with a tab is centred.
void ui_message_window(PixelBitmap* bitmap, std::string_view text);
// A menu box: items with optional right-aligned sub-texts (highlighted where highlight[k] is set), the
// selected item marked; arrows bit 0 and bit 1 show that a smaller or a larger value exists.
void ui_menu_draw(PixelBitmap* bitmap, std::span<const std::string_view> items,
                  std::span<const std::string_view> subitems, std::span<const u8> highlight, int selected,
                  int arrows);
// The rows of one menu box, built a frame at a time and drawn through ui_menu_draw.
struct MenuRows {
    std::vector<std::string> items;
    std::vector<std::string> subitems;
    std::vector<u8> highlight;

    void add(std::string item, std::string sub = {}, bool lit = false) {
        items.push_back(std::move(item));
        subitems.push_back(std::move(sub));
        highlight.push_back(lit ? 1 : 0);
    }
    int count() const { return int(items.size()); }
    void draw(PixelBitmap* bitmap, int selected, int arrows = 0) const;
};
// A window of `rows` lines of the text from line `scroll` on; scroll is kept within the text.
void ui_scroll_text(PixelBitmap* bitmap, int& scroll, int columns, int rows, std::string_view text);
// One line in a box at the bottom of the area.
void ui_message_box(PixelBitmap* bitmap, std::string_view text);

// The timed message at the bottom of the screen: two seconds, or the given number; a new one replaces it.
void ui_show_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ui_show_message_secs(int seconds, const char* format, ...) __attribute__((format(printf, 2, 3)));
