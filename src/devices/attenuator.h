// Up to four four-channel volume attenuators: a control write selects a channel and its switches, a data
// write sets its 6-bit attenuation in 0.5 dB steps; every change of a channel's effective setting is
// reported to the board as a percentage.
#pragma once

#include "base/types.h"

struct AttenuatorConfig {
    void (*volume_changed)(int channel, int percent);
};

constexpr int ATTENUATOR_COUNT = 4;

struct AttenuatorChip {
    const AttenuatorConfig* config = nullptr;
    int index[4] = {};
    int selected = 0;
    u8 level[4] = {};
    u8 control[4] = {}; // bit 2 on, bit 3 full volume, bit 4 minimum level
    u8 enabled = 0;
};

void attenuator_start(int chip, const AttenuatorConfig* config);
void attenuator_set_enable(int chip, int state);
void attenuator_data_write(int chip, int data, int is_control);
float attenuator_channel_db(int chip, int channel);
int attenuator_channel_percent(int chip, int channel);
