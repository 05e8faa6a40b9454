// The level allocator: popping a level frees only its blocks, and a damaged guard stops the freeing.
#include "core/alloc.h"

#include <gtest/gtest.h>

#include "failing_heap.h"

namespace {

TrackedBlock* header_of(void* p) {
    return reinterpret_cast<TrackedBlock*>(static_cast<u8*>(p) - TRACKED_HEADER_SIZE);
}

TEST(CoreAlloc, PopFreesOnlyTheCurrentLevel) {
    int start = tracking_level();
    tracking_push();
    void* a = tracked_malloc(16);
    void* b = tracked_malloc(16);
    tracking_push();
    void* c = tracked_malloc(16);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(header_of(c)->next, header_of(b));
    tracking_pop();
    // The older level's blocks are still live and writable (the sanitizer build checks this).
    static_cast<u8*>(a)[15] = 1;
    static_cast<u8*>(b)[15] = 1;
    EXPECT_EQ(tracking_level(), start + 1);
    tracking_pop();
    EXPECT_EQ(tracking_level(), start);
    tracking_push();
    tracking_pop(); // nothing tracked: only the level closes
    EXPECT_EQ(tracking_level(), start);
}

TEST(CoreAlloc, DamagedGuardStopsTheFreeing) {
    tracking_push();
    void* older = tracked_malloc(8);
    void* damaged = tracked_malloc(8);
    void* newer = tracked_malloc(8);
    ASSERT_TRUE(older && damaged && newer);
    header_of(damaged)->guard = 0;
    testing::internal::CaptureStderr();
    tracking_pop();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't free all memory due to memory corruption\n");
    // The damaged block and the one behind it stay in the list: once repaired, the next pop of that level
    // frees them (the leak checker of the sanitizer build would see them otherwise).
    EXPECT_EQ(header_of(damaged)->next, header_of(older));
    header_of(damaged)->guard = TRACKED_GUARD;
    tracking_push();
    tracking_pop();
}

TEST(CoreAlloc, ABlockThatCannotBeHadIsNullAndLeavesTheLevelAsItWas) {
    tracking_push();
    void* kept = tracked_malloc(4);
    {
        auto out_of_memory = FailingHeap::from(0);
        EXPECT_EQ(tracked_malloc(16), nullptr);
    }
    EXPECT_EQ(header_of(kept)->level, tracking_level());
    tracking_pop(); // frees the one block; a broken chain would crash or report corruption here
}

} // namespace
