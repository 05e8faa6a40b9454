/*
 * Defines the four font pens: background 0 and text 1.
 */
#include "ui/ui_draw.h"

u32 ui_font_colors[4] = {0, 1, 1, 0};
