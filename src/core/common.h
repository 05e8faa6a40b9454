// Services the drivers, the video core and the front end share: the visible area and screen flip, coin
// counters and lockouts, and screen snapshots.
#pragma once

#include <array>

#include "base/types.h"
#include "core/bitmap.h"

struct FakeFileHandle;

void visible_area_set(int min_x, int max_x, int min_y, int max_y);
void flip_screen_x_set(int on);
void flip_screen_y_set(int on);
void flip_screen_both_set(int on);

constexpr int COIN_SLOTS = 4;

struct CoinState {
    std::array<u32, COIN_SLOTS> counter{};
    std::array<int, COIN_SLOTS> last_value{};
    std::array<int, COIN_SLOTS> lockout{};
    u32 dispensed_tickets = 0;
};

struct ScreenFlip {
    int x = 0; // 0, or all bits set when on
    int y = 0;
};

// Cabinet, screen and driver-shared state of one run.
struct CommonState {
    CoinState coins;
    ScreenFlip flip;
    int snapshot_counter = 0;
    int cheat_used_flag = 0;
    // Set once a start-up failure has told the console why; a run prints one such line at most.
    int startup_message_shown = 0;
    int spriteram_size = 0;
    int spriteram_2_size = 0;
};

namespace common_detail {
inline CommonState state;
}
inline CommonState& common_state() { return common_detail::state; }

// Slots 0-3; other numbers are ignored.
void coin_count_write(int n, int value);
void coin_lock_write(int n, int value);
void coin_lock_all(int value);

void snapshot_save(PixelBitmap* bitmap);
void snapshot_save_png(FakeFileHandle* file, PixelBitmap* bitmap);
