// Analog controls: each frame's position from the mouse, the analog joystick and the keys, and the value
// read back part-way through a frame.
#include <cmath>

#include "base/log.h"
#include "core/input/port_state.h"
#include "core/run_options.h"
#include "core/scheduler.h"

namespace {

// x x 100 / s rounded half away from zero, and its inverse.
s64 to_position(s64 x, s64 s) { return x < 0 ? -((-x * 100 + s / 2) / s) : (x * 100 + s / 2) / s; }
// At s = 50, position 201 is 100.5 and gives 101; -201 gives -101.
s64 to_value(s64 position, s64 s) {
    return position < 0 ? -((-position * s + 50) / 100) : (position * s + 50) / 100;
}

} // namespace

void update_analog_port(int port) {
    if (port < 0 || port >= MAX_INPUT_PORTS) return;
    PortState& st = port_state();
    const InputPort* in = st.analog[port];
    if (!in) return;
    if ((in->type & IPF_CHEAT) && !run_options.cheat) return;
    // The record after the control's own holds its limits in mask and default_value, and the key
    // step in bits 16-23 of its type.
    const InputPort* params = in + 1;
    const s64 S = analog_sensitivity(in);
    const s64 K = (params->type >> 16) & 0xff;
    const s64 D = in->default_value;
    s64 minimum = params->mask, maximum = params->default_value;
    const bool wide = in->mask > 0xff;
    // A minimum above the maximum stands for a negative one: 0xC0 with maximum 0x40 becomes -64
    // for an 8-bit control.
    if (minimum > maximum) minimum -= wide ? 0x10000 : 0x100;

    const u32 type = in->type & IPT_TYPE_MASK;
    bool vertical = false, absolute = false, limited = false;
    switch (type) {
    case IPT_PADDLE:
    case IPT_AD_STICK_X: absolute = limited = true; break;
    case IPT_PADDLE_V:
    case IPT_AD_STICK_Y: absolute = limited = vertical = true; break;
    case IPT_DIAL:
    case IPT_TRACKBALL_X: break;
    case IPT_DIAL_V:
    case IPT_TRACKBALL_Y: vertical = true; break;
    case IPT_PEDAL: vertical = limited = true; break;
    default: LOG("Oops, polling non analog device in update_analog_port()????\n"); break;
    }

    s64& current = st.analog_current[port];
    // Kept before any change, since analog_port_value interpolates from here to the new position.
    st.analog_previous[port] = current;
    // A centred relative control starts each frame at its default, so only this frame's movement
    // shows.
    if (!absolute && (in->type & IPF_CENTER)) current = D * 100 / S;

    const PlayerAnalog& pl = st.players[port_player(in->type)];
    s64 delta = vertical ? pl.mouse_y : pl.mouse_x;
    if (sequence_is_down(port_sequence_resolve(in))) delta -= K;
    const CodeSequence& increment = port_sequence_resolve(params);
    if (type == IPT_PEDAL) {
        // For a pedal this sequence is the auto-release flag. With no input, delta becomes K and
        // then -K, letting the pedal fall back; a press gives -K and then +K.
        if (delta == 0 && increment.codes[0] == KEYCODE_Y) delta = K;
        delta = -delta;
    } else if (sequence_is_down(increment)) {
        delta += K;
    }
    if (in->type & IPF_REVERSE) delta = -delta;

    if (absolute) {
        if (delta == 0 && (in->type & IPF_CENTER)) {
            if (current > D * 100 / S) delta = -100 / S;
            if (current < D * 100 / S) delta = 100 / S;
        }
        const int joy = vertical ? pl.joy_y : pl.joy_x;
        const int previous = vertical ? pl.previous_y : pl.previous_x;
        // A stick at rest in both frames leaves the position to keys and mouse. The frame in which
        // it returns to 0 still passes, putting the control back at its default.
        if (joy != 0 || joy != previous) {
            const int j = (in->type & IPF_REVERSE) ? -joy : joy;
            const double c = wide ? 1.0 / 32768 : 1.0 / 128;
            const double power = 100.0 / static_cast<double>(S);
            const double limit = static_cast<double>(j > 0 ? maximum - D : minimum - D);
            const double magnitude = std::pow(std::abs(j) * c, power);
            // With S = 100, range 0-255, default 128 and an 8-bit reading of 64, magnitude is 0.5
            // and the position is 0.5 x 127 + 128, cut to 191. S = 50 squares the magnitude to
            // 0.25.
            current = static_cast<s64>((magnitude * limit + static_cast<double>(D)) * 100.0 /
                                       static_cast<double>(S));
            // The stick sets an absolute position, so key and mouse movement must not be added to
            // it.
            delta = 0;
        }
    }
    current += delta;
    // Dials and trackballs are not limited; their values wrap when masked on reading.
    if (limited) {
        const s64 v = to_value(current, S);
        if (v < minimum) current = to_position(minimum, S);
        if (v > maximum) current = to_position(maximum, S);
    }
}

void analog_port_value(int port) {
    if (port < 0 || port >= MAX_INPUT_PORTS) return;
    PortState& st = port_state();
    const InputPort* in = st.analog[port];
    if (!in) return;
    const s64 S = analog_sensitivity(in);
    const s64 delta = st.analog_current[port] - st.analog_previous[port];
    // Takes a magnitude; the caller restores the sign. The clamp keeps a large distance within
    // int.
    const auto scale = [](s64 d) {
        const int clamped = static_cast<int>(std::min<s64>(d, 0x7fffffff));
        return s64{cpu_scale_by_frame_position(clamped)};
    };
    const s64 position = st.analog_previous[port] + (delta < 0 ? -scale(-delta) : scale(delta));
    u16& value = st.value[port];
    // Replaces only the bits under the mask. A value of -64 under mask 0xff is stored as 0xC0.
    value = static_cast<u16>((value & ~in->mask) | (static_cast<u64>(to_value(position, S)) & in->mask));
    if (FakeFileHandle* f = run_options.playback) recorded_word_read(f, value);
    if (FakeFileHandle* f = run_options.record) recorded_word_write(f, value);
}
