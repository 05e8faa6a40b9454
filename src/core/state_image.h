// The state image shared by the registry and the state-file steps: it exists only during one save or load.
#pragma once

#include <memory>
#include <new>

#include "base/types.h"

struct StateImage {
    std::unique_ptr<u8[]> data;
    int size = 0;
    bool swapped = false; // the file's elements are in the opposite byte order

    bool allocate(int bytes) {
        data.reset(new (std::nothrow) u8[static_cast<size_t>(bytes)]());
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
