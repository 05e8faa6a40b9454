// On a real X display (run by ./test under Xvfb): a known picture reaches the screen with its colours
// through both drawing paths, in a window and on the full screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/bitmap.h"
#include "core/machine.h"
#include "core/osd.h"
#include "host/display.h"
#include "host/platform/video_device.h"
#include "host/window.h"
#include "host/window_layout.h"

namespace {

bool desktop_wanted() {
    const char* wanted = std::getenv("VORN_DESKTOP_TESTS");
    return wanted && std::string(wanted) == "1" && std::getenv("DISPLAY");
}

// The colour of one pixel of the root window, as "#RRGGBB".
std::string screen_pixel(int x, int y) {
    const std::string command = "import -window root -crop 1x1+" + std::to_string(x) + "+" +
                                std::to_string(y) + " -depth 8 txt:- 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
    const size_t hash = text.rfind('#');
    return hash == std::string::npos ? text : text.substr(hash, 7);
}

void settle() {
    for (int i = 0; i < 30; ++i) {
        process_window_messages();
        SDL_Delay(10);
    }
}

struct PathCase {
    int ddraw, window;
};

class HostDisplayDesktop : public ::testing::TestWithParam<PathCase> {};

TEST_P(HostDisplayDesktop, AKnownPictureAppearsWithItsColours) {
    if (!desktop_wanted()) GTEST_SKIP() << "no desktop";
    const PathCase path = GetParam();
    const VideoOptions saved = video_options();
    VideoOptions& o = video_options();
    o.ddraw = path.ddraw;
    o.window = path.window;
    o.dirty = 0;
    o.throttle = 0;
    o.maximize = 0;
    ASSERT_EQ(window_init(), 0);
    ASSERT_EQ(osd_display_open(64, 32, 32, 60, 0, 0), 0);
    osd_visible_area_changed(0, 63, 0, 31);
    // Left half red, right half blue, in the display's own pixel form.
    BitmapPtr bitmap = osd_alloc_bitmap(64, 32, -32);
    ASSERT_TRUE(bitmap);
    const PixelFormatShifts& f = display_state().shifts;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            bitmap->row<u32>(y)[x] = x < 32 ? f.pixel32(255, 0, 0) : f.pixel32(0, 0, 255);
    for (int i = 0; i < 3; ++i) {
        window_draw(bitmap.get(), 1);
        settle();
    }
    const Rect client = video_window_rect();
    const int cx = client.left + client.width() / 2, cy = client.top + client.height() / 2;
    EXPECT_EQ(screen_pixel(cx - 3, cy), "#FF0000");
    EXPECT_EQ(screen_pixel(cx + 3, cy), "#0000FF");
    if (!path.window) {
        const Rect screen = video_screen_rect();
        EXPECT_EQ(client.width(), screen.width());
    }
    osd_display_close();
    video_options() = saved;
}

INSTANTIATE_TEST_SUITE_P(Paths, HostDisplayDesktop,
                         ::testing::Values(PathCase{0, 1}, PathCase{1, 1}, PathCase{0, 0}, PathCase{1, 0}),
                         [](const auto& info) {
                             return std::string(info.param.ddraw ? "Renderer" : "Surface") +
                                    (info.param.window ? "Window" : "FullScreen");
                         });

// A game whose whole multipliers (3 across, 4 down on a 1024 x 768 screen) are not its shape, and the shape
// of a Neo-Geo screen: the maximized window lies inside the work area, centred at the size it keeps, and the
// picture fills it, or on the full screen fills the largest rectangle of its shape, rather than the whole
// multiples of it.
struct FillCase {
    int window, width, height;
};

class PictureFillDesktop : public ::testing::TestWithParam<FillCase> {};

TEST_P(PictureFillDesktop, ThePictureFillsTheLayoutRectangleInTheGameShape) {
    if (!desktop_wanted()) GTEST_SKIP() << "no desktop";
    const FillCase c = GetParam();
    const VideoOptions saved = video_options();
    VideoOptions& o = video_options();
    o.ddraw = 1;
    o.window = c.window;
    o.dirty = 0;
    o.throttle = 0;
    o.maximize = 1;
    ASSERT_EQ(window_init(), 0);
    ASSERT_EQ(osd_display_open(c.width, c.height, 32, 60, 0, 0), 0);
    osd_visible_area_changed(0, c.width - 1, 0, c.height - 1);
    // Left half red, right half blue.
    BitmapPtr bitmap = osd_alloc_bitmap(c.width, c.height, -32);
    ASSERT_TRUE(bitmap);
    const PixelFormatShifts& f = display_state().shifts;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            bitmap->row<u32>(y)[x] = x < c.width / 2 ? f.pixel32(255, 0, 0) : f.pixel32(0, 0, 255);
    for (int i = 0; i < 3; ++i) {
        settle();
        window_draw(bitmap.get(), 1);
    }
    settle();
    const Rect client = video_window_rect();
    Rect picture = client;
    if (c.window) {
        const Rect work = video_work_area();
        EXPECT_GE(client.left, work.left);
        EXPECT_LE(client.right, work.right);
        EXPECT_LE(std::abs(client.left - (work.left + (work.width() - client.width()) / 2)), 4);
        EXPECT_NEAR(static_cast<double>(client.width()) / client.height(),
                    static_cast<double>(c.width) / c.height, 0.01);
    } else {
        // The screen's largest rectangle of the game's shape, centred.
        const int w = std::min(client.width(), client.height() * c.width / c.height);
        const int h = std::min(client.height(), client.width() * c.height / c.width);
        picture = rect_centred({0, 0, w, h}, client);
    }
    // The picture's one-pixel black border is stretched with it, to under 4 pixels here.
    const int inset = 6, cx = picture.left + picture.width() / 2, cy = picture.top + picture.height() / 2;
    EXPECT_EQ(screen_pixel(picture.left + inset, cy), "#FF0000");
    EXPECT_EQ(screen_pixel(picture.right - 1 - inset, cy), "#0000FF");
    EXPECT_EQ(screen_pixel(cx - 3, cy), "#FF0000");
    EXPECT_EQ(screen_pixel(cx + 3, cy), "#0000FF");
    EXPECT_EQ(screen_pixel(picture.left + picture.width() / 4, picture.top + inset), "#FF0000");
    EXPECT_EQ(screen_pixel(picture.right - 1 - picture.width() / 4, picture.bottom - 1 - inset), "#0000FF");
    osd_display_close();
    video_options() = saved;
}

INSTANTIATE_TEST_SUITE_P(Games, PictureFillDesktop,
                         ::testing::Values(FillCase{1, 240, 180}, FillCase{1, 304, 224},
                                           FillCase{0, 304, 224}),
                         [](const auto& info) {
                             return std::string(info.param.window ? "Window" : "FullScreen") +
                                    std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

} // namespace
