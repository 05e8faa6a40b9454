// The few calls the video core makes into modules that a test program may leave out: the on-screen message,
// the frame counter and the colour PROMs. Each is taken only when the program has it.
#pragma once

#include "base/types.h"

constexpr u32 COLOR_PROM_REGION = 0x91;

// A two-second message on the game screen.
void video_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
int video_frame_number();
const u8* video_color_proms();
