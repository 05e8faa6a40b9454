// The input pages of the setup menu: the general and the game's keys, recorded a step a frame, the analog
// controls and the host's joystick calibration.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/osd.h"
#include "ui/menu_page.h"
#include "ui/ui_draw.h"
#include "ui/ui_menus.h"
#include "ui/ui_text.h"

// The host's joystick calibration; a program without the host's input layer has none.
#pragma weak osd_joy_calibration_next
#pragma weak osd_joy_calibration_start
#pragma weak osd_joy_calibration_step
#pragma weak osd_joy_calibration_end

using namespace menu_page;

namespace {

// Lists key assignments and analog settings as rows and writes changes straight into the live
// input tables. The two key pages just collect their rows and name a reset code; input_page() does
// the navigation and the recording for both. The rows are rebuilt on each call, so the selected
// row and the recording mark travel in the returned state, while record_first and the progress of
// a calibration stay in menu_state().
constexpr int RECORDING = 1 << 12;
constexpr int SEQUENCE_TEXT = 96;

enum InputText : int {
    TEXT_YES = 7,
    TEXT_NO = 8,
    TEXT_ANALOG_SPEED = 61,
    TEXT_ANALOG_REVERSE = 62,
    TEXT_ANALOG_SENSITIVITY = 63,
};

// One row of an input page: its name, its own sequence and the sequence it shows.
struct InputRow {
    std::string name;
    // Recording writes here; shown may point elsewhere, as for a game key that follows its
    // default.
    CodeSequence* sequence;
    const CodeSequence* shown;
    bool highlight;
};

std::string sequence_text(const CodeSequence& sequence) {
    char buffer[SEQUENCE_TEXT + 1] = {};
    sequence_display_name(sequence, buffer, sizeof buffer);
    return buffer;
}

// The input pages: UI Select starts recording; while recording each frame takes one step of it.
int input_page(PixelBitmap* bitmap, int state, const std::vector<InputRow>& inputs, u32 reset_code) {
    // The mark shares the state with the row: row 2 being recorded is 4096 + 3 = 4099, and without
    // the mark 3 means row 2 again.
    const bool recording = state & RECORDING;
    int selected = (state & ~RECORDING) - 1;
    const int total = int(inputs.size()) + 1;
    selected = std::clamp(selected, 0, total - 1);
    MenuRows rows;
    for (const InputRow& row : inputs) rows.add(row.name, sequence_text(*row.shown), row.highlight);
    rows.add(text(UI_TEXT_RETURN_TO_MAIN));
    // The last row leads back to the main menu and has no sequence, so a recording mark on it is
    // ignored.
    if (recording && selected < int(inputs.size())) {
        rows.subitems[size_t(selected)] = "    ";
        rows.draw(bitmap, selected, 3);
        CodeSequence& sequence = *inputs[size_t(selected)].sequence;
        const int result = sequence_record_step(sequence, menu_state().record_first);
        // The recording is still going on: the unchanged state keeps its mark for the next frame.
        if (result == -1) return state;
        bool reset = false;
        // A result of 1 or an empty recording falls back to the page's reset code: CODE_EMPTY for
        // a general key, CODE_USE_DEFAULT for a game's key.
        if (result == 1 || sequence_length(sequence) == 0) {
            sequence_set1(sequence, reset_code);
            reset = true;
        }
        // A recording that gave a sequence clears the flag, so the next one on this row does not
        // replace it; a reset or a move to another row sets it again.
        menu_state().record_first = result != 0 || reset ? 1 : 0;
        request_full_redraw();
        return selected + 1;
    }
    const int before = selected;
    const MenuAction action = menu_navigate(selected, total);
    if (selected != before) menu_state().record_first = 1;
    rows.draw(bitmap, selected, 0);
    if (action == MenuAction::select) {
        sequence_record_begin();
        return (selected + 1) | RECORDING;
    }
    if (action == MenuAction::back || action == MenuAction::close) menu_state().record_first = 1;
    return menu_result(action, selected);
}

} // namespace

int ui_page_keys_general(PixelBitmap* bitmap, int state) {
    std::vector<InputRow> inputs;
    for (DefaultInputRecord* r = default_input_table(); r && r->type != IPT_END; ++r) {
        if (!r->name || !*r->name || (r->type & IPT_TYPE_MASK) == IPT_UNKNOWN || !shown(r->type)) continue;
        inputs.push_back({r->name, &r->seq, &r->seq, false});
    }
    return input_page(bitmap, state, inputs, CODE_EMPTY);
}

int ui_page_keys_game(PixelBitmap* bitmap, int state) {
    std::vector<InputRow> inputs;
    for (InputPort* p = ports(); p && port_type(*p) != IPT_END; ++p) {
        const char* name = port_display_name(p);
        // A sequence that starts with CODE_EMPTY gets no row. Resetting to CODE_USE_DEFAULT keeps
        // the key in the list.
        if (!name || !*name || p->seq.codes[0] == CODE_EMPTY || port_type(*p) == IPT_UNKNOWN) continue;
        // Just the pair CODE_USE_DEFAULT, CODE_EMPTY counts as following the default; anything
        // else is the game's own and is highlighted.
        const bool own = !(p->seq.codes[0] == CODE_USE_DEFAULT && p->seq.codes[1] == CODE_EMPTY);
        inputs.push_back({name, &p->seq, &port_sequence_resolve(p), own});
    }
    return input_page(bitmap, state, inputs, CODE_USE_DEFAULT);
}

// Analog controls: speed, reverse and sensitivity rows for each shown analog entry; the speed and the
// sensitivity live in the extension entry that follows it.
int ui_page_analog(PixelBitmap* bitmap, int state) {
    std::vector<InputPort*> analog;
    for (InputPort* p = ports(); p && port_type(*p) != IPT_END; ++p)
        if (is_analog(*p) && (!(p->type & IPF_CHEAT) || cheat_on())) analog.push_back(p);
    // Three rows for an entry, then the return row: two entries give 7 rows, and row 4 belongs to
    // entry 4 / 3 = 1 with setting 4 % 3 = 1, its reverse flag.
    const int total = int(analog.size()) * 3 + 1;
    int selected = std::clamp(state - 1, 0, total - 1);
    auto field = [](const InputPort* entry, int shift) { return int((entry[1].type >> shift) & 0xff); };
    auto set_field = [](InputPort* entry, int shift, int value) {
        // Replaces one byte of the extension entry and leaves its other bits alone.
        entry[1].type = (entry[1].type & ~(0xffu << shift)) | u32(value & 0xff) << shift;
    };
    constexpr int SENSITIVITY_SHIFT = 8;
    constexpr int SPEED_SHIFT = 16;
    if (selected < total - 1) {
        InputPort* entry = analog[size_t(selected / 3)];
        const int step = left_right();
        if (step != 0) {
            switch (selected % 3) {
            case 0:
                // Clamping before the store keeps the byte from wrapping: a step up at 255 stays
                // at 255, and a step down at 1 stays at 1.
                set_field(entry, SPEED_SHIFT, std::clamp(field(entry, SPEED_SHIFT) + step, 1, 255));
                break;
            case 1: entry->type ^= IPF_REVERSE; break;
            default:
                set_field(entry, SENSITIVITY_SHIFT,
                          std::clamp(field(entry, SENSITIVITY_SHIFT) + step, 1, 255));
            }
        }
    }
    // The rows are built after the change, so they show the new value in the same frame.
    MenuRows rows;
    char value[16];
    for (InputPort* entry : analog) {
        const std::string name = std::string(port_display_name(entry)) + " ";
        std::snprintf(value, sizeof value, "%d", field(entry, SPEED_SHIFT));
        rows.add(name + text(TEXT_ANALOG_SPEED), value);
        rows.add(name + text(TEXT_ANALOG_REVERSE), text(entry->type & IPF_REVERSE ? TEXT_YES : TEXT_NO));
        std::snprintf(value, sizeof value, "%3d%%", field(entry, SENSITIVITY_SHIFT));
        rows.add(name + text(TEXT_ANALOG_SENSITIVITY), value);
    }
    rows.add(text(UI_TEXT_RETURN_TO_MAIN));
    MenuAction action = menu_navigate(selected, total);
    rows.draw(bitmap, selected, selected < total - 1 ? 3 : 0);
    return menu_result(action == MenuAction::select ? MenuAction::stay : action, selected);
}

int ui_page_calibration(PixelBitmap* bitmap, int state) {
    // These are weak references, null in a program without the host's input layer, so their
    // addresses are tested before any call.
    if (!osd_joy_calibration_start || !osd_joy_calibration_next || !osd_joy_calibration_step ||
        !osd_joy_calibration_end)
        return leave(0);
    if (!menu_state().calibrating) {
        osd_joy_calibration_start();
        menu_state().calibrating = true;
        menu_state().calibration_text = osd_joy_calibration_next();
    }
    // A null prompt ends the calibration, even right after its start. A prompt fetched below after
    // a step is tested here on the next frame.
    if (!menu_state().calibration_text) {
        osd_joy_calibration_end();
        menu_state().calibrating = false;
        return leave(0);
    }
    ui_message_window(bitmap, menu_state().calibration_text);
    if (ui_control_pressed(IPT_UI_SELECT)) {
        osd_joy_calibration_step();
        menu_state().calibration_text = osd_joy_calibration_next();
    } else if (ui_control_pressed(IPT_UI_CANCEL)) {
        osd_joy_calibration_end();
        menu_state().calibrating = false;
        return leave(0);
    }
    return state;
}
