// The attenuators' tables: index i is -0.5 i dB for i up to 64, and 65 is a channel switched off.
#include "devices/attenuator.h"

#include <array>
#include <cmath>

namespace {

// Turns each channel's raw level and control bits into one table index, and tells the board about
// a channel only when that index changes. Writes and enable changes both end in report_changes,
// which derives the index through effective_index and stores it; the channel queries read just
// that stored index. A chip number out of range makes a call do nothing or return 0.
constexpr int OFF_INDEX = 65;
constexpr int MIN_INDEX = 64;

std::array<AttenuatorChip, ATTENUATOR_COUNT> chips;

const std::array<int, 66>& percent_table() {
    static const std::array<int, 66> table = [] {
        std::array<int, 66> t{};
        // Volume follows 10^(dB/20) with dB = -i/2, cut to whole percent: i = 12 is -6 dB and
        // gives 50, i = 64 gives 2.
        for (int i = 0; i <= MIN_INDEX; i++) t[i] = static_cast<int>(100.0 * std::pow(10.0, -i / 40.0));
        t[OFF_INDEX] = 0;
        return t;
    }();
    return table;
}

float db_of(int index) { return index == OFF_INDEX ? -256.0f : -0.5f * static_cast<float>(index); }

AttenuatorChip* chip_at(int chip) { return chip >= 0 && chip < ATTENUATOR_COUNT ? &chips[chip] : nullptr; }

// Off beats the minimum level, which beats full volume. Otherwise the level bits are inverted:
// 0x3f gives index 0, 0 dB, and 0 gives index 63, -31.5 dB.
int effective_index(const AttenuatorChip& a, int channel) {
    const u8 control = a.control[channel];
    if (!(control & 0x04)) return OFF_INDEX;
    if (control & 0x10) return MIN_INDEX;
    if (control & 0x08) return 0;
    return a.level[channel] ^ 0x3f;
}

void report_changes(AttenuatorChip& a) {
    for (int ch = 0; ch < 4; ch++) {
        const int index = effective_index(a, ch);
        if (index == a.index[ch]) continue;
        a.index[ch] = index;
        if (a.config && a.config->volume_changed) a.config->volume_changed(ch, percent_table()[index]);
    }
}

} // namespace

void attenuator_start(int chip, const AttenuatorConfig* config) {
    AttenuatorChip* a = chip_at(chip);
    if (!a) return;
    a->config = config;
    attenuator_set_enable(chip, 0);
    attenuator_set_enable(chip, 1);
}

void attenuator_set_enable(int chip, int state) {
    AttenuatorChip* a = chip_at(chip);
    if (!a) return;
    a->enabled = static_cast<u8>(state != 0);
    if (!state)
        for (int ch = 0; ch < 4; ch++) {
            a->level[ch] = 0x3f;
            a->control[ch] = static_cast<u8>(4 + ch);
        }
    report_changes(*a);
}

void attenuator_data_write(int chip, int data, int is_control) {
    AttenuatorChip* a = chip_at(chip);
    // A disabled chip drops writes, so the defaults loaded on disabling stay until it is enabled
    // again.
    if (!a || !a->enabled) return;
    if (is_control) {
        a->selected = data & 3;
        a->control[a->selected] = static_cast<u8>(data & 0x1f);
    } else {
        a->level[a->selected] = static_cast<u8>(data & 0x3f);
    }
    report_changes(*a);
}

float attenuator_channel_db(int chip, int channel) {
    const AttenuatorChip* a = chip_at(chip);
    return a && channel >= 0 && channel < 4 ? db_of(a->index[channel]) : 0.0f;
}

int attenuator_channel_percent(int chip, int channel) {
    const AttenuatorChip* a = chip_at(chip);
    return a && channel >= 0 && channel < 4 ? percent_table()[a->index[channel]] : 0;
}
