// The default input table: the codes every type of control answers to unless a game or the user says
// otherwise. Built once from the per-player layout below; the live copy is what the menus and files change.
#include <cstdio>
#include <deque>
#include <string>

#include "core/input/input_port.h"

namespace {

// Composes the rows of default controls from constant layouts and keeps them twice: a built-in
// copy that stays as constructed and a live copy handed out for changes. One Tables object is
// constructed on first use; its constructor appends the user interface rows, the start, coin and
// service rows, each player's digital controls, the pedals and the analog pairs, and closes with
// the end marker. Key and joystick codes for one control are joined into an "or" sequence. A reset
// copies the built-in rows over the live ones.
constexpr u32 OR = CODE_OR_OP, NOT = CODE_NOT_OP, NONE = CODE_EMPTY;

// The keys and joystick of each player: up, down, left, right, then buttons 1-10.
struct PlayerLayout {
    // The order up, down, left, right is shared with DIRECTIONS, DIRECTION_NAMES and the offsets
    // added to IPT_JOYSTICK_UP; all must change together.
    std::array<u32, 4> keys;
    std::array<u32, 10> button_keys;
    int joystick;    // 0-3
    int joy_buttons; // how many buttons the joystick gives
};

// NONE marks a control without a key. Player 4 has no keys at all and plays through joystick 3
// alone.
constexpr PlayerLayout PLAYERS[4] = {
    {{KEYCODE_UP, KEYCODE_DOWN, KEYCODE_LEFT, KEYCODE_RIGHT},
     {KEYCODE_LCONTROL, KEYCODE_LALT, KEYCODE_SPACE, KEYCODE_LSHIFT, KEYCODE_Z, KEYCODE_X, KEYCODE_C,
      KEYCODE_V, KEYCODE_B, KEYCODE_N},
     0,
     6},
    {{KEYCODE_R, KEYCODE_F, KEYCODE_D, KEYCODE_G},
     {KEYCODE_A, KEYCODE_S, KEYCODE_Q, KEYCODE_W, NONE, NONE, NONE, NONE, NONE, NONE},
     1,
     6},
    {{KEYCODE_I, KEYCODE_K, KEYCODE_J, KEYCODE_L},
     {KEYCODE_RCONTROL, KEYCODE_RSHIFT, KEYCODE_ENTER, NONE, NONE, NONE, NONE, NONE, NONE, NONE},
     2,
     4},
    {{NONE, NONE, NONE, NONE}, {NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE}, 3, 4},
};

// Player 1's second and third joysticks, on keys only.
constexpr std::array<u32, 4> P1_RIGHT_STICK = {KEYCODE_I, KEYCODE_K, KEYCODE_J, KEYCODE_L};
// Some keys also appear in other rows: D and F are player 2 directions and S is that player's
// second button.
constexpr std::array<u32, 4> P1_LEFT_STICK = {KEYCODE_E, KEYCODE_D, KEYCODE_S, KEYCODE_F};

constexpr JoyControl DIRECTIONS[4] = {JoyControl::up, JoyControl::down, JoyControl::left, JoyControl::right};

// Leaves out a missing half, so that no sequence starts or ends with a dangling "or". With both
// missing the sequence is empty and never reads as down.
constexpr CodeSequence key_or_joy(u32 key, u32 joy) {
    if (key == NONE) return joy == NONE ? seq() : seq(joy);
    return joy == NONE ? seq(key) : seq(key, OR, joy);
}

struct UiRow {
    u32 type;
    const char* name;
    CodeSequence codes;
};

// Codes placed side by side must all be held. Where two rows share a key, NOT keeps them apart:
// Shift+F7 saves a state and F7 without Shift loads one; without the NOT, Shift+F7 would match
// both rows.
constexpr UiRow UI_ROWS[] = {
    {IPT_UI_CONFIGURE, "Config Menu", seq(KEYCODE_TAB)},
    {IPT_UI_ON_SCREEN_DISPLAY, "On Screen Display", seq(KEYCODE_TILDE)},
    {IPT_UI_PAUSE, "Pause", seq(KEYCODE_P)},
    {IPT_UI_RESET_MACHINE, "Reset Game", seq(KEYCODE_F3)},
    {IPT_UI_SHOW_GFX, "Show Gfx", seq(KEYCODE_F4)},
    {IPT_UI_FRAMESKIP_DEC, "Frameskip Dec", seq(KEYCODE_F8)},
    {IPT_UI_FRAMESKIP_INC, "Frameskip Inc", seq(KEYCODE_F9)},
    {IPT_UI_THROTTLE, "Throttle", seq(KEYCODE_F10)},
    {IPT_UI_SHOW_FPS, "Show FPS", seq(KEYCODE_F11, NOT, KEYCODE_LCONTROL, NOT, KEYCODE_LSHIFT)},
    {IPT_UI_SHOW_PROFILER, "Show Profiler", seq(KEYCODE_F11, KEYCODE_LSHIFT)},
    {IPT_UI_SNAPSHOT, "Save Snapshot", seq(KEYCODE_F12)},
    {IPT_UI_TOGGLE_CHEAT, "Toggle Cheat", seq(KEYCODE_F6)},
    {IPT_UI_UP, "UI Up", key_or_joy(KEYCODE_UP, joycode(0, JoyControl::up))},
    {IPT_UI_DOWN, "UI Down", key_or_joy(KEYCODE_DOWN, joycode(0, JoyControl::down))},
    {IPT_UI_LEFT, "UI Left", key_or_joy(KEYCODE_LEFT, joycode(0, JoyControl::left))},
    {IPT_UI_RIGHT, "UI Right", key_or_joy(KEYCODE_RIGHT, joycode(0, JoyControl::right))},
    {IPT_UI_SELECT, "UI Select", key_or_joy(KEYCODE_ENTER, joycode_button(0, 1))},
    {IPT_UI_CANCEL, "UI Cancel", seq(KEYCODE_ESC)},
    {IPT_UI_PAN_UP, "Pan Up", seq(KEYCODE_PGUP, NOT, KEYCODE_LSHIFT)},
    {IPT_UI_PAN_DOWN, "Pan Down", seq(KEYCODE_PGDN, NOT, KEYCODE_LSHIFT)},
    {IPT_UI_PAN_LEFT, "Pan Left", seq(KEYCODE_PGUP, KEYCODE_LSHIFT)},
    {IPT_UI_PAN_RIGHT, "Pan Right", seq(KEYCODE_PGDN, KEYCODE_LSHIFT)},
    {IPT_UI_TOGGLE_DEBUG, "Toggle Debugger", seq(KEYCODE_F5)},
    {IPT_UI_SAVE_STATE, "Save State", seq(KEYCODE_F7, KEYCODE_LSHIFT)},
    {IPT_UI_LOAD_STATE, "Load State", seq(KEYCODE_F7, NOT, KEYCODE_LSHIFT)},
    {IPT_UI_ADD_CHEAT, "Add Cheat", seq(KEYCODE_A)},
    {IPT_UI_DELETE_CHEAT, "Delete Cheat", seq(KEYCODE_D)},
    {IPT_UI_SAVE_CHEAT, "Save Cheat", seq(KEYCODE_S)},
    {IPT_UI_WATCH_VALUE, "Watch Value", seq(KEYCODE_W)},
};

constexpr const char* DIRECTION_NAMES[4] = {"Up", "Down", "Left", "Right"};

struct AnalogRow {
    u32 type;
    const char* name;
    bool vertical;
};
constexpr AnalogRow ANALOG_ROWS[] = {
    {IPT_PADDLE, "Paddle", false},
    {IPT_PADDLE_V, "Paddle V", true},
    {IPT_DIAL, "Dial", false},
    {IPT_DIAL_V, "Dial V", true},
    {IPT_TRACKBALL_X, "Track X", false},
    {IPT_TRACKBALL_Y, "Track Y", true},
    {IPT_AD_STICK_X, "AD Stick X", false},
    {IPT_AD_STICK_Y, "AD Stick Y", true},
};

struct Tables {
    std::deque<std::string> names; // stable storage for the composed names
    std::array<DefaultInputRecord, DEFAULT_INPUT_COUNT> builtin{};
    std::array<DefaultInputRecord, DEFAULT_INPUT_COUNT> live{};
    int count = 0;

    // Rows beyond DEFAULT_INPUT_COUNT are dropped silently. The end marker is added last and would
    // be the first to go, so the constant must grow with the rows added below.
    void add(u32 type, const char* name, const CodeSequence& codes) {
        if (count < DEFAULT_INPUT_COUNT) builtin[count++] = {type, name, codes};
    }
    // Returns a pointer into the stored string. A deque does not move its elements when it grows
    // at the end, so earlier pointers stay valid; both tables share them.
    template <typename... Args>
    const char* name(const char* format, Args... args) {
        // Longer text would be cut to 31 characters; the longest name composed here, "P1 Auto
        // Release <Y/N>", has 21.
        char text[32];
        std::snprintf(text, sizeof text, format, args...);
        return names.emplace_back(text).c_str();
    }

    CodeSequence direction(int player, int d) const {
        const PlayerLayout& p = PLAYERS[player];
        return key_or_joy(p.keys[d], joycode(p.joystick, DIRECTIONS[d]));
    }
    CodeSequence button(int player, int b) const { // b 0-9
        const PlayerLayout& p = PLAYERS[player];
        // Buttons count from 0 here but from 1 in joycode_button. Player 1's b = 6 is past the
        // joystick's 6 buttons, so it answers to KEYCODE_C only.
        return key_or_joy(p.button_keys[b], b < p.joy_buttons ? joycode_button(p.joystick, b + 1) : NONE);
    }

    Tables() {
        for (const UiRow& r : UI_ROWS) add(r.type, r.name, r.codes);
        // Relies on consecutive codes for the digit keys: i = 1 gives "2 Players Start" on
        // KEYCODE_2, and the coins continue from KEYCODE_5.
        for (u32 i = 0; i < 4; ++i)
            add(IPT_START1 + i, name(i ? "%u Players Start" : "%u Player Start", i + 1), seq(KEYCODE_1 + i));
        for (u32 i = 0; i < 4; ++i) add(IPT_COIN1 + i, name("Coin %u", i + 1), seq(KEYCODE_5 + i));
        // Listed one by one because KEYCODE_0 does not follow KEYCODE_9.
        constexpr u32 service_keys[4] = {KEYCODE_9, KEYCODE_0, KEYCODE_MINUS, KEYCODE_EQUALS};
        for (u32 i = 0; i < 4; ++i) add(IPT_SERVICE1 + i, name("Service %u", i + 1), seq(service_keys[i]));
        add(IPT_TILT, "Tilt", seq(KEYCODE_T));
        for (int p = 0; p < 4; ++p) {
            // The player number sits above the low 16 bits of the type: player 2 adds 0x10000.
            const u32 player = static_cast<u32>(p) << 16;
            for (int d = 0; d < 4; ++d)
                add((IPT_JOYSTICK_UP + d) | player, name("P%d %s", p + 1, DIRECTION_NAMES[d]),
                    direction(p, d));
            const int buttons = p < 2 ? 10 : 4;
            for (int b = 0; b < buttons; ++b)
                add((IPT_BUTTON1 + b) | player, name("P%d Button %d", p + 1, b + 1), button(p, b));
            if (p >= 2) continue;
            // Player 2 gets these rows too, with empty sequences, so the controls exist but answer
            // to nothing until codes are assigned.
            for (int d = 0; d < 4; ++d)
                add((IPT_JOYSTICKRIGHT_UP + d) | player, name("P%d Right/%s", p + 1, DIRECTION_NAMES[d]),
                    p == 0 ? seq(P1_RIGHT_STICK[d]) : seq());
            for (int d = 0; d < 4; ++d)
                add((IPT_JOYSTICKLEFT_UP + d) | player, name("P%d Left/%s", p + 1, DIRECTION_NAMES[d]),
                    p == 0 ? seq(P1_LEFT_STICK[d]) : seq());
        }
        for (int p = 0; p < 4; ++p) {
            const u32 player = static_cast<u32>(p) << 16;
            // The pedal shares the codes of the player's first button.
            add(IPT_PEDAL | player, name("Pedal %d", p + 1), button(p, 0));
            // KEYCODE_Y serves as a yes flag here: update_analog_port compares the first code with
            // it and does not poll the key for a pedal.
            add(IPT_PEDAL_AUTO_RELEASE | player, name("P%d Auto Release <Y/N>", p + 1), seq(KEYCODE_Y));
        }
        // Analog controls: a decrement record, then its increment record (type + IPT_EXTENSION).
        for (const AnalogRow& r : ANALOG_ROWS) {
            for (int p = 0; p < 4; ++p) {
                const u32 player = static_cast<u32>(p) << 16;
                const char* n = p == 0 ? r.name : name("%s %d", r.name, p + 1);
                // Index 0 or 2 is up or left and lowers the value; 1 or 3 is down or right and
                // raises it. For player 2's paddle that is KEYCODE_D and KEYCODE_G, each with its
                // joystick direction.
                add(r.type | player, n, direction(p, r.vertical ? 0 : 2));
                add((r.type + IPT_EXTENSION) | player, n, direction(p, r.vertical ? 1 : 3));
            }
        }
        add(IPT_UNKNOWN, "UNKNOWN", seq());
        // The end marker has a null name and must stay the last row.
        add(IPT_END, nullptr, seq());
        // Has to follow the last add, or the live table would lack rows.
        live = builtin;
    }
};

// Constructed on the first call, so use during another file's static initialization is also fine.
Tables& tables() {
    static Tables t;
    return t;
}

} // namespace

DefaultInputRecord* default_input_table() { return tables().live.data(); }
const DefaultInputRecord* builtin_input_table() { return tables().builtin.data(); }
// Copies in place, so pointers from default_input_table stay valid while their rows return to the
// built-in codes.
void default_input_table_reset() { tables().live = tables().builtin; }
