// The latches' deferred stores and the warning for a command overwritten before anybody read it.
#include "soundchips/sound_latch.h"

#include "base/log.h"
#include "core/timer.h"

namespace {

struct LatchState {
    SoundLatch latches[SOUND_LATCHES];
    int clear_value = 0;
};

LatchState latch_state;

// A timer callback receives a single int, which carries the value, so the latch number has to be
// built into the function itself.
constexpr TimerCallback commit_callbacks[SOUND_LATCHES] = {sound_latch_commit<1>, sound_latch_commit<2>,
                                                           sound_latch_commit<3>, sound_latch_commit<4>};

constexpr const char* overwrite_warnings[SOUND_LATCHES] = {
    "Warning: sound latch written before being read. Previous: %02x, new: %02x\n",
    "Warning: sound latch 2 written before being read. Previous: %02x, new: %02x\n",
    "Warning: sound latch 3 written before being read. Previous: %02x, new: %02x\n",
    "Warning: sound latch 4 written before being read. Previous: %02x, new: %02x\n",
};

bool valid_number(int number) { return number >= 1 && number <= SOUND_LATCHES; }

} // namespace

// A number outside 1 to 4 yields latch 1 here, whereas queue, clear and commit check the number
// first and do nothing.
SoundLatch& sound_latch(int number) { return latch_state.latches[valid_number(number) ? number - 1 : 0]; }

void set_sound_latch_clear_value(int value) { latch_state.clear_value = value; }

int& sound_latch_clear_value() { return latch_state.clear_value; }

void sound_latch_queue(int number, int value) {
    if (!valid_number(number)) return;
    timer_start_oneshot(0, value, commit_callbacks[number - 1]);
}

// Takes effect at once, without the timer, and leaves the read flag as it was. A store already
// queued still lands afterwards.
void sound_latch_clear(int number) {
    if (valid_number(number)) sound_latch(number).value = latch_state.clear_value;
}

void sound_latch_commit(int number, int value) {
    if (!valid_number(number)) return;
    SoundLatch& latch = sound_latch(number);
    // Repeating the same value is silent; only a different value replacing an unread one is
    // logged.
    if (latch.read == 0 && latch.value != value) LOG(overwrite_warnings[number - 1], latch.value, value);
    latch.value = value;
    latch.read = 0;
}
