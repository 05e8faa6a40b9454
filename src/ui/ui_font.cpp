// Decoding the interface font for the screen: the size follows the pixel aspect of the board and the size of
// the UI area.
#include "ui/ui_font.h"

#include "core/machine.h"
#include "core/services.h"
#include "ui/ui_draw.h"
#include "video/graphics_elements.h"

namespace {

// Boards whose pixels are twice as tall as wide get glyphs doubled across, or down on a turned screen.
constexpr u32 PIXEL_ASPECT_MASK = VIDEO_TALL_PIXELS | VIDEO_WIDE_PIXELS;
constexpr int LARGE_FONT_AREA = 420;
constexpr int GLYPH_BITS = 64;

constexpr TileLayout make_layout(int x_repeat, int y_repeat) {
    TileLayout layout{};
    layout.width = u16(6 * x_repeat);
    layout.height = u16(8 * y_repeat);
    layout.total = UI_FONT_GLYPHS;
    layout.planes = 1;
    for (int x = 0; x < layout.width; ++x) layout.xoffset[x] = u32(x / x_repeat);
    for (int y = 0; y < layout.height; ++y) layout.yoffset[y] = u32(8 * (y / y_repeat));
    layout.increment = GLYPH_BITS;
    return layout;
}

constexpr TileLayout small_layout = make_layout(1, 1);
constexpr TileLayout wide_layout = make_layout(2, 1);
constexpr TileLayout tall_layout = make_layout(1, 2);
constexpr TileLayout large_layout = make_layout(2, 2);

} // namespace

const TileLayout& ui_font_layout(UiFontSize size) {
    switch (size) {
    case UiFontSize::wide: return wide_layout;
    case UiFontSize::tall: return tall_layout;
    case UiFontSize::large: return large_layout;
    case UiFontSize::small: break;
    }
    return small_layout;
}

UiFontSize ui_font_size_choice() {
    const MachineSpec* spec = Machine->machine_spec;
    if (spec && (spec->video_flags & PIXEL_ASPECT_MASK) == VIDEO_TALL_PIXELS)
        return (ui_game_orientation() & ORIENT_SWAP_XY) ? UiFontSize::tall : UiFontSize::wide;
    if (Machine->ui_width >= LARGE_FONT_AREA && Machine->ui_height >= LARGE_FONT_AREA)
        return UiFontSize::large;
    return UiFontSize::small;
}

TileGraphics* ui_font_build() {
    ui_orientation_push();
    const TileLayout& layout = ui_font_layout(ui_font_size_choice());
    Machine->ui_char_width = layout.width;
    Machine->ui_char_height = layout.height;
    TileGraphics* font = build_tile_graphics(ui_font_data.data(), ui_font_data.size(), &layout);
    if (font) {
        font->colortable = ui_font_colors;
        font->total_colors = 2;
    }
    ui_orientation_pop();
    return font;
}
