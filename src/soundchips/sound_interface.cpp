// The sound system of a run: the chip-type table, start and stop in their order, the frame update and the
// frame-position timer.
#include "soundchips/sound_interface.h"

#include <algorithm>
#include <memory>

#include "base/log.h"
#include "core/common.h"
#include "core/machine.h"
#include "core/samples.h"
#include "core/services.h"
#include "core/timer.h"
#include "soundchips/mixer.h"
#include "soundchips/psg.h"
#include "soundchips/streams.h"
#include "soundchips/ym2610.h"

namespace {

// A row's position is its type number, because type_of indexes the table directly. A null function
// pointer means the type has no such step, and callers test for it before calling; SOUND_AY8910,
// for example, has no stop of its own and is released by psg_release_all.
constexpr SoundChipType sound_chip_types[SOUND_TYPE_COUNT] = {
    {SOUND_NONE, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {SOUND_AY8910, "AY-8910", psg_config_count, psg_config_clock, psg_start, nullptr, nullptr, psg_reset_all},
    {SOUND_YM2610, "YM2610", ym2610_config_count, ym2610_config_clock, ym2610_sound_start, ym2610_sound_stop,
     nullptr, ym2610_sound_reset},
    {SOUND_YM2610B, "YM2610B", ym2610_config_count, ym2610_config_clock, ym2610b_sound_start,
     ym2610_sound_stop, nullptr, ym2610_sound_reset},
};

struct SoundSystemState {
    TimerRecord* frame_timer = nullptr;
    double frame_period = 0;
    double frame_rate = 0;
    int started_entries = 0; // entries whose start succeeded, in list order
    // Set before the mixer, streams and chips are started, so it also holds during a start that
    // may yet fail.
    bool running = false;
    std::unique_ptr<SampleSet> samples;
};

SoundSystemState sound;

// Gives null for a number outside the table: a start then fails, while the queries answer with an
// empty name or 0.
const SoundChipType* type_of(const SoundChipSpec& spec) {
    if (spec.chip_type < 0 || spec.chip_type >= SOUND_TYPE_COUNT) return nullptr;
    return &sound_chip_types[spec.chip_type];
}

// The machine's sound entries: up to five, ending at the first of type 0.
int sound_entry_count() {
    const MachineSpec* spec = Machine->machine_spec;
    // With no machine spec the count is 0, which keeps callers from reaching sound_entry, where
    // the spec is dereferenced untested.
    if (!spec) return 0;
    int n = 0;
    while (n < MAX_SOUND_CHIPS && spec->sound[n].chip_type != SOUND_NONE) ++n;
    return n;
}

// The index must lie below sound_entry_count() or started_entries.
const SoundChipSpec& sound_entry(int i) { return Machine->machine_spec->sound[i]; }

// Undoes a start, whether whole or stopped part way: the chips that started, the streams, the mixer, the
// frame timer and the samples.
void release_sound_system() {
    // Only entries that finished starting are stopped: if entry 2 fails, entries 0 and 1 are
    // stopped. This runs while the streams, the mixer and the timer still exist.
    for (int i = 0; i < sound.started_entries; ++i) {
        const SoundChipType* type = type_of(sound_entry(i));
        if (type && type->stop) type->stop();
    }
    sound.started_entries = 0;
    psg_release_all();
    stop_streams();
    stop_mixer();
    timer_discard(sound.frame_timer);
    sound.frame_timer = nullptr;
    sample_set_free(sound.samples);
    Machine->samples = nullptr;
    sound.running = false;
}

} // namespace

// Moving a row or inserting a type out of order stops the build here instead of making type_of
// return the wrong chip.
static_assert(
    [] {
        for (int i = 0; i < SOUND_TYPE_COUNT; ++i)
            if (sound_chip_types[i].type_id != i) return false;
        return true;
    }(),
    "the chip-type table is indexed by type number");

// Returns 0 on success and 1 on failure. When the mixer, the streams or a chip fails, everything
// begun so far has been released before the return.
int start_sound_system() {
    for (int i = 0; i < SOUND_TYPE_COUNT; ++i) {
        if (sound_chip_types[i].type_id != i) {
            LOG("Sound #%d wrong ID %d: check enum SOUND_... in src/sound_interface!\n", i,
                sound_chip_types[i].type_id);
            for (int j = 0; j < i; ++j) LOG("ID %2d: %s\n", j, sound_chip_types[j].chip_name);
            return 1;
        }
    }
    sound.samples.reset();
    Machine->samples = nullptr;
    const float frame_rate = Machine->machine_spec ? Machine->machine_spec->frame_rate : 60.0f;
    sound.frame_period = 1.0 / frame_rate;
    sound.frame_rate = 1.0 / sound.frame_period;
    // This timer is never due and has no callback; it serves as a stopwatch whose elapsed time
    // tells how far the frame has run.
    sound.frame_timer = timer_start_oneshot(TIMER_NEVER, 0, nullptr);
    sound.started_entries = 0;
    sound.running = true;

    // The mixer and the streams come before the chips, whose start functions reserve mixer
    // channels and create streams.
    if (start_mixer() != 0 || start_streams() != 0) {
        release_sound_system();
        return 1;
    }
    const int entries = sound_entry_count();
    for (int i = 0; i < entries; ++i) {
        const SoundChipType* type = type_of(sound_entry(i));
        // An unknown type fails the whole start, but a known type without a start function counts
        // as started.
        if (!type || (type->start && type->start(sound_entry(i)) != 0)) {
            release_sound_system();
            return 1;
        }
        sound.started_entries = i + 1;
    }
    return 0;
}

void stop_sound_system() {
    if (sound.running) release_sound_system();
}

// The order matters: chips update first, the flush completes each stream and feeds the mixer, and
// then the mixer closes the frame. The stopwatch restarts last, so that code run during the update
// still measures from the old frame's start.
void update_sound_frame() {
    for (int i = 0; i < sound.started_entries; ++i) {
        const SoundChipType* type = type_of(sound_entry(i));
        if (type && type->update) type->update();
    }
    flush_streams_frame();
    mixer_end_frame();
    timer_restart(sound.frame_timer, TIMER_NEVER);
}

void reset_sound_chips() {
    for (int i = 0; i < sound.started_entries; ++i) {
        const SoundChipType* type = type_of(sound_entry(i));
        if (type && type->reset) type->reset();
    }
}

const char* sound_chip_name_of(const SoundChipSpec& spec) {
    const SoundChipType* type = type_of(spec);
    return type ? type->chip_name : "";
}

int sound_chip_count_of(const SoundChipSpec& spec) {
    const SoundChipType* type = type_of(spec);
    return type && type->chip_count ? type->chip_count(spec) : 0;
}

int sound_chip_clock_of(const SoundChipSpec& spec) {
    const SoundChipType* type = type_of(spec);
    return type && type->chip_clock ? type->chip_clock(spec) : 0;
}

int scale_to_frame_position(int count) {
    const double elapsed = timer_elapsed(sound.frame_timer);
    // At 60 frames per second, a count of 735 and 0.005 s elapsed give 220.5, which is cut to 220.
    const double position = elapsed * count * sound.frame_rate;
    // Beyond the frame's end the position stays at the count.
    if (count >= 0) return position >= count ? count : static_cast<int>(position);
    // A negative count mirrors the case above: the position runs down from 0 and stops at the
    // count.
    return position <= count ? count : static_cast<int>(position);
}
