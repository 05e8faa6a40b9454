// The run-time state of the input ports, shared by the digital and the analog computation.
#pragma once

#include <array>

#include "core/input/input_port.h"

struct PlayerAnalog {
    int mouse_x = 0, mouse_y = 0; // movement since the last frame
    int joy_x = 0, joy_y = 0;     // analog joystick, -128..128
    int previous_x = 0, previous_y = 0;
};

struct PortState {
    std::array<u16, MAX_INPUT_PORTS> value{};
    std::array<u16, MAX_INPUT_PORTS> vblank{};
    std::array<InputPort*, MAX_INPUT_PORTS> analog{};
    // Analog positions on a scale where the port bits are position x sensitivity / 100.
    std::array<s64, MAX_INPUT_PORTS> analog_current{}, analog_previous{};
    std::array<bool, MAX_INPUT_PORTS> analog_start{};
    std::array<u8, MAX_INPUT_ENTRIES> held{};
    std::array<int, MAX_INPUT_ENTRIES> impulse{};
    std::array<u8, MAX_INPUT_ENTRIES> playback_reset{};
    u32 joy_stamp[4][3][4]{}; // player, joystick, direction: the frame each went down, 0 while up
    u32 frame_counter = 1;
    std::array<PlayerAnalog, 4> players{};
};

PortState& port_state();

// A port word of an input recording, high byte first; a short read leaves v as it was and gives false.
void recorded_word_write(FakeFileHandle* f, u16 v);
bool recorded_word_read(FakeFileHandle* f, u16& v);

// The sensitivity of an analog entry, from the parameter entry after it (never 0).
inline s64 analog_sensitivity(const InputPort* analog) {
    const s64 s = (analog[1].type >> 8) & 0xff;
    return s ? s : 1;
}
