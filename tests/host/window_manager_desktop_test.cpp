// Under a real window manager (./test runs openbox on its Xvfb display): the window's frame counts in its
// rectangle, so the switch to the full screen and back, the desktop's maximize and restore, and a resize by
// the desktop all leave the whole window where the player expects it. Geometry is read and requested through
// a connection of the test's own, as another client of the desktop sees and moves the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

// Xlib's macros clash with the test framework's names, so its headers come after it.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "core/bitmap.h"
#include "core/osd.h"
#include "host/display.h"
#include "host/platform/video_device.h"
#include "host/window.h"
#include "host/window_layout.h"

namespace {

constexpr int GAME_WIDTH = 304, GAME_HEIGHT = 224;

bool desktop_wanted() {
    const char* wanted = std::getenv("VORN_DESKTOP_TESTS");
    return wanted && std::string(wanted) == "1" && std::getenv("DISPLAY");
}

// The window as the X server has it: the client area in root coordinates and the frame that the manager
// reports around it.
struct ServerView {
    Rect client;
    FrameExtents frame;
    Rect whole() const {
        return {client.left - frame.left, client.top - frame.top, client.right + frame.right,
                client.bottom + frame.bottom};
    }
};

class WindowManagerDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!desktop_wanted()) GTEST_SKIP() << "no desktop";
        saved_ = video_options();
        x_ = XOpenDisplay(nullptr);
        ASSERT_NE(x_, nullptr);
        VideoOptions& o = video_options();
        o.ddraw = 1;
        o.window = 1;
        o.maximize = 1;
        o.keepaspect = 1;
        o.dirty = 0;
        o.throttle = 0;
        ASSERT_EQ(window_init(), 0);
        if (video_frame_extents() == FrameExtents{}) GTEST_SKIP() << "no window manager";
        ASSERT_EQ(osd_display_open(GAME_WIDTH, GAME_HEIGHT, 32, 60, 0, 0), 0);
        osd_visible_area_changed(0, GAME_WIDTH - 1, 0, GAME_HEIGHT - 1);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GetWindowFromID(video_window_id()), &info));
        window_ = info.info.x11.window;
        settle();
    }
    void TearDown() override {
        if (!x_) return;
        osd_display_close();
        video_options() = saved_;
        XCloseDisplay(x_);
    }

    // Lets the manager and the program answer each other.
    void settle() {
        for (int i = 0; i < 40; ++i) {
            process_window_messages();
            SDL_Delay(10);
        }
    }

    ServerView view() {
        ServerView v;
        XWindowAttributes a{};
        XGetWindowAttributes(x_, window_, &a);
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(x_, window_, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
        v.client = {x, y, x + a.width, y + a.height};
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x_, window_, XInternAtom(x_, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            data && count == 4) {
            const long* e = reinterpret_cast<const long*>(data);
            v.frame = {static_cast<int>(e[0]), static_cast<int>(e[2]), static_cast<int>(e[1]),
                       static_cast<int>(e[3])};
        }
        if (data) XFree(data);
        return v;
    }

    // The message that the manager's maximize button stands for: 1 adds the state, 0 removes it.
    void desktop_maximize(long add) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window_;
        e.xclient.message_type = XInternAtom(x_, "_NET_WM_STATE", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = add;
        e.xclient.data.l[1] = static_cast<long>(XInternAtom(x_, "_NET_WM_STATE_MAXIMIZED_VERT", False));
        e.xclient.data.l[2] = static_cast<long>(XInternAtom(x_, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
        e.xclient.data.l[3] = 1;
        XSendEvent(x_, DefaultRootWindow(x_), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(x_);
        settle();
    }

    static bool inside(const Rect& r, const Rect& area) {
        return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
    }

    VideoOptions saved_;
    Display* x_ = nullptr;
    Window window_ = 0;
};

TEST_F(WindowManagerDesktop, AltEnterTwiceReturnsTheWholeWindowToItsRectangle) {
    const ServerView before = view();
    ASSERT_FALSE(before.frame == FrameExtents{});
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        window_toggle_full_screen();
        settle();
        EXPECT_EQ(view().client, video_screen_rect());
        window_toggle_full_screen();
        settle();
        const ServerView after = view();
        EXPECT_EQ(after.client, before.client);
        EXPECT_EQ(after.frame, before.frame);
    }
}

// On the desktop's maximize the window takes the work area and the picture is drawn in the game's shape,
// centred in it: left half red, right half blue, black beside it. The restore gives the rectangle back, also
// after a trip to the full screen.
TEST_F(WindowManagerDesktop, TheDesktopMaximizeNeverShrinksTheWindowAndItsRestoreGivesItBack) {
    const ServerView before = view();
    const Rect work = video_work_area();
    ASSERT_TRUE(inside(before.whole(), work));
    BitmapPtr bitmap = osd_alloc_bitmap(GAME_WIDTH, GAME_HEIGHT, -32);
    ASSERT_TRUE(bitmap);
    const PixelFormatShifts& f = display_state().shifts;
    for (int y = 0; y < GAME_HEIGHT; ++y)
        for (int x = 0; x < GAME_WIDTH; ++x)
            bitmap->row<u32>(y)[x] = x < GAME_WIDTH / 2 ? f.pixel32(255, 0, 0) : f.pixel32(0, 0, 255);
    window_draw(bitmap.get(), 1);

    desktop_maximize(1);
    const ServerView maximized = view();
    EXPECT_GE(maximized.client.width(), before.client.width());
    EXPECT_GE(maximized.client.height(), before.client.height());
    EXPECT_TRUE(inside(maximized.whole(), work));
    window_draw(bitmap.get(), 1);
    settle();
    XImage* image =
        XGetImage(x_, window_, 0, 0, maximized.client.width(), maximized.client.height(), AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const int cy = maximized.client.height() / 2, w = maximized.client.width();
    // The picture's shape inside the client: the red run along the middle row is half its width.
    int red = 0, blue = 0;
    for (int x = 0; x < w; ++x) {
        const unsigned long p = XGetPixel(image, x, cy) & 0xffffff;
        red += p == 0xff0000;
        blue += p == 0x0000ff;
    }
    const double shape = static_cast<double>(GAME_WIDTH) / GAME_HEIGHT;
    const int picture_width = std::min(w, static_cast<int>(maximized.client.height() * shape));
    EXPECT_NEAR(red, picture_width / 2, 4);
    EXPECT_NEAR(blue, picture_width / 2, 4);
    XDestroyImage(image);

    // A trip to the full screen comes back maximized, and the restore still knows the rectangle.
    window_toggle_full_screen();
    settle();
    window_toggle_full_screen();
    settle();
    EXPECT_EQ(view().client, maximized.client);

    desktop_maximize(0);
    const ServerView restored = view();
    EXPECT_EQ(restored.client, before.client);
}

// A resize asked by another client, wider than the work area allows in the game's shape and from a left edge
// near the screen's: the window keeps the shape and, frame included, stays inside the work area.
TEST_F(WindowManagerDesktop, AResizeByTheDesktopKeepsTheWholeWindowInsideTheWorkArea) {
    const Rect work = video_work_area();
    XMoveWindow(x_, window_, work.left + 20, work.top);
    XFlush(x_);
    settle();
    XResizeWindow(x_, window_, work.width() - 80, work.height() + 200);
    XFlush(x_);
    settle();
    const ServerView v = view();
    EXPECT_TRUE(inside(v.whole(), work))
        << v.whole().left << "," << v.whole().top << " - " << v.whole().right << "," << v.whole().bottom;
    EXPECT_NEAR(static_cast<double>(v.client.width()) / v.client.height(),
                static_cast<double>(GAME_WIDTH) / GAME_HEIGHT, 0.01);
}

} // namespace
