// Faults of the X connection that Xlib would end the process on: they end the run as a termination request
// does instead.
#pragma once

struct SDL_Window;

// On the X11 video driver, takes over Xlib's handlers of the connection's loss and of protocol errors for the
// display of that window; elsewhere does nothing.
void x11_faults_install(SDL_Window* window);
