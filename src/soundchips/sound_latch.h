// The four sound latches: one-value mailboxes through which one CPU hands a command to another. A write lands
// through a zero-delay timer, once the writing CPU's slice has ended, so that every CPU that runs afterwards
// sees it at the same emulated moment.
#pragma once

#include "base/types.h"

constexpr int SOUND_LATCHES = 4;

struct SoundLatch {
    int value = 0;
    int read = 0;     // 1 once read since the last write landed
    u16 shadow16 = 0; // the last value formed by a masked 16-bit write
};

// Latches are numbered 1 to 4.
SoundLatch& sound_latch(int number);
void set_sound_latch_clear_value(int value);
// The value a clear leaves, for the saved state.
int& sound_latch_clear_value();
void sound_latch_queue(int number, int value);

// A read marks the latch read; an 8-bit bus sees the low byte, a 16-bit one the low 16 bits.
template <int N, int Bits>
requires(Bits == 8 || Bits == 16) u32 sound_latch_read() {
    static_assert(N >= 1 && N <= SOUND_LATCHES);
    SoundLatch& latch = sound_latch(N);
    latch.read = 1;
    return static_cast<u32>(latch.value) & (Bits == 8 ? 0xffu : 0xffffu);
}

template <int N>
void sound_latch_write(u32, u32 data) {
    sound_latch_queue(N, static_cast<int>(data & 0xff));
}

// A set bit of the mask keeps that bit of the previous 16-bit value.
template <int N>
void sound_latch_write16_masked(u32, u32 data, u32 mem_mask) {
    SoundLatch& latch = sound_latch(N);
    latch.shadow16 = static_cast<u16>((latch.shadow16 & mem_mask) | (data & ~mem_mask));
    sound_latch_queue(N, latch.shadow16);
}

void sound_latch_clear(int number);
template <int N>
void sound_latch_clear() {
    sound_latch_clear(N);
}

// The deferred store; the timer's parameter carries the value.
void sound_latch_commit(int number, int value);
template <int N>
void sound_latch_commit(int value) {
    sound_latch_commit(N, value);
}
