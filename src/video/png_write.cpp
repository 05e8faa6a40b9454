// Writing PNG snapshots and MNG streams. A depth-16 screen small enough becomes a palette image of the
// colours it shows; everything else is written as 8-bit true colour.
#include "video/png.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "base/bits.h"
#include "base/log.h"
#include "core/bitmap.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/services.h"
#include "video/palette.h"

namespace {

constexpr u8 png_signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr u8 mng_signature[8] = {0x8A, 0x4D, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// One text chunk waiting to be written.
struct PngTextNode {
    PngBytes data;  // keyword, zero, text, zero
    u32 length = 0; // what goes into the chunk: keyword, zero and text
};

struct PngWriter {
    std::deque<PngTextNode> png_text_list; // newest first
    bool mng_recording = false;
};
// State shared by the functions below: png_add_text queues texts, and the next png_emit_chunks,
// whether for a snapshot or an MNG frame, writes and removes them.
PngWriter writer;

bool out_of_memory() {
    LOG("Out of memory\n");
    return false;
}

// Builds length, type, data and CRC in one buffer and writes it in one call. The 12 extra bytes
// are the three 4-byte fields: a 13-byte IHDR takes 25 bytes with its CRC at offset 21. data may
// be null when length is 0.
bool write_chunk(FakeFileHandle* file, const char* type, const u8* data, u32 length) {
    PngBytes chunk;
    if (!chunk.resize(size_t{length} + 12)) return out_of_memory();
    store_be32(chunk.data(), length);
    std::memcpy(&chunk[4], type, 4);
    if (length) std::memcpy(&chunk[8], data, length);
    const uLong crc = crc32(0, &chunk[4], uInt(length + 4));
    store_be32(&chunk[8 + length], u32(crc));
    if (osd_file_write(file, chunk.data(), int(chunk.size())) != int(chunk.size())) {
        LOG("Chunk write failed\n");
        return false;
    }
    return true;
}

// A gun of a direct pixel, widened to 8 bits; a unit too small to hold a gun gives 0.
u8 direct_gun(u32 pixel, u32 unit, int depth) {
    // unit is the mask of one gun, and unit / steps is the value of its lowest bit. At depth 15,
    // unit 0x7C00 gives 1024; pixel 0x4000 has gun 16, widened to 128 | 4 = 132. Repeating the top
    // bits makes 31 reach 255.
    const u32 steps = depth == 15 ? 31 : 255;
    if (unit / steps == 0) return 0;
    const u32 v = (pixel & unit) / (unit / steps);
    return depth == 15 ? u8((v << 3) | (v >> 2)) : u8(v);
}

// The UI draws with the two pens that follow the palette: black and white.
void pen_color(u32 pen, u8* rgb) {
    const int total = palette_tables().total_colors;
    // Only the pen one past total_colors is answered here: with 256 colours, pen 257 is white. All
    // others go to palette_read_color, capped so that the cast to int cannot turn negative.
    if (pen == u32(total) + 1) {
        rgb[0] = rgb[1] = rgb[2] = 255;
        return;
    }
    palette_read_color(int(std::min<u32>(pen, 0x7fffffff)), &rgb[0], &rgb[1], &rgb[2]);
}

bool true_colour_rows(const PixelBitmap& bitmap, PngInfo& info) {
    const int depth = Machine->depth;
    info.color_type = 2;
    info.bit_depth = 8;
    info.rowbytes = info.width * 3;
    if (!info.image.resize(size_t{info.rowbytes} * info.height)) return out_of_memory();
    if (depth != 15 && depth != 16 && depth != 32) LOG("Unknown color depth\n");
    const auto& units = palette_tables().direct_rgb_units;
    for (u32 y = 0; y < info.height; ++y) {
        u8* out = &info.image[size_t(y) * info.rowbytes];
        for (u32 x = 0; x < info.width; ++x, out += 3) {
            if (depth == 16) {
                pen_color(bitmap.row<u16>(int(y))[x], out);
            } else if (depth == 15 || depth == 32) {
                const u32 pixel = depth == 15 ? bitmap.row<u16>(int(y))[x] : bitmap.row<u32>(int(y))[x];
                for (int gun = 0; gun < 3; ++gun) out[gun] = direct_gun(pixel, units[size_t(gun)], depth);
            }
        }
    }
    return true;
}

// Only when every pixel is one of at most 256 driver colours; otherwise true colour keeps every pixel whole.
bool palette_form_fits(const PixelBitmap& bitmap, const PngInfo& info) {
    // Without a machine_spec the count is 0 and the answer is false, which is why palette_rows may
    // use the pointer unchecked. A pixel at or above the count, such as a UI pen, sends the whole
    // picture to true colour.
    const int colors = Machine->machine_spec ? Machine->machine_spec->total_colors : 0;
    if (Machine->depth != 16 || colors <= 0 || colors > 256) return false;
    for (u32 y = 0; y < info.height; ++y)
        for (u32 x = 0; x < info.width; ++x)
            if (bitmap.row<u16>(int(y))[x] >= colors) return false;
    return true;
}

bool palette_rows(const PixelBitmap& bitmap, PngInfo& info) {
    const int colors = Machine->machine_spec->total_colors;
    info.color_type = 3;
    // Starts from a full table of 256 entries though only the driver's colours are filled in; no
    // pixel uses the rest, so pruning removes them.
    info.num_palette = 256;
    if (!info.palette.resize(256 * 3) || !info.image.resize(size_t{info.width} * info.height))
        return out_of_memory();
    for (int i = 0; i < colors; ++i)
        palette_read_color(i, &info.palette[i * 3], &info.palette[i * 3 + 1], &info.palette[i * 3 + 2]);
    for (u32 y = 0; y < info.height; ++y)
        for (u32 x = 0; x < info.width; ++x)
            info.image[size_t(y) * info.width + x] = u8(bitmap.row<u16>(int(y))[x]);
    // Must come before the depth is chosen, since it lowers num_palette to the colours really
    // shown.
    png_prune_palette(&info);
    const u32 c = info.num_palette;
    // The smallest depth PNG allows for the count: 2 colours take 1 bit, 3 or 4 take 2, 5 to 16
    // take 4, and 17 or more take 8. At 2 bits, 10 pixels give rowbytes (20 + 7) / 8 = 3.
    info.bit_depth = c > 16 ? 8 : c > 4 ? 4 : c > 2 ? 2 : 1;
    info.rowbytes = (u32{info.bit_depth} * info.width + 7) / 8;
    png_pack_pixels(&info);
    return true;
}

} // namespace

// Copies both strings, so the caller may reuse its buffers at once. Texts go to the front of the
// list and are therefore written in reverse order of adding.
int png_add_text(const char* keyword, const char* text) {
    PngTextNode node;
    const size_t keyword_length = std::strlen(keyword), text_length = std::strlen(text);
    if (!node.data.resize(keyword_length + text_length + 2)) return 0; // the text is simply missing
    std::memcpy(node.data.data(), keyword, keyword_length);
    std::memcpy(node.data.data() + keyword_length + 1, text, text_length);
    // "System" with "A B" gives 6 + 1 + 3 = 10; the final zero stays in the buffer but out of the
    // chunk.
    node.length = u32(keyword_length + 1 + text_length);
    writer.png_text_list.push_front(std::move(node));
    return 1;
}

int png_write_signature(FakeFileHandle* file) {
    if (osd_file_write(file, png_signature, 8) != 8) {
        LOG("PNG sig write failed\n");
        return 0;
    }
    return 1;
}

// The reverse of png_widen_to_bytes: expects one byte per pixel, with bit_depth and rowbytes
// already set for the packed form.
int png_pack_pixels(PngInfo* info) {
    const int depth = info->bit_depth;
    if (depth >= 8) return 1;
    // In place: a packed row never ends after the start of the one-byte row it comes from.
    for (u32 y = 0; y < info->height; ++y) {
        const u8* in = &info->image[size_t(y) * info->width];
        u8* out = &info->image[size_t(y) * info->rowbytes];
        u8 byte = 0;
        int filled = 0;
        u32 written = 0;
        for (u32 x = 0; x < info->width; ++x) {
            // The first pixel goes to the high bits: at depth 2 the pixels 1, 2, 3, 0 give 0x6C.
            // Depths 1, 2 and 4 divide 8, so filled reaches exactly 8.
            byte = u8(byte | ((in[x] & ((1 << depth) - 1)) << (8 - depth - filled)));
            filled += depth;
            if (filled == 8) {
                out[written++] = byte;
                byte = 0;
                filled = 0;
            }
        }
        // A row starts on a new byte, so a part-filled last byte is written out with its low bits
        // zero.
        if (filled) out[written] = byte;
    }
    (void)info->image.resize(size_t{info->rowbytes} * info->height); // smaller, so it cannot fail
    return 1;
}

// Lays the rows out rowbytes + 1 apart, leaving the first byte of each for the filter type. The
// pixels are copied as they are, which is what filter type 0 means to a reader.
int png_add_filter_bytes(PngInfo* info) {
    info->fimage.clear();
    if (!info->fimage.resize((size_t{info->rowbytes} + 1) * info->height)) return out_of_memory();
    for (u32 y = 0; y < info->height; ++y)
        std::memcpy(&info->fimage[y * (size_t{info->rowbytes} + 1) + 1],
                    &info->image[y * size_t{info->rowbytes}], info->rowbytes);
    return 1;
}

int png_deflate_image(PngInfo* info) {
    // compressBound gives the worst case, so compress cannot run out of room; it then sets size to
    // the length really used.
    uLongf size = compressBound(uLong(info->fimage.size()));
    info->zimage.clear();
    if (!info->zimage.resize(size)) return out_of_memory();
    if (compress(info->zimage.data(), &size, info->fimage.data(), uLong(info->fimage.size())) != Z_OK) {
        LOG("Error while deflating image\n");
        return 0;
    }
    (void)info->zimage.resize(size); // smaller, so it cannot fail
    // png_emit_chunks takes the length of IDAT from here.
    info->zimage_size = int(size);
    return 1;
}

// Writes IHDR to IEND without a signature, so the same code serves a PNG file, whose signature
// comes first, and the frames inside an MNG stream. PLTE has to stand before IDAT.
int png_emit_chunks(FakeFileHandle* file, PngInfo* info) {
    LOG("Type(%d) Color Depth(%d)\n", info->color_type, info->bit_depth);
    u8 header[13];
    store_be32(header, info->width);
    store_be32(header + 4, info->height);
    header[8] = info->bit_depth;
    header[9] = info->color_type;
    header[10] = info->compression;
    header[11] = info->filter;
    header[12] = info->interlace;
    if (!write_chunk(file, "IHDR", header, 13)) return 0;
    if (info->num_palette && !write_chunk(file, "PLTE", info->palette.data(), info->num_palette * 3))
        return 0;
    if (!write_chunk(file, "IDAT", info->zimage.data(), u32(info->zimage_size))) return 0;
    while (!writer.png_text_list.empty()) {
        const PngTextNode node = std::move(writer.png_text_list.front());
        writer.png_text_list.pop_front();
        if (!write_chunk(file, "tEXt", node.data.data(), node.length)) return 0;
    }
    return write_chunk(file, "IEND", nullptr, 0) ? 1 : 0;
}

// Each step feeds the next: rows fill image, the filter step makes fimage, deflating makes zimage,
// and the chunks are written from that. The first failure stops the chain, so nothing is written
// unless the whole image was prepared.
int png_encode_bitmap(FakeFileHandle* file, PixelBitmap* bitmap) {
    PngInfo info;
    info.width = u32(bitmap->width);
    info.height = u32(bitmap->height);
    const bool rows =
        palette_form_fits(*bitmap, info) ? palette_rows(*bitmap, info) : true_colour_rows(*bitmap, info);
    return rows && png_add_filter_bytes(&info) && png_deflate_image(&info) && png_emit_chunks(file, &info);
}

int png_save_snapshot(FakeFileHandle* file, PixelBitmap* bitmap) {
    char text[256];
    std::snprintf(text, sizeof text, "VORN %s", VORN_VERSION_TEXT);
    // Texts must be queued before png_encode_bitmap, which writes them out.
    png_add_text("Software", text);
    const GameEntry* game = Machine->game_entry;
    // Missing names become empty strings, so without a game the text is a single space. Longer
    // texts are cut to 255 characters.
    std::snprintf(text, sizeof text, "%s %s", game && game->maker ? game->maker : "",
                  game && game->full_name ? game->full_name : "");
    png_add_text("System", text);
    if (!png_write_signature(file)) return 0;
    return png_encode_bitmap(file, bitmap);
}

// size must point to two ints, width and height. Recording starts only after both the signature
// and MHDR are written, so a failed start leaves the flag as it was.
int mng_begin_capture(FakeFileHandle* file, const int* size) {
    if (osd_file_write(file, mng_signature, 8) != 8) {
        LOG("MNG sig write failed\n");
        return 0;
    }
    u8 header[28] = {};
    store_be32(header, u32(size[0]));
    store_be32(header + 4, u32(size[1]));
    store_be32(header + 8, Machine->machine_spec ? u32(Machine->machine_spec->frame_rate) : 0);
    store_be32(header + 24, 0x41);
    if (!write_chunk(file, "MHDR", header, 28)) return 0;
    writer.mng_recording = true;
    return 1;
}

int mng_capture_frame(FakeFileHandle* file, PixelBitmap* bitmap) {
    if (!writer.mng_recording) {
        LOG("MNG recording not running\n");
        return 0;
    }
    return png_encode_bitmap(file, bitmap);
}

// If MEND cannot be written the recording still counts as running, and mng_capture_status goes on
// returning 1.
int mng_capture_stop(FakeFileHandle* file) {
    if (!write_chunk(file, "MEND", nullptr, 0)) return 0;
    writer.mng_recording = false;
    return 1;
}

int mng_capture_status() { return writer.mng_recording ? 1 : 0; }
