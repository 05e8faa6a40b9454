// PNG images: reading them whole (for artwork), writing screen snapshots, and MNG streams of frames. All file
// access goes through the host's file layer; zlib inflates, deflates and checks the chunks.
#pragma once

#include <array>
#include <vector>

#include "base/types.h"

struct FakeFileHandle;
struct PixelBitmap;

inline constexpr const char VORN_VERSION_TEXT[] = "0.1";

// A side above this breaks the 16.16 scaling of the images' users.
constexpr u32 PNG_MAX_SIDE = 32767;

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
    std::vector<u8> palette; // R, G, B per entry
    u32 num_trans = 0;
    std::vector<u8> trans;
    std::vector<u8> image; // rows of rowbytes, or one byte a pixel after widening
    u8 bpp = 0;
    u32 rowbytes = 0;
    std::vector<u8> zimage;
    int zimage_size = 0;
    std::vector<u8> fimage; // a filter byte before each row
};

// Reading: 1 on success, 0 with a log line on failure.
int png_load_image(FakeFileHandle* file, PngInfo* info);
int png_verify_signature(FakeFileHandle* file);
int png_inflate_image(PngInfo* info);
int png_undo_row_filters(PngInfo* info);
int png_widen_to_bytes(PngInfo* info);
int png_prune_palette(PngInfo* info);
int png_read_screen_text(FakeFileHandle* file, PngInfo* info);

// Writing.
void png_save_snapshot(FakeFileHandle* file, PixelBitmap* bitmap);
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
