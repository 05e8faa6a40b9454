// The state image shared by the registry and the state-file steps: it exists only during one save or load.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/heap.h"
#include "base/types.h"

struct StateImage {
    struct FreeBytes {
        void operator()(u8* p) const { std::free(p); }
    };
    std::unique_ptr<u8[], FreeBytes> data;
    int size = 0;
    bool swapped = false; // the file's elements are in the opposite byte order

    bool allocate(int bytes) {
        data.reset(bytes > 0 ? static_cast<u8*>(heap_allocate(nullptr, static_cast<size_t>(bytes)))
                             : nullptr);
        if (data) std::memset(data.get(), 0, static_cast<size_t>(bytes));
        size = data ? bytes : 0;
        swapped = false;
        return data != nullptr;
    }
    void release() {
        data.reset();
        size = 0;
        swapped = false;
    }
};

StateImage& state_image();
