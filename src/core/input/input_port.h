// Input ports: the emulated board reads its controls as bits of up to 20 ports of 16 bits. A game's constant
// definition list is expanded into run-time entries, each driven by a code sequence; the values are computed
// once a frame from the sequences and the host's analog devices, and can be recorded and played back.
#pragma once

#include <vector>

#include "base/types.h"
#include "core/input/input_code.h"

// Port types: bits 0-7 of a type word.
enum PortType : u32 {
    IPT_CODED = 0, // a control with its own codes, in the IPT_EXTENSION entry after it
    IPT_END = 1,
    PORT_START = 2, // opens the next port
    IPT_JOYSTICK_UP = 3,
    IPT_JOYSTICK_DOWN,
    IPT_JOYSTICK_LEFT,
    IPT_JOYSTICK_RIGHT,
    IPT_JOYSTICKRIGHT_UP = 7,
    IPT_JOYSTICKRIGHT_DOWN,
    IPT_JOYSTICKRIGHT_LEFT,
    IPT_JOYSTICKRIGHT_RIGHT,
    IPT_JOYSTICKLEFT_UP = 11,
    IPT_JOYSTICKLEFT_DOWN,
    IPT_JOYSTICKLEFT_LEFT,
    IPT_JOYSTICKLEFT_RIGHT,
    IPT_BUTTON1 = 15,
    IPT_BUTTON2,
    IPT_BUTTON3,
    IPT_BUTTON4,
    IPT_BUTTON5,
    IPT_BUTTON6,
    IPT_BUTTON7,
    IPT_BUTTON8,
    IPT_BUTTON9,
    IPT_BUTTON10,
    IPT_ANALOG_START = 26,
    IPT_PADDLE = 26,
    IPT_PADDLE_V,
    IPT_DIAL,
    IPT_DIAL_V,
    IPT_TRACKBALL_X,
    IPT_TRACKBALL_Y,
    IPT_AD_STICK_X,
    IPT_AD_STICK_Y,
    IPT_PEDAL,
    IPT_ANALOG_END = 34,
    IPT_START1 = 36,
    IPT_START2,
    IPT_START3,
    IPT_START4,
    IPT_COIN1 = 40,
    IPT_COIN2,
    IPT_COIN3,
    IPT_COIN4,
    IPT_SERVICE1 = 44,
    IPT_SERVICE2,
    IPT_SERVICE3,
    IPT_SERVICE4,
    IPT_SERVICE = 48,
    IPT_TILT = 49,
    IPT_DIPSWITCH_NAME = 50,
    IPT_DIPSWITCH_SETTING = 51,
    IPT_VBLANK = 52,
    IPT_UNKNOWN = 53,
    IPT_EXTENSION = 54,
    // The user interface's controls.
    IPT_UI_CONFIGURE = 55,
    IPT_UI_ON_SCREEN_DISPLAY,
    IPT_UI_PAUSE,
    IPT_UI_RESET_MACHINE,
    IPT_UI_SHOW_GFX,
    IPT_UI_FRAMESKIP_DEC,
    IPT_UI_FRAMESKIP_INC,
    IPT_UI_THROTTLE,
    IPT_UI_SHOW_FPS,
    IPT_UI_SNAPSHOT,
    IPT_UI_TOGGLE_CHEAT,
    IPT_UI_UP,
    IPT_UI_DOWN,
    IPT_UI_LEFT,
    IPT_UI_RIGHT,
    IPT_UI_SELECT,
    IPT_UI_CANCEL,
    IPT_UI_PAN_UP,
    IPT_UI_PAN_DOWN,
    IPT_UI_PAN_LEFT,
    IPT_UI_PAN_RIGHT,
    IPT_UI_SHOW_PROFILER,
    IPT_UI_TOGGLE_DEBUG = 78,
    IPT_UI_SAVE_STATE,
    IPT_UI_LOAD_STATE,
    IPT_UI_ADD_CHEAT,
    IPT_UI_DELETE_CHEAT,
    IPT_UI_SAVE_CHEAT,
    IPT_UI_WATCH_VALUE,
    IPT_PEDAL_AUTO_RELEASE = IPT_PEDAL + IPT_EXTENSION, // 88: the increment record of a pedal
};

// Flags and fields of a type word.
constexpr u32 IPT_TYPE_MASK = 0xff;
constexpr u32 IPF_PLAYER_MASK = 0x30000;
constexpr u32 IPF_PLAYER1 = 0, IPF_PLAYER2 = 0x10000, IPF_PLAYER3 = 0x20000, IPF_PLAYER4 = 0x30000;
constexpr u32 IPF_4WAY = 0x80000;
constexpr u32 IPF_IMPULSE = 0x100000;
constexpr u32 IPF_TOGGLE = 0x200000;
constexpr u32 IPF_REVERSE = 0x400000;
constexpr u32 IPF_CENTER = 0x800000;
constexpr u32 IPF_RESETCPU = 0x2000000;
constexpr u32 IPF_CHEAT = 0x40000000;
constexpr u32 IPF_UNUSED = 0x80000000; // the control never has a sequence
constexpr u32 ipf_impulse(u32 frames) { return IPF_IMPULSE | (frames & 0xff) << 8; }
constexpr u32 ipf_sensitivity(u32 percent) { return (percent & 0xff) << 8; }
constexpr u32 ipf_delta(u32 delta) { return (delta & 0xff) << 16; }
constexpr u32 port_player(u32 type) { return (type >> 16) & 3; }

// A name pointing here means: the default input table's name for this type.
inline constexpr char IP_NAME_DEFAULT[] = "";

// One entry of a game's constant definition list.
struct InputPortDef {
    u16 mask;
    u16 default_value;
    u32 type;
    const char* name;
};

constexpr InputPortDef port_start() { return {0, 0, PORT_START, nullptr}; }
constexpr InputPortDef port_end() { return {0, 0, IPT_END, nullptr}; }
constexpr InputPortDef port_bit(u16 mask, u16 default_value, u32 type, const char* name = IP_NAME_DEFAULT) {
    return {mask, default_value, type, name};
}
// Gives the entry before it its own codes: a key code and a joystick code (CODE_EMPTY when absent).
constexpr InputPortDef port_code(u32 key, u32 joy) {
    return {static_cast<u16>(key), static_cast<u16>(joy), IPT_EXTENSION, nullptr};
}
constexpr InputPortDef port_dipname(u16 mask, u16 default_value, const char* name) {
    return {mask, default_value, IPT_DIPSWITCH_NAME, name};
}
constexpr InputPortDef port_dipsetting(u16 value, const char* name) {
    return {0, value, IPT_DIPSWITCH_SETTING, name};
}
// An analog control is two entries: the control, then its parameters.
constexpr InputPortDef port_analog(u16 mask, u16 default_value, u32 type) {
    return {mask, default_value, type, IP_NAME_DEFAULT};
}
constexpr InputPortDef port_analog_params(u32 sensitivity, u32 delta, u16 minimum, u16 maximum) {
    return {minimum, maximum, IPT_EXTENSION | ipf_sensitivity(sensitivity) | ipf_delta(delta),
            IP_NAME_DEFAULT};
}

// One run-time entry. The array ends with an entry of type IPT_END.
struct InputPort {
    u16 mask;
    u16 default_value; // for a DIP switch name: its current setting; for a toggle: its current state
    u32 type;
    const char* name;
    CodeSequence seq; // its own codes, CODE_USE_DEFAULT or CODE_USE_PREVIOUS
};

// A row of the default input table.
struct DefaultInputRecord {
    u32 type;
    const char* name;
    CodeSequence seq;
};
constexpr int DEFAULT_INPUT_COUNT = 176; // the end record included

constexpr int MAX_INPUT_PORTS = 20;
constexpr int MAX_INPUT_ENTRIES = 1024;

// The live default table (changed by the configuration files and the input menu), and the built-in one.
DefaultInputRecord* default_input_table();
const DefaultInputRecord* builtin_input_table();
void default_input_table_reset();

// The run-time entries of a definition list, ended by an IPT_END entry; empty when it cannot be allocated.
std::vector<InputPort> expand_port_list(const InputPortDef* definitions);
void input_port_free(std::vector<InputPort>& ports);
const CodeSequence& port_sequence_resolve(const InputPort* entry);
const char* port_display_name(const InputPort* entry);
const CodeSequence& ui_type_sequence(u32 type);
int port_entry_count(const InputPort* ports); // entries before the end entry

// The per-frame computation and the analog steps, over Machine->input_ports. While run_options holds a
// playback file the values are read from it; while it holds a record file they are written to it, as
// big-endian 16-bit words behind the header the front end wrote.
void input_port_reset_state(); // fresh run-time state for a run
void recompute_port_values();
void input_frame_update();
void input_analog_start_all(); // every analog control starts again at its default
void update_analog_port(int port);
void analog_port_value(int port);
u16 input_port_read(int port);

// Read handlers of the ports for memory maps: the low 8 bits of a port on a byte bus, the whole port on a
// 16-bit bus. The offset and the keep mask do not matter.
template <int Port>
u32 port_read_byte(u32) {
    static_assert(Port >= 0 && Port < MAX_INPUT_PORTS);
    return input_port_read(Port) & 0xff;
}
template <int Port>
u32 port_read_word(u32, u32) {
    static_assert(Port >= 0 && Port < MAX_INPUT_PORTS);
    return input_port_read(Port);
}
