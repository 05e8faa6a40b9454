// What every cheat page shares: the accelerating key repeat, moving and leaving, and taking typed hexadecimal
// digits and text into a field.
#include "ui/cheat/cheat_pages.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/cpu_interface.h"
#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/osd.h"
#include "ui/cheat/cheat_engine.h"
#include "ui/ui_draw.h"
#include "ui/ui_text.h"

namespace cheat_pages {

namespace {
CheatMenuState state;
} // namespace

CheatMenuState& menu() { return state; }

bool held(u32 type) { return sequence_is_down(ui_type_sequence(type)); }

bool key_repeat_accel(u32 type, int start) {
    if (menu().repeat.key != type) {
        if (!ui_control_pressed_repeat(type, start)) return false;
        menu().repeat = {type, start, 10 * start};
        return true;
    }
    const bool pressed = ui_control_pressed_repeat(type, menu().repeat.speed);
    if (!held(type)) {
        menu().repeat.key = ~0u;
        return false;
    }
    if (--menu().repeat.countdown <= 0) {
        menu().repeat.countdown = 10 * menu().repeat.speed;
        menu().repeat.speed = std::max(1, menu().repeat.speed / 2);
    }
    return pressed;
}

bool shift() { return code_down(KEYCODE_LSHIFT) || code_down(KEYCODE_RSHIFT); }
bool alt() { return code_down(KEYCODE_LALT) || code_down(KEYCODE_RALT); }

int wrap(int value, int count) { return count > 0 ? ((value % count) + count) % count : 0; }

std::string hex_address(int cpu, u32 address) {
    char text[16];
    std::snprintf(text, sizeof text, "%.*X", cheat_address_digits(cpu), address);
    return text;
}

std::string value_text(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2X (%d)", value & 0xFF, value & 0xFF);
    return text;
}

std::string int_text(int value, const char* format) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A CPU step that passes over the sound CPU when the machine runs without sound.
int next_cpu(int cpu, int direction) {
    const int cpus = Machine->machine_spec ? machine_cpu_count(*Machine->machine_spec) : 1;
    for (int tries = 0; tries < cpus; ++tries) {
        cpu = wrap(cpu + direction, cpus);
        const bool audio =
            Machine->machine_spec && (Machine->machine_spec->cpu[size_t(cpu)].cpu_type & CPU_IS_AUDIO);
        if (!audio || Machine->sample_rate) break;
    }
    return cpu;
}

int page_rows() {
    const int ch = std::max(Machine->ui_char_height, 1);
    return std::max(1, Machine->ui_height / (ch * 3 / 2) - 1);
}

// Up, Down and the pan keys; true when the selection moved.
bool move(int& selected, int count, bool accelerate, bool wrapping) {
    const int before = selected;
    auto step = [&](int by) {
        selected = wrapping ? wrap(selected + by, count) : std::clamp(selected + by, 0, count - 1);
    };
    if (accelerate ? key_repeat_accel(IPT_UI_DOWN) : ui_control_pressed_repeat(IPT_UI_DOWN, 8)) step(1);
    if (accelerate ? key_repeat_accel(IPT_UI_UP) : ui_control_pressed_repeat(IPT_UI_UP, 8)) step(-1);
    if (key_repeat_accel(IPT_UI_PAN_DOWN)) selected = std::min(selected + page_rows(), count - 1);
    if (key_repeat_accel(IPT_UI_PAN_UP)) selected = std::max(selected - page_rows(), 0);
    return selected != before;
}

// Back (0) or close (-1) from a page, with the full redraw that takes its box away.
int leave(int result) {
    request_full_redraw();
    menu().edit_mode = false;
    return result;
}

int back_or_close(int selected) {
    if (ui_control_pressed(IPT_UI_CANCEL)) return leave(0);
    if (ui_control_pressed(IPT_UI_CONFIGURE)) return leave(-1);
    return selected + 1;
}

// A newly pressed hexadecimal key. Only those keys are looked at, so that the page's own controls pressed in
// the same frame are not taken as a new press first.
int typed_hex_digit() {
    for (int d = 0; d < 16; ++d)
        if (code_down_once(d < 10 ? KEYCODE_0 + u32(d) : KEYCODE_A + u32(d - 10))) return d;
    return -1;
}

// Takes what was typed since the last frame into a name, a comment or a label: backspace removes the last
// character, printable ones are appended.
bool take_typed(std::string& text, size_t longest, bool refuse_colon) {
    bool changed = false;
    for (int c = osd_typed_char(0); c != 0; c = osd_typed_char(0)) {
        if (c == 8 && !text.empty()) text.pop_back(), changed = true;
        if (c >= 0x20 && c < 0x7F && !(refuse_colon && c == ':') && text.size() < longest)
            text += char(c), changed = true;
    }
    return changed;
}

bool shift_hex_in(u32& value, u32 mask) {
    const int digit = typed_hex_digit();
    if (digit < 0) return false;
    value = ((value << 4) | u32(digit)) & mask;
    return true;
}

} // namespace cheat_pages
