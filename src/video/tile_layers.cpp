// The tile layer system's start and stop, which own the screen-sized priority bitmap of the priority draws.
#include "core/machine.h"
#include "core/services.h"
#include "video/drawgfx.h"

// Allocated at depth -8, so that an orientation that exchanges x and y leaves the screen's own size.
int tile_layer_system_init() {
    draw_shadow_marking = 0;
    const PixelBitmap* screen = Machine->screen_bitmap.get();
    draw_state.priority_bitmap = screen ? osd_alloc_bitmap(screen->width, screen->height, -8) : nullptr;
    return draw_state.priority_bitmap ? 0 : -1;
}

void tile_layer_system_close() { draw_state.priority_bitmap.reset(); }
