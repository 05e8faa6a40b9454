// Reading PNG files: signature, chunks checked against the file's length and their CRCs, inflation and the
// row filters, then widening and palette pruning for the artwork. Nothing in a file is trusted.
#include "video/png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/bits.h"
#include "base/log.h"
#include "core/osd.h"

namespace {

constexpr u8 png_signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// Indexed by colour type: grey, RGB, palette index, grey with alpha, RGBA. Types 1 and 5 do not
// exist and hold 0; depth_pairs_with turns them away, along with everything above 6, before
// png_load_image indexes the table.
constexpr int samples_per_pixel[7] = {1, 0, 3, 1, 2, 0, 4};
// The largest filtered image accepted, far above any artwork.
constexpr u64 MAX_IMAGE_BYTES = u64{1} << 30;

// A short read counts as a failure, so callers do not go on with a partly filled buffer.
bool read_exact(FakeFileHandle* file, void* buffer, int length) {
    return osd_file_read(file, buffer, length) == length;
}

// Bytes shown in a log line: at most the given count, stopping at a zero byte.
std::string printable(const u8* bytes, size_t count) {
    // A signature has no zero at its end and cannot go to a %s directly. The count is tested
    // before the byte is read, so the loop stays inside the array.
    std::string text;
    for (size_t i = 0; i < count && bytes[i]; ++i) text += char(bytes[i]);
    return text;
}

// The unpacking code rests on these pairs: a palette index has at most 8 bits, and depths below 8
// occur only with one sample per pixel. Such a pixel therefore never crosses a byte boundary.
bool depth_pairs_with(u8 color_type, u8 bit_depth) {
    switch (color_type) {
    case 0: return bit_depth == 1 || bit_depth == 2 || bit_depth == 4 || bit_depth == 8 || bit_depth == 16;
    case 3: return bit_depth == 1 || bit_depth == 2 || bit_depth == 4 || bit_depth == 8;
    case 2:
    case 4:
    case 6: return bit_depth == 8 || bit_depth == 16;
    default: return false;
    }
}

// The data of a chunk is followed by one zero byte that its size does not count, so that a text in it ends
// whatever the file holds.
struct Chunk {
    char type[5] = {};
    PngBytes data;
    const char* text(size_t at) const {
        return data.empty() ? "" : reinterpret_cast<const char*>(data.data()) + at;
    }
};

// The result lets a caller log and fail in one statement; in the functions that return int, false
// becomes their failure value 0.
bool out_of_memory() {
    LOG("Out of memory\n");
    return false;
}

enum class ChunkRead { ok, failed };

// Reads length, type, data and CRC in file order. The caller reuses one Chunk for the whole file,
// so after a failure it may pair a new type with old or partial data and must not be used.
ChunkRead read_chunk(FakeFileHandle* file, Chunk& chunk) {
    u8 word[4];
    if (!read_exact(file, word, 4)) {
        LOG("Unexpected EOF in PNG\n");
        return ChunkRead::failed;
    }
    const u32 length = load_be32(word);
    if (!read_exact(file, chunk.type, 4)) {
        LOG("Unexpected EOF in PNG file\n");
        return ChunkRead::failed;
    }
    chunk.type[4] = 0;
    // The data must lie inside the file before anything is allocated for it.
    const long rest = long(osd_file_size(file)) - osd_file_tell(file);
    // A negative rest is raised to 0 first, since as an unsigned number it would let any length
    // pass. With 100 bytes left, a length of 101 is refused here; a length of 100 passes, and then
    // the read of the CRC fails.
    if (u64{length} > u64(std::max(rest, 0L))) {
        LOG("Unexpected EOF in PNG file\n");
        return ChunkRead::failed;
    }
    chunk.data.clear();
    if (length) {
        if (!chunk.data.resize(size_t{length} + 1)) {
            out_of_memory();
            return ChunkRead::failed;
        }
        (void)chunk.data.resize(length); // smaller, so it cannot fail; the zero byte stays behind the data
    }
    if (length && !read_exact(file, chunk.data.data(), int(length))) {
        LOG("Unexpected EOF in PNG file\n");
        return ChunkRead::failed;
    }
    if (!read_exact(file, word, 4)) {
        LOG("Unexpected EOF in PNG\n");
        return ChunkRead::failed;
    }
    const u32 stored = load_be32(word);
    // The CRC covers the type and the data but not the length. The sum over the type is the
    // starting value for the data, so an empty chunk such as IEND is checked by its four type
    // bytes alone.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.type), 4);
    if (length) crc = crc32(crc, chunk.data.data(), uInt(length));
    if (u32(crc) != stored) {
        LOG("CRC check failed while reading PNG chunk %s\n", chunk.type);
        LOG("Found: %08X  Expected: %08X\n", u32(crc), stored);
        return ChunkRead::failed;
    }
    return ChunkRead::ok;
}

bool is_type(const Chunk& chunk, const char* type) { return std::memcmp(chunk.type, type, 4) == 0; }

// With check_image the header must describe an image this reader can unfilter.
bool take_header(const Chunk& chunk, PngInfo* info, bool check_image) {
    if (chunk.data.size() != 13) {
        LOG("PNG IHDR of %zu bytes\n", chunk.data.size());
        return false;
    }
    // The fields are stored before any check on them, so a refused header still leaves its values
    // in info.
    const u8* d = chunk.data.data();
    info->width = load_be32(d);
    info->height = load_be32(d + 4);
    info->bit_depth = d[8];
    info->color_type = d[9];
    info->compression = d[10];
    info->filter = d[11];
    info->interlace = d[12];
    LOG("PNG IHDR information:\n");
    LOG("Width: %i, Height: %i\n", int(info->width), int(info->height));
    LOG("Bit depth %i, color type: %i\n", info->bit_depth, info->color_type);
    LOG("Compression method: %i, filter: %i, interlace: %i\n", info->compression, info->filter,
        info->interlace);
    if (!check_image) return true;
    if (info->width == 0 || info->height == 0 || info->width > PNG_MAX_SIDE || info->height > PNG_MAX_SIDE) {
        LOG("PNG image of %u x %u pixels refused\n", info->width, info->height);
        return false;
    }
    if (!depth_pairs_with(info->color_type, info->bit_depth)) {
        LOG("PNG bit depth %i does not go with color type %i\n", info->bit_depth, info->color_type);
        return false;
    }
    if (info->interlace) {
        LOG("Interlace unsupported\n");
        return false;
    }
    return true;
}

void log_text(const Chunk& chunk) {
    const u8* d = chunk.data.data();
    const size_t length = chunk.data.size();
    // For the 11 bytes "Title", zero, "Hello" the search stops at 5 and the text starts at 6.
    // Without a zero the search ends at length, and the text is logged as empty.
    const size_t keyword = std::find(d, d + length, 0) - d;
    LOG("Keyword: %s\n", chunk.text(0));
    LOG("Text: %s\n", keyword < length ? chunk.text(keyword + 1) : "");
}

// A false result ends the load, and png_load_image then drops what was gathered. PLTE and tRNS
// hand the chunk's buffer over to info, so after this call the caller may rely only on chunk.type.
bool handle_chunk(Chunk& chunk, PngInfo* info, bool& have_header, PngBytes& idat) {
    LOG("Reading PNG chunk %s\n", chunk.type);
    const u8* d = chunk.data.data();
    const size_t length = chunk.data.size();
    if (is_type(chunk, "IHDR")) {
        if (have_header) {
            LOG("PNG IHDR repeated\n");
            return false;
        }
        have_header = true;
        return take_header(chunk, info, true);
    }
    if (is_type(chunk, "PLTE")) {
        // Bytes past the last full triple are not counted: 768 and 770 bytes both give 256
        // entries, 771 give 257 and are refused. The limit matches the 256-entry tables of
        // png_prune_palette.
        info->num_palette = u32(length / 3);
        LOG("%i palette entries\n", int(info->num_palette));
        if (info->num_palette > 256) return false;
        info->palette = std::move(chunk.data);
    } else if (is_type(chunk, "tRNS")) {
        info->num_trans = u32(length);
        LOG("%i transparent palette entries\n", int(info->num_trans));
        if (info->num_trans > 256) return false;
        info->trans = std::move(chunk.data);
    } else if (is_type(chunk, "IDAT")) {
        // The compressed stream may be split between IDAT chunks at any byte, so the pieces are
        // joined in file order and inflated once, after the last chunk.
        if (!idat.append(chunk.data.data(), chunk.data.size())) return out_of_memory();
    } else if (is_type(chunk, "gAMA")) {
        if (length >= 4) {
            // The file stores gamma times 100000 as an integer: 45455 becomes 0.45455.
            info->gamma = load_be32(d) / 100000.0;
            LOG("Source gamma: %f\n", info->gamma);
        }
    } else if (is_type(chunk, "tEXt")) {
        log_text(chunk);
    } else if (is_type(chunk, "tIME")) {
        // The year takes two bytes, high byte first: 0x07 and 0xE8 give 2024.
        if (length >= 7)
            LOG("Image last-modification time: %i/%i/%i (%i:%i:%i) GMT\n", d[0] << 8 | d[1], d[2], d[3], d[4],
                d[5], d[6]);
    } else if (is_type(chunk, "pHYs")) {
        if (length >= 9) {
            info->x_res = load_be32(d);
            info->y_res = load_be32(d + 4);
            info->resolution_unit = d[8];
            LOG("Pixel per unit, X axis: %i\n", int(info->x_res));
            LOG("Pixel per unit, Y axis: %i\n", int(info->y_res));
            LOG(info->resolution_unit == 1 ? "Unit is meter\n" : "Unit is unknown\n");
        }
    } else if (!is_type(chunk, "IEND")) {
        // Bit 0x20 is what tells a lower-case letter from a capital, and PNG marks ancillary
        // chunks with a lower-case first letter: 'g' is 0x67 and has it, 'I' is 0x49 and has not.
        // Neither kind stops the load.
        if (chunk.type[0] & 0x20)
            LOG("Ignoring ancillary chunk %s\n", chunk.type);
        else
            LOG("Ignoring critical chunk %s!\n", chunk.type);
    }
    return true;
}

// The index of every pixel of a palette image names an entry of its palette.
bool pixels_inside_palette(const PngInfo& info) {
    const int depth = info.bit_depth;
    for (u32 y = 0; y < info.height; ++y) {
        const u8* row = &info.image[size_t(y) * info.rowbytes];
        for (u32 x = 0; x < info.width; ++x) {
            const u64 bit = u64{x} * depth;
            // Pixels are packed from the high bits down. At depth 4, pixel 3 starts at bit 12:
            // byte 1, shifted by 8 - 4 - 4 = 0, which is its low half.
            const u32 index = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
            if (index >= info.num_palette) {
                LOG("PNG pixel %u, %u names palette entry %u of %u\n", x, y, index, info.num_palette);
                return false;
            }
        }
    }
    return true;
}

// What a load reads into the record and owns; the header values and the texts stay as they were last read.
void drop_image(PngInfo* info) {
    info->num_palette = 0;
    info->num_trans = 0;
    info->palette.clear();
    info->trans.clear();
    info->image.clear();
    info->zimage.clear();
    info->zimage_size = 0;
    info->fimage.clear();
}

u8 paeth(int a, int b, int c) {
    // a is the byte to the left, b the one above, c the one above left. With 50, 60 and 58 the
    // estimate p is 52, the distances are 2, 8 and 6, and a is taken. Ties go to a, then b; PNG
    // fixes that order, and another one would decode different pixels.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return u8(a);
    return pb <= pc ? u8(b) : u8(c);
}

} // namespace

int png_verify_signature(FakeFileHandle* file) {
    u8 signature[8];
    if (!read_exact(file, signature, 8)) {
        LOG("Unable to read PNG signature (EOF)\n");
        return 0;
    }
    if (std::memcmp(signature, png_signature, 8) != 0) {
        LOG("PNG signature mismatch found: %s expected: %s\n", printable(signature, 8).c_str(),
            printable(png_signature, 8).c_str());
        return 0;
    }
    return 1;
}

int png_inflate_image(PngInfo* info) {
    // Every row carries one filter byte in front. An 8-bit RGB image of 640 x 480 has rowbytes
    // 1920 and needs 1921 * 480 = 922080 bytes.
    const u64 size = (u64{info->rowbytes} + 1) * info->height;
    info->fimage.clear();
    if (size > MAX_IMAGE_BYTES || !info->fimage.resize(size)) {
        info->zimage.clear();
        return out_of_memory();
    }
    // The size is at most 2^30 here, so the cast loses nothing even where uLongf has 32 bits.
    // uncompress takes it as the room available and returns the count of bytes written in it.
    uLongf inflated = uLongf(size);
    const int result =
        uncompress(info->fimage.data(), &inflated, info->zimage.data(), uLong(info->zimage.size()));
    info->zimage.clear();
    if (result != Z_OK) {
        LOG("Error while inflating image\n");
        return 0;
    }
    // Data that inflates to more than the expected size already fails in uncompress for lack of
    // room; this catches a stream that ends early.
    if (inflated != size) {
        LOG("PNG image data holds %lu of %llu bytes\n", static_cast<unsigned long>(inflated),
            static_cast<unsigned long long>(size));
        return 0;
    }
    return 1;
}

int png_undo_row_filters(PngInfo* info) {
    const size_t rowbytes = info->rowbytes;
    // Width, height, rowbytes and bpp must be set and fimage filled before this call. Too little
    // data is refused before image is touched, so the row loop cannot read past the end.
    if (info->fimage.size() < (rowbytes + 1) * info->height) return 0;
    info->image.clear();
    if (!info->image.resize(rowbytes * info->height)) {
        info->fimage.clear();
        return out_of_memory();
    }
    const size_t bpp = info->bpp;
    for (u32 y = 0; y < info->height; ++y) {
        const u8* in = &info->fimage[y * (rowbytes + 1)];
        const int filter = in[0];
        ++in;
        u8* out = &info->image[y * rowbytes];
        const u8* above = y ? out - rowbytes : nullptr;
        for (size_t j = 0; j < rowbytes; ++j) {
            // The neighbours come from the restored output, not from the filtered input, so rows
            // must be done top to bottom and bytes left to right. Neighbours outside the image
            // count as 0.
            const int a = j >= bpp ? out[j - bpp] : 0;
            const int b = above ? above[j] : 0;
            const int c = above && j >= bpp ? above[j - bpp] : 0;
            int add = 0;
            switch (filter) {
            case 0: break;
            case 1: add = a; break;
            case 2: add = b; break;
            case 3: add = (a + b) / 2; break;
            case 4: add = paeth(a, b, c); break;
            default: LOG("Unknown filter type %i\n", filter);
            }
            // The sum wraps modulo 256, as the filters are defined: 200 + 100 is stored as 44.
            out[j] = u8(in[j] + add);
        }
    }
    info->fimage.clear();
    return 1;
}

int png_load_image(FakeFileHandle* file, PngInfo* info) {
    // Dropping before the signature is read keeps a failed load from leaving the picture of an
    // earlier one. Failures after the signature drop again, because chunks may have filled in a
    // palette by then.
    drop_image(info);
    if (!png_verify_signature(file)) return 0;
    bool have_header = false;
    PngBytes idat;
    Chunk chunk;
    do {
        if (read_chunk(file, chunk) != ChunkRead::ok) return drop_image(info), 0;
        if (!handle_chunk(chunk, info, have_header, idat)) return drop_image(info), 0;
    } while (!is_type(chunk, "IEND"));
    if (!have_header) {
        LOG("PNG without IHDR\n");
        return drop_image(info), 0;
    }
    // Checked after the loop, when the colour type and any palette are both known.
    if (info->color_type == 3 && info->num_palette == 0) {
        LOG("PNG palette image without PLTE\n");
        return drop_image(info), 0;
    }
    info->zimage = std::move(idat);
    info->zimage_size = int(std::min<size_t>(info->zimage.size(), 0x7fffffff));
    // Bits per pixel; bpp rounds up to a whole byte because the filters look back at least one
    // byte. At depth 1 in grey, 10 pixels give bpp 1 and rowbytes (10 + 7) / 8 = 2; 16-bit RGBA
    // gives 64 bits and bpp 8.
    const u64 bits = u64{info->bit_depth} * samples_per_pixel[info->color_type];
    info->bpp = u8((bits + 7) / 8);
    info->rowbytes = u32((bits * info->width + 7) / 8);
    if (!png_inflate_image(info) || !png_undo_row_filters(info) ||
        (info->color_type == 3 && !pixels_inside_palette(*info)))
        return drop_image(info), 0;
    return 1;
}

// Gives each pixel of a low-depth image its own byte, the form png_prune_palette indexes.
// bit_depth and rowbytes keep the file's values, so afterwards the distance between rows is width,
// not rowbytes.
int png_widen_to_bytes(PngInfo* info) {
    const int depth = info->bit_depth;
    if (depth >= 8) return 1;
    PngBytes wide;
    if (!wide.resize(size_t{info->width} * info->height)) return out_of_memory();
    for (u32 y = 0; y < info->height; ++y) {
        const u8* row = &info->image[size_t(y) * info->rowbytes];
        for (u32 x = 0; x < info->width; ++x) {
            // At depth 2, pixel 5 starts at bit 10: byte 1, shifted right by 8 - 2 - 2 = 4 and
            // masked with 3.
            const u32 bit = x * depth;
            wide[size_t(y) * info->width + x] =
                u8((row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1));
        }
    }
    info->image = std::move(wide);
    return 1;
}

// Counts the entries in use, moves them to the front in their old order and renumbers the pixels.
// If only entries 1 and 3 of four are used, they become 0 and 1. Needs one byte per pixel, so a
// low-depth image must go through png_widen_to_bytes first.
int png_prune_palette(PngInfo* info) {
    const size_t pixels = size_t{info->width} * info->height;
    if (info->image.size() < pixels || info->num_palette > 256 || info->num_trans > 256) return 0;
    u32 used[256] = {};
    for (size_t i = 0; i < pixels; ++i) ++used[info->image[i]];
    u8 renumber[256] = {};
    u32 kept = 0, kept_trans = 0;
    for (u32 entry = 0; entry < info->num_palette; ++entry) {
        if (!used[entry]) continue;
        std::memmove(&info->palette[kept * 3], &info->palette[entry * 3], 3);
        // Transparency belongs to the first num_trans entries. As the order is kept, the survivors
        // among them still come first and stay in step with their colours.
        if (entry < info->num_trans) info->trans[kept_trans++] = info->trans[entry];
        renumber[entry] = u8(kept++);
    }
    for (size_t i = 0; i < pixels; ++i) info->image[i] = renumber[info->image[i]];
    if (kept < info->num_palette) LOG("%i unused pen(s) deleted\n", int(info->num_palette - kept));
    info->num_palette = kept;
    info->num_trans = kept_trans;
    // Smaller, so neither can fail.
    (void)info->palette.resize(size_t{kept} * 3);
    (void)info->trans.resize(kept_trans);
    return 1;
}

int png_read_screen_text(FakeFileHandle* file, PngInfo* info) {
    if (!png_verify_signature(file)) return 0;
    int found = 0;
    bool have_header = false;
    Chunk chunk;
    // Reads through to IEND, so the last valid Screen text wins. A chunk that fails later still
    // gives 0 even if info->screen was already set; callers should go by the result.
    do {
        if (read_chunk(file, chunk) != ChunkRead::ok) return 0;
        if (is_type(chunk, "IHDR")) {
            if (have_header || !take_header(chunk, info, false)) return 0;
            have_header = true;
        } else if (is_type(chunk, "tEXt")) {
            const u8* d = chunk.data.data();
            const size_t length = chunk.data.size();
            const size_t keyword = std::find(d, d + length, 0) - d;
            // In a do-while, continue goes to the condition, which holds for a tEXt chunk, so the
            // next chunk is read.
            if (std::strcmp(chunk.text(0), "Screen") != 0) continue;
            // A keyword that fills the chunk has an empty text: the zero behind the data ends both.
            const char* text = chunk.text(keyword < length ? keyword + 1 : length);
            int v[4];
            // The four numbers may be separated by white space, and %i also takes hexadecimal:
            // "0x10" reads as 16. They are parsed into v first, so a bad text leaves info->screen
            // as it was.
            if (std::sscanf(text, "%i%i%i%i", &v[0], &v[1], &v[2], &v[3]) == 4) {
                std::copy(v, v + 4, info->screen.begin());
                LOG("Screen location found at %i, %i, %i, %i\n", v[0], v[1], v[2], v[3]);
                found = 1;
            } else {
                LOG("Invalid %s value %s\n", "Screen", text);
            }
        }
    } while (!is_type(chunk, "IEND"));
    return found;
}
