// The replaceable allocation function behind every block whose failure is answered.
#include "base/heap.h"

namespace {
HeapAllocator& allocator() {
    static HeapAllocator function = std::realloc;
    return function;
}
} // namespace

void heap_set_allocator(HeapAllocator function) { allocator() = function ? function : std::realloc; }

void* heap_allocate(void* old, size_t bytes) { return allocator()(old, bytes); }
