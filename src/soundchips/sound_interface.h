// The door between the machine core and the sound chips: the chip-type table, the per-frame update, the
// reset, and the frame-position timer from which every sound module learns how far the current frame has run.
#pragma once

#include "base/types.h"

struct SoundChipSpec;

enum SoundChipTypeId : int {
    SOUND_NONE = 0,
    SOUND_AY8910 = 1,
    SOUND_YM2610 = 2,
    SOUND_YM2610B = 3,
    SOUND_TYPE_COUNT = 4,
};

struct SoundChipType {
    int type_id;
    const char* chip_name;
    int (*chip_count)(const SoundChipSpec& spec);
    int (*chip_clock)(const SoundChipSpec& spec);
    int (*start)(const SoundChipSpec& spec);
    void (*stop)();
    void (*update)();
    void (*reset)();
};

const char* sound_chip_name_of(const SoundChipSpec& spec);
int sound_chip_count_of(const SoundChipSpec& spec);
int sound_chip_clock_of(const SoundChipSpec& spec);

// The part of a per-frame sample count that lies before the current moment of the frame.
int scale_to_frame_position(int count);
