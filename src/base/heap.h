// The program's one replaceable allocation function, and the array that grows through it. Every block whose
// failure a caller answers (rather than ending the program) is had here: realloc unless a test puts a failing
// function in place, null when the memory cannot be had. Blocks are given back with free.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

using HeapAllocator = void* (*)(void* old, size_t bytes);
// Null puts realloc back.
void heap_set_allocator(HeapAllocator allocator);
void* heap_allocate(void* old, size_t bytes);

// A growable array of plain elements whose every change that needs memory answers false, leaving the array
// as it was, when the memory cannot be had.
template <typename T>
class HeapArray {
    static_assert(std::is_trivially_copyable_v<T>, "the array moves its elements as bytes");

  public:
    HeapArray() = default;
    HeapArray(HeapArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    HeapArray& operator=(HeapArray&& other) noexcept {
        if (this != &other) {
            std::free(data_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    HeapArray(const HeapArray&) = delete;
    HeapArray& operator=(const HeapArray&) = delete;
    ~HeapArray() { std::free(data_); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& back() { return data_[size_ - 1]; }

    // count copies of value in place of what the array held; false when the memory cannot be had.
    [[nodiscard]] bool assign(size_t count, const T& value) {
        if (count == 0) {
            clear();
            return true;
        }
        if (!resize_storage(count)) return false;
        size_ = count;
        for (size_t i = 0; i < count; ++i) data_[i] = value;
        return true;
    }
    // value before element at (at most size()); false when the array cannot grow.
    [[nodiscard]] bool insert(size_t at, const T& value) {
        const T copy = value; // it may lie in this array, which can move
        if (!resize_storage(size_ + 1)) return false;
        if (at < size_)
            std::memmove(static_cast<void*>(data_ + at + 1), data_ + at, (size_ - at) * sizeof(T));
        data_[at] = copy;
        ++size_;
        return true;
    }
    [[nodiscard]] bool push_back(const T& value) { return insert(size_, value); }
    void erase(size_t at) {
        if (at + 1 < size_)
            std::memmove(static_cast<void*>(data_ + at), data_ + at + 1, (size_ - at - 1) * sizeof(T));
        --size_;
    }
    void clear() {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
    }
    // The elements of an array of the same size; nothing is allocated.
    void copy_from(const HeapArray& other) {
        const size_t count = std::min(size_, other.size_);
        if (count) std::memcpy(static_cast<void*>(data_), other.data_, count * sizeof(T));
    }

  private:
    bool resize_storage(size_t count) {
        if (count > SIZE_MAX / sizeof(T)) return false;
        T* grown = static_cast<T*>(heap_allocate(data_, count * sizeof(T)));
        if (!grown) return false;
        data_ = grown;
        return true;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
};
