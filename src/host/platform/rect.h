// A rectangle of the desktop, in pixels: left and top inside, right and bottom just outside.
#pragma once

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect&) const = default;
};

// The widths of a window's frame on each side of its client area.
struct FrameExtents {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};
