// The one bounds-checked reader over a byte span: every file format is read whole, then parsed through it.
// A read past the end sets the failure flag and yields zeros; callers test ok() once at the end of a step.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/bits.h"

class ByteReader {
  public:
    explicit ByteReader(std::span<const u8> data) : data_(data) {}

    size_t size() const { return data_.size(); }
    size_t pos() const { return pos_; }
    size_t remaining() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }
    bool ok() const { return ok_; }
    bool at_end() const { return pos_ >= data_.size(); }
    // True when n more bytes can be read; never moves the position.
    bool has(u64 n) const { return n <= remaining(); }

    void seek(u64 pos) {
        if (pos > data_.size()) ok_ = false, pos = data_.size();
        pos_ = static_cast<size_t>(pos);
    }
    void skip(u64 n) { seek(n <= remaining() ? pos_ + n : u64{data_.size()} + 1); }

    u8 u8_() { return has(1) ? data_[pos_++] : fail<u8>(1); }
    u16 be16() { return take<u16>(2, load_be16); }
    u32 be32() { return take<u32>(4, load_be32); }
    u16 le16() { return take<u16>(2, load_le16); }
    u32 le32() { return take<u32>(4, load_le32); }

    // A view of the next n bytes, or an empty span (and failure) when they are not all there.
    std::span<const u8> bytes(u64 n) {
        if (!has(n)) return fail_span();
        auto s = data_.subspan(pos_, static_cast<size_t>(n));
        pos_ += static_cast<size_t>(n);
        return s;
    }
    std::string_view text(u64 n) {
        auto s = bytes(n);
        return {reinterpret_cast<const char*>(s.data()), s.size()};
    }
    std::span<const u8> rest() const { return data_.subspan(pos_ <= data_.size() ? pos_ : data_.size()); }

  private:
    template <typename T>
    T fail(size_t) {
        ok_ = false;
        pos_ = data_.size();
        return T{};
    }
    std::span<const u8> fail_span() {
        ok_ = false;
        pos_ = data_.size();
        return {};
    }
    template <typename T, typename F>
    T take(size_t n, F load) {
        if (!has(n)) return fail<T>(n);
        T v = load(data_.data() + pos_);
        pos_ += n;
        return v;
    }

    std::span<const u8> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};
