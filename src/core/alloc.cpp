// Tracked allocation levels.
#include "core/alloc.h"

#include <cstdio>
#include <cstdlib>

#include "base/heap.h"

namespace {

struct TrackingState {
    TrackedBlock* head = nullptr;
    int level = 0;
};

TrackingState tracking;

} // namespace

void* tracked_malloc(size_t length) {
    // Tested before the addition, since a length close to SIZE_MAX would wrap the sum to a few
    // bytes and the header write would overrun the block.
    if (length > SIZE_MAX - TRACKED_HEADER_SIZE) return nullptr;
    auto* block = static_cast<TrackedBlock*>(heap_allocate(nullptr, TRACKED_HEADER_SIZE + length));
    if (!block) return nullptr;
    *block = {tracking.head, tracking.level, TRACKED_GUARD};
    tracking.head = block;
    return reinterpret_cast<u8*>(block) + TRACKED_HEADER_SIZE;
}

void tracking_push() { ++tracking.level; }

void tracking_pop() {
    TrackedBlock* block = tracking.head;
    // New blocks go in at the head, so the current level's blocks come first and the walk ends at
    // the first block of another level.
    while (block && block->level == tracking.level) {
        if (block->guard != TRACKED_GUARD) {
            std::fputs("Can't free all memory due to memory corruption\n", stderr);
            break;
        }
        // Read before the free, because the link lies inside the block being released.
        TrackedBlock* next = block->next;
        std::free(block);
        block = next;
    }
    tracking.head = block;
    --tracking.level;
}

int tracking_level() { return tracking.level; }
