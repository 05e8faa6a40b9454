// The time profiler and its overlay.
#include "ui/profiler.h"

#include <chrono>
#include <cstdio>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "base/log.h"
#include "core/machine.h"
#include "ui/ui_draw.h"
#include "ui/ui_features.h"

// Time is charged in profiler_mark to the current slot of a ring of frames, and profiler_show sums
// the ring, draws the shares and moves on to the next slot. Both work on the one profiler state
// and do nothing useful until profiler_start. The names are indexed by counter id, so their order
// must match the ids.
const char* const profiler_names[PROFILER_COUNTERS] = {
    "CPU 1  ", "CPU 2  ", "CPU 3  ", "CPU 4  ", "CPU 5  ", "CPU 6  ", "CPU 7  ", "CPU 8  ",
    "Mem rd ", "Mem wr ", "Video  ", "drawgfx", "copybmp", "tmdraw ", "tmdrroz", "tmupdat",
    "Blit   ", "Sound  ", "Mixer  ", "Callbck", "Hiscore", "Input  ", "Extra  ", "User1  ",
    "User2  ", "User3  ", "User4  ", "Profilr", "Idle   ",
};

namespace {

ProfilerState profiler;

u32 time_stamp_counter() {
#if defined(__x86_64__) || defined(__i386__)
    return u32(__rdtsc());
#else
    return u32(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

ProfilerClock profiler_clock = time_stamp_counter;

// Adding half of whole rounds to nearest: 2 of 3 gives (200 + 1) / 3 = 67. A zero whole must be
// ruled out by the caller.
u64 rounded_percent(u64 part, u64 whole) { return (100 * part + whole / 2) / whole; }

} // namespace

ProfilerState& profiler_state() { return profiler; }

void profiler_set_clock(ProfilerClock clock) { profiler_clock = clock ? clock : time_stamp_counter; }

void profiler_start() {
    profiler.enabled = 1;
    profiler.depth = 0;
}

void profiler_stop() { profiler.enabled = 0; }

void profiler_mark(int id) {
    if (!profiler.enabled) {
        // Dropping open marks here keeps old stamps from being charged after a restart.
        profiler.depth = 0;
        return;
    }
    // As unsigned, PROFILER_CLOSE becomes a huge value, so closing a mark counts no switch.
    if (unsigned(id) <= unsigned(PROFILER_CPU_LAST)) ++profiler.switches[size_t(profiler.frame)];
    const u32 now = profiler_clock();
    auto& slot = profiler.counters[size_t(profiler.frame)];
    if (id == PROFILER_CLOSE) {
        if (profiler.depth == 0) {
            LOG("Profiler error: FILO buffer underflow\n");
            return;
        }
        ProfilerState::Mark& top = profiler.stack[size_t(profiler.depth - 1)];
        // Unsigned subtraction survives a wrap of the 32-bit stamp: from 0xFFFFFFFB to 5 is 10
        // ticks.
        slot[size_t(top.id)] += u32(now - top.stamp);
        // The outer mark resumes from now, so inner time is not charged twice: A opened at 100, B
        // at 130, closes at 150 and 190 give B 20 and A 30 + 40.
        if (--profiler.depth > 0) profiler.stack[size_t(profiler.depth - 1)].stamp = now;
        return;
    }
    if (id < 0 || id >= PROFILER_COUNTERS) return;
    if (profiler.depth == PROFILER_DEPTH) {
        LOG("Profiler error: FILO buffer overflow\n");
        return;
    }
    if (profiler.depth > 0) {
        const ProfilerState::Mark& top = profiler.stack[size_t(profiler.depth - 1)];
        slot[size_t(top.id)] += u32(now - top.stamp);
    }
    profiler.stack[size_t(profiler.depth++)] = {id, now};
}

void profiler_show(PixelBitmap* bitmap) {
    if (!profiler.enabled) return;
    std::array<u64, PROFILER_COUNTERS> total{};
    for (const auto& slot : profiler.counters)
        for (int i = 0; i < PROFILER_COUNTERS; ++i) total[size_t(i)] += slot[size_t(i)];
    u64 work = 0;
    u64 all = 0;
    for (int i = 0; i < PROFILER_COUNTERS; ++i) {
        if (i <= PROFILER_WORK_LAST) work += total[size_t(i)];
        all += total[size_t(i)];
    }
    if (work == 0 || all == 0) return;
    const int line_height = Machine->ui_char_height;
    const int frame_rate = Machine->machine_spec ? int(Machine->machine_spec->frame_rate) : 60;
    int line = 0;
    char text[64];
    for (int i = 0; i < PROFILER_COUNTERS; ++i) {
        const u64 t = total[size_t(i)];
        int& linger = profiler.linger[size_t(i)];
        if (t == 0 && linger == 0) continue;
        // A counter that falls silent keeps its row for a while: at a rate of 60 it is drawn for
        // 59 more calls.
        if (t != 0) linger = frame_rate > 0 ? frame_rate : 1;
        --linger;
        if (i <= PROFILER_WORK_LAST)
            std::snprintf(text, sizeof text, "%s%3d%%%3d%%", profiler_names[i], int(rounded_percent(t, all)),
                          int(rounded_percent(t, work)));
        else
            std::snprintf(text, sizeof text, "%s%3d%%", profiler_names[i], int(rounded_percent(t, all)));
        ui_text_at(bitmap, text, 0, line++ * line_height);
    }
    u32 switches = 0;
    for (u32 s : profiler.switches) switches += s;
    std::snprintf(text, sizeof text, "CPU switches%4d", int(switches / PROFILER_FRAMES));
    ui_text_at(bitmap, text, 0, line * line_height);
    // The next slot holds the oldest frame, so it is cleared before new marks add to it.
    profiler.frame = (profiler.frame + 1) % PROFILER_FRAMES;
    profiler.switches[size_t(profiler.frame)] = 0;
    profiler.counters[size_t(profiler.frame)].fill(0);
}
