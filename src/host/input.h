// The host's input devices: one keyboard, up to four mice and four joysticks, polled once a frame.
#pragma once

int dinput_init();
void dinput_exit();
void dinput_poll();
// While the game is paused the devices are released to the desktop.
void dinput_acquire_set(int paused);
// Whether the mice are captured by the game, so that the window hides the cursor.
int mouse_captured();
