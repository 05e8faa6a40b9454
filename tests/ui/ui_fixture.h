// A screen in memory for the interface's tests: a small board description, a 16-bit bitmap, the interface
// font built for it, and a reader that finds the font's glyphs in the picture again.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "core/bitmap.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/services.h"
#include "core/state.h"
#include "fake_host/fake_host.h"
#include "ui/ui_draw.h"
#include "ui/ui_font.h"
#include "ui/ui_state.h"
#include "ui/ui_text.h"
#include "video/graphics_elements.h"
#include "video/pixel_hooks.h"

namespace ui_test {

constexpr u32 BLACK = 10;
constexpr u32 WHITE = 20;
constexpr u32 PAPER = 99; // what the bitmap holds before the interface draws

class UiScreen : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh bitmap of the game's size in game coordinates, the UI area over all of it, and the font.
    void open_screen(int width, int height);

    // A pixel at a UI-area position.
    u32 pixel(int x, int y) const;
    // The glyph whose cell starts at a UI-area position, or 0 when the cell shows none.
    int glyph_at(int x, int y) const;
    // The text on one pixel row of the area: runs of glyphs, separated by one blank.
    std::string read_line(int y) const;
    // The same with the number of glyph pixels that the text covers.
    std::pair<std::string, int> read_scored_line(int y) const;
    // Every text line of the area from the top, one per line.
    std::string read_screen() const;

    MachineSpec spec;
    GameEntry game;
    BitmapPtr bitmap;
};

namespace detail {
// The glyph of each 6 x 8 pattern; the blank cell is the space.
inline const std::map<u64, int>& glyph_patterns() {
    static const std::map<u64, int> patterns = [] {
        std::map<u64, int> m;
        for (int code = UI_FONT_GLYPHS - 1; code >= 0; --code) {
            u64 key = 0;
            for (int row = 0; row < 8; ++row)
                key |= u64(ui_font_data[size_t(code * 8 + row)] & 0xfc) << (8 * row);
            m[key] = code;
        }
        m[0] = ' ';
        return m;
    }();
    return patterns;
}
} // namespace detail

inline void UiScreen::SetUp() {
    fake_host::reset();
    ASSERT_EQ(code_init(), 0);
    default_input_table_reset();
    spec = MachineSpec{};
    spec.screen_width = 320;
    spec.screen_height = 224;
    spec.visible_area = {0, 319, 0, 223};
    spec.frame_rate = 60;
    game = GameEntry{};
    game.short_name = "testgame";
    game.full_name = "Test Game";
    game.year = "1994";
    game.maker = "Us";
    game.spec = &spec;
    Machine->game_entry = &game;
    Machine->machine_spec = &spec;
    Machine->orientation = 0;
    Machine->ui_orientation = 0;
    Machine->depth = 16;
    Machine->visible_rect = spec.visible_area;
    ui_state() = UiState{};
    ui_font_colors[0] = ui_font_colors[3] = BLACK;
    ui_font_colors[1] = ui_font_colors[2] = WHITE;
    uisting_init(nullptr);
    open_screen(320, 224);
}

inline void UiScreen::TearDown() {
    free_tile_graphics(Machine->ui_font);
    Machine->ui_font = nullptr;
    Machine->gfx_sets.fill(nullptr);
    cancel_state_io();
    code_table_free();
    ui_text_free();
    Machine->game_entry = nullptr;
    Machine->machine_spec = nullptr;
    Machine->orientation = 0;
    Machine->ui_orientation = 0;
    select_pixel_hooks();
}

inline void UiScreen::open_screen(int width, int height) {
    free_tile_graphics(Machine->ui_font);
    spec.screen_width = width;
    spec.screen_height = height;
    spec.visible_area = {0, width - 1, 0, height - 1};
    Machine->visible_rect = spec.visible_area;
    select_pixel_hooks();
    bitmap = osd_alloc_bitmap(width, height, 16);
    ASSERT_TRUE(bitmap);
    for (int y = -BITMAP_MARGIN; y < bitmap->height + BITMAP_MARGIN; ++y)
        for (int x = -BITMAP_MARGIN; x < bitmap->width + BITMAP_MARGIN; ++x)
            bitmap->row<u16>(y)[x] = u16(PAPER);
    const bool swapped = Machine->orientation & ORIENT_SWAP_XY;
    ui_set_area(0, 0, (swapped ? height : width) - 1, (swapped ? width : height) - 1);
    Machine->ui_font = ui_font_build();
    ASSERT_NE(Machine->ui_font, nullptr);
}

inline u32 UiScreen::pixel(int x, int y) const {
    ui_orientation_push();
    const u32 value = pixel_hooks.read_pixel_hook(bitmap.get(), x + Machine->ui_x, y + Machine->ui_y);
    ui_orientation_pop();
    return value;
}

inline int UiScreen::glyph_at(int x, int y) const {
    const int sx = Machine->ui_char_width / 6;
    const int sy = Machine->ui_char_height / 8;
    if (x < 0 || y < 0 || x + 6 * sx > Machine->ui_width || y + 8 * sy > Machine->ui_height) return 0;
    u64 key = 0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 6; ++column) {
            const u32 p = pixel(x + column * sx, y + row * sy);
            if (p == WHITE)
                key |= u64(0x80 >> column) << (8 * row);
            else if (p != BLACK)
                return 0;
        }
    const auto found = detail::glyph_patterns().find(key);
    return found == detail::glyph_patterns().end() ? 0 : found->second;
}

inline std::string UiScreen::read_line(int y) const { return read_scored_line(y).first; }

inline std::pair<std::string, int> UiScreen::read_scored_line(int y) const {
    std::string text;
    int score = 0;
    const int cw = Machine->ui_char_width;
    ui_orientation_push();
    for (int x = 0; x + cw <= Machine->ui_width;) {
        const int c = glyph_at(x, y);
        if (c == 0 || c == ' ') {
            ++x;
            continue;
        }
        std::string run;
        int run_score = 0;
        for (int g; x + cw <= Machine->ui_width && (g = glyph_at(x, y)) != 0; x += cw) {
            run += char(g);
            for (int row = 0; row < 8; ++row)
                run_score += __builtin_popcount(ui_font_data[size_t(g * 8 + row)]);
        }
        while (!run.empty() && run.back() == ' ') run.pop_back();
        // A lone line or dot is where a box's frame meets black surroundings.
        if (run.size() == 1 && run_score < 6) continue;
        score += run_score;
        if (!text.empty()) text += ' ';
        text += run;
    }
    ui_orientation_pop();
    return {text, score};
}

inline std::string UiScreen::read_screen() const {
    std::string text;
    ui_orientation_push();
    const int ch = Machine->ui_char_height;
    for (int y = 0; y + ch <= Machine->ui_height;) {
        auto best = read_scored_line(y);
        if (best.first.empty()) {
            ++y;
            continue;
        }
        // Parts of a line also match glyphs a few rows off; the true row covers the most pixels.
        int best_y = y;
        for (int d = 1; d < ch && y + d + ch <= Machine->ui_height; ++d) {
            auto other = read_scored_line(y + d);
            if (other.second > best.second) best = other, best_y = y + d;
        }
        text += best.first + "\n";
        y = best_y + ch;
    }
    ui_orientation_pop();
    return text;
}

// Runs of blanks and line feeds become one blank; blanks at either end are dropped.
inline std::string squeeze(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (blank) {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

} // namespace ui_test
