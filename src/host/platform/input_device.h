// The keyboard, the mouse and the joysticks of the desktop, as the input layer above reads them: keys by the
// scan codes of its key table, controls in its readings. Everything here is a thin view of the devices; the
// rules for turning them into host codes live above.
#pragma once

#include <array>
#include <string>

#include "base/types.h"

// Keys are numbered by the scan codes of the host's key table.
constexpr int KEY_SCAN_CODES = 256;
constexpr int MAX_JOYSTICKS = 4;
constexpr int MAX_MICE = 4;
constexpr int JOYSTICK_AXES = 8; // X, Y, Z, X rotation, Y rotation, Z rotation, two sliders
constexpr int JOYSTICK_HATS = 4;
constexpr int JOYSTICK_BUTTONS = 32;
constexpr int MOUSE_BUTTONS = 4;

struct AxisRange {
    s32 min = 0;
    s32 max = 0;
};

// The hat position that means "centred": the low 16 bits all set.
constexpr u32 HAT_CENTRED = 0xFFFFFFFF;

struct JoystickReading {
    std::array<s32, JOYSTICK_AXES> axes{};
    std::array<u32, JOYSTICK_HATS> hats{HAT_CENTRED, HAT_CENTRED, HAT_CENTRED, HAT_CENTRED}; // 1/100 degree
    std::array<u8, JOYSTICK_BUTTONS> buttons{};                                              // bit 7: pressed
};

struct MouseReading {
    s32 dx = 0;
    s32 dy = 0;
    std::array<u8, MOUSE_BUTTONS> buttons{}; // bit 7: pressed
};

// A joystick's controls as its device reports them.
struct JoystickLayout {
    u8 axes = 0; // bit a set when axis a exists
    int buttons = 0;
    int hats = 0;
    std::array<AxisRange, JOYSTICK_AXES> ranges{};
};

// Opens the devices; the mouse and the joysticks only when asked for. False when input cannot be had at all.
bool input_devices_open(bool mouse, bool joysticks);
void input_devices_close();

// The keyboard: present once the desktop's event system runs.
bool input_keyboard_present();
// The key's name as the keyboard reports it, or empty when it has no key of that scan code.
std::string input_key_name(int scan);
// Keys by scan code, 1 while held; false when the keyboard cannot be read.
bool input_keyboard_read(std::array<u8, KEY_SCAN_CODES>& state);
// Whether one of the program's windows has the keyboard focus, and whether the main one is on the screen.
bool input_has_focus();
bool input_window_visible();
// A key typed on the terminal, consumed; 0 when none is waiting or standard input is no terminal.
int input_console_key();

// The mouse: one at most, since the desktop merges every pointing device into one.
int input_mouse_count();
std::string input_mouse_button_name(int button);
// Movement since the previous read, and the buttons.
bool input_mouse_read(int mouse, MouseReading& reading);
// While captured the pointer is hidden and reports relative movement only.
void input_mouse_capture(bool capture);

int input_joystick_count();
JoystickLayout input_joystick_layout(int joystick);
// Brings the joystick states up to date; then each is read.
void input_joysticks_update();
bool input_joystick_read(int joystick, JoystickReading& reading);
