// The fake host: the host calls of core/osd.h over memory files, scripted input and captured frames.
#include "fake_host/fake_host.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "core/common.h"
#include "core/machine.h"
#include "core/osd.h"

// Answers the core's host calls from one global state record, which the fake_host functions script
// and inspect. A handle owns its bytes: a read handle gets a copy of the stored file at open,
// while a write handle gathers bytes that reach the store only when osd_file_close succeeds.
// Frames drive the scripted input: osd_frame_done captures the picture, counts the frame and then
// applies the keys due at that count, which the key queries report from then on. reset() replaces
// the whole record, so it must come before a test's own setup. Nothing locks the record, so use it
// from one thread.
struct FakeFileHandle {
    std::string key;
    std::vector<u8> data;
    // Shared by reads and writes. A seek may put it past the end: reads then return 0, and a write
    // fills the gap with zeros.
    size_t position = 0;
    bool writing = false;
    // Set by the first write cut short and not cleared again, so a later whole write cannot rescue
    // the file at close.
    bool write_failed = false;
    u32 crc = 0;
};

namespace {

constexpr int PLAYERS = 4;

struct ScriptedKey {
    int frame;
    u32 host_code;
    bool down;
};

struct FakeHostState {
    std::map<std::string, std::vector<u8>> files;
    std::set<int> refused_types;
    std::set<std::string> unreadable_files;
    bool last_open_unreadable = false;
    // Bytes still accepted, counted down by the writes of all handles together; negative means no
    // limit.
    long write_limit = -1;
    bool fail_closes = false;
    fake_host::Display display;
    bool fail_host_init = false;
    bool fail_display_open = false;
    bool host_running = false;
    int frames = 0;
    fake_host::Frame last_frame;
    bool skip_frames = false;
    int dirty_rects = 0;
    std::set<u32> keys_down;
    std::vector<ScriptedKey> script;
    int quit_frame = -1; // the host is asked to quit once this many frames are handed over
    std::string typed;
    std::array<std::pair<int, int>, PLAYERS> analog{};
    std::array<std::pair<int, int>, PLAYERS> mouse{};
    std::vector<s16> samples;
    u64 clock_ms = 0;
    bool audio_open = false;
    bool audio_enabled = true;
    int audio_channels = 1;
    int samples_per_frame = 0;
    int attenuation = 0;
    float gamma = 1.0f;
    int brightness = 100;
    bool paused = false;
    int snapshots = 0;
};

FakeHostState host;

bool uses_game_only(int type) {
    return type == OSDF_NVRAM || type == OSDF_HISCORE || type == OSDF_CONFIG || type == OSDF_INPUT_LOG;
}

bool uses_name_only(int type) {
    return type == OSDF_HISCORE_LIST || type == OSDF_ARTWORK || type == OSDF_MEMCARD ||
           type == OSDF_SNAPSHOT || type == OSDF_INFO_DB || type == OSDF_CHEAT || type == OSDF_LANGUAGE;
}

// Every lookup goes through this key, "type/game/name", with the ignored part left empty: an NVRAM
// file put under one name is found under any other. An empty name leaves a prefix for a whole set,
// whose closing slash keeps "game" from matching "game2".
std::string file_key(int type, std::string_view game, std::string_view name) {
    if (uses_game_only(type)) name = {};
    if (uses_name_only(type)) game = {};
    return std::to_string(type) + '/' + std::string(game) + '/' + std::string(name);
}

u32 crc_of(const std::vector<u8>& data) {
    return static_cast<u32>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

// A ROM asked for by its CRC as eight lower-case hexadecimal digits.
const std::vector<u8>* find_by_crc(int type, std::string_view game, std::string_view name) {
    // This check also keeps std::stoul from throwing, and eight digits cannot exceed 32 bits.
    if (name.size() != 8 || !std::all_of(name.begin(), name.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
        }))
        return nullptr;
    u32 wanted = static_cast<u32>(std::stoul(std::string(name), nullptr, 16));
    std::string prefix = file_key(type, game, "");
    // The CRC is computed anew for each file of the set; if two files have the same contents, the
    // first in key order is returned.
    for (auto& [key, data] : host.files)
        if (key.compare(0, prefix.size(), prefix) == 0 && crc_of(data) == wanted) return &data;
    return nullptr;
}

// An odd last byte stays in place: with length 5, bytes 0-1 and 2-3 change places and byte 4 is
// left alone.
void swap_pairs(void* buffer, int length) {
    u8* p = static_cast<u8*>(buffer);
    for (int i = 0; i + 1 < length; i += 2) std::swap(p[i], p[i + 1]);
}

// The entry with the null name ends the list and must stay last. SCRLOCK has a host code but no
// standard one, so it shows how a caller handles CODE_UNASSIGNED.
const HostCodeInfo keyboard_codes[] = {
    {"A", fake_host::key_host_code(0), 0},        {"B", fake_host::key_host_code(1), 1},
    {"C", fake_host::key_host_code(2), 2},        {"D", fake_host::key_host_code(3), 3},
    {"S", fake_host::key_host_code(18), 18},      {"W", fake_host::key_host_code(22), 22},
    {"X", fake_host::key_host_code(23), 23},      {"Z", fake_host::key_host_code(25), 25},
    {"0", fake_host::key_host_code(26), 26},      {"1", fake_host::key_host_code(27), 27},
    {"2", fake_host::key_host_code(28), 28},      {"5", fake_host::key_host_code(31), 31},
    {"6", fake_host::key_host_code(32), 32},      {"F1", fake_host::key_host_code(46), 46},
    {"F2", fake_host::key_host_code(47), 47},     {"F3", fake_host::key_host_code(48), 48},
    {"ESC", fake_host::key_host_code(58), 58},    {"TAB", fake_host::key_host_code(63), 63},
    {"ENTER", fake_host::key_host_code(66), 66},  {"SPACE", fake_host::key_host_code(74), 74},
    {"LEFT", fake_host::key_host_code(81), 81},   {"RIGHT", fake_host::key_host_code(82), 82},
    {"UP", fake_host::key_host_code(83), 83},     {"DOWN", fake_host::key_host_code(84), 84},
    {"LSHIFT", fake_host::key_host_code(93), 93}, {"LCTRL", fake_host::key_host_code(95), 95},
    {"LALT", fake_host::key_host_code(97), 97},   {"RALT", fake_host::key_host_code(98), 98},
    {"K", fake_host::key_host_code(10), 10},      {"O", fake_host::key_host_code(14), 14},
    {"P", fake_host::key_host_code(15), 15},      {"Q", fake_host::key_host_code(16), 16},
    {"7PAD", fake_host::key_host_code(43), 43},   {"F4", fake_host::key_host_code(49), 49},
    {"F7", fake_host::key_host_code(52), 52},     {"F11", fake_host::key_host_code(56), 56},
    {"F12", fake_host::key_host_code(57), 57},    {"TILDE", fake_host::key_host_code(59), 59},
    {"PGUP", fake_host::key_host_code(79), 79},   {"PGDN", fake_host::key_host_code(80), 80},
    {"RSHIFT", fake_host::key_host_code(94), 94}, {"RCTRL", fake_host::key_host_code(96), 96},
    {"F6", fake_host::key_host_code(51), 51},     {"E", fake_host::key_host_code(4), 4},
    {"F", fake_host::key_host_code(5), 5},        {"L", fake_host::key_host_code(11), 11},
    {"SCRLOCK", 0x1FFF, CODE_UNASSIGNED},         {nullptr, 0, 0},
};

// These codes start at 0x2000 (J1 Left is 0x2000 + 105 = 0x2069), clear of the keyboard's, because
// both kinds share the one set keys_down.
const HostCodeInfo joystick_codes[] = {
    {"J1 Left", fake_host::joy_host_code(105), 105},
    {"J1 Right", fake_host::joy_host_code(106), 106},
    {"J1 Up", fake_host::joy_host_code(107), 107},
    {"J1 Down", fake_host::joy_host_code(108), 108},
    {"J1 Button 1", fake_host::joy_host_code(109), 109},
    {"J1 Button 2", fake_host::joy_host_code(110), 110},
    {"J1 Button 3", fake_host::joy_host_code(111), 111},
    {"J1 Button 4", fake_host::joy_host_code(112), 112},
    {nullptr, 0, 0},
};

// Pixels are stored row after row without padding, which is the layout Frame::pixel() indexes.
void capture(const PixelBitmap& bitmap, fake_host::Frame& frame) {
    frame.width = bitmap.width;
    frame.height = bitmap.height;
    frame.depth = bitmap.depth;
    frame.pixels.assign(static_cast<size_t>(bitmap.width) * bitmap.height, 0);
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            // Every depth but 8 and 32 is read as 16-bit pixels, so depth 15 takes that path.
            // Values are copied raw, with no palette lookup.
            u32 value = bitmap.depth == 8    ? bitmap.row<u8>(y)[x]
                        : bitmap.depth == 32 ? bitmap.row<u32>(y)[x]
                                             : bitmap.row<u16>(y)[x];
            frame.pixels[static_cast<size_t>(y) * bitmap.width + x] = value;
        }
    }
}

} // namespace

namespace fake_host {

// The two variables declared in the header lie outside the record and need clearing by themselves.
// Pointers from find_file() dangle after this.
void reset() {
    host = FakeHostState{};
    cheat_file_list.clear();
    console_key_answer = 0;
}

void put_file(int type, std::string_view game, std::string_view name, std::vector<u8> data) {
    host.files[file_key(type, game, name)] = std::move(data);
}

// Points into the store: the pointer lasts until the file is removed or the host reset, and
// putting the file again changes what it shows. Refused types and unreadable marks do not matter
// here.
const std::vector<u8>* find_file(int type, std::string_view game, std::string_view name) {
    auto it = host.files.find(file_key(type, game, name));
    return it == host.files.end() ? nullptr : &it->second;
}

void remove_file(int type, std::string_view game, std::string_view name) {
    host.files.erase(file_key(type, game, name));
}

void limit_writes(long bytes) { host.write_limit = bytes; }
void fail_closes(bool fail) { host.fail_closes = fail; }

void refuse_opens(int type, bool refuse) {
    if (refuse)
        host.refused_types.insert(type);
    else
        host.refused_types.erase(type);
}

// The mark is kept apart from the file's data, so it outlasts remove_file() and a new put_file();
// only reset() lifts it. Opening for writing ignores it.
void make_unreadable(int type, std::string_view game, std::string_view name) {
    host.unreadable_files.insert(file_key(type, game, name));
}

const Display& display() { return host.display; }
void fail_host_init(bool fail) { host.fail_host_init = fail; }
void fail_display_open(bool fail) { host.fail_display_open = fail; }
bool host_running() { return host.host_running; }

int frames_done() { return host.frames; }
void script_quit(int frame) { host.quit_frame = frame; }
const Frame& last_frame() { return host.last_frame; }
void skip_frames(bool skip) { host.skip_frames = skip; }
int dirty_rects() { return host.dirty_rects; }

void set_key(u32 host_code, bool down) {
    if (down)
        host.keys_down.insert(host_code);
    else
        host.keys_down.erase(host_code);
}

// Frames count from 1 here, since the counter goes up before the script is compared. Entries are
// kept after use, but the counter only rises until reset(), so each fires once.
void script_key(int frame, u32 host_code, bool down) { host.script.push_back({frame, host_code, down}); }

void type_chars(std::string_view text) { host.typed += text; }

void set_analog(int player, int x, int y) {
    if (player >= 0 && player < PLAYERS) host.analog[player] = {x, y};
}

// Movement adds up until it is read: (3, 0) and then (4, -1) are reported as one delta of (7, -1).
void add_mouse_delta(int player, int dx, int dy) {
    if (player < 0 || player >= PLAYERS) return;
    host.mouse[player].first += dx;
    host.mouse[player].second += dy;
}

bool paused() { return host.paused; }
int snapshots_taken() { return host.snapshots; }

// The count is in single values, so a stereo pair counts as two.
void capture_samples(const s16* data, int count) {
    if (count > 0) host.samples.insert(host.samples.end(), data, data + count);
}
const std::vector<s16>& samples() { return host.samples; }

void set_clock_ms(u64 ms) { host.clock_ms = ms; }
void advance_clock_ms(u64 ms) { host.clock_ms += ms; }
u64 clock_ms() { return host.clock_ms; }

} // namespace fake_host

int osd_host_init() {
    if (host.fail_host_init) return 1;
    host.host_running = true;
    return 0;
}

void osd_host_exit() { host.host_running = false; }

int osd_display_open(int width, int height, int depth, int fps, int video_flags, int orientation) {
    if (host.fail_display_open) return 1;
    // The visible area starts as the whole screen with inclusive bounds: a width of 320 gives 0 to
    // 319. A refused open leaves the former display record as it was.
    host.display = {true, width, height, depth, fps, video_flags, orientation, {0, width - 1, 0, height - 1}};
    return 0;
}

// Only the flag changes, so a test can still check the size and depth after the run.
void osd_display_close() { host.display.open = false; }

void osd_visible_area_changed(int min_x, int max_x, int min_y, int max_y) {
    host.display.visible = {min_x, max_x, min_y, max_y};
}

int osd_frame_skipped() { return host.skip_frames ? 1 : 0; }

void osd_frame_done(PixelBitmap* bitmap, PixelBitmap*, int leds) {
    // Without a bitmap the last picture stays, but the lights are still updated and the frame
    // still counts.
    if (bitmap) capture(*bitmap, host.last_frame);
    host.last_frame.leds = static_cast<u32>(leds);
    ++host.frames;
    // Keys due at the same count change in script order, so a press followed by a release ends
    // released.
    for (const ScriptedKey& key : host.script)
        if (key.frame == host.frames) fake_host::set_key(key.host_code, key.down);
}

// Without the first test the default of -1 would ask to quit at once. When the frame is reached,
// the answer stays 1.
int osd_quit_requested() { return host.quit_frame >= 0 && host.frames >= host.quit_frame ? 1 : 0; }

void osd_dirty_rect(int, int, int, int) { ++host.dirty_rects; }

const char* osd_cheat_file_list() { return fake_host::cheat_file_list.c_str(); }
const char* osd_history_file() { return ""; }
const char* osd_vorninfo_file() { return ""; }

FakeFileHandle* osd_fopen(const char* game, const char* name, int type, int write) {
    // Cleared on every open, so osd_fopen_unreadable() speaks of the latest one alone.
    host.last_open_unreadable = false;
    if (type < OSDF_ROM || type > OSDF_LANGUAGE || host.refused_types.count(type)) return nullptr;
    std::string_view game_text = game ? game : "";
    std::string_view name_text = name ? name : "";
    auto file = std::make_unique<FakeFileHandle>();
    file->key = file_key(type, game_text, name_text);
    // A write handle starts empty, not with the old contents, and the stored file stays readable
    // until the close.
    if (write) {
        file->writing = true;
        return file.release();
    }
    if (host.unreadable_files.count(file->key)) {
        host.last_open_unreadable = true;
        return nullptr;
    }
    const std::vector<u8>* data = fake_host::find_file(type, game_text, name_text);
    // A file stored under the very name asked for wins; the CRC search is only the fallback, and
    // only for ROMs.
    if (!data && type == OSDF_ROM) data = find_by_crc(type, game_text, name_text);
    if (!data) return nullptr;
    file->data = *data;
    file->crc = crc_of(file->data);
    // The caller now owns the handle and must end it with osd_file_close().
    return file.release();
}

int osd_fopen_unreadable() { return host.last_open_unreadable ? 1 : 0; }

int osd_file_read(FakeFileHandle* file, void* buffer, int length) {
    if (!file || file->writing || length <= 0 || file->position >= file->data.size()) return 0;
    // Reads near the end are short: at position 8 of a 10-byte file, a request for 4 bytes returns
    // 2.
    size_t count = std::min(static_cast<size_t>(length), file->data.size() - file->position);
    std::memcpy(buffer, file->data.data() + file->position, count);
    file->position += count;
    return static_cast<int>(count);
}

int osd_file_write(FakeFileHandle* file, const void* buffer, int length) {
    if (!file || !file->writing || length <= 0) return 0;
    size_t count = static_cast<size_t>(length);
    if (host.write_limit >= 0) {
        size_t room = static_cast<size_t>(host.write_limit);
        // With a limit of 10, a write of 8 goes through whole; a following write of 4 takes 2 and
        // marks the handle failed, so its close returns -1.
        if (count > room) {
            count = room;
            file->write_failed = true;
        }
        // The count was cut to the room left, so the limit stops at 0 and cannot turn negative,
        // which would mean unlimited.
        host.write_limit -= static_cast<long>(count);
    }
    if (count == 0) return 0; // a full disk: nothing to copy
    if (file->data.size() < file->position + count) file->data.resize(file->position + count);
    std::memcpy(file->data.data() + file->position, buffer, count);
    file->position += count;
    return static_cast<int>(count);
}

int osd_file_read_swapped(FakeFileHandle* file, void* buffer, int length) {
    int count = osd_file_read(file, buffer, length);
    // Swaps just the bytes that were read; the rest of the buffer keeps its contents.
    swap_pairs(buffer, count);
    return count;
}

int osd_file_write_swapped(FakeFileHandle* file, void* buffer, int length) {
    swap_pairs(buffer, length);
    int count = osd_file_write(file, buffer, length);
    // Swapping twice restores the caller's buffer. It must use the full length even after a short
    // write, and the buffer must be writable.
    swap_pairs(buffer, length);
    return count;
}

// With a step of 2 the bytes land at offsets 0, 2, 4 and those between are untouched, so two files
// can be interleaved. The result counts bytes placed, not the span covered.
int osd_file_read_strided(FakeFileHandle* file, void* buffer, int count, int step) {
    u8* out = static_cast<u8*>(buffer);
    int placed = 0;
    u8 byte;
    while (placed < count && osd_file_read(file, &byte, 1) == 1)
        out[static_cast<size_t>(placed++) * step] = byte;
    return placed;
}

// Origins 0, 1 and 2 count from the start, the current position and the end. A target before the
// start becomes 0. The result is 0 in every case, so osd_file_tell() is the way to check.
int osd_file_seek(FakeFileHandle* file, int offset, int origin) {
    if (!file || origin < 0 || origin > 2) return 0;
    long base = origin == 0   ? 0
                : origin == 1 ? static_cast<long>(file->position)
                              : static_cast<long>(file->data.size());
    file->position = static_cast<size_t>(std::max(0L, base + offset));
    return 0;
}

int osd_file_close(FakeFileHandle* file) {
    if (!file) return 0;
    const bool failed = file->writing && (file->write_failed || host.fail_closes);
    // The data moves into the store whole, replacing any old file; a handle closed without a write
    // stores an empty one.
    if (file->writing && !failed) host.files[file->key] = std::move(file->data);
    // The handle is gone even when the close reports failure, so it must not be closed again.
    delete file;
    return failed ? -1 : 0;
}

int osd_file_size(FakeFileHandle* file) { return file ? static_cast<int>(file->data.size()) : 0; }

u32 osd_file_crc(FakeFileHandle* file) { return file ? file->crc : 0; }

int osd_loading_progress(const char*) { return 0; }

int osd_locate_set(const char* name, int type) {
    if (!name) return 0;
    if (type == OSDF_SNAPSHOT) return fake_host::find_file(type, "", name) ? 1 : 0;
    if (type != OSDF_ROM && type != OSDF_SAMPLE) return 0;
    std::string prefix = file_key(type, name, "");
    for (auto& [key, data] : host.files)
        if (key.compare(0, prefix.size(), prefix) == 0) return 1;
    return 0;
}

int osd_rom_set_files(const char* game, OsdSetFileFn each, void* context) {
    if (!game || !*game) return -1;
    const std::string prefix = file_key(OSDF_ROM, game, "");
    int count = 0;
    for (auto& [key, data] : host.files) {
        if (key.compare(0, prefix.size(), prefix) != 0) continue;
        // The name is the key without its prefix and points into the store. The callback must not
        // remove that file, as the loop still stands on it.
        if (each) each(key.c_str() + prefix.size(), static_cast<u32>(data.size()), context);
        ++count;
    }
    return count > 0 ? count : -1;
}

const HostCodeInfo* osd_keyboard_codes() { return keyboard_codes; }
const HostCodeInfo* osd_joystick_codes() { return joystick_codes; }
int osd_key_down(u32 host_code) { return host.keys_down.count(host_code) ? 1 : 0; }
int osd_joy_down(u32 host_code) { return host.keys_down.count(host_code) ? 1 : 0; }

int osd_typed_char(int flag) {
    if (flag || host.typed.empty()) {
        if (flag) host.typed.clear();
        return 0;
    }
    // The cast keeps characters above 127 from coming back negative.
    const int c = u8(host.typed.front());
    host.typed.erase(0, 1);
    return c;
}

void osd_analog_joy_read(int player, int* x, int* y) {
    bool valid = player >= 0 && player < PLAYERS;
    *x = valid ? host.analog[player].first : 0;
    *y = valid ? host.analog[player].second : 0;
}

void osd_mouse_delta(int player, int* dx, int* dy) {
    bool valid = player >= 0 && player < PLAYERS;
    *dx = valid ? host.mouse[player].first : 0;
    *dy = valid ? host.mouse[player].second : 0;
    // Reading uses the movement up, unlike the analog position, which holds until it is set again.
    if (valid) host.mouse[player] = {0, 0};
}

void osd_input_defaults_adjust(DefaultInputRecord*) {}

int osd_file_getc(FakeFileHandle* file) {
    if (!file || file->writing || file->position >= file->data.size()) return -1;
    return file->data[file->position++];
}

int osd_file_ungetc(int c, FakeFileHandle* file) {
    if (!file || file->writing || c < 0 || file->position == 0) return -1;
    // Changes only the handle's own copy, so neither the stored file nor the handle's CRC follows.
    file->data[--file->position] = static_cast<u8>(c);
    return c;
}

char* osd_file_gets(char* buffer, int size, FakeFileHandle* file) {
    if (!file || !buffer || size <= 0) return nullptr;
    int placed = 0;
    // One place is kept for the terminator: a size of 4 on "abcdef" gives "abc". A newline ends
    // the line and is kept in it.
    while (placed + 1 < size) {
        int c = osd_file_getc(file);
        if (c < 0) break;
        buffer[placed++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[placed] = '\0';
    return placed == 0 ? nullptr : buffer;
}

// True as soon as the position reaches the end, without a read having to fail first.
int osd_file_eof(FakeFileHandle* file) { return !file || file->position >= file->data.size() ? 1 : 0; }

int osd_file_tell(FakeFileHandle* file) { return file ? static_cast<int>(file->position) : -1; }

// Samples per frame follow the machine's rate and frame rate, as the host's stream would ask for.
int osd_audio_start(int stereo) {
    host.audio_channels = stereo ? 2 : 1;
    host.audio_open = Machine->sample_rate != 0;
    if (!host.audio_open) return 0;
    const double frame_rate = Machine->machine_spec ? Machine->machine_spec->frame_rate : 60.0;
    // Rounds to the nearest whole count: 22050 / 60 = 367.5 becomes 368.
    host.samples_per_frame = static_cast<int>(Machine->sample_rate / frame_rate + 0.5);
    return host.samples_per_frame;
}

int osd_audio_frame(const s16* samples) {
    // The buffer must hold a full frame for all channels: 735 samples in stereo are 1470 values.
    if (host.audio_open && samples && host.audio_enabled)
        fake_host::capture_samples(samples, host.samples_per_frame * host.audio_channels);
    return host.samples_per_frame;
}

void osd_audio_stop() { host.audio_open = false; }

// Kept within -32 to 0: -40 becomes -32 and 5 becomes 0.
void osd_volume_set(int attenuation_db) { host.attenuation = std::clamp(attenuation_db, -32, 0); }

int osd_volume_get() { return host.attenuation; }

void osd_audio_enable(int enable) { host.audio_enabled = enable != 0; }

void osd_gamma_set(float gamma) { host.gamma = gamma; }
float osd_gamma_get() { return host.gamma; }
void osd_brightness_set(int percent) { host.brightness = percent; }
int osd_brightness_get() { return host.brightness; }
void osd_pause_set(int paused) { host.paused = paused != 0; }

int osd_snapshot(PixelBitmap* bitmap) {
    ++host.snapshots;
    snapshot_save(bitmap);
    return 0;
}
