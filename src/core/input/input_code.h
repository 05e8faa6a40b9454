// Input codes: small numbers for one key or one joystick control, independent of the host's numbering, and
// code sequences (up to 16 codes joined by "not" and "or") that bind controls to them. The 145 standard codes
// come first; host controls without one are appended to the table while the machine runs.
#pragma once

#include <array>

#include "base/types.h"
#include "core/osd.h"

enum StandardCode : u32 {
    KEYCODE_A = 0,
    KEYCODE_B,
    KEYCODE_C,
    KEYCODE_D,
    KEYCODE_E,
    KEYCODE_F,
    KEYCODE_G,
    KEYCODE_H,
    KEYCODE_I,
    KEYCODE_J,
    KEYCODE_K,
    KEYCODE_L,
    KEYCODE_M,
    KEYCODE_N,
    KEYCODE_O,
    KEYCODE_P,
    KEYCODE_Q,
    KEYCODE_R,
    KEYCODE_S,
    KEYCODE_T,
    KEYCODE_U,
    KEYCODE_V,
    KEYCODE_W,
    KEYCODE_X,
    KEYCODE_Y,
    KEYCODE_Z,
    KEYCODE_0 = 26,
    KEYCODE_1,
    KEYCODE_2,
    KEYCODE_3,
    KEYCODE_4,
    KEYCODE_5,
    KEYCODE_6,
    KEYCODE_7,
    KEYCODE_8,
    KEYCODE_9,
    KEYCODE_0_PAD = 36,
    KEYCODE_1_PAD,
    KEYCODE_2_PAD,
    KEYCODE_3_PAD,
    KEYCODE_4_PAD,
    KEYCODE_5_PAD,
    KEYCODE_6_PAD,
    KEYCODE_7_PAD,
    KEYCODE_8_PAD,
    KEYCODE_9_PAD,
    KEYCODE_F1 = 46,
    KEYCODE_F2,
    KEYCODE_F3,
    KEYCODE_F4,
    KEYCODE_F5,
    KEYCODE_F6,
    KEYCODE_F7,
    KEYCODE_F8,
    KEYCODE_F9,
    KEYCODE_F10,
    KEYCODE_F11,
    KEYCODE_F12,
    KEYCODE_ESC = 58,
    KEYCODE_TILDE,
    KEYCODE_MINUS,
    KEYCODE_EQUALS,
    KEYCODE_BACKSPACE,
    KEYCODE_TAB,
    KEYCODE_OPENBRACE,
    KEYCODE_CLOSEBRACE,
    KEYCODE_ENTER,
    KEYCODE_COLON,
    KEYCODE_QUOTE,
    KEYCODE_BACKSLASH,
    KEYCODE_BACKSLASH2, // 70: no host key maps to it
    KEYCODE_COMMA = 71,
    KEYCODE_STOP,
    KEYCODE_SLASH,
    KEYCODE_SPACE,
    KEYCODE_INSERT,
    KEYCODE_DEL,
    KEYCODE_HOME,
    KEYCODE_END,
    KEYCODE_PGUP,
    KEYCODE_PGDN,
    KEYCODE_LEFT,
    KEYCODE_RIGHT,
    KEYCODE_UP,
    KEYCODE_DOWN,
    KEYCODE_SLASH_PAD,
    KEYCODE_ASTERISK,
    KEYCODE_MINUS_PAD,
    KEYCODE_PLUS_PAD,
    KEYCODE_DEL_PAD,
    KEYCODE_ENTER_PAD,
    KEYCODE_PRTSCR,
    KEYCODE_PAUSE, // 92: no host key maps to it
    KEYCODE_LSHIFT = 93,
    KEYCODE_RSHIFT,
    KEYCODE_LCONTROL,
    KEYCODE_RCONTROL,
    KEYCODE_LALT,
    KEYCODE_RALT,
    KEYCODE_SCRLOCK,
    KEYCODE_NUMLOCK,
    KEYCODE_CAPSLOCK,
    KEYCODE_LWIN,
    KEYCODE_RWIN,
    KEYCODE_MENU,
};

constexpr u32 STANDARD_KEY_CODES = 105;  // 0-104
constexpr u32 STANDARD_CODE_COUNT = 145; // keys, then 10 codes for each of four joysticks

// Joystick j (0-3), control k: the 10 standard codes of each joystick.
enum class JoyControl : u32 { left, right, up, down, button1, button2, button3, button4, button5, button6 };
constexpr u32 joycode(u32 joystick, JoyControl control) {
    return STANDARD_KEY_CODES + 10 * joystick + static_cast<u32>(control);
}
constexpr u32 joycode_button(u32 joystick, u32 button) { // button 1-6
    return joycode(joystick, JoyControl::button1) + (button - 1);
}

constexpr u32 CODE_EMPTY = 0x8000;
// CODE_UNASSIGNED (0x8001) is in core/osd.h: only the host lists use it.
constexpr u32 CODE_USE_DEFAULT = 0x8002;
constexpr u32 CODE_USE_PREVIOUS = 0x8003;
constexpr u32 CODE_NOT_OP = 0x8004;
constexpr u32 CODE_OR_OP = 0x8005;

enum CodeKind : u32 { CODE_KIND_KEY = 1, CODE_KIND_JOY = 2 };

constexpr int SEQUENCE_LENGTH = 16;
struct CodeSequence {
    std::array<u32, SEQUENCE_LENGTH> codes;
    bool operator==(const CodeSequence&) const = default;
};

// A sequence of the given codes, the rest CODE_EMPTY; usable in constant tables.
template <typename... Codes>
constexpr CodeSequence seq(Codes... codes) {
    static_assert(sizeof...(Codes) <= SEQUENCE_LENGTH);
    CodeSequence s{};
    s.codes.fill(CODE_EMPTY);
    int i = 0;
    ((s.codes[i++] = static_cast<u32>(codes)), ...);
    return s;
}

// The code table.
int code_init();
void code_table_free();
u32 code_table_count();
u32 code_lookup_host(u32 host_code, u32 kind);
u32 code_from_host_key(u32 host_code);
u32 code_from_host_joy(u32 host_code);
void code_table_add_unmapped();
int code_query_host(u32 code);
const char* code_host_name(u32 code);
const char* code_display_name(u32 code);

// Tests of one code.
int code_down(u32 code);
int code_down_once(u32 code);
int code_down_repeat(u32 code, int speed);
u32 code_first_new_press();
int code_read_hex_digit();

// The saved form of a code in configuration files.
u32 code_to_saved(u32 code);
u32 code_from_saved(u32 saved);

// Sequences.
void sequence_clear(CodeSequence& s);
void sequence_set1(CodeSequence& s, u32 a);
void sequence_set2(CodeSequence& s, u32 a, u32 b);
void sequence_set3(CodeSequence& s, u32 a, u32 b, u32 c);
void sequence_copy(CodeSequence& dst, const CodeSequence& src);
int sequence_compare(const CodeSequence& a, const CodeSequence& b);
int sequence_length(const CodeSequence& s); // codes before the first CODE_EMPTY
// Whether the sequence asks for the code to be down: it stands there, not behind a "not".
bool sequence_asks_for(const CodeSequence& s, u32 code);
int sequence_is_down(const CodeSequence& s);
void sequence_display_name(const CodeSequence& s, char* buffer, int size);

// Interactive entry of a new sequence (the input-mapping menu). A step gives -1 while entry goes on, 0 when
// the sequence was stored, 1 when the user cancelled.
void sequence_record_begin();
int sequence_record_step(CodeSequence& s, int replace);

// The user interface's controls: once-only and auto-repeat tests of a type's default sequence.
int ui_control_pressed(u32 type);
int ui_control_pressed_repeat(u32 type, int speed);
