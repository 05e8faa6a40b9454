// The host's input devices: one keyboard, up to four mice and four joysticks, polled once a frame.
#pragma once

#include "host/input_options.h"

struct DefaultInputRecord;

int dinput_init();
void dinput_exit();
void dinput_poll();
// While the game is paused the devices are released to the desktop.
void dinput_acquire_set(int paused);
// Whether the mice are captured by the game, so that the window hides the cursor.
int mouse_captured();

// The hotrod control panels: rewrites the default sequences for them, the Neo-Geo layout of the SE panel
// only for a Neo-Geo game. The Config Menu key is changed in every case.
void input_presets_apply(DefaultInputRecord* table, bool hotrod, bool hotrodse, bool neogeo_game);
