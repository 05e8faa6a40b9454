// Element drawing: argument checks, the draw-mode fallbacks, the pen-usage shortcut and the orientation turn
// in front of the per-width drawing cores.
#include "core/services.h"

int draw_shadow_marking = 0;
