// An allocation function that refuses what a test asks it to, in place for the life of the object: every
// block from a given one on, one chosen block alone, or every block larger than a size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/heap.h"

class FailingHeap {
  public:
    // Blocks are counted from 0.
    static FailingHeap from(int block) { return FailingHeap(block, SIZE_MAX, false); }
    static FailingHeap only(int block) { return FailingHeap(block, SIZE_MAX, true); }
    static FailingHeap above(size_t largest) { return FailingHeap(-1, largest, false); }
    ~FailingHeap() { heap_set_allocator(nullptr); }
    FailingHeap(const FailingHeap&) = delete;
    FailingHeap& operator=(const FailingHeap&) = delete;
    int refused() const { return refused_; }

  private:
    FailingHeap(int block, size_t largest, bool alone) {
        first_refused_ = block;
        largest_ = largest;
        alone_ = alone;
        count_ = 0;
        refused_ = 0;
        heap_set_allocator(allocate);
    }
    static void* allocate(void* old, size_t bytes) {
        const int block = count_++;
        const bool counted =
            first_refused_ >= 0 && (alone_ ? block == first_refused_ : block >= first_refused_);
        if (counted || bytes > largest_) {
            ++refused_;
            return nullptr;
        }
        return std::realloc(old, bytes);
    }
    static inline int first_refused_ = -1; // -1: no block is refused by its number
    static inline size_t largest_ = SIZE_MAX;
    static inline bool alone_ = false;
    static inline int count_ = 0;
    static inline int refused_ = 0;
};
