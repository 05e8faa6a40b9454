// Host codes: how the front end numbers the keys, joystick controls and mouse buttons it offers the machine
// core, the key table that ties them to the core's standard codes, and the platform-free rules for reading
// them: axis and hat thresholds, analog scaling and the steady-key filter. The configuration files store
// codes made from these numbers, so they stay fixed whatever device layer sits below.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/types.h"
#include "core/input/input_code.h"
#include "core/osd.h"
#include "host/platform/input_device.h"

// A key: its scan code (the low byte of its host code), the core's standard code, and the virtual-key and
// character codes that fill bits 8-15 and 16-23.
struct HostKey {
    u8 scan;
    u32 standard;
    u8 virtual_key;
    u8 ascii;
};

constexpr HostKey host_key_table[] = {
    {0x01, KEYCODE_ESC, 0x1B, 0x1B},
    {0x02, KEYCODE_1, 0x31, 0x31},
    {0x03, KEYCODE_2, 0x32, 0x32},
    {0x04, KEYCODE_3, 0x33, 0x33},
    {0x05, KEYCODE_4, 0x34, 0x34},
    {0x06, KEYCODE_5, 0x35, 0x35},
    {0x07, KEYCODE_6, 0x36, 0x36},
    {0x08, KEYCODE_7, 0x37, 0x37},
    {0x09, KEYCODE_8, 0x38, 0x38},
    {0x0A, KEYCODE_9, 0x39, 0x39},
    {0x0B, KEYCODE_0, 0x30, 0x30},
    {0x0C, KEYCODE_MINUS, 0xBD, 0x2D},
    {0x0D, KEYCODE_EQUALS, 0xBB, 0x3D},
    {0x0E, KEYCODE_BACKSPACE, 0x08, 0x08},
    {0x0F, KEYCODE_TAB, 0x09, 0x09},
    {0x10, KEYCODE_Q, 0x51, 0x51},
    {0x11, KEYCODE_W, 0x57, 0x57},
    {0x12, KEYCODE_E, 0x45, 0x45},
    {0x13, KEYCODE_R, 0x52, 0x52},
    {0x14, KEYCODE_T, 0x54, 0x54},
    {0x15, KEYCODE_Y, 0x59, 0x59},
    {0x16, KEYCODE_U, 0x55, 0x55},
    {0x17, KEYCODE_I, 0x49, 0x49},
    {0x18, KEYCODE_O, 0x4F, 0x4F},
    {0x19, KEYCODE_P, 0x50, 0x50},
    {0x1A, KEYCODE_OPENBRACE, 0xDB, 0x5B},
    {0x1B, KEYCODE_CLOSEBRACE, 0xDD, 0x5D},
    {0x1C, KEYCODE_ENTER, 0x0D, 0x0D},
    {0x1D, KEYCODE_LCONTROL, 0x11, 0},
    {0x1E, KEYCODE_A, 0x41, 0x41},
    {0x1F, KEYCODE_S, 0x53, 0x53},
    {0x20, KEYCODE_D, 0x44, 0x44},
    {0x21, KEYCODE_F, 0x46, 0x46},
    {0x22, KEYCODE_G, 0x47, 0x47},
    {0x23, KEYCODE_H, 0x48, 0x48},
    {0x24, KEYCODE_J, 0x4A, 0x4A},
    {0x25, KEYCODE_K, 0x4B, 0x4B},
    {0x26, KEYCODE_L, 0x4C, 0x4C},
    {0x27, KEYCODE_COLON, 0xBA, 0x3B},
    {0x28, KEYCODE_QUOTE, 0xDE, 0x27},
    {0x29, KEYCODE_TILDE, 0xC0, 0x60},
    {0x2A, KEYCODE_LSHIFT, 0x10, 0},
    {0x2B, KEYCODE_BACKSLASH, 0xDC, 0x5C},
    {0x2C, KEYCODE_Z, 0x5A, 0x5A},
    {0x2D, KEYCODE_X, 0x58, 0x58},
    {0x2E, KEYCODE_C, 0x43, 0x43},
    {0x2F, KEYCODE_V, 0x56, 0x56},
    {0x30, KEYCODE_B, 0x42, 0x42},
    {0x31, KEYCODE_N, 0x4E, 0x4E},
    {0x32, KEYCODE_M, 0x4D, 0x4D},
    {0x33, KEYCODE_COMMA, 0xBC, 0x2C},
    {0x34, KEYCODE_STOP, 0xBE, 0x2E},
    {0x35, KEYCODE_SLASH, 0xBF, 0x2F},
    {0x36, KEYCODE_RSHIFT, 0x10, 0},
    {0x37, KEYCODE_ASTERISK, 0x6A, 0x2A},
    {0x38, KEYCODE_LALT, 0x12, 0},
    {0x39, KEYCODE_SPACE, 0x20, 0x20},
    {0x3A, KEYCODE_CAPSLOCK, 0x14, 0},
    {0x3B, KEYCODE_F1, 0x70, 0},
    {0x3C, KEYCODE_F2, 0x71, 0},
    {0x3D, KEYCODE_F3, 0x72, 0},
    {0x3E, KEYCODE_F4, 0x73, 0},
    {0x3F, KEYCODE_F5, 0x74, 0},
    {0x40, KEYCODE_F6, 0x75, 0},
    {0x41, KEYCODE_F7, 0x76, 0},
    {0x42, KEYCODE_F8, 0x77, 0},
    {0x43, KEYCODE_F9, 0x78, 0},
    {0x44, KEYCODE_F10, 0x79, 0},
    {0x45, KEYCODE_NUMLOCK, 0x90, 0},
    {0x46, KEYCODE_SCRLOCK, 0x91, 0},
    {0x47, KEYCODE_7_PAD, 0x67, 0},
    {0x48, KEYCODE_8_PAD, 0x68, 0},
    {0x49, KEYCODE_9_PAD, 0x69, 0},
    {0x4A, KEYCODE_MINUS_PAD, 0x6D, 0},
    {0x4B, KEYCODE_4_PAD, 0x64, 0},
    {0x4C, KEYCODE_5_PAD, 0x65, 0},
    {0x4D, KEYCODE_6_PAD, 0x66, 0},
    {0x4E, KEYCODE_PLUS_PAD, 0x6B, 0},
    {0x4F, KEYCODE_1_PAD, 0x61, 0},
    {0x50, KEYCODE_2_PAD, 0x62, 0},
    {0x51, KEYCODE_3_PAD, 0x63, 0},
    {0x52, KEYCODE_0_PAD, 0x60, 0},
    {0x53, KEYCODE_DEL_PAD, 0x6E, 0},
    {0x57, KEYCODE_F11, 0x7A, 0},
    {0x58, KEYCODE_F12, 0x7B, 0},
    {0x64, CODE_UNASSIGNED, 0x7C, 0},
    {0x65, CODE_UNASSIGNED, 0x7D, 0},
    {0x66, CODE_UNASSIGNED, 0x7E, 0},
    {0x9C, KEYCODE_ENTER_PAD, 0x0D, 0},
    {0x9D, KEYCODE_RCONTROL, 0x11, 0},
    {0xB5, KEYCODE_SLASH_PAD, 0x6F, 0},
    {0xB7, KEYCODE_PRTSCR, 0x00, 0},
    {0xB8, KEYCODE_RALT, 0x12, 0},
    {0xC7, KEYCODE_HOME, 0x24, 0},
    {0xC8, KEYCODE_UP, 0x26, 0},
    {0xC9, KEYCODE_PGUP, 0x21, 0},
    {0xCB, KEYCODE_LEFT, 0x25, 0},
    {0xCD, KEYCODE_RIGHT, 0x27, 0},
    {0xCF, KEYCODE_END, 0x23, 0},
    {0xD0, KEYCODE_DOWN, 0x28, 0},
    {0xD1, KEYCODE_PGDN, 0x22, 0},
    {0xD2, KEYCODE_INSERT, 0x2D, 0},
    {0xD3, KEYCODE_DEL, 0x2E, 0},
    {0xDB, KEYCODE_LWIN, 0x5B, 0},
    {0xDC, KEYCODE_RWIN, 0x5C, 0},
    {0xDD, KEYCODE_MENU, 0x5D, 0},
};

constexpr u8 SCAN_ESCAPE = 0x01;

// The table row of a scan code, or null.
constexpr const HostKey* host_key_find(u32 scan) {
    for (const HostKey& key : host_key_table)
        if (key.scan == scan) return &key;
    return nullptr;
}

// The host code of a key: the scan code with the table's virtual-key and character codes above it.
constexpr u32 key_host_code(u32 scan) {
    const HostKey* key = host_key_find(scan);
    return key ? scan | u32{key->virtual_key} << 8 | u32{key->ascii} << 16 : scan;
}

// Joystick and mouse controls: device in bits 12-15, kind in bits 8-11, item in bits 0-7.
enum class ControlKind : u32 {
    axis_minus = 0,
    axis_plus = 1,
    hat_up = 2,
    hat_down = 3,
    hat_left = 4,
    hat_right = 5,
    joy_button = 6,
    mouse_button = 7,
};

// Capacity of each host code list, the end row included.
constexpr int HOST_LIST_ROWS = 256;

constexpr u32 control_host_code(int device, ControlKind kind, int item) {
    return static_cast<u32>(device) << 12 | static_cast<u32>(kind) << 8 | static_cast<u32>(item);
}

// X and Y of each joystick and its first six buttons have standard codes; no other control has one.
constexpr u32 joystick_standard_code(u32 host_code) {
    const u32 device = host_code >> 12 & 0xF, kind = host_code >> 8 & 0xF, item = host_code & 0xFF;
    if (device >= MAX_JOYSTICKS || host_code > 0xFFFF) return CODE_UNASSIGNED;
    if ((kind == 0 || kind == 1) && item <= 1)
        return joycode(device, item == 0 ? (kind ? JoyControl::right : JoyControl::left)
                                         : (kind ? JoyControl::down : JoyControl::up));
    if (kind == static_cast<u32>(ControlKind::joy_button) && item < 6)
        return joycode_button(device, item + 1);
    return CODE_UNASSIGNED;
}

// An axis leans towards its end when it is more than a quarter of the way from the centre to that end.
bool axis_down(s32 value, AxisRange range, bool towards_max);
// Positions on a boundary count for both neighbouring directions.
bool hat_down(u32 position, ControlKind direction);
// -128..128 from the axis range; an empty range gives 0.
int analog_position(s32 value, AxisRange range);

// Whether a joystick or mouse control is down in the given readings; devices beyond the spans are up.
bool control_down(u32 host_code, std::span<const JoystickReading> joysticks,
                  std::span<const JoystickLayout> layouts, std::span<const MouseReading> mice);

// Key states by scan code: current and previous polls hold 0 or 1; steady holds 0, 1 or 0xFF.
struct KeyStates {
    std::array<u8, KEY_SCAN_CODES> current{};
    std::array<u8, KEY_SCAN_CODES> previous{};
    std::array<u8, KEY_SCAN_CODES> steady{};
};

// Keys keep their steady state while the keyboard changes, so that a bounce within one poll is not seen;
// a key pressed and released between two polls still reads as pressed once.
void steady_key_filter(KeyStates& keys);

// A host code list: rows that end with a row whose name is null, and the names they point to.
struct HostCodeList {
    std::deque<std::string> names;
    std::vector<HostCodeInfo> rows;

    void add(std::string name, u32 host_code, u32 standard_code);
    void finish() { rows.push_back({nullptr, 0, 0}); }
};

// Keys by scan code 0-255: the key name as the keyboard reports it, or empty where it has no such key.
void build_key_list(HostCodeList& list, const std::function<std::string(int scan)>& key_name);
// Mouse buttons of every mouse, then the axes, buttons and hats of every joystick.
void build_control_list(HostCodeList& list, int mice,
                        const std::function<std::string(int button)>& mouse_button,
                        std::span<const JoystickLayout> joysticks);
