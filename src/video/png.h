// PNG images: reading them whole (for artwork), writing screen snapshots, and MNG streams of frames. All file
// access goes through the host's file layer; zlib inflates, deflates and checks the chunks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/heap.h"
#include "base/types.h"

struct FakeFileHandle;
struct PixelBitmap;

inline constexpr const char VORN_VERSION_TEXT[] = "0.1";

// A side above this breaks the 16.16 scaling of the images' users.
constexpr u32 PNG_MAX_SIDE = 32767;

// A byte block of an image. Its memory comes from the replaceable allocation function, so a block that cannot
// be had is a failed image ("Out of memory") and not the end of the program.
class PngBytes {
  public:
    PngBytes() = default;
    PngBytes(PngBytes&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    PngBytes& operator=(PngBytes&& other) noexcept {
        if (this != &other) {
            std::free(data_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    PngBytes(const PngBytes&) = delete;
    PngBytes& operator=(const PngBytes&) = delete;
    ~PngBytes() { std::free(data_); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    u8* data() { return data_; }
    const u8* data() const { return data_; }
    u8& operator[](size_t i) { return data_[i]; }
    const u8& operator[](size_t i) const { return data_[i]; }
    const u8* begin() const { return data_; }
    const u8* end() const { return data_ + size_; }

    // count bytes, those past the old size zero; false, with the block as it was, when it cannot grow.
    // Shrinking never fails: the block keeps its memory.
    [[nodiscard]] bool resize(size_t count) {
        if (count > size_) {
            u8* grown = static_cast<u8*>(heap_allocate(data_, count));
            if (!grown) return false;
            std::memset(grown + size_, 0, count - size_);
            data_ = grown;
        }
        size_ = count;
        return true;
    }
    [[nodiscard]] bool append(const u8* bytes, size_t count) {
        const size_t at = size_;
        if (count > SIZE_MAX - at || !resize(at + count)) return false;
        if (count) std::memcpy(data_ + at, bytes, count);
        return true;
    }
    void clear() {
        std::free(data_);
        data_ = nullptr;
        size_ = 0;
    }

  private:
    u8* data_ = nullptr;
    size_t size_ = 0;
};

struct PngInfo {
    u32 width = 0;
    u32 height = 0;
    u32 x_res = 0;
    u32 y_res = 0;
    std::array<int, 4> screen{};
    double gamma = 0;
    u32 resolution_unit = 0;
    u8 bit_depth = 0;
    u8 color_type = 0;
    u8 compression = 0;
    u8 filter = 0;
    u8 interlace = 0;
    u32 num_palette = 0;
    PngBytes palette; // R, G, B per entry
    u32 num_trans = 0;
    PngBytes trans;
    PngBytes image; // rows of rowbytes, or one byte a pixel after widening
    u8 bpp = 0;
    u32 rowbytes = 0;
    PngBytes zimage;
    int zimage_size = 0;
    PngBytes fimage; // a filter byte before each row
};

// Reading: 1 on success, 0 with a log line on failure.
int png_load_image(FakeFileHandle* file, PngInfo* info);
int png_verify_signature(FakeFileHandle* file);
int png_inflate_image(PngInfo* info);
int png_undo_row_filters(PngInfo* info);
int png_widen_to_bytes(PngInfo* info);
int png_prune_palette(PngInfo* info);
int png_read_screen_text(FakeFileHandle* file, PngInfo* info);

// Writing: 1 on success, 0 with a log line on failure.
int png_save_snapshot(FakeFileHandle* file, PixelBitmap* bitmap);
int png_encode_bitmap(FakeFileHandle* file, PixelBitmap* bitmap);
int png_add_text(const char* keyword, const char* text);
int png_add_filter_bytes(PngInfo* info);
int png_pack_pixels(PngInfo* info);
int png_deflate_image(PngInfo* info);
int png_write_signature(FakeFileHandle* file);
int png_emit_chunks(FakeFileHandle* file, PngInfo* info);

// MNG streams: size holds the frame width and height.
int mng_begin_capture(FakeFileHandle* file, const int* size);
int mng_capture_frame(FakeFileHandle* file, PixelBitmap* bitmap);
int mng_capture_stop(FakeFileHandle* file);
int mng_capture_status();
