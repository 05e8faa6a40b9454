// Services the drivers, the video core and the front end share: the visible area and screen flip, coin
// counters and lockouts, screen snapshots, and WAV sample sets.
#pragma once

#include <array>
#include <memory>
#include <vector>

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

// One decoded sample: signed PCM, 8 or 16 bits.
struct SampleData {
    u32 length = 0; // bytes
    u32 frequency = 0;
    u32 resolution = 0; // 8 or 16
    std::vector<u8> data;

    const s8* pcm8() const { return reinterpret_cast<const s8*>(data.data()); }
    const s16* pcm16() const { return reinterpret_cast<const s16*>(data.data()); }
};

struct SampleSet {
    std::vector<std::unique_ptr<SampleData>> samples; // null for a sample that was missing or unreadable
    u32 count() const { return static_cast<u32>(samples.size()); }
};

std::unique_ptr<SampleData> sample_read_wav(FakeFileHandle* file);
// The names end with a null; a first name "*set" names a shared set searched after the game's own.
std::unique_ptr<SampleSet> sample_set_load(const char* const* names, const char* game);
void sample_set_free(std::unique_ptr<SampleSet>& set);

// Defined by the top-level run: the next frame is drawn whole.
void request_full_redraw();
