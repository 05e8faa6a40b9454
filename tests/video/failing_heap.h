// An allocation function that refuses what a test asks it to, in place for the life of the object: every
// block after the first `allowed` ones, or every block larger than `largest` bytes.
#pragma once

#include <cstddef>
#include <cstdlib>

#include "base/heap.h"

class FailingHeap {
  public:
    static FailingHeap after(int allowed) { return FailingHeap(allowed, SIZE_MAX); }
    static FailingHeap above(size_t largest) { return FailingHeap(-1, largest); }
    ~FailingHeap() { heap_set_allocator(nullptr); }
    FailingHeap(const FailingHeap&) = delete;
    FailingHeap& operator=(const FailingHeap&) = delete;
    // How many blocks were refused.
    int refused() const { return refused_; }

  private:
    FailingHeap(int allowed, size_t largest) {
        allowed_ = allowed;
        largest_ = largest;
        refused_ = 0;
        heap_set_allocator(allocate);
    }
    static void* allocate(void* old, size_t bytes) {
        if (bytes > largest_ || allowed_ == 0) {
            ++refused_;
            return nullptr;
        }
        if (allowed_ > 0) --allowed_;
        return std::realloc(old, bytes);
    }
    static inline int allowed_ = -1; // -1: no count
    static inline size_t largest_ = SIZE_MAX;
    static inline int refused_ = 0;
};
