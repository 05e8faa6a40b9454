// A driver that shows nothing, which SDL falls back to when no display can be reached, serves only when
// SDL_VIDEODRIVER names it.
#include <gtest/gtest.h>

#include "host/platform/video_device.h"

TEST(VideoDriver, ADriverThatShowsNothingServesOnlyWhenAskedFor) {
    struct Case {
        const char* driver;
        const char* asked;
        bool usable;
    };
    const Case cases[] = {
        {"x11", nullptr, true},
        {"wayland", "offscreen", true},
        {"KMSDRM", "", true},
        {"offscreen", nullptr, false},
        {"offscreen", "", false},
        {"dummy", "x11", false},
        {"offscreen", "offscreen", true},
        {"dummy", "DUMMY", true},
        {"evdev", "evdev", true},
        {"offscreen", "x11,offscreen", true},
        {"offscreen", "x11,offscreenx", false},
        {"dummy", "dumm", false},
        {nullptr, "dummy", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(video_driver_usable(c.driver, c.asked), c.usable)
            << (c.driver ? c.driver : "(none)") << " asked " << (c.asked ? c.asked : "(unset)");
}
