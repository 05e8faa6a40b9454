// The display layer: frame pacing and skipping, speed measurement, pens and
// gamma, the dirty grid, and the hand-over of each shown frame to the window.
#include "host/display.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/log.h"
#include "core/bitmap.h"
#include "core/common.h"
#include "core/frame_step.h"
#include "core/input/input_code.h"
#include "core/input/input_port.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "core/timer.h"
#include "devices/vector.h"
#include "host/input.h"
#include "host/option_registry.h"
#include "host/ticker.h"
#include "host/window.h"
#include "ui/ui_draw.h"

namespace {

// Paces emulated frames in cycles of twelve and passes the unskipped ones to the window. Opening
// the display sets the shared state, the palette call fills the pen tables, and then
// osd_frame_done runs once per frame: it consults the skip table, may wait, measure and draw
// through shown_frame, reads the hot keys and advances the counter. Colour, gamma and brightness
// changes just set dirty flags, which the next shown frame resolves before drawing. The frameskip
// level and counter index fixed tables, so both must stay within 0 to 11.
DisplayState& state = display_state();
VideoOptions& options = video_options();

constexpr u32 CODE_ENTER = 66, CODE_LEFT_ALT = 97, CODE_RIGHT_ALT = 98;

// The value passes through 32 bits and loses its fraction, so callers must keep tick spans within
// the range of s32.
s64 trunc_ticks(double value) { return static_cast<s64>(static_cast<s32>(value)); }

void mark_all_dirty_and_gamma() {
    display_mark_all_pens_dirty();
    state.gamma_dirty = true;
}

u8 gamma_corrected(double component) {
    double v = std::pow(component / 255.0, 1.0 / options.gamma) * state.brightness * state.dim * 255.0 + 0.5;
    return static_cast<u8>(static_cast<int>(v) & 0xff);
}

void draw_fps_overlay(PixelBitmap* bitmap) {
    const int level = options.frameskip_level;
    // Frames shown per second, rounded to nearest: at 60 Hz, level 3 and 100 percent speed, (60 *
    // 9 * 100 + 600) / 1200 gives 45.
    const int shown =
        static_cast<int>((state.frame_rate * (12 - level) * state.speed_percent + 600.0) / 1200.0);
    char text[64];
    std::snprintf(text, sizeof text, "%s%2d%4d%%%4d/%d fps", options.autoframeskip ? "auto" : "fskp", level,
                  state.speed_percent, shown, static_cast<int>(state.frame_rate + 0.5));
    ui_text_at(bitmap, text, Machine->ui_width - static_cast<int>(std::strlen(text)) * Machine->ui_char_width,
               0);
    if (state.vector) {
        std::snprintf(text, sizeof text, " %d vector updates", state.vector_updates_shown);
        ui_text_at(bitmap, text,
                   Machine->ui_width - static_cast<int>(std::strlen(text)) * Machine->ui_char_width,
                   Machine->ui_char_height);
    }
    // The temporary overlay counts shown frames, not skipped ones. When it runs out, a full redraw
    // removes its text, unless the permanent overlay is on.
    if (state.fps_countdown) {
        --state.fps_countdown;
        if (state.fps_countdown == 0 && !state.show_fps) request_full_redraw();
    }
}

void shown_frame(PixelBitmap* bitmap) {
    const int level = options.frameskip_level, counter = state.frameskip_counter;
    if (options.throttle && !options.syncrefresh) {
        // The target is counted from the start of the cycle, not from the previous frame, so
        // rounding does not add up. With 1,000,000 ticks per second at 60 Hz, counter 3 is due
        // 50,000 ticks after the base.
        s64 target = state.cycle_base +
                     trunc_ticks(counter * static_cast<double>(ticks_per_second()) / state.frame_rate);
        while (ticker_read() - target < 0) {
        }
    }
    s64 now = ticker_read();
    // Zero means that the average has not begun; the first second on the emulation timer stays out
    // of it.
    if (state.average_start == 0 && timer_now() > 1.0) state.average_start = now;
    if (state.average_start != 0) {
        int before = state.frames_shown++;
        state.average_end = now;
        // The count starts one frame late, so that frame N - 2 ends a run of N frames; a run of one frame
        // ends at its first.
        if (options.frames_to_run > 0 && before + 2 >= options.frames_to_run) state.quit_requested = true;
    }
    if (counter == 0) {
        // The time since the last measurement stands for twelve frame periods. At 60 Hz and
        // 1,000,000 ticks per second, 200,000 ticks give g = 10,000 and 100 percent; 400,000 ticks
        // give 50 percent. Adding g / 2 rounds to nearest.
        s64 g = trunc_ticks((now - state.last_measure) * state.frame_rate / 1200.0);
        // A coarse counter can measure no time at all; the speed then stays as it was.
        if (g != 0) state.speed_percent = static_cast<int>((ticks_per_second() + g / 2) / g);
        state.last_measure = now;
    }
    // Adds up frame periods, skipped ones included, until they make one second's worth of frames;
    // then the update count is latched and restarted. The remainder is carried over, so the latch
    // does not drift.
    state.vector_accumulator += frameskip_wait_table[level][counter];
    if (state.vector_accumulator >= static_cast<int>(state.frame_rate) &&
        static_cast<int>(state.frame_rate) > 0) {
        state.vector_accumulator -= static_cast<int>(state.frame_rate);
        state.vector_updates_shown = vector_updates_counter();
        vector_updates_counter() = 0;
    }
    if (state.show_fps || state.fps_countdown) draw_fps_overlay(bitmap);
    // The gamma table must be rebuilt before the pen lookups, which read it, and both must be done
    // before the window draws.
    if (state.gamma_dirty) {
        state.gamma_dirty = false;
        display_rebuild_gamma_table();
    }
    if (state.palette_dirty) {
        state.palette_dirty = false;
        if (bitmap && (bitmap->depth == 15 || bitmap->depth == 16)) display_refresh_pen_lookups();
    }
    window_draw_frame(bitmap);
    // Cleared only after drawing, so that the marks made from here on belong to the next shown
    // frame.
    if (options.dirty) state.dirty_grid.fill(0);
    // Runs once per cycle, right after the new speed was measured, so that each measurement is
    // judged once.
    if (options.throttle && options.autoframeskip && counter == 0) autoframeskip_step();
}

// Without the permanent overlay, the new setting is displayed for two seconds' worth of shown
// frames, 120 at 60 Hz. The frame count restarts as well, which also restarts the count toward
// frames_to_run.
void after_frameskip_key() {
    if (!state.show_fps) state.fps_countdown = static_cast<int>(state.frame_rate * 2);
    state.frames_shown = 0;
}

// The increase key steps through levels 0 to 11, then automatic, then 0 again; the decrease key
// goes the opposite way. Automatic mode entered from either end starts at level 0.
void video_hot_keys() {
    if (ui_control_pressed(IPT_UI_FRAMESKIP_INC)) {
        if (options.autoframeskip) {
            options.autoframeskip = 0;
            options.frameskip_level = 0;
        } else if (options.frameskip_level == FRAMESKIP_LEVELS - 1) {
            options.frameskip_level = 0;
            options.autoframeskip = 1;
        } else {
            ++options.frameskip_level;
        }
        after_frameskip_key();
    }
    if (ui_control_pressed(IPT_UI_FRAMESKIP_DEC)) {
        if (options.autoframeskip) {
            options.autoframeskip = 0;
            options.frameskip_level = FRAMESKIP_LEVELS - 1;
        } else if (options.frameskip_level == 0) {
            options.autoframeskip = 1;
        } else {
            --options.frameskip_level;
        }
        after_frameskip_key();
    }
    if (ui_control_pressed(IPT_UI_THROTTLE)) {
        options.throttle = !options.throttle;
        state.frames_shown = 0;
    }
    if (ui_control_pressed(IPT_UI_SHOW_FPS)) {
        // While the temporary overlay is up, the key dismisses it and leaves the permanent setting
        // alone.
        if (state.fps_countdown) {
            state.fps_countdown = 0;
            request_full_redraw();
        } else {
            state.show_fps = !state.show_fps;
            if (!state.show_fps) request_full_redraw();
        }
    }
    bool combination = code_down(CODE_ENTER) && (code_down(CODE_LEFT_ALT) || code_down(CODE_RIGHT_ALT));
    if (combination && !state.full_screen_key_held) window_toggle_full_screen();
    // Remembering the held state makes the combination act once per press instead of once per
    // frame.
    state.full_screen_key_held = combination;
}

} // namespace

int osd_display_open(int width, int height, int depth, int /*fps_int*/, int attributes, int orientation) {
    error_log_printf("width %d, height %d depth %d\n", width, height, depth);
    // A depth of 15 is stored as 16; direct_color, set from the original argument, is what still
    // tells the two apart.
    state.depth = depth == 15 ? 16 : depth;
    state.attributes = attributes;
    state.orientation = orientation;
    state.gamma_dirty = true;
    state.last_leds = -1;
    state.frame_rate = Machine->machine_spec ? Machine->machine_spec->frame_rate : 60.0;
    // Written as a negation so that a NaN is replaced too; the rate is a divisor throughout the
    // pacing.
    if (!(state.frame_rate > 0)) state.frame_rate = 60.0;
    state.brightness = 1.0f;
    state.dim = 1.0f;
    // The level may come from the options with any value, and it indexes the skip tables.
    if (options.frameskip_level < 0) options.frameskip_level = 0;
    if (options.frameskip_level > FRAMESKIP_LEVELS - 1) options.frameskip_level = FRAMESKIP_LEVELS - 1;
    state.vector = attributes & 1;
    // The vector display marks the blocks its lines touch.
    if (state.vector) vector_set_dirty_grid(state.dirty_grid.data(), DIRTY_GRID_ROWS);
    state.direct_color = depth == 15 || depth == 32;
    if (options.dirty && !(attributes & 2)) options.dirty = 0;
    if (window_prepare_display(width, height, state.depth, attributes, orientation) != 0) return 1;
    // All zeros make a 1 by 1 area, too small to be passed on to the window; the real area arrives
    // in a later call.
    osd_visible_area_changed(0, 0, 0, 0);
    state.reset_timing = true;
    return 0;
}

namespace {

void free_pen_tables() {
    state.pen_colors.clear();
    state.pen_dirty.clear();
    state.pen_lookup16.clear();
    state.pen_lookup32.clear();
}

// The pen tables for that many pens, the lookups only when wanted; all or none of them.
bool allocate_pen_tables(u32 pens, u8 dirty, bool lookups) {
    // Evaluation stops at the first failed allocation, and the tables already made are then
    // released.
    const bool ok = state.pen_colors.assign(pens, {}) && state.pen_dirty.assign(pens, dirty) &&
                    (!lookups || (state.pen_lookup16.assign(pens, 0) && state.pen_lookup32.assign(pens, 0)));
    if (!ok) free_pen_tables();
    return ok;
}

} // namespace

void osd_display_close() {
    window_destroy();
    // Equal times would divide by zero, as when no frame or just one was averaged.
    if (state.frames_shown != 0 && state.average_end != state.average_start)
        std::printf("Average FPS: %f (%d frames)\n",
                    static_cast<double>(ticks_per_second()) / (state.average_end - state.average_start) *
                        state.frames_shown,
                    state.frames_shown);
    free_pen_tables();
}

// Chooses among three schemes. Direct 16-bit colour gets a pen for each 5-5-5 value and returns
// the component masks; direct 32-bit colour returns finished pixels; a palette gets its own pens
// plus two for the interface. Returns 1 when the tables cannot be allocated.
int osd_palette_alloc(u32 count, const u8* colors, u32* pens_out, const u8* /*debug_palette*/,
                      u32* debug_pens) {
    if (debug_pens)
        for (u32 i = 0; i < 16; ++i) debug_pens[i] = i;
    if (state.direct_color && state.depth == 16) {
        if (!allocate_pen_tables(32768, 1, true)) return 1;
        for (u32 i = 0; i < 32768; ++i) {
            // Widens 5 bits to 8 by repeating the top bits below, so that 31 becomes 255 rather
            // than 248, and 16 becomes 132.
            auto expand = [](u32 c) { return static_cast<u8>((c << 3) | (c >> 2)); };
            state.pen_colors[i] = {expand((i >> 10) & 31), expand((i >> 5) & 31), expand(i & 31)};
        }
        state.palette_dirty = true;
        pens_out[0] = 0x7c00;
        pens_out[1] = 0x03e0;
        pens_out[2] = 0x001f;
        ui_font_colors[0] = 0;
        ui_font_colors[1] = ui_font_colors[2] = 0x7fff;
        ui_font_colors[3] = 0;
    } else if (state.direct_color) {
        if (!allocate_pen_tables(2, 0, false)) return 1;
        const PixelFormatShifts& s = state.shifts;
        for (u32 i = 0; i < count; ++i) {
            const u8* c = colors + 3 * i;
            // These pens are final pixel values, so gamma and brightness are applied here instead
            // of through the lookups.
            pens_out[i] = (u32{gamma_corrected(c[0])} << s.red32) |
                          (u32{gamma_corrected(c[1])} << s.green32) |
                          (u32{gamma_corrected(c[2])} << s.blue32);
        }
        u32 white = (255u << s.red32) | (255u << s.green32) | (255u << s.blue32);
        ui_font_colors[0] = 0;
        ui_font_colors[1] = ui_font_colors[2] = white;
        ui_font_colors[3] = 0;
    } else {
        u32 pens = count + 2;
        if (!allocate_pen_tables(pens, 1, true)) return 1;
        state.palette_dirty = true;
        // Two extra pens serve the interface: with 256 colours, 256 is black, from the zero fill,
        // and 257 is white. Above 65,534 colours the white pen's number would no longer fit in 16
        // bits, so pens 0 and 65,535 are borrowed.
        if (count <= 65534) {
            state.pen_colors[count + 1] = {255, 255, 255};
            ui_font_colors[0] = count;
            ui_font_colors[1] = ui_font_colors[2] = count + 1;
            ui_font_colors[3] = count;
        } else {
            ui_font_colors[0] = 0;
            ui_font_colors[1] = ui_font_colors[2] = 65535;
            ui_font_colors[3] = 0;
        }
        for (u32 i = 0; i < count; ++i)
            state.pen_colors[i] = {colors[3 * i], colors[3 * i + 1], colors[3 * i + 2]};
    }
    return 0;
}

void osd_modify_pen(int pen, u8 r, u8 g, u8 b) {
    if (state.direct_color) {
        error_log_printf("error: osd_modify_pen() called with rgb direct mode\n");
        return;
    }
    if (pen < 0 || static_cast<size_t>(pen) >= state.pen_colors.size()) {
        error_log_printf("error: osd_modify_pen() called with pen %d, allocated colors = %d\n", pen,
                         static_cast<int>(state.pen_colors.size()));
        return;
    }
    auto& c = state.pen_colors[pen];
    // An unchanged colour must not set the palette flag, since a refresh marks the whole dirty
    // grid for redrawing.
    if (c[0] == r && c[1] == g && c[2] == b) return;
    c = {r, g, b};
    state.pen_dirty[pen] = 1;
    state.palette_dirty = true;
}

void display_mark_all_pens_dirty() {
    std::fill(state.pen_dirty.begin(), state.pen_dirty.end(), 1);
    state.palette_dirty = true;
}

// Maps a component to its corrected value, rounded to nearest. With gamma 1, brightness 1 and the
// pause dimming of 0.65, 255 becomes 166.
void display_rebuild_gamma_table() {
    for (int i = 0; i < 256; ++i)
        state.gamma_table[i] = static_cast<int>(std::pow(i * 0.00392156862745098, 1.0 / options.gamma) *
                                                    (state.brightness * state.dim * 255.0) +
                                                0.5);
}

void display_refresh_pen_lookups() {
    // A changed pen may be in use anywhere on the screen, so every block has to be drawn again.
    if (options.dirty) state.dirty_grid.fill(1);
    const u32 white = ui_font_colors[1];
    for (size_t pen = 0; pen < state.pen_dirty.size() && pen < state.pen_lookup16.size(); ++pen) {
        if (!state.pen_dirty[pen]) continue;
        auto c = state.pen_colors[pen];
        // The interface's white skips the correction, so text stays at full brightness while the
        // picture is dimmed.
        if (pen != white)
            for (auto& component : c) component = static_cast<u8>(state.gamma_table[component]);
        // The multiplication puts the 16-bit pixel in both halves of the word: 0x7fff becomes
        // 0x7fff7fff.
        state.pen_lookup16[pen] = state.shifts.pixel16(c[0], c[1], c[2]) * 65537u;
        state.pen_lookup32[pen] = state.shifts.pixel32(c[0], c[1], c[2]);
        state.pen_dirty[pen] = 0;
    }
}

void osd_visible_area_changed(int min_x, int max_x, int min_y, int max_y) {
    state.min_x = min_x;
    state.max_x = max_x;
    state.min_y = min_y;
    state.max_y = max_y;
    error_log_printf("set visible area %d-%d %d-%d\n", min_x, max_x, min_y, max_y);
    // Both bounds are inclusive: 0 to 319 is 320 pixels wide.
    state.visible_height = max_y - min_y + 1;
    state.visible_width = max_x - min_x + 1;
    ui_set_area(min_x, min_y, max_x, max_y);
    if (state.visible_width >= 2 && state.visible_height >= 2)
        window_visible_area_changed(min_x, max_x, min_y, max_y);
}

void osd_dirty_rect(int x1, int y1, int x2, int y2) {
    if (!options.dirty) return;
    // The grid is relative to the visible area, so the rectangle is shifted before it is tested
    // and clipped.
    x1 -= state.min_x;
    x2 -= state.min_x;
    y1 -= state.min_y;
    y2 -= state.min_y;
    if (y1 >= state.visible_height || y2 < 0 || x1 > state.visible_width || x2 < 0) return;
    if (y1 < 0) y1 = 0;
    if (x1 < 0) x1 = 0;
    if (y2 > state.visible_height - 1) y2 = state.visible_height - 1;
    if (x2 > state.visible_width - 1) x2 = state.visible_width - 1;
    // The extra 15 reaches the last block when the start is not on a block boundary: from 10 to 20
    // the steps are 10 and 26, marking blocks 0 and 1. It can also mark one block too many, hence
    // the check against the grid size.
    for (int y = y1; y <= y2 + 15; y += 16) {
        int row = y / 16;
        if (row >= DIRTY_GRID_ROWS) break;
        for (int x = x1; x <= x2 + 15; x += 16) {
            int column = x / 16;
            if (column >= DIRTY_GRID_COLUMNS) break;
            state.dirty_grid[row * DIRTY_GRID_COLUMNS + column] = 1;
        }
    }
}

// The counter advances at the end of osd_frame_done, so until then this answers for the current
// frame.
int osd_frame_skipped() { return frameskip_table[options.frameskip_level][state.frameskip_counter]; }

void osd_frame_done(PixelBitmap* bitmap, PixelBitmap* /*debug_bitmap*/, int led_state) {
    if (led_state != state.last_leds) {
        state.last_leds = led_state;
        keyboard_leds_set(led_state);
    }
    const s64 twelve_frames = trunc_ticks(static_cast<double>(ticks_per_second()) * 12.0 / state.frame_rate);
    if (state.reset_timing) {
        state.reset_timing = false;
        // Places the last measurement one cycle in the past, so that the first cycle begins at
        // once and its speed reads about 100 percent.
        state.last_measure = ticker_read() - twelve_frames;
    }
    // The base follows the time actually measured in the last cycle, so a late cycle is not made
    // up by hurrying the next.
    if (state.frameskip_counter == 0) state.cycle_base = state.last_measure + twelve_frames;
    if (frameskip_table[options.frameskip_level][state.frameskip_counter] == 0) shown_frame(bitmap);
    video_hot_keys();
    // Advances after drawing and the hot keys. The input and message steps below also run for
    // skipped frames.
    state.frameskip_counter = (state.frameskip_counter + 1) % FRAMESKIP_LEVELS;
    process_window_messages();
    dinput_poll();
}

// Lowers the level slowly and raises it quickly. From a zero accumulator, three cycles at full
// speed take one level off, while one at 50 percent subtracts (90 - 50) / 5 = 8, which the loop
// turns into four levels more. Between 80 and 99 percent, two cycles add one level, and only up to
// level 8.
void autoframeskip_step() {
    int& level = options.frameskip_level;
    int& accumulator = state.autoframeskip_accumulator;
    const int speed = state.speed_percent;
    if (speed >= 100) {
        if (++accumulator > 2) {
            accumulator = 0;
            if (level > 0) --level;
        }
    } else if (speed < 80) {
        accumulator -= (90 - speed) / 5;
    } else if (level <= 7) {
        --accumulator;
    }
    // The debt is paid off even when the level is already 11, so it cannot pile up and delay a
    // later decrease.
    while (accumulator <= -2) {
        accumulator += 2;
        if (level <= 10) ++level;
    }
}

void osd_gamma_set(float gamma) {
    options.gamma = gamma;
    mark_all_dirty_and_gamma();
}

float osd_gamma_get() { return options.gamma; }

void osd_brightness_set(int percent) {
    state.brightness = static_cast<float>(percent * 0.01);
    mark_all_dirty_and_gamma();
}

int osd_brightness_get() { return static_cast<int>(static_cast<double>(state.brightness) * 100); }

void osd_pause_set(int paused) {
    dinput_acquire_set(paused);
    // The dimming is a factor beside the brightness, so resuming restores the picture without
    // touching the user's setting.
    state.dim = paused ? 0.65f : 1.0f;
    mark_all_dirty_and_gamma();
}

int osd_snapshot(PixelBitmap* bitmap) {
    snapshot_save(bitmap);
    return 0;
}
