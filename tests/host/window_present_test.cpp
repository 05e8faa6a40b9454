// The frame as the window shows it, over SDL's dummy video driver, whose renderer draws on the processor: the
// renderer path then stretches the picture in software into the window's own surface. In a window of whole
// multiples both paths show every game pixel as a block; on the full screen the plain path centres whole
// multiples and the renderer path fills the largest rectangle of the game's shape.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/bitmap.h"
#include "core/osd.h"
#include "failing_heap.h"
#include "host/display.h"
#include "host/platform/video_device.h"
#include "host/window.h"
#include "host/window_layout.h"

namespace {

constexpr int GAME_WIDTH = 304, GAME_HEIGHT = 224;

struct PathCase {
    int ddraw, window;
};

class HostWindowPresentOpen : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = video_options();
        // The sizes below are those of the dummy driver's desktop.
        const char* driver = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && std::string(driver) != "dummy") GTEST_SKIP() << "a real desktop";
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override {
        if (IsSkipped()) return;
        osd_display_close();
        video_options() = saved_;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    VideoOptions saved_;
};

class HostWindowPresent : public HostWindowPresentOpen, public ::testing::WithParamInterface<PathCase> {};

// Never black, so that the border tells apart from the picture.
u32 game_colour(int x, int y) {
    return display_state().shifts.pixel32(static_cast<u8>(x), static_cast<u8>(y),
                                          static_cast<u8>(0x80 | (x * 7 + y * 13)));
}

TEST_P(HostWindowPresent, EveryGamePixelShowsUnderItsPlace) {
    const PathCase path = GetParam();
    VideoOptions& o = video_options();
    o.ddraw = path.ddraw;
    o.window = path.window;
    o.hwstretch = 1;
    o.maximize = 1;
    o.dirty = 0;
    ASSERT_EQ(window_init(), 0);
    ASSERT_EQ(osd_display_open(GAME_WIDTH, GAME_HEIGHT, 32, 60, 0, 0), 0);
    osd_visible_area_changed(0, GAME_WIDTH - 1, 0, GAME_HEIGHT - 1);
    // The renderer cannot stretch in hardware, so the option does not stay on.
    EXPECT_EQ(o.hwstretch, path.ddraw ? 0 : 1);

    BitmapPtr bitmap = osd_alloc_bitmap(GAME_WIDTH, GAME_HEIGHT, -32);
    ASSERT_TRUE(bitmap);
    for (int y = 0; y < GAME_HEIGHT; ++y)
        for (int x = 0; x < GAME_WIDTH; ++x) bitmap->row<u32>(y)[x] = game_colour(x, y);
    window_draw(bitmap.get(), 1);

    // The 1024 x 768 desktop held to the game's shape is 1024 x 754 at most, which takes three times the game
    // each way: in a window the client is that picture and a border of one pixel. The full screen centres
    // three times the game, or stretches it to 1024 x 754 less the border, 7 lines down.
    const int client_width = path.window ? 3 * GAME_WIDTH + 2 : 1024;
    const int client_height = path.window ? 3 * GAME_HEIGHT + 2 : 768;
    const bool stretched = path.ddraw && !path.window;
    const int picture_width = stretched ? 1022 : 3 * GAME_WIDTH;
    const int picture_height = stretched ? 752 : 3 * GAME_HEIGHT;
    const int left = (client_width - picture_width) / 2;
    const int top = stretched ? 8 : (client_height - picture_height) / 2;
    SurfacePixels shown;
    ASSERT_TRUE(video_surface_lock(&shown, false));
    ASSERT_EQ(shown.width, client_width);
    ASSERT_EQ(shown.height, client_height);
    ASSERT_EQ(shown.format.bits, 32);
    auto at = [&](int x, int y) {
        u32 v;
        std::memcpy(&v, shown.pixels + static_cast<ptrdiff_t>(y) * shown.pitch + x * 4, 4);
        return v & (shown.format.red | shown.format.green | shown.format.blue);
    };
    ASSERT_EQ(at(left, top), game_colour(0, 0)) << "no picture at its place";
    // Each shown pixel takes the game pixel under its centre.
    auto under = [](int i, int shown, int game) { return (2 * i + 1) * game / (2 * shown); };
    int wrong = 0, lit_border = 0;
    for (int y = 0; y < client_height; ++y)
        for (int x = 0; x < client_width; ++x) {
            const int px = x - left, py = y - top;
            const bool inside = px >= 0 && px < picture_width && py >= 0 && py < picture_height;
            if (inside)
                wrong += at(x, y) != game_colour(under(px, picture_width, GAME_WIDTH),
                                                 under(py, picture_height, GAME_HEIGHT));
            else
                lit_border += at(x, y) != 0;
        }
    video_surface_show();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lit_border, 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, HostWindowPresent,
                         ::testing::Values(PathCase{1, 1}, PathCase{0, 1}, PathCase{1, 0}, PathCase{0, 0}),
                         [](const auto& info) {
                             return std::string(info.param.ddraw ? "Renderer" : "Surface") +
                                    (info.param.window ? "Window" : "FullScreen");
                         });

} // namespace

namespace {

// The correction of the monitor's shape is taken at every open, in a window as on the full screen: a 4:3
// desktop called 16:9 squeezes the picture to three quarters.
TEST_F(HostWindowPresentOpen, TheMonitorShapeCorrectionIsTakenInAWindowToo) {
    VideoOptions& o = video_options();
    o.ddraw = 1;
    o.window = 1;
    o.screen_aspect = 16.0f / 9.0f;
    window_layout().pixel_aspect_correction = 1.0;
    ASSERT_EQ(window_init(), 0);
    ASSERT_EQ(osd_display_open(GAME_WIDTH, GAME_HEIGHT, 32, 60, 0, 0), 0);
    EXPECT_DOUBLE_EQ(window_layout().pixel_aspect_correction, (1024.0 / 768.0) / (16.0f / 9.0f));
    window_layout().pixel_aspect_correction = 1.0;
}

} // namespace

namespace {

// However the window is sized, its client keeps room for the whole picture and its border, and the room
// follows the visible area.
TEST_F(HostWindowPresentOpen, TheWindowIsNeverSmallerThanThePictureWithItsBorder) {
    VideoOptions& o = video_options();
    o.ddraw = 0;
    o.window = 1;
    o.maximize = 0;
    o.keepaspect = 0;
    ASSERT_EQ(window_init(), 0);
    ASSERT_EQ(osd_display_open(GAME_WIDTH, GAME_HEIGHT, 32, 60, 0, 0), 0);
    osd_visible_area_changed(0, GAME_WIDTH - 1, 0, GAME_HEIGHT - 1);
    video_window_place({40, 40, 140, 120});
    EXPECT_EQ(video_window_rect().width(), GAME_WIDTH + 2);
    EXPECT_EQ(video_window_rect().height(), GAME_HEIGHT + 2);
    osd_visible_area_changed(8, 87, 0, 59);
    video_window_place({40, 40, 50, 50});
    EXPECT_EQ(video_window_rect().width(), 82);
    EXPECT_EQ(video_window_rect().height(), 62);
}

} // namespace

namespace {

void push_desktop_maximize() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_MAXIMIZED;
    event.window.windowID = video_window_id();
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    for (int i = 0; i < 4; ++i) process_window_messages();
}

// The desktop's maximize is the desktop's: the program neither sizes the window for it nor toggles back to a
// smaller rectangle. On the 1024 x 768 desktop, whose 32-bit pixels align the client to 4 pixels, the game's
// start fits whole multiples of the picture with its border, three times each way: 914 x 674, centred at
// (55, 47) and aligned to x 56. A maximize told to a window already at that size leaves it there, however
// often it comes.
TEST_F(HostWindowPresentOpen, TheDesktopMaximizeNeverShrinksTheWindow) {
    VideoOptions& o = video_options();
    o.ddraw = 0;
    o.window = 1;
    o.maximize = 1;
    o.keepaspect = 1;
    o.resolution_width = o.resolution_height = 0;
    ASSERT_EQ(window_init(), 0);
    ASSERT_EQ(osd_display_open(GAME_WIDTH, GAME_HEIGHT, 32, 60, 0, 0), 0);
    osd_visible_area_changed(0, GAME_WIDTH - 1, 0, GAME_HEIGHT - 1);
    const Rect fitted{56, 47, 56 + 914, 47 + 674};
    ASSERT_EQ(video_window_rect(), fitted);
    push_desktop_maximize();
    EXPECT_EQ(video_window_rect(), fitted);
    push_desktop_maximize();
    EXPECT_EQ(video_window_rect(), fitted);
}

TEST_F(HostWindowPresentOpen, TheMaximizeButtonDoesNothingOnTheFullScreen) {
    VideoOptions& o = video_options();
    o.ddraw = 0;
    o.window = 0;
    ASSERT_EQ(window_init(), 0);
    ASSERT_EQ(osd_display_open(GAME_WIDTH, GAME_HEIGHT, 32, 60, 0, 0), 0);
    osd_visible_area_changed(0, GAME_WIDTH - 1, 0, GAME_HEIGHT - 1);
    const Rect screen = video_window_rect();
    push_desktop_maximize();
    EXPECT_EQ(video_window_rect(), screen);
    EXPECT_EQ(screen, (Rect{0, 0, 1024, 768}));
}

} // namespace

namespace {

// Memory that cannot be had is answered: no picture buffer fails the display's open, and a renderer whose
// staging picture cannot be had is given up, with its message, for the window's own surface.
constexpr size_t PICTURE_BYTES = 7'680'000;

TEST_F(HostWindowPresentOpen, NoPictureBufferFailsTheOpen) {
    video_options().window = 1;
    ASSERT_EQ(window_init(), 0);
    auto refused = FailingHeap::sized(PICTURE_BYTES, SIZE_MAX);
    EXPECT_EQ(osd_display_open(GAME_WIDTH, GAME_HEIGHT, 32, 60, 0, 0), 1);
}

TEST_F(HostWindowPresentOpen, NoStagingPictureLeavesTheFrameToTheWindowSurface) {
    VideoOptions& o = video_options();
    o.ddraw = 1;
    o.window = 1;
    o.dirty = 0;
    ASSERT_EQ(window_init(), 0);
    {
        auto refused = FailingHeap::sized(1, PICTURE_BYTES);
        testing::internal::CaptureStderr();
        ASSERT_EQ(osd_display_open(GAME_WIDTH, GAME_HEIGHT, 32, 60, 0, 0), 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Error creating blit surface"),
                  std::string::npos);
    }
    osd_visible_area_changed(0, GAME_WIDTH - 1, 0, GAME_HEIGHT - 1);
    BitmapPtr bitmap = osd_alloc_bitmap(GAME_WIDTH, GAME_HEIGHT, -32);
    ASSERT_TRUE(bitmap);
    for (int y = 0; y < GAME_HEIGHT; ++y)
        for (int x = 0; x < GAME_WIDTH; ++x) bitmap->row<u32>(y)[x] = game_colour(x, y);
    window_draw(bitmap.get(), 1);
    SurfacePixels shown;
    ASSERT_TRUE(video_surface_lock(&shown, false));
    // The window holds three times the game with a border of one pixel; its centre shows game pixel
    // (152, 112).
    u32 centre;
    std::memcpy(&centre,
                shown.pixels + static_cast<ptrdiff_t>(shown.height / 2) * shown.pitch + shown.width / 2 * 4,
                4);
    video_surface_show();
    EXPECT_EQ(centre & (shown.format.red | shown.format.green | shown.format.blue),
              game_colour(GAME_WIDTH / 2, GAME_HEIGHT / 2));
}

} // namespace

namespace {

// Where nothing stretches the picture, the window holds whole multiples of it with its border, as the
// maximize computes them: a 240 x 180 game on the 1024 x 768 desktop fits 1022 x 766 inside its border, three
// times across (the most) and four times down, so the client is 722 x 722. Nothing fits it to the game's
// shape afterwards, not even a return from the full screen.
struct UnstretchedCase {
    int ddraw, hwstretch;
};

class HostWindowUnstretched : public HostWindowPresentOpen,
                              public ::testing::WithParamInterface<UnstretchedCase> {};

TEST_P(HostWindowUnstretched, TheWindowHoldsTheWholeMultiplesOfThePicture) {
    VideoOptions& o = video_options();
    o.ddraw = GetParam().ddraw;
    o.hwstretch = GetParam().hwstretch;
    o.window = 1;
    o.maximize = 1;
    o.keepaspect = 1;
    ASSERT_EQ(window_init(), 0);
    ASSERT_EQ(osd_display_open(240, 180, 32, 60, 0, 0), 0);
    osd_visible_area_changed(0, 239, 0, 179);
    EXPECT_EQ(video_window_rect().width(), 722);
    EXPECT_EQ(video_window_rect().height(), 722);
    const Rect before = video_window_rect();
    window_toggle_full_screen();
    window_toggle_full_screen();
    osd_visible_area_changed(0, 239, 0, 179);
    EXPECT_EQ(video_window_rect(), before);
}

INSTANTIATE_TEST_SUITE_P(Options, HostWindowUnstretched,
                         ::testing::Values(UnstretchedCase{0, 1}, UnstretchedCase{1, 0}),
                         [](const auto& info) {
                             return std::string(info.param.ddraw ? "NoHwStretch" : "NoDdraw");
                         });

} // namespace

namespace {

// Drawn straight into the window's surface, the centred picture moves left until its first pixel's column
// starts on 16 bytes of the surface's first line: a 912 x 672 picture centred 9 pixels in moves to 8,
// whatever line it starts on (the 930-pixel lines are not a multiple of 16 bytes, so the fifth line would
// give 6).
TEST_F(HostWindowPresentOpen, TheUnstretchedPictureStartsOnSixteenBytesOfItsColumn) {
    VideoOptions& o = video_options();
    o.ddraw = 1;
    o.hwstretch = 0;
    o.window = 1;
    o.maximize = 0;
    o.keepaspect = 1;
    o.dirty = 0;
    ASSERT_EQ(window_init(), 0);
    ASSERT_EQ(osd_display_open(GAME_WIDTH, GAME_HEIGHT, 32, 60, 0, 0), 0);
    osd_visible_area_changed(0, GAME_WIDTH - 1, 0, GAME_HEIGHT - 1);
    // The verdict on the renderer holds for the process: an earlier open that asked for the stretch keeps it.
    if (directdraw_stretches_in_software()) GTEST_SKIP() << "the stretch of an earlier open stands";
    video_window_place({20, 20, 20 + 930, 20 + 682});
    BitmapPtr bitmap = osd_alloc_bitmap(GAME_WIDTH, GAME_HEIGHT, -32);
    ASSERT_TRUE(bitmap);
    for (int y = 0; y < GAME_HEIGHT; ++y)
        for (int x = 0; x < GAME_WIDTH; ++x) bitmap->row<u32>(y)[x] = game_colour(x, y);
    window_draw(bitmap.get(), 1);

    SurfacePixels shown;
    ASSERT_TRUE(video_surface_lock(&shown, false));
    ASSERT_EQ(shown.width, 930);
    ASSERT_EQ(shown.height, 682);
    if (reinterpret_cast<uintptr_t>(shown.pixels) % 16 != 0) {
        video_surface_show();
        GTEST_SKIP() << "a surface that does not itself start on 16 bytes";
    }
    const int top = (682 - 3 * GAME_HEIGHT) / 2;
    int left = -1;
    for (int x = 0; x < 930 && left < 0; ++x) {
        u32 v;
        std::memcpy(&v, shown.pixels + static_cast<ptrdiff_t>(top) * shown.pitch + x * 4, 4);
        if (v & (shown.format.red | shown.format.green | shown.format.blue)) left = x;
    }
    video_surface_show();
    EXPECT_EQ(left, 8);
}

} // namespace
