// The host's input as the machine core sees it: the two host code lists, key and control tests with the
// steady-key filter, analog positions, mouse movement, and the devices taken and released with the pause.
#include "host/input.h"

#include <cstdio>
#include <string_view>

#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/osd.h"
#include "host/display.h"
#include "host/host_codes.h"
#include "host/option_registry.h"
#include "host/platform/input_device.h"
#include "host/ticker.h"
#include "host/window.h"

namespace {

constexpr std::array<u8, 256> filled_quit_toggles() {
    std::array<u8, 256> toggles{};
    toggles.fill(1);
    return toggles;
}

struct InputState {
    InputOptions options;
    bool started = false;
    KeyStates keys;
    std::array<JoystickReading, MAX_JOYSTICKS> joysticks{};
    std::array<JoystickLayout, MAX_JOYSTICKS> layouts{};
    int joystick_count = 0;
    std::array<MouseReading, MAX_MICE> mice{};
    int mouse_count = 0;
    bool paused = false;
    bool mouse_capture = false;
    s64 last_poll = 0;
    HostCodeList key_list;
    HostCodeList control_list;
    // After a quit request Escape and each key of UI Cancel read released, pressed, released, ... so that the
    // core sees a press. Every key keeps its own phase, so a sequence of several keys, read once each per
    // pass, finds them all down together.
    std::array<u8, 256> quit_toggles = filled_quit_toggles();
};

InputState state;

// The input interface version that the device layer stands for: the later one, with polled devices.
constexpr int INPUT_INTERFACE_VERSION = 0x0500;

void start_capture() {
    if (state.mouse_capture) return;
    state.mouse_capture = true;
    dinput_acquire_set(0);
}

const HostCodeInfo* list_rows(HostCodeList& list) {
    if (list.rows.empty()) list.finish();
    return list.rows.data();
}

// A key that ends the run once the window is closed or the last frame asked for is shown: Escape, and every
// key of UI Cancel's sequence, wherever the player has moved it.
bool answers_quit(u32 scan) {
    if (scan == SCAN_ESCAPE) return true;
    const CodeSequence& cancel = ui_type_sequence(IPT_UI_CANCEL);
    for (const HostCodeInfo* row = list_rows(state.key_list); row->name; ++row)
        if ((row->host_code & 0xFF) == scan && sequence_asks_for(cancel, row->standard_code)) return true;
    return false;
}

bool is_neogeo_game() {
    const GameEntry* game = Machine->game_entry;
    for (int depth = 0; game && depth < 2; ++depth) {
        game = game->parent;
        if (game && game->short_name && std::string_view(game->short_name) == "neogeo") return true;
    }
    return false;
}

} // namespace

InputOptions& input_options() { return state.options; }

rc_entry input_option_table[] = {
    {"Input device options", nullptr, RC_SECTION},
    {"hotrod", nullptr, RC_BOOL, &state.options.hotrod, "0", 0, 0, nullptr, "preconfigure for hotrod"},
    {"hotrodse", nullptr, RC_BOOL, &state.options.hotrodse, "0", 0, 0, nullptr, "preconfigure for hotrod se"},
    {"mouse", nullptr, RC_BOOL, &state.options.mouse, "0", 0, 0, nullptr, "enable mouse input"},
    {"joystick", "joy", RC_BOOL, &state.options.joystick, "0", 0, 0, nullptr, "enable joystick input"},
    {"steadykey", "steady", RC_BOOL, &state.options.steadykey, "0", 0, 0, nullptr,
     "enable steadykey support"},
    {nullptr, nullptr, RC_END},
};

int dinput_init() {
    dinput_exit();
    if (!input_devices_open(state.options.mouse != 0, state.options.joystick != 0)) return 1;
    const InputOptions options = state.options;
    state = InputState{};
    state.options = options;
    state.started = true;
    state.mouse_count = input_mouse_count();
    state.joystick_count = input_joystick_count();
    for (int j = 0; j < state.joystick_count; ++j) state.layouts[j] = input_joystick_layout(j);
    const int keyboards = input_keyboard_present() ? 1 : 0;
    if (host_verbose()) {
        std::fprintf(stderr, "Using DirectInput %d\n", INPUT_INTERFACE_VERSION >> 8);
        std::fprintf(stderr, "Keyboards=%d  Mice=%d  Joysticks=%d\n", keyboards, state.mouse_count,
                     state.joystick_count);
    }
    build_key_list(state.key_list, [](int scan) { return input_key_name(scan); });
    build_control_list(
        state.control_list, state.mouse_count, [](int button) { return input_mouse_button_name(button); },
        std::span(state.layouts.data(), static_cast<size_t>(state.joystick_count)));
    return 0;
}

void dinput_exit() {
    if (!state.started) return;
    input_devices_close();
    state.started = false;
    state.mouse_count = state.joystick_count = 0;
    state.mouse_capture = false;
}

void dinput_poll() {
    state.last_poll = ticker_read();
    process_messages_throttled();
    KeyStates& keys = state.keys;
    if (!input_has_focus()) {
        keys.current.fill(0);
        steady_key_filter(keys);
        return;
    }
    if (!input_keyboard_read(keys.current)) keys.current.fill(0);
    for (u8& key : keys.current) key = key ? 1 : 0;
    steady_key_filter(keys);
    input_joysticks_update();
    for (int j = 0; j < state.joystick_count; ++j)
        if (!input_joystick_read(j, state.joysticks[j])) state.joysticks[j] = {};
    if (state.mouse_capture)
        for (int m = 0; m < state.mouse_count; ++m)
            if (!input_mouse_read(m, state.mice[m])) state.mice[m] = {};
}

void dinput_acquire_set(int paused) {
    state.paused = paused != 0;
    input_mouse_capture(!state.paused && state.mouse_capture);
    cursor_update();
}

int mouse_captured() { return !state.paused && state.mouse_capture && state.mouse_count > 0 ? 1 : 0; }

const HostCodeInfo* osd_keyboard_codes() { return list_rows(state.key_list); }
const HostCodeInfo* osd_joystick_codes() { return list_rows(state.control_list); }

int osd_key_down(u32 host_code) {
    if (ticker_read() - state.last_poll > ticks_per_second() / 4) dinput_poll();
    const u32 scan = host_code & 0xFF;
    if (display_state().quit_requested && answers_quit(scan)) {
        state.quit_toggles[scan] ^= 1;
        return state.quit_toggles[scan];
    }
    if (input_window_visible())
        return state.options.steadykey ? state.keys.steady[scan] : state.keys.current[scan];
    return input_console_key() != 0;
}

int osd_joy_down(u32 host_code) {
    return control_down(host_code,
                        std::span(state.joysticks.data(), static_cast<size_t>(state.joystick_count)),
                        std::span(state.layouts.data(), static_cast<size_t>(state.joystick_count)),
                        std::span(state.mice.data(), static_cast<size_t>(state.mouse_count)))
               ? 1
               : 0;
}

void osd_analog_joy_read(int player, int* x, int* y) {
    start_capture();
    int ax = 0, ay = 0;
    if (player >= 0 && player < state.joystick_count) {
        const JoystickReading& reading = state.joysticks[player];
        const JoystickLayout& layout = state.layouts[player];
        ax = analog_position(reading.axes[0], layout.ranges[0]);
        ay = analog_position(reading.axes[1], layout.ranges[1]);
    }
    if (x) *x = ax;
    if (y) *y = ay;
}

void osd_mouse_delta(int player, int* dx, int* dy) {
    start_capture();
    const bool present = player >= 0 && player < state.mouse_count;
    if (dx) *dx = present ? state.mice[player].dx : 0;
    if (dy) *dy = present ? state.mice[player].dy : 0;
}

void osd_input_defaults_adjust(DefaultInputRecord* defaults) {
    input_presets_apply(defaults, state.options.hotrod != 0, state.options.hotrodse != 0, is_neogeo_game());
}

// This host reports no typed characters; the cheat editor's text rows take names from its list instead.
int osd_typed_char(int) { return 0; }

int osd_joy_calibration_needed() { return 0; }
const char* osd_joy_calibration_next() { return nullptr; }
void osd_joy_calibration_start() {}
void osd_joy_calibration_step() {}
void osd_joy_calibration_end() {}
