// Memory that runs out: while a FailingHeap lives, the replaceable allocation function grants the given
// number of blocks and refuses every one after them.
#pragma once

#include <cstdlib>

#include "base/heap.h"

class FailingHeap {
  public:
    explicit FailingHeap(int granted = 0) {
        left() = granted;
        heap_set_allocator(allocate);
    }
    ~FailingHeap() { heap_set_allocator(nullptr); }
    FailingHeap(const FailingHeap&) = delete;
    FailingHeap& operator=(const FailingHeap&) = delete;

  private:
    static int& left() {
        static int count = 0;
        return count;
    }
    static void* allocate(void* old, size_t bytes) {
        if (left()-- <= 0) return nullptr;
        return std::realloc(old, bytes);
    }
};
