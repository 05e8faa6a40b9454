// Tracked allocation levels: blocks allocated while a level is open are freed together when it closes. The
// top level opens one for the run, one around the machine and one at every machine reset.
#pragma once

#include <cstddef>

#include "base/types.h"

constexpr u32 TRACKED_GUARD = 0xBAADF00D;

// The header in front of every tracked block; the caller's bytes follow at TRACKED_HEADER_SIZE.
struct TrackedBlock {
    TrackedBlock* next; // the block allocated before this one
    int level;
    u32 guard;
};

constexpr size_t TRACKED_HEADER_SIZE =
    (sizeof(TrackedBlock) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

// Null when the allocation fails.
void* tracked_malloc(size_t length);
void tracking_push();
// Frees the blocks of the current level, newest first, and closes it. A damaged guard word stops the freeing
// there: that block and everything older stay allocated.
void tracking_pop();
int tracking_level();
