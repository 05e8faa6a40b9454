// The keyboard, the mouse and the joysticks of the desktop, as the input layer above reads them: keys by the
// scan codes of its key table, controls in its readings. Everything here is a thin view of the devices; the
// rules for turning them into host codes live above.
#pragma once

#include <array>
#include <string>

#include "host/host_codes.h"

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
