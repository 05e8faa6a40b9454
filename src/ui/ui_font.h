// The interface's font and the four ways it is decoded: at its own size, doubled across, doubled down, or
// both, so that the text stays readable on wide, tall and large screens.
#pragma once

#include <array>

#include "base/types.h"

struct TileGraphics;
struct TileLayout;

constexpr int UI_FONT_GLYPHS = 256;
constexpr int UI_FONT_BYTES = UI_FONT_GLYPHS * 8;

extern const std::array<u8, UI_FONT_BYTES> ui_font_data;

enum class UiFontSize { small, wide, tall, large };
const TileLayout& ui_font_layout(UiFontSize size);
// The size that ui_font_build picks for the running machine and the current UI area.
UiFontSize ui_font_size_choice();

// Decodes the font for the screen and sets the UI character size; null when the set cannot be built.
TileGraphics* ui_font_build();
