// PNG snapshots decode to the colours drawn at every depth; the reader takes hand-built files apart, filters
// and all, and refuses every truncated or malformed one cleanly.
#include "video/png.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/log_capture.h"
#include "core/osd.h"
#include "failing_heap.h"
#include "video/video_fixture.h"

namespace {

using Rgb = std::array<u8, 3>;

// PNG integers are big-endian, so the shifts run 24, 16, 8, 0 and the cast keeps the low byte:
// 0x01020304 goes out as 01 02 03 04.
void put_be32(std::vector<u8>& out, u32 v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(u8(v >> shift));
}

// A chunk is length, type, data and CRC. The length counts the data alone, while the CRC covers
// type and data, hence the + 4. `type` must have at least four characters; its terminating zero is
// not written.
void add_chunk(std::vector<u8>& file, const char* type, const std::vector<u8>& data) {
    put_be32(file, u32(data.size()));
    // Kept as an index and not a pointer, because the inserts below may move the vector's storage.
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    put_be32(file, u32(crc32(0, &file[start], uInt(data.size() + 4))));
}

// The 13 data bytes of an IHDR chunk: two sizes of four bytes, then depth, colour type,
// compression method 0, filter method 0 and the interlace method. No value is checked here, so
// tests can ask for invalid headers.
std::vector<u8> header(u32 width, u32 height, u8 depth, u8 type, u8 interlace = 0) {
    std::vector<u8> d;
    put_be32(d, width);
    put_be32(d, height);
    d.insert(d.end(), {depth, type, 0, 0, interlace});
    return d;
}

// compressBound gives the worst case for the buffer. compress then overwrites `size` with the
// length it really used, and the resize cuts off the unused tail.
std::vector<u8> deflated(const std::vector<u8>& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<u8> out(size);
    compress(out.data(), &size, raw.data(), uLong(raw.size()));
    out.resize(size);
    return out;
}

const std::vector<u8> signature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// A palette image of 3 x 2 pixels at 8 bits, filter 0, with its chunks in between.
std::vector<u8> palette_png(const std::vector<std::pair<const char*, std::vector<u8>>>& extra = {}) {
    std::vector<u8> file = signature;
    add_chunk(file, "IHDR", header(3, 2, 8, 3));
    // The extra chunks sit between IHDR and PLTE, so the reader meets them before it has a palette
    // or any pixels.
    for (const auto& [type, data] : extra) add_chunk(file, type, data);
    add_chunk(file, "PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90});
    // The first byte of each row is its filter, so these eight bytes are the pixel rows 0 1 2 and
    // 2 1 0.
    add_chunk(file, "IDAT", deflated({0, 0, 1, 2, 0, 2, 1, 0}));
    add_chunk(file, "IEND", {});
    return file;
}

std::vector<u8> bytes(const PngBytes& block) { return {block.begin(), block.end()}; }

// Sends the bytes through the fake host under one fixed name, so the reader works on a real file
// handle. `info` is passed on as it is: a caller that reuses a record also tests what the reader
// does with the old contents.
int load(const std::vector<u8>& bytes, PngInfo& info) {
    fake_host::put_file(OSDF_ARTWORK, "", "test.png", bytes);
    FakeFileHandle* file = osd_fopen(nullptr, "test.png", OSDF_ARTWORK, 0);
    const int result = png_load_image(file, &info);
    osd_file_close(file);
    return result;
}

std::vector<u8> saved_snapshot(PixelBitmap* bitmap) {
    FakeFileHandle* file = osd_fopen(nullptr, "shot.png", OSDF_SNAPSHOT, 1);
    // EXPECT and not ASSERT: the fatal form returns without a value, which a function that returns
    // a vector cannot do.
    EXPECT_EQ(png_save_snapshot(file, bitmap), 1);
    osd_file_close(file);
    const std::vector<u8>* bytes = fake_host::find_file(OSDF_SNAPSHOT, "", "shot.png");
    return bytes ? *bytes : std::vector<u8>{};
}

// Pixels of a loaded image as colours.
std::vector<Rgb> colours_of(PngInfo& info) {
    std::vector<Rgb> out;
    if (info.color_type == 3) {
        // Widening rewrites info.image to one index per byte, so the caller's record is changed.
        // Without it, a byte of a 2-bit image would hold four pixels and could not be used as an
        // index.
        EXPECT_EQ(png_widen_to_bytes(&info), 1);
        for (u8 index : info.image)
            out.push_back(
                {info.palette[index * 3u], info.palette[index * 3u + 1], info.palette[index * 3u + 2]});
    } else {
        // Takes anything that is not a palette image as three bytes per pixel. The bound i + 2
        // ignores an incomplete pixel at the end.
        for (size_t i = 0; i + 2 < info.image.size(); i += 3)
            out.push_back({info.image[i], info.image[i + 1], info.image[i + 2]});
    }
    return out;
}

// Lists the chunks in file order without checking their CRCs. A text chunk gets its keyword added,
// as in "tEXt System", so tests can tell the texts apart.
std::vector<std::string> chunk_types(const std::vector<u8>& file) {
    std::vector<std::string> types;
    // Chunks start after the 8-byte signature, and even an empty one takes 12 bytes: length, type
    // and CRC. An IHDR of 13 data bytes thus moves `at` from 8 to 33.
    for (size_t at = 8; at + 12 <= file.size();) {
        const u32 length =
            u32(file[at]) << 24 | u32(file[at + 1]) << 16 | u32(file[at + 2]) << 8 | file[at + 3];
        std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        // The keyword ends with a zero byte, where the string constructor stops, so the text's
        // value is left out.
        if (type == "tEXt") type += ' ' + std::string(reinterpret_cast<const char*>(&file[at + 8]));
        types.push_back(type);
        at += length + 12;
    }
    return types;
}

} // namespace

TEST(Png, SnapshotsDecodeToTheColoursDrawn) {
    struct Case {
        int depth;
        int colors;
        u8 color_type;
    };
    // Depth 16: few colours make a palette image, many a true-colour one.
    for (const Case c : {Case{15, 32, 2}, Case{16, 16, 3}, Case{16, 4096, 2}, Case{32, 32, 2}}) {
        VideoMachine m;
        m.start(c.depth, 0, c.colors, 0, 13, 5);
        GameEntry game{};
        game.maker = "Maker";
        game.full_name = "Game";
        Machine->game_entry = &game;
        const Rgb drawn[4] = {{240, 120, 0}, {8, 16, 248}, {255, 255, 255}, {0, 0, 0}};
        // The colours go to pens 1 to 4. Pen 0 is never drawn, so a snapshot that stored pen
        // numbers unchanged would not match.
        for (int i = 0; i < 4; ++i) palette_set_color(i + 1, drawn[i][0], drawn[i][1], drawn[i][2]);
        PixelBitmap* s = m.screen();
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x) {
                // Diagonal stripes: neighbours differ both across and down, so a shifted row or
                // swapped axes would show up.
                const u32 pen = Machine->pens[1 + (x + y) % 4];
                if (c.depth == 32)
                    s->row<u32>(y)[x] = pen;
                else
                    s->row<u16>(y)[x] = u16(pen);
            }
        const std::vector<u8> file = saved_snapshot(s);
        PngInfo info;
        ASSERT_EQ(load(file, info), 1) << c.depth;
        EXPECT_EQ(info.color_type, c.color_type);
        // The machine has 16 colours, which would need 4 bits; the depth of 2 shows that the
        // writer counts the colours in use.
        if (c.color_type == 3) {
            EXPECT_EQ(info.bit_depth, 2); // four colours in use
        }
        const std::vector<Rgb> got = colours_of(info);
        // 13 x 5 pixels. This has to be fatal, since the loop below indexes `got` up to 64.
        ASSERT_EQ(got.size(), 65u);
        for (int i = 0; i < 65; ++i) {
            // i % 13 is x and i / 13 is y, which repeats the stripe formula used for drawing.
            Rgb want = drawn[(i % 13 + i / 13) % 4];
            // Depth 15 keeps five bits of a gun, and the top bits are repeated below them to fill
            // the byte. 120 becomes 15, then 15 << 3 | 15 >> 2 = 120 | 3 = 123; 248 becomes 31 and
            // comes back as 255.
            if (c.depth == 15)
                for (u8& gun : want) gun = u8((gun >> 3) << 3 | (gun >> 3) >> 2);
            EXPECT_EQ(got[size_t(i)], want) << c.depth << " pixel " << i;
        }
        EXPECT_EQ(
            chunk_types(file),
            (c.color_type == 3
                 ? std::vector<std::string>{"IHDR", "PLTE", "IDAT", "tEXt System", "tEXt Software", "IEND"}
                 : std::vector<std::string>{"IHDR", "IDAT", "tEXt System", "tEXt Software", "IEND"}));
        // `game` lives for one round of the loop, so the machine must drop the pointer before the
        // round ends.
        Machine->game_entry = nullptr;
    }
}

TEST(Png, UserInterfacePensPastThePaletteAreBlackAndWhite) {
    VideoMachine m;
    // With 8 colours the palette ends at pen 7, so pens 8 and 9 are the two interface pens.
    m.start(16, 0, 8, 0, 4, 1);
    palette_set_color(1, 1, 2, 3);
    PixelBitmap* s = m.screen();
    const u16 pixels[4] = {1, 8, 9, 500}; // N, N + 1 and a pen beyond both
    for (int x = 0; x < 4; ++x) s->row<u16>(0)[x] = pixels[x];
    PngInfo info;
    ASSERT_EQ(load(saved_snapshot(s), info), 1);
    // Eight colours would fit a palette image, but pens outside the palette make the snapshot true
    // colour.
    EXPECT_EQ(info.color_type, 2);
    EXPECT_EQ(colours_of(info), (std::vector<Rgb>{{1, 2, 3}, {0, 0, 0}, {255, 255, 255}, {0, 0, 0}}));
}

TEST(Png, OneBitRowsPackFromTheTop) {
    VideoMachine m;
    // Ten pixels a row do not fill two bytes at one bit each, so the second byte of a row holds
    // two pixels and six bits of padding.
    m.start(16, 0, 8, 0, 10, 2);
    palette_set_color(0, 0, 0, 0);
    palette_set_color(5, 255, 0, 0);
    PixelBitmap* s = m.screen();
    s->row<u16>(0)[8] = 5;
    s->row<u16>(1)[9] = 5;
    const std::vector<u8> file = saved_snapshot(s);
    PngInfo info;
    ASSERT_EQ(load(file, info), 1);
    EXPECT_EQ(info.bit_depth, 1);
    EXPECT_EQ(info.rowbytes, 2u);
    // Pens 0 and 5 are the ones in use, so they become palette entries 0 and 1, and one bit per
    // pixel is enough.
    EXPECT_EQ(info.num_palette, 2u);
    EXPECT_EQ(info.image[1], 0x80); // pixel 9 in bit 7 of the second byte
    // Row 1 starts at byte 2, since rows are padded to whole bytes. Its x = 9 is the second pixel
    // of byte 3.
    EXPECT_EQ(info.image[3], 0x40); // pixel 10 in bit 6
    ASSERT_EQ(png_widen_to_bytes(&info), 1);
    EXPECT_EQ(info.image[8], 1);
    // Widened rows have no padding: row 1 now starts at 10, and its pixel x = 9 is at 19.
    EXPECT_EQ(info.image[19], 1);
    EXPECT_EQ(info.image[0], 0);
}

TEST(Png, RowFiltersAreUndone) {
    // 3 x 3 true colour, one row per filter 1-4 after a plain one, filtered here the standard's way.
    const u32 w = 3, h = 5, bpp = 3, rowbytes = w * bpp;
    std::vector<u8> image(rowbytes * h);
    // The values wrap past 255 many times, so the filters meet both rising and falling neighbours.
    for (size_t i = 0; i < image.size(); ++i) image[i] = u8(i * 53 + 17);
    std::vector<u8> filtered;
    for (u32 y = 0; y < h; ++y) {
        // The row number doubles as the filter type: 0 none, 1 sub, 2 up, 3 average, 4 Paeth.
        const int filter = int(y);
        filtered.push_back(u8(filter));
        for (u32 j = 0; j < rowbytes; ++j) {
            // a is the byte one pixel to the left, b the one above and c the one above a; outside
            // the image they count as 0. They come from the unfiltered image, because a decoder
            // has already restored those bytes when it needs them.
            const int a = j >= bpp ? image[y * rowbytes + j - bpp] : 0;
            const int b = y ? image[(y - 1) * rowbytes + j] : 0;
            const int c = y && j >= bpp ? image[(y - 1) * rowbytes + j - bpp] : 0;
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // Picks the neighbour nearest to p, with ties going to a, then b. In row 4 at j = 3, a
            // = 133, b = 71 and c = 168 give p = 36 with distances 97, 35 and 132, so b is the
            // predictor.
            const int paeth = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            const int predictor[5] = {0, a, b, (a + b) / 2, paeth};
            // The difference wraps modulo 256, and the decoder's addition wraps back: 36 - 71 =
            // -35 is stored as 221. The predictors stay int, since the average needs the full sum
            // a + b before it is halved.
            filtered.push_back(u8(image[y * rowbytes + j] - predictor[filter]));
        }
    }
    std::vector<u8> file = signature;
    add_chunk(file, "IHDR", header(w, h, 8, 2));
    const std::vector<u8> z = deflated(filtered);
    // Neither half is a complete zlib stream, so inflating the chunks one by one could not give
    // the image.
    add_chunk(file, "IDAT", std::vector<u8>(z.begin(), z.begin() + z.size() / 2)); // IDATs are joined
    add_chunk(file, "IDAT", std::vector<u8>(z.begin() + z.size() / 2, z.end()));
    add_chunk(file, "IEND", {});
    PngInfo info;
    ASSERT_EQ(load(file, info), 1);
    EXPECT_EQ(bytes(info.image), image);

    // An unknown filter takes the row's bytes as they are, with a line per byte.
    LogCapture log;
    std::vector<u8> odd = signature;
    add_chunk(odd, "IHDR", header(2, 1, 8, 0));
    // A single grey row: 5 is the filter byte, 7 and 9 are the pixels.
    add_chunk(odd, "IDAT", deflated({5, 7, 9}));
    add_chunk(odd, "IEND", {});
    ASSERT_EQ(load(odd, info), 1);
    EXPECT_EQ(bytes(info.image), (std::vector<u8>{7, 9}));
    EXPECT_NE(log.text().find("Unknown filter type 5\nUnknown filter type 5\n"), std::string::npos);
}

TEST(Png, ChunksOfTheFileAreReadWithinTheirLength) {
    LogCapture log;
    PngInfo info;
    // The standard gives gAMA 4 bytes, pHYs 9 and tIME 7, so a reader that trusts the chunk type
    // would run past the data here.
    const std::vector<u8> short_gamma = {1, 2}, short_phys = {0, 0, 0, 1}, short_time = {7};
    const std::vector<u8> unterminated = {'S', 'c', 'r'};
    ASSERT_EQ(load(palette_png({{"gAMA", short_gamma},
                                {"pHYs", short_phys},
                                {"tIME", short_time},
                                {"tEXt", unterminated},
                                {"tEXt", {}},
                                {"ruSt", {1}}}),
                   info),
              1);
    EXPECT_EQ(info.width, 3u);
    EXPECT_EQ(info.num_palette, 3u);
    EXPECT_EQ(bytes(info.image), (std::vector<u8>{0, 1, 2, 2, 1, 0}));
    // The four bytes of pHYs would read as a resolution of 1. The chunk is too short, so the field
    // stays 0.
    EXPECT_EQ(info.x_res, 0u);
    const std::string text = log.text();
    // The text has no zero byte, so the keyword has to end where the chunk does.
    EXPECT_NE(text.find("Keyword: Scr\n"), std::string::npos);
    // A lower-case first letter marks a chunk as ancillary, which lets a reader skip a type it
    // does not know.
    EXPECT_NE(text.find("Ignoring ancillary chunk ruSt\n"), std::string::npos);

    // Pruning drops the entry that no pixel uses.
    std::vector<u8> pixels_0_and_2 = signature;
    add_chunk(pixels_0_and_2, "IHDR", header(2, 1, 8, 3));
    add_chunk(pixels_0_and_2, "PLTE", {1, 1, 1, 2, 2, 2, 3, 3, 3});
    // One alpha value per palette entry, so pruning has to drop the same entry from both tables.
    add_chunk(pixels_0_and_2, "tRNS", {10, 20, 30});
    add_chunk(pixels_0_and_2, "IDAT", deflated({0, 2, 0})); // pixels 2, 0
    add_chunk(pixels_0_and_2, "IEND", {});
    ASSERT_EQ(load(pixels_0_and_2, info), 1);
    ASSERT_EQ(png_prune_palette(&info), 1);
    EXPECT_EQ(info.num_palette, 2u);
    EXPECT_EQ(bytes(info.palette), (std::vector<u8>{1, 1, 1, 3, 3, 3}));
    EXPECT_EQ(bytes(info.trans), (std::vector<u8>{10, 30}));
    // Old entry 2 has moved to place 1, so the pixels 2, 0 must be renumbered to 1, 0 or they
    // would point past the shorter palette.
    EXPECT_EQ(bytes(info.image), (std::vector<u8>{1, 0}));
}

TEST(Png, TruncatedFilesFailCleanly) {
    const std::vector<u8> whole = palette_png({{"tEXt", {'a', 0, 'b'}}});
    PngInfo info;
    // The uncut file must load first; otherwise the failures below would not prove anything about
    // the cuts.
    ASSERT_EQ(load(whole, info), 1);
    // Tries each cut from an empty file up to one that lacks just the last CRC byte of IEND.
    for (size_t length = 0; length < whole.size(); ++length) {
        EXPECT_EQ(load(std::vector<u8>(whole.begin(), whole.begin() + long(length)), info), 0) << length;
        // The record is reused from the successful load, so this also shows that a failed load
        // does not leave the old image in it.
        EXPECT_TRUE(info.image.empty());
    }
    // A file that ends where a CRC should be, whole or in part, names the PNG and not the file.
    // So does one that ends right after an empty chunk, where the next length should be.
    std::vector<u8> empty_chunk_then_end = signature;
    add_chunk(empty_chunk_then_end, "IHDR", header(3, 2, 8, 3));
    add_chunk(empty_chunk_then_end, "zeRo", {});
    std::vector<u8> empty_chunk_without_crc = empty_chunk_then_end;
    // Takes off the CRC, so the file ends right after the type of the empty chunk.
    empty_chunk_without_crc.resize(empty_chunk_without_crc.size() - 4);
    std::vector<u8> half_a_crc = signature;
    add_chunk(half_a_crc, "IHDR", header(3, 2, 8, 3));
    half_a_crc.resize(half_a_crc.size() - 2);
    for (const std::vector<u8>* file : {&empty_chunk_then_end, &empty_chunk_without_crc, &half_a_crc}) {
        LogCapture log;
        EXPECT_EQ(load(*file, info), 0);
        EXPECT_NE(log.text().find("Unexpected EOF in PNG\n"), std::string::npos) << log.text();
        // The newline in both search strings matters: without it, the first message would also be
        // found inside the second.
        EXPECT_EQ(log.text().find("Unexpected EOF in PNG file\n"), std::string::npos) << log.text();
    }
}

TEST(Png, MalformedFilesFailCleanly) {
    // Builds a file that is sound in its chunk lengths and CRCs, so a refusal comes from the
    // header, pixels or missing palette under test.
    auto with_header = [](std::vector<u8> ihdr, const std::vector<u8>& idat_raw, bool plte = true) {
        std::vector<u8> file = signature;
        add_chunk(file, "IHDR", ihdr);
        if (plte) add_chunk(file, "PLTE", {10, 20, 30, 40, 50, 60});
        add_chunk(file, "IDAT", deflated(idat_raw));
        add_chunk(file, "IEND", {});
        return file;
    };
    // Two rows of filter 0 with the pixels 0 1 1 and 1 0 1, which stay inside the two-entry
    // palette above.
    const std::vector<u8> rows = {0, 0, 1, 1, 0, 1, 0, 1};
    std::vector<u8> bad_crc = palette_png();
    // 8 bytes of signature, 8 of length and type and 13 of data put the first CRC byte at index
    // 29. Flipping one bit there leaves the header itself valid.
    bad_crc[8 + 8 + 13] ^= 1; // IHDR's CRC
    std::vector<u8> bad_signature = palette_png();
    bad_signature[1] = 'X';
    std::vector<u8> huge_chunk = signature;
    // The largest possible length: adding even one byte to it in 32 bits wraps to a small number
    // that would pass a size check.
    put_be32(huge_chunk, 0xffffffff);
    huge_chunk.insert(huge_chunk.end(), {'I', 'D', 'A', 'T', 0, 0, 0, 0});
    std::vector<u8> no_header = signature;
    add_chunk(no_header, "IDAT", deflated(rows));
    add_chunk(no_header, "IEND", {});
    std::vector<u8> two_headers = signature;
    add_chunk(two_headers, "IHDR", header(3, 2, 8, 3));
    add_chunk(two_headers, "IHDR", header(3, 2, 8, 3));
    add_chunk(two_headers, "IEND", {});
    std::vector<u8> twelve = header(3, 2, 8, 3);
    // Drops the interlace byte. add_chunk still writes a matching length and CRC, so the size of
    // the header is its one defect.
    twelve.pop_back();
    std::vector<u8> big_palette = signature;
    add_chunk(big_palette, "IHDR", header(3, 2, 8, 3));
    // An 8-bit index reaches 256 entries, so 257 is the first count too many.
    add_chunk(big_palette, "PLTE", std::vector<u8>(257 * 3, 1));
    add_chunk(big_palette, "IEND", {});
    std::vector<u8> big_trans = signature;
    add_chunk(big_trans, "IHDR", header(3, 2, 8, 3));
    add_chunk(big_trans, "tRNS", std::vector<u8>(257, 1));
    add_chunk(big_trans, "IEND", {});

    struct Case {
        const char* what;
        std::vector<u8> file;
        const char* logged;
    };
    // "pixel past the palette" uses index 2 with entries 0 and 1. "short image data" inflates to 6
    // bytes where two rows of 1 + 3 need 8. A null message means that just the refusal is checked.
    const Case cases[] = {
        {"CRC", bad_crc, "CRC check failed while reading PNG chunk IHDR\n"},
        {"signature", bad_signature, "PNG signature mismatch found: "},
        {"chunk past the end", huge_chunk, "Unexpected EOF in PNG file\n"},
        {"no IHDR", no_header, nullptr},
        {"two IHDR", two_headers, nullptr},
        {"IHDR of 12 bytes", with_header(twelve, rows), nullptr},
        {"width 0", with_header(header(0, 2, 8, 3), rows), nullptr},
        {"too tall", with_header(header(3, 32768, 8, 3), rows), nullptr},
        {"RGB at 4 bits", with_header(header(3, 2, 4, 2), rows), nullptr},
        {"colour type 5", with_header(header(3, 2, 8, 5), rows), nullptr},
        {"palette of 257", big_palette, nullptr},
        {"tRNS of 257", big_trans, nullptr},
        {"palette image without PLTE", with_header(header(3, 2, 8, 3), rows, false), nullptr},
        {"pixel past the palette", with_header(header(3, 2, 8, 3), {0, 0, 1, 2, 0, 1, 0, 1}), nullptr},
        {"short image data", with_header(header(3, 2, 8, 3), {0, 0, 1, 1, 0, 1}), nullptr},
        {"interlaced", with_header(header(3, 2, 8, 3, 1), rows), "Interlace unsupported\n"},
        {"not deflated",
         [&] {
             std::vector<u8> f = signature;
             add_chunk(f, "IHDR", header(3, 2, 8, 0));
             // The rows go in uncompressed. The image is grey, so no palette is needed and the
             // failure comes from inflating.
             add_chunk(f, "IDAT", rows);
             add_chunk(f, "IEND", {});
             return f;
         }(),
         "Error while inflating image\n"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        PngInfo info;
        EXPECT_EQ(load(c.file, info), 0) << c.what;
        // Several of these files fail after their palette has been read, so the reader must also
        // empty what it had filled so far.
        EXPECT_TRUE(info.image.empty() && info.palette.empty()) << c.what;
        if (c.logged) {
            EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.what << ": " << log.text();
        }
    }
}

TEST(Png, ScreenText) {
    std::vector<u8> placed = {'S', 'c', 'r', 'e', 'e', 'n', 0};
    // The numbers have no zero after them, so the value ends with the chunk.
    for (char ch : std::string("12 34 56 78")) placed.push_back(u8(ch));
    fake_host::put_file(OSDF_ARTWORK, "", "art.png", palette_png({{"tEXt", placed}}));
    FakeFileHandle* file = osd_fopen(nullptr, "art.png", OSDF_ARTWORK, 0);
    PngInfo info;
    EXPECT_EQ(png_read_screen_text(file, &info), 1);
    osd_file_close(file);
    EXPECT_EQ(info.screen, (std::array<int, 4>{12, 34, 56, 78}));
    // Loading the image into the same record keeps the place that was read.
    file = osd_fopen(nullptr, "art.png", OSDF_ARTWORK, 0);
    // The file was opened again because the first read moved the handle's position.
    EXPECT_EQ(png_load_image(file, &info), 1);
    osd_file_close(file);
    EXPECT_EQ(info.screen, (std::array<int, 4>{12, 34, 56, 78}));
    EXPECT_EQ(info.num_palette, 3u);

    std::vector<u8> partial = {'S', 'c', 'r', 'e', 'e', 'n', 0, '1', ' ', '2'};
    fake_host::put_file(OSDF_ARTWORK, "", "art.png", palette_png({{"tEXt", partial}}));
    LogCapture log;
    file = osd_fopen(nullptr, "art.png", OSDF_ARTWORK, 0);
    // Two numbers where four are needed: the text is refused and quoted in the log.
    EXPECT_EQ(png_read_screen_text(file, &info), 0);
    osd_file_close(file);
    EXPECT_NE(log.text().find("Invalid Screen value 1 2\n"), std::string::npos);
    // The keyword alone, without the zero that would end it: a Screen text with nothing in it.
    fake_host::put_file(OSDF_ARTWORK, "", "art.png", palette_png({{"tEXt", {'S', 'c', 'r', 'e', 'e', 'n'}}}));
    file = osd_fopen(nullptr, "art.png", OSDF_ARTWORK, 0);
    EXPECT_EQ(png_read_screen_text(file, &info), 0);
    osd_file_close(file);
    EXPECT_NE(log.text().find("Invalid Screen value \n"), std::string::npos) << log.text();
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__. The test
// for __has_feature stands in its own #if, because a compiler without it could not parse the call.
#define VORN_TEST_UNDER_ASAN 1
#endif
#endif

// The address space this process holds now, in bytes.
static size_t address_space_in_use() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0) return size_t(std::stoull(line.substr(7))) * 1024;
    // Reached when the status file cannot be read or has no VmSize line. Above, stoull skips the
    // blanks and stops at the unit, and the factor turns kB into bytes.
    return 0;
}

// A text as long as the memory that is left is parsed where the file's chunk lies, not copied first.
TEST(PngDeathTest, AScreenTextIsParsedInItsChunk) {
#if defined(__SANITIZE_ADDRESS__) || defined(VORN_TEST_UNDER_ASAN)
    GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit leaves";
#else
    constexpr size_t filler = 32 << 20;
    std::vector<u8> text = {'S', 'c', 'r', 'e', 'e', 'n', 0};
    for (char ch : std::string("12 34 56 78")) text.push_back(u8(ch));
    // The filler follows the four numbers, so the parser finds its values at the start of a 32 MiB
    // text.
    text.resize(text.size() + filler, 'x');
    fake_host::put_file(OSDF_ARTWORK, "", "long.png", palette_png({{"tEXt", text}}));
    // clear alone keeps the capacity; shrink_to_fit asks for the 32 MiB back before the child
    // process is started.
    text.clear();
    text.shrink_to_fit();
    // EXPECT_EXIT runs this in a child process, so the memory limit does not reach the tests that
    // follow.
    auto read_under_limit = [] {
        FakeFileHandle* file = osd_fopen(nullptr, "long.png", OSDF_ARTWORK, 0);
        // Room for the chunk and a little more, not for a second copy of it.
        const rlimit limit{address_space_in_use() + filler * 3 / 2, RLIM_INFINITY};
        // Half of the filler on top of its size leaves 48 MiB: one copy of the chunk fits, two
        // would need 64. The limit comes after the open, so what the open takes is already counted
        // as in use.
        setrlimit(RLIMIT_AS, &limit);
        PngInfo info;
        const int found = png_read_screen_text(file, &info);
        const std::array<int, 4> placed{12, 34, 56, 78};
        // The exit status is the way to hand the result to the parent. _exit skips destructors and
        // exit handlers, which might need memory under the limit.
        _exit(found == 1 && info.screen == placed ? 0 : 1);
    };
    EXPECT_EXIT(read_under_limit(), testing::ExitedWithCode(0), "");
#endif
}

TEST(Png, MngStreamHoldsFramesBetweenHeaderAndEnd) {
    VideoMachine m;
    m.start(16, 0, 8, 0, 4, 2);
    FakeFileHandle* file = osd_fopen(nullptr, "movie.mng", OSDF_SNAPSHOT, 1);
    EXPECT_EQ(mng_capture_frame(file, m.screen()), 0); // not recording yet
    const int size[2] = {4, 2};
    EXPECT_EQ(mng_begin_capture(file, size), 1);
    EXPECT_EQ(mng_capture_status(), 1);
    EXPECT_EQ(mng_capture_frame(file, m.screen()), 1);
    EXPECT_EQ(mng_capture_frame(file, m.screen()), 1);
    EXPECT_EQ(mng_capture_stop(file), 1);
    EXPECT_EQ(mng_capture_status(), 0);
    osd_file_close(file);
    const std::vector<u8>& bytes = *fake_host::find_file(OSDF_SNAPSHOT, "", "movie.mng");
    // An MNG signature differs from PNG's in its first byte but is also 8 bytes long, so
    // chunk_types can walk this file too.
    EXPECT_EQ(bytes[0], 0x8A);
    const std::vector<std::string> types = chunk_types(bytes);
    // Both frames are whole images from IHDR to IEND, but without a signature of their own.
    EXPECT_EQ(types, (std::vector<std::string>{"MHDR", "IHDR", "PLTE", "IDAT", "IEND", "IHDR", "PLTE", "IDAT",
                                               "IEND", "MEND"}));
    // After the signature and the chunk's length and type, MHDR holds width, height and ticks per
    // second. Byte 11 of its data is the low byte of the ticks.
    EXPECT_EQ(bytes[8 + 8 + 11], 60); // ticks per second from the frame rate
}

TEST(Png, FullDiskFailsTheSnapshotAndKeepsItsTexts) {
    VideoMachine m;
    m.start(16, 0, 8, 0, 4, 2);
    LogCapture log;
    fake_host::limit_writes(20);
    FakeFileHandle* file = osd_fopen(nullptr, "full.png", OSDF_SNAPSHOT, 1);
    EXPECT_EQ(png_save_snapshot(file, m.screen()), 0);
    osd_file_close(file);
    // Lifts the limit, which must happen before saved_snapshot below, as that expects its write to
    // succeed.
    fake_host::limit_writes(-1);
    EXPECT_NE(log.text().find("Chunk write failed\n"), std::string::npos);
    // A failed save must not leave a partial file behind.
    EXPECT_EQ(fake_host::find_file(OSDF_SNAPSHOT, "", "full.png"), nullptr);
    // The texts go out with the next image.
    const std::vector<u8> next = saved_snapshot(m.screen());
    int texts = 0;
    for (const std::string& type : chunk_types(next)) texts += type.rfind("tEXt", 0) == 0;
    // Two texts kept from the failed save and two of this one.
    EXPECT_EQ(texts, 4);
}

TEST(Png, AnImageTooBigForMemoryFailsTheLoad) {
    // About a hundred bytes that claim 20000 x 10000 true-colour pixels: 600 MB of filtered rows.
    std::vector<u8> file = signature;
    // Each row is a filter byte and 20000 x 3 bytes, so 10000 rows come to 600,010,000 bytes, far
    // above the 64 MiB allowed below.
    add_chunk(file, "IHDR", header(20000, 10000, 8, 2));
    add_chunk(file, "IDAT", deflated(std::vector<u8>(64, 0)));
    add_chunk(file, "IEND", {});
    ASSERT_LT(file.size(), 120u);
    auto heap = FailingHeap::above(64 << 20);
    LogCapture log;
    PngInfo info;
    EXPECT_EQ(load(file, info), 0);
    EXPECT_NE(log.text().find("Out of memory\n"), std::string::npos) << log.text();
    EXPECT_TRUE(info.image.empty() && info.fimage.empty() && info.zimage.empty());
}

// Each buffer in turn cannot be had: every such run fails with the message and leaves nothing behind, until
// enough memory lets the whole job through.
TEST(Png, EveryBufferThatCannotBeHadFailsWithOutOfMemory) {
    std::vector<u8> one_bit = signature;
    add_chunk(one_bit, "IHDR", header(8, 1, 1, 3));
    add_chunk(one_bit, "PLTE", {0, 0, 0, 255, 255, 255});
    // 0xa5 is 10100101 in binary, and the top bit is the leftmost pixel, which gives the widened
    // row expected below.
    add_chunk(one_bit, "IDAT", deflated({0, 0xa5}));
    add_chunk(one_bit, "IEND", {});
    int failed_runs = 0;
    // Each round lets one more allocation through, so the failure moves on to the next buffer
    // until nothing fails.
    for (int allowed = 0;; ++allowed) {
        // Ends the test if the job never succeeds; the loop has no other bound.
        ASSERT_LT(allowed, 20);
        LogCapture log;
        PngInfo info;
        auto heap = FailingHeap::from(allowed);
        // The && keeps the widening from running on a record whose load failed.
        const bool done = load(one_bit, info) && png_widen_to_bytes(&info);
        if (done) {
            EXPECT_EQ(bytes(info.image), (std::vector<u8>{1, 0, 1, 0, 0, 1, 0, 1}));
            break;
        }
        ++failed_runs;
        EXPECT_NE(log.text().find("Out of memory\n"), std::string::npos) << allowed << ": " << log.text();
    }
    EXPECT_GE(failed_runs, 4); // chunk data, joined image data, filtered rows, rows, widened pixels

    VideoMachine m;
    m.start(16, 0, 8, 0, 4, 2);
    failed_runs = 0;
    for (int allowed = 0;; ++allowed) {
        ASSERT_LT(allowed, 20);
        LogCapture log;
        FakeFileHandle* file = osd_fopen(nullptr, "tight.png", OSDF_SNAPSHOT, 1);
        int result;
        {
            // The inner scope ends the shortage before the file is closed and the log is examined,
            // so the save alone runs under it.
            auto heap = FailingHeap::from(allowed);
            result = png_save_snapshot(file, m.screen());
        }
        osd_file_close(file);
        if (result == 1) break;
        ++failed_runs;
        EXPECT_EQ(result, 0);
        EXPECT_NE(log.text().find("Out of memory\n"), std::string::npos) << allowed << ": " << log.text();
    }
    EXPECT_GE(failed_runs, 5); // two texts, palette, pixels, filtered rows, deflated rows, chunks
}
