// The frame that the window manager draws around the window: asked for before the window is shown, so that
// the window's whole rectangle is known from its first placement.
#pragma once

#include "host/platform/rect.h"

struct SDL_Window;

// On the X11 video driver with a window manager running, the frame it puts around that window (the manager
// is asked and given a moment to answer); zeros without one, or elsewhere.
FrameExtents x11_frame_extents(SDL_Window* window);
