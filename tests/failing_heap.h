// An allocation function that refuses what a test asks it to, in place for the life of the object: every
// block from a given one on, one chosen block alone, or every block whose size lies in a range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/heap.h"

class FailingHeap {
  public:
    // Blocks are counted from 0.
    static FailingHeap from(int block) { return FailingHeap(block, SIZE_MAX, SIZE_MAX, false); }
    static FailingHeap only(int block) { return FailingHeap(block, SIZE_MAX, SIZE_MAX, true); }
    static FailingHeap above(size_t largest) { return FailingHeap(-1, largest + 1, SIZE_MAX, false); }
    // Blocks of at least `from` and fewer than `below` bytes.
    static FailingHeap sized(size_t from, size_t below) { return FailingHeap(-1, from, below, false); }
    ~FailingHeap() { heap_set_allocator(nullptr); }
    FailingHeap(const FailingHeap&) = delete;
    FailingHeap& operator=(const FailingHeap&) = delete;
    int refused() const { return refused_; }

  private:
    FailingHeap(int block, size_t refused_from, size_t refused_below, bool alone) {
        first_refused_ = block;
        refused_from_ = refused_from;
        refused_below_ = refused_below;
        alone_ = alone;
        count_ = 0;
        refused_ = 0;
        heap_set_allocator(allocate);
    }
    static void* allocate(void* old, size_t bytes) {
        const int block = count_++;
        const bool counted =
            first_refused_ >= 0 && (alone_ ? block == first_refused_ : block >= first_refused_);
        if (counted || (bytes >= refused_from_ && bytes < refused_below_)) {
            ++refused_;
            return nullptr;
        }
        return std::realloc(old, bytes);
    }
    static inline int first_refused_ = -1; // -1: no block is refused by its number
    static inline size_t refused_from_ = SIZE_MAX, refused_below_ = SIZE_MAX; // no block is refused by size
    static inline bool alone_ = false;
    static inline int count_ = 0;
    static inline int refused_ = 0;
};
