// Element sets from layouts: plane order, exchanged axes, raw data borrowed in place, pen usage, and layouts
// that must be refused.
#include "video/graphics_elements.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/machine.h"
#include "failing_heap.h"
#include "video/element_fixture.h"

namespace {

// Sets the orientation for one scope. The destructor runs even when a failed ASSERT leaves the
// test early, so later tests start from 0. It puts back 0 and not the earlier value, so a nested
// guard would end the outer one's setting.
struct Orientation {
    explicit Orientation(int o) { Machine->orientation = o; }
    ~Orientation() { Machine->orientation = 0; }
};

} // namespace

TEST(GraphicsElements, DecodesPlanesMostSignificantFirst) {
    Orientation none(0);
    for (int planes : {1, 4}) {
        std::vector<std::vector<u8>> pens(2, std::vector<u8>(16 * 8));
        // Both factors, 1 and 7, are odd, so each element runs through every pen below 1 <<
        // planes. With 4 planes both usage words come to 0xffff, with 1 plane to 3.
        for (size_t i = 0; i < pens[0].size(); ++i)
            pens[0][i] = u8(i % (1 << planes)), pens[1][i] = u8((i * 7) % (1 << planes));
        const auto data = planar_data(pens, 16, 8, planes);
        const TileLayout layout = planar_layout(16, 8, planes, 2);
        TileGraphics* set = build_tile_graphics(data.data(), data.size(), &layout);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->width, 16);
        EXPECT_EQ(set->height, 8);
        EXPECT_EQ(set->color_granularity, 1u << planes);
        // No flag at all: the pixels are decoded one to a byte, in the set's own storage and with
        // the axes unturned.
        EXPECT_EQ(set->flags, 0);
        for (int e = 0; e < 2; ++e) {
            u32 usage = 0;
            for (int i = 0; i < 16 * 8; ++i) {
                // Running i over the whole element without line_modulo also demands that the rows
                // lie 16 bytes apart with no gap. Only the step between elements is taken from the
                // set.
                EXPECT_EQ(set->gfxdata[e * set->tile_modulo + i], pens[size_t(e)][size_t(i)]);
                usage |= 1u << pens[size_t(e)][size_t(i)];
            }
            EXPECT_EQ(set->pen_usage[e], usage);
        }
        free_tile_graphics(set);
    }
}

TEST(GraphicsElements, ExchangedAxesStoreTheTurnedElement) {
    std::vector<std::vector<u8>> pens(1, std::vector<u8>(16 * 8));
    // 5 * i alone would give 16 equal rows, since 16 is a multiple of 4. The i / 16 term moves the
    // pattern by one pixel from row to row, so the pen is (column + row) & 3.
    for (size_t i = 0; i < pens[0].size(); ++i) pens[0][i] = u8((i * 5 + i / 16) & 3);
    const auto data = planar_data(pens, 16, 8, 2);
    const TileLayout layout = planar_layout(16, 8, 2, 1);
    // Must be set before the build, because the turning is done while the element is decoded and
    // shows in the stored width and height.
    Orientation swapped(ORIENT_SWAP_XY);
    TileGraphics* set = build_tile_graphics(data.data(), data.size(), &layout);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->width, 8);
    EXPECT_EQ(set->height, 16);
    // Stored column x is the source row and stored row y the source column. Stored (2, 5) is
    // source pixel 2 * 16 + 5 = 37, whose pen is (5 * 37 + 2) & 3 = 3.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(set->gfxdata[y * set->line_modulo + x], pens[0][size_t(x * 16 + y)]);
    free_tile_graphics(set);
}

// A borrowed set points into the caller's bytes, so the region has to outlive it, and neither
// building nor freeing may change the region.
TEST(GraphicsElements, RawDataIsBorrowedWhereItLies) {
    // The board's sprite form: 16 x 16, 4 planes, two pixels a byte, 8 bytes a row, 128 an element.
    TileLayout layout{};
    layout.width = layout.height = 16;
    layout.total = 3;
    layout.planes = 4;
    // The marker in the first plane offset selects the raw form. yoffset[0] is then the bits in a
    // row and increment the bits in an element: 64 / 8 = 8 bytes and 1024 / 8 = 128 bytes, the two
    // modulos checked below.
    layout.planeoffset[0] = RAW_LAYOUT_MARKER;
    layout.xoffset[0] = 0;
    layout.yoffset[0] = 64;
    layout.increment = 1024;
    std::vector<u8> region(3 * 128, 0x00);
    // The low nibble is the left pixel. Pens 1 and 2 set bits 1 and 2 of the usage word, which
    // makes 0x6; pen 0 does not occur in this element.
    for (int i = 0; i < 128; ++i) region[128 + i] = 0x21; // pens 1 and 2
    region[2 * 128 + 127] = 0xf0;                         // pen 15 in the last pixel
    const std::vector<u8> before = region;
    for (int o : {0, ORIENT_SWAP_XY}) {
        Orientation turned(o);
        TileGraphics* set = build_tile_graphics(region.data(), region.size(), &layout);
        ASSERT_NE(set, nullptr);
        // Borrowed pixels cannot be turned where they lie, so exchanged axes are only recorded in
        // a flag. The pointer, both modulos and the pen usage are the same for either orientation.
        const u8 exchanged = o ? ELEMENT_AXES_EXCHANGED : 0;
        EXPECT_EQ(set->flags, ELEMENT_PACKED_NIBBLES | ELEMENT_DATA_BORROWED | exchanged);
        EXPECT_EQ(set->gfxdata, region.data());
        EXPECT_EQ(set->line_modulo, 8);
        EXPECT_EQ(set->tile_modulo, 128);
        EXPECT_EQ(set->pen_usage[0], 1u);
        EXPECT_EQ(set->pen_usage[1], 0x6u);
        // Bit 15 for the one pixel in the high nibble of the last byte, and bit 0 for all the
        // others.
        EXPECT_EQ(set->pen_usage[2], 0x8001u);
        free_tile_graphics(set);
        // Compared after the free, so a write by either the build or the free would show.
        EXPECT_EQ(region, before);
    }
    layout.planes = 8; // one byte a pixel: 16 bytes a row
    // An element now takes 2048 / 8 = 256 bytes, so the 384 bytes of the region hold only one.
    layout.total = 1;
    layout.yoffset[0] = 128;
    layout.increment = 2048;
    TileGraphics* bytes = build_tile_graphics(region.data(), region.size(), &layout);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->flags, ELEMENT_DATA_BORROWED);
    // Eight planes give 256 pens, more than the 32 bits of a usage word can name, so no usage is
    // kept.
    EXPECT_EQ(bytes->pen_usage, nullptr);
    free_tile_graphics(bytes);
}

TEST(GraphicsElements, PackedPenUsageFindsEachPenAnywhere) {
    // Element 7p + k holds pen p at pixel 37 * k + p of its 256, all else pen 0: even and odd pixels, in
    // every row band; one more element holds all sixteen pens in its last row.
    TileLayout layout{};
    layout.width = layout.height = 16;
    layout.total = 16 * 7 + 1;
    layout.planes = 4;
    layout.planeoffset[0] = RAW_LAYOUT_MARKER;
    layout.yoffset[0] = 64;
    layout.increment = 1024;
    std::vector<u8> region(size_t{layout.total} * 128, 0x00);
    for (u32 p = 0; p < 16; ++p)
        for (u32 k = 0; k < 7; ++k) {
            // For p = 3 and k = 2 the pixel is 77: byte 38, high nibble because 77 is odd, so
            // element 23 gets the byte 0x30 and its usage is 1 | 1 << 3 = 9.
            const u32 pixel = (37 * k + p) % 256;
            region[(7 * p + k) * 128 + pixel / 2] = u8(p << (4 * (pixel % 2)));
        }
    // Byte 120 starts row 15. The shift binds before the or, so the eight bytes are 0x10, 0x32 and
    // so on up to 0xfe, each pen once.
    for (u32 x = 0; x < 8; ++x) region[16 * 7 * 128 + 120 + x] = u8(2 * x | (2 * x + 1) << 4);
    TileGraphics* set = build_tile_graphics(region.data(), region.size(), &layout);
    ASSERT_NE(set, nullptr);
    for (u32 p = 0; p < 16; ++p)
        for (u32 k = 0; k < 7; ++k) EXPECT_EQ(set->pen_usage[7 * p + k], 1u | 1u << p) << p << " " << k;
    EXPECT_EQ(set->pen_usage[16 * 7], 0xffffu);
    free_tile_graphics(set);
}

// A packed row of odd width ends in a byte of its own; both of its nibbles count.
TEST(GraphicsElements, PackedRowsOfOddWidthCountWholeBytes) {
    TileLayout layout{};
    layout.width = 3;
    layout.height = 1;
    layout.total = 1;
    layout.planes = 4;
    layout.planeoffset[0] = RAW_LAYOUT_MARKER;
    // Three pixels need 12 bits, but the row takes 16, so the high nibble of the second byte lies
    // outside the element's width.
    layout.yoffset[0] = 16;
    layout.increment = 16;
    std::vector<u8> region = {0x21, 0x53}; // pens 1, 2 and 3, then 5 in the last byte's high nibble
    TileGraphics* set = build_tile_graphics(region.data(), region.size(), &layout);
    ASSERT_NE(set, nullptr);
    // Bits 1, 2, 3 and 5: 2 + 4 + 8 + 32 = 0x2e. The word may therefore name a pen that no pixel
    // inside the width has.
    EXPECT_EQ(set->pen_usage[0], 0x2eu);
    free_tile_graphics(set);
}

TEST(GraphicsElements, PenUsageUpToThirtyTwoPens) {
    std::vector<u8> data(64 * 8, 0);
    // Five planes make 32 pens, which just fill a u32; six make 64, so that set is built without
    // usage words.
    const TileLayout five = planar_layout(8, 8, 5, 1), six = planar_layout(8, 8, 6, 1);
    TileGraphics* with = build_tile_graphics(data.data(), data.size(), &five);
    TileGraphics* without = build_tile_graphics(data.data(), data.size(), &six);
    ASSERT_NE(with, nullptr);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(with->pen_usage[0], 1u); // an all-zero element uses pen 0 only
    EXPECT_EQ(without->pen_usage, nullptr);
    free_tile_graphics(with);
    free_tile_graphics(without);
    // Freeing null is allowed, so a caller may pass on the result of a refused build.
    free_tile_graphics(nullptr);
}

TEST(GraphicsElements, RefusesLayoutsThatDoNotFit) {
    std::vector<u8> data(2 * 64, 0); // two 8 x 8 elements of 8 planes
    const TileLayout fits = planar_layout(8, 8, 8, 2);
    // The base layout fills the 128 bytes exactly and is accepted, so each refusal of an altered
    // copy below comes from its one changed field or size.
    TileGraphics* ok = build_tile_graphics(data.data(), data.size(), &fits);
    EXPECT_NE(ok, nullptr);
    free_tile_graphics(ok);

    struct Case {
        const char* what;
        TileLayout layout;
        size_t size;
    };
    TileLayout one_too_many = fits, wide = fits, no_planes = fits, nine_planes = fits, no_step = fits,
               far = fits;
    one_too_many.total = 3;
    wide.width = 65;
    no_planes.planes = 0;
    nine_planes.planes = 9;
    no_step.increment = 0;
    // Offsets count bits. The data has 1024, so a plane starting at 1000 has 24 left for the 64
    // pixels of an element.
    far.planeoffset[7] = 1000;
    TileLayout raw{};
    raw.width = raw.height = 16;
    raw.planes = 4;
    raw.total = 2;
    raw.planeoffset[0] = RAW_LAYOUT_MARKER;
    raw.yoffset[0] = 64;
    raw.increment = 1024; // two elements need 256 bytes
    const Case cases[] = {
        {"elements past the end", one_too_many, data.size()},
        {"wider than 64", wide, data.size()},
        {"no planes", no_planes, data.size()},
        {"nine planes", nine_planes, data.size()},
        {"increment 0", no_step, data.size()},
        {"plane past the end", far, data.size()},
        {"raw data past the end", raw, 255},
        {"one byte short", fits, data.size() - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build_tile_graphics(data.data(), c.size, &c.layout), nullptr) << c.what;
    // With exactly 256 bytes the same raw layout is accepted, which puts the limit between 255 and
    // 256.
    std::vector<u8> big(256);
    TileGraphics* raw_ok = build_tile_graphics(big.data(), big.size(), &raw);
    EXPECT_NE(raw_ok, nullptr);
    free_tile_graphics(raw_ok);
    EXPECT_EQ(build_tile_graphics(nullptr, 100, &fits), nullptr);
}

// The record, the pen-usage words and the pixels in turn cannot be had: only the pen-usage words may be
// missing, and the set then simply has no pen usage.
TEST(GraphicsElements, ABlockThatCannotBeHadFailsTheSetExceptPenUsage) {
    Orientation none(0);
    std::vector<std::vector<u8>> pens(2, std::vector<u8>(8 * 8));
    for (size_t i = 0; i < pens[0].size(); ++i) pens[0][i] = u8(i % 4), pens[1][i] = u8((i * 3) % 4);
    const auto data = planar_data(pens, 8, 8, 2);
    const TileLayout layout = planar_layout(8, 8, 2, 2);
    struct Case {
        int refused_block;
        bool built;
        bool pen_usage;
    };
    // The first number is the place of the block in the order of allocation: 0 the record, 1 the
    // pen usage, 2 the pixels. A change of that order in the builder needs a change here.
    for (const Case& c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, false}}) {
        TileGraphics* set;
        {
            // The failing heap lives only around the build, so the later checks and the free run
            // without it. The count of one refusal shows that the build really asked for the
            // chosen block.
            auto heap = FailingHeap::only(c.refused_block);
            set = build_tile_graphics(data.data(), data.size(), &layout);
            EXPECT_EQ(heap.refused(), 1) << c.refused_block;
        }
        ASSERT_EQ(set != nullptr, c.built) << c.refused_block;
        if (!set) continue;
        EXPECT_EQ(set->pen_usage != nullptr, c.pen_usage);
        // Checks the second element, 64 bytes in, so a set without pen usage must still have all
        // its pixels in place.
        for (int i = 0; i < 8 * 8; ++i) ASSERT_EQ(set->gfxdata[8 * 8 + i], pens[1][size_t(i)]);
        free_tile_graphics(set);
    }
}
