// The host blitter against a per-pixel model of every copy.
#include "host/blitter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/display.h"

namespace {

struct Case {
    int src_depth, dst_depth, xm, ym, scanline, effect, width;
    bool dirty, full;
};

// Copying into a zeroed word leaves the upper half clear for a 2-byte pixel, and memcpy accepts
// any address. The value relies on a little-endian host, where the first bytes are the low ones.
u32 read_px(const u8* p, int bytes) {
    u32 v = 0;
    std::memcpy(&v, p, bytes);
    return v;
}

// The blit written pixel by pixel from its contract.
void model(const BlitParams& r, bool full, const PixelFormatShifts& f, std::vector<u8>& out, u8 marker,
           const std::vector<u32>& pattern_rows, int pattern_period) {
    // step counts output lines per source row: a y multiplier of 2 with one scanline makes 3.
    const int sb = r.src_depth == 32 ? 4 : 2, db = r.dst_depth / 8, step = r.y_multiplier + r.scanline;
    const int groups = r.width / 16;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const bool grouped = x < groups * 16;
            // One grid byte covers 16 by 16 source pixels. A skipped pixel keeps what out already
            // held, and that is compared too, so a blit that touches an unmarked block fails.
            if (!full && r.dirty && !r.dirty[(y / 16) * r.dirty_stride + x / 16]) continue;
            const u8* s = r.src + (r.src_y + y) * r.src_pitch + (r.src_x + x) * sb;
            u32 v;
            if (sb == 2)
                v = r.lookup[read_px(s, 2)];
            else if (db == 2) {
                const u32 p = read_px(s, 4);
                // Each component is shifted down past its position and its dropped low bits, then
                // moved to its 16-bit place. With red_right 3 the mask is 255 >> 3 = 31, so 0xff
                // becomes 31 and 0x47 becomes 8.
                v = (((p >> (f.red32 + f.red_right)) & (255u >> f.red_right)) << f.red_left) |
                    (((p >> (f.green32 + f.green_right)) & (255u >> f.green_right)) << f.green_left) |
                    (((p >> (f.blue32 + f.blue_right)) & (255u >> f.blue_right)) << f.blue_left);
            } else
                v = read_px(s, 4);
            for (int line = 0; line < step; ++line) {
                for (int k = 0; k < r.x_multiplier; ++k) {
                    const int px = x * r.x_multiplier + k;
                    u8* d = out.data() + (r.dst_y + y * step + line) * r.dst_pitch + (r.dst_x + px) * db;
                    // The extra line follows the repeated ones. A full blit clears it; a partial
                    // one leaves it as it was.
                    if (line == r.y_multiplier) {
                        if (full) std::memset(d, 0, db);
                        continue;
                    }
                    u32 w = v;
                    // Effects 1 to 3 dim the last repeat of a row, so they need at least two lines
                    // per row; with one, the whole picture would be dimmed.
                    if (r.effect >= 1 && r.effect <= 3 && line == r.y_multiplier - 1 && r.y_multiplier >= 2) {
                        const int sh = r.effect == 2 ? 1 : 2;
                        auto comp = [&](int shift) { return (255u >> sh) << shift; };
                        // The mask removes bits that the shift pushes from one component into the
                        // next lower one: a 5-bit component shifted by 2 keeps 255 >> 5 = 7. The
                        // factor 0x10001 repeats the mask for the second 16-bit pixel of a word.
                        u32 mask = db == 2 ? (((255u >> (sh + f.red_right)) << f.red_left) |
                                              ((255u >> (sh + f.green_right)) << f.green_left) |
                                              ((255u >> (sh + f.blue_right)) << f.blue_left)) *
                                                 0x10001u
                                           : comp(f.red32) | comp(f.green32) | comp(f.blue32);
                        const u32 q = (v >> sh) & mask;
                        // Effect 3 has two roundings, and the model must follow both. For a 5-bit
                        // component of 31, q is 7: whole groups of 16 from a 16-bit source give 31
                        // - 7 = 24, while leftover pixels, 32-bit sources and 24-bit destinations
                        // give 3 * 7 = 21.
                        const bool wide = grouped && sb == 2 && db != 3;
                        w = r.effect != 3 ? q : wide ? v - q : 3 * q;
                    }
                    if (r.effect >= 10 && pattern_period) {
                        // Pattern rows run backwards down the picture, two to a source row. At
                        // height 35 the first source row takes 71 and then 70, which are rows 7
                        // and 6 of a pattern of 8.
                        const int row = 2 * (r.height - y) + (line == 0 ? 1 : 0);
                        w = w - ((w >> 2) & pattern_rows[(row % pattern_period) * 16 + px % 16]);
                    }
                    std::memcpy(d, &w, db);
                }
            }
        }
    }
    (void)marker;
}

} // namespace

TEST(Blitter, EqualsThePixelModel) {
    const Case cases[] = {
        {16, 32, 3, 3, 0, 0, 40, false, false},  {16, 16, 1, 1, 0, 0, 37, false, false},
        {16, 32, 2, 2, 1, 0, 33, false, true},   {16, 32, 2, 2, 1, 0, 33, false, false},
        {16, 16, 2, 3, 0, 1, 48, false, false},  {16, 32, 1, 2, 0, 2, 20, false, false},
        {16, 32, 3, 2, 0, 3, 35, false, false},  {32, 16, 2, 2, 0, 3, 19, false, false},
        {32, 24, 1, 1, 0, 0, 21, false, false},  {16, 24, 3, 2, 0, 3, 18, false, false},
        {16, 32, 2, 2, 0, 0, 64, true, false},   {16, 32, 2, 2, 0, 0, 64, true, true},
        {16, 16, 2, 2, 0, 10, 32, false, false}, {16, 32, 2, 2, 0, 11, 30, false, false},
    };
    std::mt19937 rng(7);
    PixelFormatShifts shifts;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.src_depth << "->" << c.dst_depth << " x" << c.xm << " y" << c.ym
                                        << " sl" << c.scanline << " fx" << c.effect << " w" << c.width);
        const int height = 35, sb = c.src_depth == 32 ? 4 : 2, db = c.dst_depth / 8;
        std::vector<u8> src((c.width + 8) * (height + 4) * sb);
        for (u8& b : src) b = static_cast<u8>(rng());
        std::vector<u32> lookup(65536);
        // A 16-bit entry holds its pixel twice, as 0x1234 becomes 0x12341234; the wider formats
        // leave the top byte zero.
        for (u32& v : lookup) v = c.dst_depth == 16 ? (rng() & 0xffff) * 0x10001u : rng() & 0xffffff;
        std::vector<u8> grid(256 * 3, 0);
        // At 256 bytes to a grid row, this marks block 1 of the first row, block 3 of the second
        // and block 0 of the third, which covers just the last 3 of the 35 lines.
        grid[1] = grid[256 + 3] = grid[2 * 256] = 1;
        BlitParams r;
        // The picture starts one line down and 16 bytes in, as the stretching path places it.
        r.dst_pitch = ((c.width * c.xm * db) + 16 + 15) & ~15;
        // The offset is in whole pixels: 8 at 2 bytes, 4 at 4 bytes, and 5 at 3 bytes.
        r.dst_x = 16 / db, r.dst_y = 1;
        std::vector<u8> got(r.dst_pitch * (height * (c.ym + c.scanline) + 1) + 16, 0xAB), want;
        r.dst = got.data();
        r.dst_depth = c.dst_depth;
        r.x_multiplier = c.xm, r.y_multiplier = c.ym, r.scanline = c.scanline, r.effect = c.effect;
        r.src = src.data(), r.src_pitch = (c.width + 8) * sb, r.src_depth = c.src_depth,
        r.lookup = lookup.data();
        r.src_x = 3, r.src_y = 2, r.width = c.width, r.height = height;
        r.dirty = c.dirty ? grid.data() : nullptr;
        // The copy has to be taken before the blit: both buffers then start as 0xAB, and a stray
        // write into the margins or the row padding shows up as a difference.
        want = got;
        blit_run(r, c.full, shifts);

        std::vector<u32> rows;
        int period = 0;
        if (c.effect == 10 || c.effect == 11) {
            // The first rows of the two patterns, as the display's masks in the destination format.
            const std::vector<std::vector<u8>> rgb16 = {{7}, {5, 6, 3, 7}, {5, 6, 3, 7}, {5, 6, 3, 7},
                                                        {7}, {7, 5, 6, 3}, {7, 5, 6, 3}, {7, 5, 6, 3}};
            const std::vector<std::vector<u8>> rgb6 = {{6, 3}, {6, 5}, {3, 5}, {3, 6}, {5, 6}, {5, 3}};
            const auto& p = c.effect == 10 ? rgb16 : rgb6;
            period = static_cast<int>(p.size());
            for (const auto& row : p)
                for (int e = 0; e < 16; ++e) {
                    // Rows of 1, 2 or 4 entries repeat evenly across 16 pixels. Bits 4, 2 and 1
                    // choose red, green and blue, and 63 is the most an 8-bit component can hold
                    // after the shift by 2.
                    const u8 bits = row[e % row.size()];
                    u32 m = 0;
                    if (db == 2) {
                        if (bits & 4) m |= (63u >> shifts.red_right) << shifts.red_left;
                        if (bits & 2) m |= (63u >> shifts.green_right) << shifts.green_left;
                        if (bits & 1) m |= (63u >> shifts.blue_right) << shifts.blue_left;
                        m *= 0x10001u;
                    } else {
                        if (bits & 4) m |= 63u << shifts.red32;
                        if (bits & 2) m |= 63u << shifts.green32;
                        if (bits & 1) m |= 63u << shifts.blue32;
                    }
                    rows.push_back(m);
                }
        }
        model(r, c.full, shifts, want, 0xAB, rows, period);
        r.dst = want.data();
        EXPECT_TRUE(got == want);
    }
}

// A window surface whose rows cannot start on a 16-byte boundary keeps that start frame after frame: the
// blit tells so once for the shape, and again after the shape changes.
TEST(Blitter, AMisalignedStartIsReportedOncePerShape) {
    std::vector<u32> lookup(65536, 0x00ffffff);
    std::vector<u16> src(16 * 4, 1);
    alignas(16) static u8 dst[64 * 8 + 16];
    BlitParams r;
    r.dst = dst + 4, r.dst_pitch = 64, r.dst_depth = 32;
    r.src = reinterpret_cast<const u8*>(src.data()), r.src_pitch = 32, r.src_depth = 16;
    r.lookup = lookup.data();
    r.width = 8, r.height = 4;
    PixelFormatShifts shifts;
    // The lines that one blit writes to standard error.
    auto reports = [&](const BlitParams& request) {
        testing::internal::CaptureStderr();
        blit_run(request, 0, shifts);
        const std::string text = testing::internal::GetCapturedStderr();
        int lines = 0;
        for (size_t at = text.find("Misaligned blit to: "); at != std::string::npos;
             at = text.find("Misaligned blit to: ", at + 1))
            ++lines;
        return lines;
    };
    // The order of these calls matters, since the blit remembers what it has reported: the same
    // request is told once and then stays silent until the width changes.
    EXPECT_EQ(reports(r), 1);
    EXPECT_EQ(reports(r), 0);
    EXPECT_EQ(reports(r), 0);
    r.width = 9;
    EXPECT_EQ(reports(r), 1);
    r.dst = dst; // aligned: nothing to report
    // Another new width, so the silence comes from the alignment and not from a shape already
    // reported.
    r.width = 10;
    EXPECT_EQ(reports(r), 0);
    // The earlier blits began four bytes further on, so this first pixel shows that the aligned
    // blit really wrote.
    EXPECT_EQ(read_px(dst, 4), 0x00ffffffu);
}

// The RGB pattern holds pixels of the destination format: a surface that changes from 5-6-5 to 5-5-5 at the
// same shape is masked in its new format. One white source line at 2 x 2 uses pattern rows 3 and 2 of
// "rgb16" (5 6 3 7 ...), so its first pixel has red and blue dimmed by a quarter: 31 - 7 = 24 each, green
// kept at 31, which is 0x63f8 in 5-5-5.
TEST(Blitter, TheEffectPatternFollowsAChangeOfPixelFormat) {
    if (!cpu_has_mmx()) GTEST_SKIP() << "the RGB effects need the wide-register path";
    std::vector<u32> lookup(2);
    std::vector<u16> src(16, 1);
    alignas(16) static u8 dst[64 * 2];
    BlitParams r;
    r.dst = dst, r.dst_pitch = 64, r.dst_depth = 16;
    r.x_multiplier = 2, r.y_multiplier = 2, r.effect = 10;
    r.src = reinterpret_cast<const u8*>(src.data()), r.src_pitch = 32, r.src_depth = 16;
    r.lookup = lookup.data();
    r.width = 16, r.height = 1;
    PixelFormatShifts rgb565;
    rgb565.red_left = 11, rgb565.green_right = 2;
    lookup[1] = 0xffffu * 0x10001u;
    // This blit leaves behind whatever is kept for the shape in 5-6-5. The next one differs in
    // format alone; with the old red mask its first pixel would come out as 0x67f8.
    blit_run(r, 1, rgb565);
    PixelFormatShifts rgb555;
    lookup[1] = 0x7fffu * 0x10001u;
    blit_run(r, 1, rgb555);
    EXPECT_EQ(read_px(dst, 2), 0x63f8u);
    EXPECT_EQ(read_px(dst + 64, 2), 0x63f8u);
}

namespace {

// With the verbose option the processor's features are told once, when the first routine is made; later
// blits of any shape say nothing more. A process of its own starts with the features untested.
void blit_three_shapes_verbosely() {
    // This must precede the first blit, because the features are told when that blit makes its
    // routine.
    host_verbose() = 1;
    std::vector<u32> lookup(65536, 0);
    std::vector<u16> src(32 * 2, 1);
    alignas(16) static u8 dst[64 * 2 * 4];
    BlitParams r;
    r.dst = dst, r.dst_pitch = 256, r.dst_depth = 32;
    r.src = reinterpret_cast<const u8*>(src.data()), r.src_pitch = 64, r.src_depth = 16;
    r.lookup = lookup.data();
    r.width = 16, r.height = 2;
    PixelFormatShifts shifts;
    blit_run(r, 0, shifts);
    blit_run(r, 1, shifts);
    r.width = 32;
    blit_run(r, 0, shifts);
    std::exit(0);
}

TEST(BlitterDeathTest, TheFeaturesAreToldOnceAtTheFirstGeneration) {
    // The threadsafe style runs the test program anew for the child, so blits made by earlier
    // tests in this process cannot have used up the one report.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The anchors make the report the whole of the child's error output, so a second copy fails.
    // Its text is read as a regular expression.
    const std::string told = std::string("^") + cpu_features_report() + "$";
    EXPECT_EXIT(blit_three_shapes_verbosely(), ::testing::ExitedWithCode(0), told);
}

} // namespace
