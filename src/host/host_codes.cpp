// Reading host controls by their host codes, the steady-key filter, and the two host code lists.
#include "host/host_codes.h"

#include <algorithm>
#include <cstdio>

namespace {

// Indexed by axis number, the same index that picks a bit of JoystickLayout::axes and an entry of
// the axis readings, so a reordering would mislabel the controls.
constexpr const char* AXIS_NAMES[JOYSTICK_AXES] = {"X Axis",     "Y Axis",     "Z Axis",   "X Rotation",
                                                   "Y Rotation", "Z Rotation", "Slider 1", "Slider 2"};
// Same order as the hat kinds from ControlKind::hat_up on, because build_control_list adds this
// index to hat_up.
constexpr const char* HAT_SUFFIXES[4] = {"U", "D", "L", "R"};

// Patterns take the number, then the name, then optionally the suffix; one with only two
// conversions ignores the suffix. Results beyond 95 characters are cut.
std::string format(const char* pattern, int number, const std::string& name, const char* suffix = "") {
    char text[96];
    std::snprintf(text, sizeof text, pattern, number, name.c_str(), suffix);
    return text;
}

} // namespace

bool axis_down(s32 value, AxisRange range, bool towards_max) {
    // Summed in 64 bits, since two s32 limits can overflow. For 0..65535 the centre is 32767, so
    // plus needs a value above 40959 and minus one below 24576.
    const s64 centre = (s64{range.min} + range.max) / 2;
    if (towards_max) return value > centre + (range.max - centre) / 4;
    return value < centre - (centre - range.min) / 4;
}

bool hat_down(u32 position, ControlKind direction) {
    // A low word of 0xFFFF means centred. Without this test it would pass the up case, being above
    // 31500.
    if ((position & 0xFFFF) == 0xFFFF) return false;
    switch (direction) {
    // Up spans the wrap through 0, hence "or" where the others use "and". 4500 is both up and
    // right, which gives a diagonal.
    case ControlKind::hat_up: return position <= 4500 || position >= 31500;
    case ControlKind::hat_right: return position >= 4500 && position <= 13500;
    case ControlKind::hat_down: return position >= 13500 && position <= 22500;
    case ControlKind::hat_left: return position >= 22500 && position <= 31500;
    default: return false;
    }
}

int analog_position(s32 value, AxisRange range) {
    const s64 span = s64{range.max} - range.min;
    if (span <= 0) return 0;
    const s64 offset = s64{value} - (s64{range.min} + range.max) / 2;
    // The factor 257 lets truncating division still reach both ends: in 0..65535, 65535 gives 128
    // and 0 gives -128, where 256 would stop at -127 for 0. The clamp catches readings outside the
    // range.
    return static_cast<int>(std::clamp<s64>(offset * 257 / span, -128, 128));
}

// Bits above 15 are ignored, so callers must keep key codes away: space, 0x202039, would be read
// as an axis of device 2.
bool control_down(u32 host_code, std::span<const JoystickReading> joysticks,
                  std::span<const JoystickLayout> layouts, std::span<const MouseReading> mice) {
    const u32 item = host_code & 0xFF, kind = host_code >> 8 & 0xF, device = host_code >> 12 & 0xF;
    if (kind & 8) return false;
    const auto control = static_cast<ControlKind>(kind);
    // Handled before the joystick bound, because here the device number indexes the mice.
    if (control == ControlKind::mouse_button)
        return device < mice.size() && item < MOUSE_BUTTONS && (mice[device].buttons[item] & 0x80);
    if (device >= joysticks.size()) return false;
    const JoystickReading& joystick = joysticks[device];
    switch (control) {
    case ControlKind::axis_minus:
    case ControlKind::axis_plus:
        // Only axes need a layout, for their range; buttons and hats are read without one.
        if (item >= JOYSTICK_AXES || device >= layouts.size()) return false;
        return axis_down(joystick.axes[item], layouts[device].ranges[item],
                         control == ControlKind::axis_plus);
    case ControlKind::joy_button: return item < JOYSTICK_BUTTONS && (joystick.buttons[item] & 0x80);
    default: return item < JOYSTICK_HATS && hat_down(joystick.hats[item], control);
    }
}

// A press reaches steady on the first poll without any change: 0,1,1 gives steady 0,0,1. A tap
// seen in one poll, 0,1,0,0, gives 0,0,0xFF,0.
void steady_key_filter(KeyStates& keys) {
    bool changed = false;
    for (int scan = 0; scan < KEY_SCAN_CODES; ++scan) {
        if (keys.current[scan] == keys.previous[scan]) continue;
        changed = true;
        // Released before steady ever showed the press, so it is marked here or it would be lost.
        if (!keys.current[scan] && !keys.steady[scan]) keys.steady[scan] = 0xFF;
    }
    if (!changed) keys.steady = keys.current;
    // Must follow the loop, which compares against the poll before.
    keys.previous = keys.current;
}

void HostCodeList::add(std::string name, u32 host_code, u32 standard_code) {
    // Leaves room for the end row: entries past the 255th are dropped silently.
    if (static_cast<int>(rows.size()) >= HOST_LIST_ROWS - 1) return;
    names.push_back(std::move(name));
    // The row points into the stored string. A deque keeps its elements in place as it grows at
    // the end; in a vector, growth could leave earlier rows dangling.
    rows.push_back({names.back().c_str(), host_code, standard_code});
}

void build_key_list(HostCodeList& list, const std::function<std::string(int scan)>& key_name) {
    list = {};
    for (int scan = 0; scan < KEY_SCAN_CODES; ++scan) {
        std::string name = key_name(scan);
        if (name.empty()) continue;
        // Keys without a table row are still listed, with the bare scan code and no standard code.
        const HostKey* key = host_key_find(scan);
        list.add(std::move(name), key_host_code(scan), key ? key->standard : CODE_UNASSIGNED);
    }
    list.finish();
}

void build_control_list(HostCodeList& list, int mice,
                        const std::function<std::string(int button)>& mouse_button,
                        std::span<const JoystickLayout> joysticks) {
    list = {};
    auto add = [&](std::string name, u32 code) {
        list.add(std::move(name), code, joystick_standard_code(code));
    };
    for (int m = 0; m < std::min(mice, MAX_MICE); ++m) {
        for (int b = 0; b < MOUSE_BUTTONS; ++b) {
            const std::string button = mouse_button(b);
            if (button.empty()) continue;
            // Names count from 1 but codes from 0; a single mouse goes unnumbered.
            std::string name = mice == 1 ? "Mouse " + button : format("Mouse %d %s", m + 1, button);
            add(std::move(name), control_host_code(m, ControlKind::mouse_button, b));
        }
    }
    for (int j = 0; j < std::min<int>(static_cast<int>(joysticks.size()), MAX_JOYSTICKS); ++j) {
        const JoystickLayout& layout = joysticks[j];
        for (int a = 0; a < JOYSTICK_AXES; ++a) {
            // Absent axes are skipped without renumbering the rest, so an axis keeps its code
            // whatever others exist.
            if (!(layout.axes >> a & 1)) continue;
            add(format("J%d %s %s", j + 1, AXIS_NAMES[a], "-"),
                control_host_code(j, ControlKind::axis_minus, a));
            add(format("J%d %s %s", j + 1, AXIS_NAMES[a], "+"),
                control_host_code(j, ControlKind::axis_plus, a));
        }
        // Capped at what control_down accepts. The second joystick's first button is "J2 Button
        // 1", code 0x1600.
        for (int b = 0; b < std::min(layout.buttons, JOYSTICK_BUTTONS); ++b)
            add(format("J%d %s", j + 1, "Button " + std::to_string(b + 1)),
                control_host_code(j, ControlKind::joy_button, b));
        for (int h = 0; h < std::min(layout.hats, JOYSTICK_HATS); ++h) {
            for (int d = 0; d < 4; ++d) {
                // Relies on the four hat kinds being consecutive: d = 2 gives hat_left, so "J1 Hat
                // 1 L" is 0x0400.
                const auto kind = static_cast<ControlKind>(static_cast<u32>(ControlKind::hat_up) + d);
                add(format("J%d %s %s", j + 1, "Hat " + std::to_string(h + 1), HAT_SUFFIXES[d]),
                    control_host_code(j, kind, h));
            }
        }
    }
    list.finish();
}
