// The default sequences rewritten for the hotrod control panels: the arrows move to the keypad and the
// players' buttons to the keys the panels send.
#include "host/input.h"

#include <array>
#include <cstring>

#include "core/input/input_port.h"

namespace {

// Rewrites a table of default inputs in place, one row at a time. A row first has its arrow codes
// moved to the keypad, then its whole sequence replaced if its name stands in the panel rows, and
// last replaced again by the Neo-Geo rows of the SE panel. Where two steps touch the same row the
// later one wins. Rows are found by their exact name, so a name changed in the table drops out of
// the preset without a message.
constexpr u32 OR = CODE_OR_OP, NOT = CODE_NOT_OP;

constexpr std::array<std::pair<u32, u32>, 4> ARROWS_TO_KEYPAD = {{
    {KEYCODE_UP, KEYCODE_8_PAD},
    {KEYCODE_DOWN, KEYCODE_2_PAD},
    {KEYCODE_LEFT, KEYCODE_4_PAD},
    {KEYCODE_RIGHT, KEYCODE_6_PAD},
}};

struct NamedSequence {
    const char* name;
    CodeSequence codes;
};

// A key, or that key or the joystick's button.
constexpr CodeSequence key_or_button(u32 key, u32 joystick, u32 button) {
    // Player 1's rows pass joystick 0 and player 2's pass joystick 1, while the buttons count from
    // 1.
    return seq(key, OR, joycode_button(joystick, button));
}

constexpr NamedSequence HOTROD_ROWS[] = {
    {"UI Select", seq(KEYCODE_LCONTROL)},
    {"1 Player Start", seq(KEYCODE_1)},
    {"2 Players Start", seq(KEYCODE_2)},
    {"Coin 1", seq(KEYCODE_3)},
    {"Coin 2", seq(KEYCODE_4)},
    {"P1 Right/Up", seq(KEYCODE_R)},
    {"P1 Right/Down", seq(KEYCODE_F)},
    {"P1 Right/Left", seq(KEYCODE_D)},
    {"P1 Right/Right", seq(KEYCODE_G)},
    {"P1 Left/Up", seq(KEYCODE_8_PAD)},
    {"P1 Left/Down", seq(KEYCODE_2_PAD)},
    {"P1 Left/Left", seq(KEYCODE_4_PAD)},
    {"P1 Left/Right", seq(KEYCODE_6_PAD)},
    {"P1 Button 1", key_or_button(KEYCODE_LCONTROL, 0, 1)},
    {"P1 Button 2", key_or_button(KEYCODE_LALT, 0, 2)},
    {"P1 Button 3", key_or_button(KEYCODE_SPACE, 0, 3)},
    {"P1 Button 4", key_or_button(KEYCODE_LSHIFT, 0, 4)},
    {"P1 Button 5", key_or_button(KEYCODE_Z, 0, 5)},
    {"P1 Button 6", key_or_button(KEYCODE_X, 0, 6)},
    {"P2 Button 1", key_or_button(KEYCODE_A, 1, 1)},
    {"P2 Button 2", key_or_button(KEYCODE_S, 1, 2)},
    {"P2 Button 3", key_or_button(KEYCODE_Q, 1, 3)},
    {"P2 Button 4", key_or_button(KEYCODE_W, 1, 4)},
    {"P2 Button 5", key_or_button(KEYCODE_E, 1, 5)},
    {"P2 Button 6", key_or_button(KEYCODE_OPENBRACE, 1, 6)},
};

// The SE panel's four-button rows of a Neo-Geo game; buttons 5 to 8 are left without a code.
constexpr NamedSequence HOTROD_SE_NEOGEO_ROWS[] = {
    {"P1 Button 1", key_or_button(KEYCODE_C, 0, 1)},
    {"P1 Button 2", key_or_button(KEYCODE_LSHIFT, 0, 2)},
    {"P1 Button 3", key_or_button(KEYCODE_Z, 0, 3)},
    {"P1 Button 4", key_or_button(KEYCODE_X, 0, 4)},
    {"P1 Button 5", seq()},
    {"P1 Button 6", seq()},
    {"P1 Button 7", seq()},
    {"P1 Button 8", seq()},
    {"P2 Button 1", key_or_button(KEYCODE_CLOSEBRACE, 1, 1)},
    {"P2 Button 2", key_or_button(KEYCODE_W, 1, 2)},
    {"P2 Button 3", key_or_button(KEYCODE_E, 1, 3)},
    {"P2 Button 4", key_or_button(KEYCODE_OPENBRACE, 1, 4)},
    {"P2 Button 5", seq()},
    {"P2 Button 6", seq()},
    {"P2 Button 7", seq()},
    {"P2 Button 8", seq()},
};

template <size_t N>
void apply_rows(DefaultInputRecord& row, const NamedSequence (&rows)[N]) {
    // strcmp needs both names, so the caller passes over rows without one. A row that matches
    // nothing keeps its sequence.
    for (const NamedSequence& named : rows)
        if (std::strcmp(row.name, named.name) == 0) row.seq = named.codes;
}

} // namespace

void input_presets_apply(DefaultInputRecord* table, bool hotrod, bool hotrodse, bool neogeo_game) {
    if (!table) return;
    // The table has to end with a row of type IPT_END, as nothing else stops the walk.
    for (DefaultInputRecord* row = table; row->type != IPT_END; ++row) {
        if (!row->name) continue;
        if (std::strcmp(row->name, "Config Menu") == 0)
            row->seq = seq(KEYCODE_TAB, NOT, KEYCODE_LALT, NOT, KEYCODE_RALT);
        if (!hotrod && !hotrodse) continue;
        // Codes are swapped one by one, so what surrounds an arrow stays: KEYCODE_UP, OR and a
        // joystick code become KEYCODE_8_PAD, OR and the same joystick code.
        for (u32& code : row->seq.codes)
            for (auto [arrow, keypad] : ARROWS_TO_KEYPAD)
                if (code == arrow) code = keypad;
        apply_rows(*row, HOTROD_ROWS);
        // By now P1 Button 1 holds KEYCODE_LCONTROL and changes here to KEYCODE_C; in the other
        // order the general rows would undo the Neo-Geo ones.
        if (hotrodse && neogeo_game) apply_rows(*row, HOTROD_SE_NEOGEO_ROWS);
    }
}
