// The on-screen sliders: one table of (operation, argument) rows built at the start of a run. Each operation
// applies a change of -1, 0 or +1 to its value, reads the value back from its owner and draws the slider.
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/input/input_code.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "core/timer.h"
#include "devices/vector.h"
#include "soundchips/mixer.h"
#include "ui/ui_draw.h"
#include "ui/ui_features.h"
#include "ui/ui_screens.h"
#include "ui/ui_text.h"

namespace {

// Adjusts sound, clock speed and picture through a table of sliders. ui_slider_list_build() fills
// the table with what the machine offers and has to run before ui_slider_apply(), which ignores an
// index outside it. The operations end in ui_slider_show(), so a change of 0 just draws the
// current value. The values stay with their owners; besides the table, only the snapshot of
// channel levels is kept between calls.
constexpr int MAX_SLIDERS = 32;
constexpr int VOLUME_MIN_DB = -32;

enum SliderText : int {
    TEXT_VOLUME = 22,
    TEXT_RELATIVE = 23,
    TEXT_ALL_CHANNELS = 24,
    TEXT_BRIGHTNESS = 25,
    TEXT_GAMMA = 26,
    TEXT_VECTOR_FLICKER = 27,
    TEXT_VECTOR_INTENSITY = 28,
    TEXT_OVERCLOCK = 29,
    TEXT_ALL_CPUS = 30,
};

using SliderOperation = void (*)(PixelBitmap* bitmap, int delta, int argument);

struct Slider {
    SliderOperation operation = nullptr;
    int argument = 0;
};

// The levels of the channels at the start of a relative change, and the board they were taken for.
struct LevelSnapshot {
    std::array<int, MIXER_CHANNELS> level{};
    // Null means that no snapshot is held.
    const MachineSpec* spec = nullptr;
};

struct SliderState {
    std::array<Slider, MAX_SLIDERS> funcs{};
    int count = 0;
    LevelSnapshot snapshot;
};
SliderState sliders;

bool shift_held() { return code_down(KEYCODE_LSHIFT) || code_down(KEYCODE_RSHIFT); }
bool control_held() { return code_down(KEYCODE_LCONTROL) || code_down(KEYCODE_RCONTROL); }
bool alt_held() { return code_down(KEYCODE_LALT) || code_down(KEYCODE_RALT); }
// A step is five times larger unless Control is held; 0 stays 0, so drawing alone changes nothing.
int coarse_step(int delta) { return control_held() ? delta : delta * 5; }
template <typename T>
T limit(T value, T low, T high) {
    return value < low ? low : value > high ? high : value;
}

const char* text(int n) { return ui_text_get(n); }

void slider_volume(PixelBitmap* bitmap, int delta, int) {
    if (delta != 0) osd_volume_set(limit(osd_volume_get() + delta, VOLUME_MIN_DB, 0));
    const int attenuation = osd_volume_get();
    char line[96];
    std::snprintf(line, sizeof line, "%s %3ddB", text(TEXT_VOLUME), attenuation);
    // Spreads -32 to 0 dB over 0 to 100: -8 dB gives 24 * 100 / 32 = 75.
    ui_slider_show(bitmap, line, (attenuation - VOLUME_MIN_DB) * 100 / -VOLUME_MIN_DB, 100);
}

bool channel_named(int channel) {
    const char* label = mixer_channel_label(channel);
    return label && *label;
}

// Alt scales the channels together and wins over Shift, which gives all of them this channel's new
// level; with neither, this channel alone changes.
void slider_channel_level(PixelBitmap* bitmap, int delta, int channel) {
    const bool alt = alt_held();
    const bool shift = shift_held();
    const int step = coarse_step(delta);
    if (step != 0 && alt) {
        // Later Alt steps reuse the same snapshot, so cutting levels to whole numbers does not add
        // up and the channels keep their proportions. A dropped snapshot or another board calls
        // for a new one.
        if (sliders.snapshot.spec != Machine->machine_spec || !sliders.snapshot.spec) {
            for (int c = 0; c < MIXER_CHANNELS; ++c)
                sliders.snapshot.level[size_t(c)] = mixer_channel_level(c);
            sliders.snapshot.spec = Machine->machine_spec;
        }
        const int base = sliders.snapshot.level[size_t(channel)];
        // With a base and a current level of 50, a step of 5 gives the factor 1.1, and a channel
        // taken at 80 goes to 88. A base of 0 cannot be scaled; the factor 1 avoids dividing by
        // it.
        const float factor = base == 0 ? 1.0f : float(mixer_channel_level(channel) + step) / float(base);
        bool fits = true;
        for (int c = 0; c < MIXER_CHANNELS; ++c) {
            const int level = int(float(sliders.snapshot.level[size_t(c)]) * factor);
            // One named channel out of range refuses the step for all, as clamping it alone would
            // upset the balance: at a factor of 1.1 a level of 95 would become 104.
            if (channel_named(c) && (level < 0 || level > 100)) fits = false;
        }
        if (fits)
            for (int c = 0; c < MIXER_CHANNELS; ++c)
                mixer_set_channel_level(c, int(float(sliders.snapshot.level[size_t(c)]) * factor));
    } else if (step != 0) {
        // A change without Alt makes the snapshot outdated, so the next Alt step takes a new one.
        sliders.snapshot.spec = nullptr;
        const int level = limit(mixer_channel_level(channel) + step, 0, 100);
        if (shift)
            for (int c = 0; c < MIXER_CHANNELS; ++c) mixer_set_channel_level(c, level);
        else
            mixer_set_channel_level(channel, level);
    }
    const int level = mixer_channel_level(channel);
    char line[128];
    if (alt || shift)
        std::snprintf(line, sizeof line, "%s %s %3d%%", text(TEXT_ALL_CHANNELS),
                      text(alt ? TEXT_RELATIVE : TEXT_VOLUME), level);
    else
        std::snprintf(line, sizeof line, "%s %s %3d%%", mixer_channel_label(channel), text(TEXT_VOLUME),
                      level);
    ui_slider_show(bitmap, line, level, mixer_channel_default_level(channel));
}

void slider_overclock(PixelBitmap* bitmap, int delta, int cpu) {
    const bool shift = shift_held();
    if (delta != 0) {
        // A step is 5 percent, or 1 percent with Control, and the scale stays between 1 and 200
        // percent. With Shift the other CPUs take over this CPU's new scale, whatever theirs was.
        const double scale = limit(timer_get_clock_scale(cpu) + coarse_step(delta) * 0.01, 0.01, 2.0);
        if (shift)
            for (int c = 0; c < machine_cpu_count(*Machine->machine_spec); ++c)
                timer_set_clock_scale(c, scale);
        else
            timer_set_clock_scale(cpu, scale);
    }
    // Adding 0.5 rounds to the nearest percent: 1.15 * 100 comes out just below 115 in a double
    // and would be cut to 114.
    const int percent = int(timer_get_clock_scale(cpu) * 100 + 0.5);
    char line[128];
    if (shift)
        std::snprintf(line, sizeof line, "%s %s %3d%%", text(TEXT_ALL_CPUS), text(TEXT_OVERCLOCK), percent);
    else
        std::snprintf(line, sizeof line, "%s %s%d %3d%%", text(TEXT_OVERCLOCK), text(UI_TEXT_CPU), cpu,
                      percent);
    // Halving fits the 200 percent range on the bar, so normal speed lies at 50, the default mark.
    ui_slider_show(bitmap, line, percent / 2, 50);
}

void slider_brightness(PixelBitmap* bitmap, int delta, int) {
    if (delta != 0) osd_brightness_set(limit(osd_brightness_get() + delta * 5, 0, 100));
    const int brightness = osd_brightness_get();
    char line[96];
    std::snprintf(line, sizeof line, "%s %3d%%", text(TEXT_BRIGHTNESS), brightness);
    ui_slider_show(bitmap, line, brightness, 100);
}

void slider_gamma(PixelBitmap* bitmap, int delta, int) {
    if (delta != 0) osd_gamma_set(limit(osd_gamma_get() + float(delta) * 0.05f, 0.5f, 2.0f));
    const float gamma = osd_gamma_get();
    char line[96];
    std::snprintf(line, sizeof line, "%s %1.2f", text(TEXT_GAMMA), double(gamma));
    // Spreads 0.5 to 2.0 over 0 to 100; a gamma of 1.0 gives 33, the default mark.
    ui_slider_show(bitmap, line, int((gamma - 0.5f) * 100 / 1.5f), 33);
}

void slider_vector_flicker(PixelBitmap* bitmap, int delta, int) {
    if (delta != 0) vector_set_flicker(limit(vector_get_flicker() + float(coarse_step(delta)), 0.0f, 100.0f));
    const float flicker = vector_get_flicker();
    char line[96];
    std::snprintf(line, sizeof line, "%s %1.2f", text(TEXT_VECTOR_FLICKER), double(flicker));
    ui_slider_show(bitmap, line, int(flicker), 0);
}

void slider_vector_intensity(PixelBitmap* bitmap, int delta, int) {
    if (delta != 0) vector_set_intensity(limit(vector_get_intensity() + float(delta) * 0.05f, 0.5f, 3.0f));
    const float intensity = vector_get_intensity();
    char line[96];
    std::snprintf(line, sizeof line, "%s %1.2f", text(TEXT_VECTOR_INTENSITY), double(intensity));
    // Spreads 0.5 to 3.0 over 0 to 100; the default mark of 40 stands for an intensity of 1.5.
    ui_slider_show(bitmap, line, int((intensity - 0.5f) * 100 / 2.5f), 40);
}

void add(SliderOperation operation, int argument = 0) {
    // A full table drops further rows without notice, so the ones added last are lost first.
    if (sliders.count < MAX_SLIDERS) sliders.funcs[size_t(sliders.count++)] = {operation, argument};
}

} // namespace

void ui_slider_show(PixelBitmap* bitmap, const char* line, int value, int default_value) {
    const int cw = Machine->ui_char_width;
    const int ch = Machine->ui_char_height;
    const int width = Machine->ui_width;
    const int height = Machine->ui_height;
    if (cw <= 0 || ch <= 0) return;
    // Evaluated from left to right in whole numbers: width 320 with characters of 8 gives 40 * 19
    // / 20 = 38 columns, a box 304 wide that starts at 8.
    const int columns = width / cw * 19 / 20;
    // At a height of 240 with characters of 8, the box runs from 212 to 236, with the bar at 216
    // and the text at 226.
    ui_draw_box(bitmap, (width - columns * cw) / 2, height - 7 * ch / 2, columns * cw, 3 * ch);
    const int bar = (columns - 1) * cw;
    ui_draw_bar(bitmap, (width - bar) / 2, height - 3 * ch, bar, ch, value, default_value);
    // Centring counts one character cell for each byte of the line.
    const UiTextItem item{line, UI_COLOR_NORMAL, (width - int(std::strlen(line)) * cw) / 2,
                          height - 2 * ch + 2};
    ui_draw_text_list(bitmap, std::span<const UiTextItem>(&item, 1));
}

void ui_slider_list_build() {
    sliders.count = 0;
    if (Machine->sample_rate != 0) {
        add(slider_volume);
        for (int c = 0; c < MIXER_CHANNELS; ++c)
            if (channel_named(c)) add(slider_channel_level, c);
    }
    const MachineSpec* spec = Machine->machine_spec;
    // ui_main_menu_build() can clear this option, so the order of the two builds can decide
    // whether the clock sliders are listed.
    if (run_options.cheat && spec)
        for (int c = 0; c < machine_cpu_count(*spec); ++c) add(slider_overclock, c);
    add(slider_brightness);
    add(slider_gamma);
    if (spec && (spec->video_flags & VIDEO_VECTOR_SCREEN)) {
        add(slider_vector_flicker);
        add(slider_vector_intensity);
    }
}

int ui_slider_total() { return sliders.count; }

void ui_slider_apply(PixelBitmap* bitmap, int index, int delta) {
    if (index < 0 || index >= sliders.count) return;
    sliders.funcs[size_t(index)].operation(bitmap, delta, sliders.funcs[size_t(index)].argument);
}
