// The software stretch of a picture to a rectangle of any size, for displays whose renderer would stretch on
// the processor anyway: each target pixel takes the source pixel under its centre, as a renderer's nearest
// sampling does.
#pragma once

#include "base/types.h"
#include "host/platform/rect.h"

struct StretchParams {
    const u8* src = nullptr; // the picture's pixel (0, 0)
    int src_pitch = 0;
    Rect source;       // the part of the picture shown
    u8* dst = nullptr; // the target's pixel (0, 0)
    int dst_pitch = 0;
    Rect target;             // where the source part goes, at its own size
    Rect clip;               // the part of the target that is written; the rest of the target is left alone
    int bytes_per_pixel = 4; // 2, 3 or 4, the same on both sides
};

void picture_stretch(const StretchParams& request);
