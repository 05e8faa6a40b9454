// The fake host that tests, the case runner and the benchmarks link in place of src/host: files held in
// memory, scripted keys, captured frames and samples, and a settable clock. Everything it holds is cleared by
// reset().
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "core/bitmap.h"

namespace fake_host {

void reset();

// What the host's cheat_file option holds.
inline std::string cheat_file_list;
// What the console's key wait after a ROM warning answers: 1 when the user abandons the run there.
inline int console_key_answer = 0;

// Files by type, game and name. Types whose host paths use only the game (NVRAM, scores, configuration,
// recordings) ignore the name; types whose paths use only the name (snapshots, cards, lists, databases,
// cheats, languages, artwork) ignore the game.
void put_file(int type, std::string_view game, std::string_view name, std::vector<u8> data);
const std::vector<u8>* find_file(int type, std::string_view game, std::string_view name);
void remove_file(int type, std::string_view game, std::string_view name);
// Every handle opened for writing from now on takes at most this many bytes in all (a full disk); a
// negative limit lifts it. A written file replaces the old one only when it is closed after every write
// went through whole, as a host writes a temporary file and renames it.
void limit_writes(long bytes);
// Closing a written file fails from now on although every write went through, as when the disk fills while
// the host flushes it or the rename fails; the old file stays.
void fail_closes(bool fail);
// Opens of this type fail from now on, as a missing directory would.
void refuse_opens(int type, bool refuse);
// The file is there but cannot be read: opening it for reading fails, and the host says why.
void make_unreadable(int type, std::string_view game, std::string_view name);

struct Display {
    bool open = false;
    int width = 0;
    int height = 0;
    int depth = 0;
    int fps = 0;
    int video_flags = 0;
    int orientation = 0;
    ClipRect visible{};
};
const Display& display();
void fail_host_init(bool fail);
void fail_display_open(bool fail);
bool host_running();

// Frames handed to osd_frame_done, converted to one u32 a pixel.
struct Frame {
    int width = 0;
    int height = 0;
    int depth = 0;
    u32 leds = 0;
    std::vector<u32> pixels;
    u32 pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
int frames_done();
const Frame& last_frame();
void skip_frames(bool skip);
int dirty_rects();

// Host codes of the fake's keys and joystick controls, from their standard input codes.
constexpr u32 key_host_code(u32 standard_code) { return 0x1000 + standard_code; }
constexpr u32 joy_host_code(u32 standard_code) { return 0x2000 + standard_code; }
void set_key(u32 host_code, bool down);
// The key changes when the given number of frames has been handed over.
void script_key(int frame, u32 host_code, bool down);
// The host is asked to end the run (its window closed) when the given number of frames has been handed over;
// 0 asks at once.
void script_quit(int frame);
// Characters handed out one by one by the typed-character query, as if typed on the keyboard.
void type_chars(std::string_view text);
void set_analog(int player, int x, int y);
void add_mouse_delta(int player, int dx, int dy);

// The pause as the user interface set it, and the snapshots it asked for.
bool paused();
int snapshots_taken();

// The sample output of the host's audio stream.
void capture_samples(const s16* data, int count);
const std::vector<s16>& samples();

// A monotonic millisecond clock that moves only when told.
void set_clock_ms(u64 ms);
void advance_clock_ms(u64 ms);
u64 clock_ms();

} // namespace fake_host
