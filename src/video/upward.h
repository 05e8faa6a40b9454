// The calls the video core makes into modules that a program may leave out (a test or a benchmark links no
// user interface, scheduler or ROM loader): the on-screen message, the frame counter and the colour PROMs.
// Each is taken only when the program has it.
#pragma once

#include "base/types.h"

// A two-second message on the game screen.
void video_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
// 0 without a scheduler.
int video_frame_number();
// Null without the region.
const u8* video_color_proms();
