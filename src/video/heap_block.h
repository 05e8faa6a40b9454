// Arrays of plain elements whose failed allocation the video side answers (a result, not the end of the
// program): had zeroed from the replaceable allocation function, given back with free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#include "base/heap.h"

struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};

template <typename T>
using HeapBlock = std::unique_ptr<T[], FreeBlock>;

// count zeroed elements; null when they cannot be had.
template <typename T>
HeapBlock<T> heap_block(size_t count) {
    static_assert(std::is_trivially_copyable_v<T>, "the block is zeroed as bytes");
    if (count > SIZE_MAX / sizeof(T)) return nullptr;
    const size_t bytes = (count ? count : 1) * sizeof(T);
    void* block = heap_allocate(nullptr, bytes);
    if (block) std::memset(block, 0, bytes);
    return HeapBlock<T>(static_cast<T*>(block));
}
