// The interface's step of every frame: hot keys, the setup menu, the sliders, the save-state prompt, the
// pause, the timed message, the profiler and the graphics viewer.
#include <string>

#include "core/common.h"
#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "core/scheduler.h"
#include "core/state.h"
#include "ui/ui_draw.h"
#include "ui/ui_features.h"
#include "ui/ui_screens.h"
#include "ui/ui_state.h"

namespace {

constexpr int MENU_REPEAT = 8;
constexpr int STATE_SAVE = 1;
constexpr int STATE_LOAD = 2;

bool shift_held() { return code_down(KEYCODE_LSHIFT) || code_down(KEYCODE_RSHIFT); }

// With no menu open, UI Cancel ends the run; true then.
bool menu_step(PixelBitmap* bitmap) {
    UiState& ui = ui_state();
    if (ui.menu_state == 0) {
        if (ui_control_pressed(IPT_UI_CANCEL)) return true;
        if (ui_control_pressed(IPT_UI_CONFIGURE)) {
            ui.menu_state = -1;
            if (ui.slider_state != 0) {
                ui.slider_state = 0;
                request_full_redraw();
            }
        }
    }
    if (ui.menu_state != 0) ui.menu_state = ui_main_menu(bitmap, ui.menu_state);
    return false;
}

void slider_step(PixelBitmap* bitmap) {
    UiState& ui = ui_state();
    if (!run_options.debug && ui.slider_state == 0 && ui_control_pressed(IPT_UI_ON_SCREEN_DISPLAY)) {
        ui.slider_state = -1;
        if (ui.menu_state != 0) {
            ui.menu_state = 0;
            request_full_redraw();
        }
    }
    if (ui.slider_state == 0) return;
    const int count = ui_slider_total();
    if (count <= 0) {
        ui.slider_state = 0;
        return;
    }
    int index = (ui.slider_state == -1 ? ui.slider_last : ui.slider_state - 1) % count;
    if (index < 0) index += count;
    const bool left = ui_control_pressed_repeat(IPT_UI_LEFT, MENU_REPEAT);
    const bool right = ui_control_pressed_repeat(IPT_UI_RIGHT, MENU_REPEAT);
    const int delta = right ? 1 : left ? -1 : 0;
    if (ui_control_pressed_repeat(IPT_UI_DOWN, MENU_REPEAT)) index = (index + 1) % count;
    if (ui_control_pressed_repeat(IPT_UI_UP, MENU_REPEAT)) index = (index + count - 1) % count;
    ui_slider_apply(bitmap, index, delta);
    ui.slider_last = index;
    if (ui_control_pressed(IPT_UI_ON_SCREEN_DISPLAY)) {
        ui.slider_state = 0;
        request_full_redraw();
    } else {
        ui.slider_state = index + 1;
    }
}

void draw_message(PixelBitmap* bitmap) {
    const UiState& ui = ui_state();
    if (ui.message_frames > 0) ui_message_box(bitmap, ui.message_text);
}

// A letter or digit key names a save-state position; 0 for any other code.
char position_of(u32 code) {
    if (code <= KEYCODE_Z) return char('a' + (code - KEYCODE_A));
    if (code >= KEYCODE_0 && code <= KEYCODE_9) return char('0' + (code - KEYCODE_0));
    if (code >= KEYCODE_0_PAD && code <= KEYCODE_9_PAD) return char('0' + (code - KEYCODE_0_PAD));
    return 0;
}

// The position of a newly pressed letter or digit key, the lowest code first; 0 when there is none. Only
// these keys are marked as seen: a modifier of UI Cancel's sequence pressed before its other keys must still
// count as down when the whole sequence is tested.
char new_position() {
    for (u32 code = KEYCODE_A; code <= KEYCODE_9_PAD; ++code)
        if (code_down_once(code)) return position_of(code);
    return 0;
}

void state_prompt(PixelBitmap* bitmap, int mode) {
    osd_audio_enable(0);
    osd_pause_set(1);
    char position = 0;
    for (;;) {
        ui_message_box(bitmap,
                       mode == STATE_SAVE ? "Select position to save to" : "Select position to load from");
        present_frame();
        if (ui_control_pressed(IPT_UI_CANCEL)) break;
        if ((position = new_position()) != 0) break;
    }
    osd_pause_set(0);
    osd_audio_enable(1);
    if (!position) {
        ui_show_message(mode == STATE_SAVE ? "Save cancelled" : "Load cancelled");
        return;
    }
    ui_show_message(mode == STATE_SAVE ? "Save to position %c" : "Load from position %c", position);
    request_state_io(mode, position);
}

// The machine stands still while the same picture is shown; true when the user ended the run meanwhile.
bool pause_loop(PixelBitmap* bitmap) {
    UiState& ui = ui_state();
    if (!ui.single_step) {
        osd_audio_enable(0);
        osd_pause_set(1);
    }
    while (!ui_control_pressed(IPT_UI_PAUSE)) {
        if (!osd_frame_skipped()) render_screen();
        if (ui_control_pressed(IPT_UI_SNAPSHOT)) osd_snapshot(bitmap);
        if (menu_step(bitmap)) return true;
        slider_step(bitmap);
        if (run_options.cheat) cheat_watch_display(bitmap);
        draw_message(bitmap);
        present_frame();
    }
    if (shift_held()) {
        ui.single_step = true;
    } else {
        ui.single_step = false;
        osd_pause_set(0);
        osd_audio_enable(1);
    }
    return false;
}

} // namespace

void ui_init() {
    common_state().snapshot_counter = 0;
    ui_main_menu_build();
    ui_slider_list_build();
    UiState& ui = ui_state();
    ui.menu_state = 0;
    ui.slider_state = 0;
    ui.single_step = false;
    ui.orientation_depth = 0;
}

int ui_frame(PixelBitmap* bitmap) {
    UiState& ui = ui_state();
    if (ui_control_pressed(IPT_UI_SNAPSHOT)) osd_snapshot(bitmap);
    if (run_options.cheat) cheat_frame_apply(bitmap);
    if (menu_step(bitmap)) return 1;
    slider_step(bitmap);
    if (ui_control_pressed(IPT_UI_RESET_MACHINE)) request_machine_reset();

    const bool load = ui_control_pressed(IPT_UI_LOAD_STATE);
    const bool save = ui_control_pressed(IPT_UI_SAVE_STATE);
    // A recording holds only the inputs, so playback could never follow a load made while it is written.
    if (load && run_options.record)
        ui_show_message("Load refused while recording");
    else if (load || save)
        state_prompt(bitmap, load ? STATE_LOAD : STATE_SAVE);

    if ((ui_control_pressed(IPT_UI_PAUSE) || ui.single_step) && pause_loop(bitmap)) return 1;

    if (ui.message_frames > 0) {
        ui_message_box(bitmap, ui.message_text);
        if (--ui.message_frames == 0) request_full_redraw();
    }

    if (ui_control_pressed(IPT_UI_SHOW_PROFILER)) {
        ui.profiler_on = !ui.profiler_on;
        if (ui.profiler_on) {
            profiler_start();
        } else {
            profiler_stop();
            request_full_redraw();
        }
    }
    if (ui.profiler_on) profiler_show(bitmap);

    if (ui_control_pressed(IPT_UI_SHOW_GFX)) {
        osd_audio_enable(0);
        ui_tile_viewer(bitmap);
        osd_audio_enable(1);
    }
    return 0;
}

int ui_menu_current() { return ui_state().menu_state; }
int ui_slider_current() { return ui_state().slider_state; }
