// Building element sets: decoding a layout bit by bit into one byte per pixel, or borrowing raw data where it
// lies, and summarising each element's pens.
#include "video/graphics_elements.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>
#include <utility>

#include "base/log.h"
#include "core/machine.h"
#include "core/services.h"
#include "video/packed_pens.h"

namespace {

// Checks a layout against the size of its source before any pixel is read, then fills a
// TileGraphics in one of two ways. A raw layout makes gfxdata point into the source and sets just
// strides and flags; any other gets a block of its own that decode_tile fills element by element.
// Both ways end in compute_pen_usage, which walks the stored form through line_modulo, tile_modulo
// and flags. The orientation is read from Machine during the build, so Machine has to be set up
// first.
bool axes_exchanged() { return (Machine->orientation & ORIENT_SWAP_XY) != 0; }

// Bit b of a block is bit 7 - (b mod 8) of byte b / 8.
bool source_bit(const u8* source, u64 bit) { return (source[bit >> 3] >> (7 - (bit & 7))) & 1; }

// Widened to 64 bits so that the sums of offsets in decoded_layout_fits cannot wrap. count must be
// at least 1, which build_tile_graphics checks beforehand.
u64 max_of(const u32* values, int count) { return *std::max_element(values, values + count); }

// The last bit any decoded element reads lies inside the source.
bool decoded_layout_fits(const TileLayout& layout, size_t source_size) {
    // An empty set reads nothing, and total - 1 would wrap.
    if (layout.total == 0) return true;
    const u64 last_element = u64{layout.total - 1} * layout.increment;
    // Each x offset meets each y offset, so the two maxima do occur together. For 256 one-plane 8
    // x 8 elements of 64 bits, the last bit is 255 * 64 + 63 = 16383, which just fits 2048 bytes.
    const u64 extent = max_of(layout.xoffset, layout.width) + max_of(layout.yoffset, layout.height);
    const u64 last_bit = last_element + max_of(layout.planeoffset, layout.planes) + extent;
    return last_bit < u64{source_size} * 8;
}

// The bytes of a raw layout: layout rows of its width, one byte a pixel or two pixels a byte.
bool raw_layout_fits(const TileLayout& layout, size_t source_size, bool packed) {
    if (layout.total == 0) return true;
    // An odd packed row rounds up: 5 pixels take 3 bytes.
    const u64 row_bytes = packed ? (u64{layout.width} + 1) / 2 : layout.width;
    const u64 end = u64{layout.xoffset[0] / 8} + u64{layout.total - 1} * (layout.increment / 8) +
                    u64{layout.height - 1u} * (layout.yoffset[0] / 8) + row_bytes;
    return end <= source_size;
}

// Pens of one byte: for a packed byte both nibbles, else the byte's pen.
constexpr std::array<u32, 256> nibble_pair_masks = [] {
    std::array<u32, 256> masks{};
    // Byte 0x31 holds pens 1 and 3 and gives 0xA; equal nibbles give a single bit.
    for (u32 b = 0; b < 256; ++b) masks[b] = (1u << (b & 15)) | (1u << (b >> 4));
    return masks;
}();

const bool vector_pens = packed_pens_vectorised();

} // namespace

void compute_pen_usage(TileGraphics* graphics, u32 code) {
    if (!graphics->pen_usage) return;
    // The flag is set on raw data alone, whose stored rows keep the layout's direction while width
    // and height are as drawn. Decoded elements are turned while being written and need no swap
    // here.
    const bool exchanged = graphics->flags & ELEMENT_AXES_EXCHANGED;
    const int rows = exchanged ? graphics->width : graphics->height;
    const int pixels = exchanged ? graphics->height : graphics->width;
    const u8* row = graphics->gfxdata + size_t{code} * graphics->tile_modulo;
    u32 usage = 0;
    if (graphics->flags & ELEMENT_PACKED_NIBBLES) {
        const int pairs = pixels / 2;
        const size_t bytes = size_t(rows) * size_t(pairs);
        // packed_pens takes one gapless run in steps of 16 bytes, hence the tests for padding, odd
        // rows and length. A packed 8 x 8 element is 8 rows of 4 bytes, 32 in all, and qualifies.
        if (vector_pens && pixels % 2 == 0 && graphics->line_modulo == pairs && bytes % 16 == 0) {
            graphics->pen_usage[code] = packed_pens(row, bytes); // the rows lie together
            return;
        }
        for (int y = 0; y < rows; ++y, row += graphics->line_modulo) {
            for (int x = 0; x < pairs; ++x) usage |= nibble_pair_masks[row[x]];
            // An odd row ends in a byte of its own, whose high nibble counts too.
            if (pixels & 1) usage |= nibble_pair_masks[row[pairs]];
        }
    } else {
        // The mask keeps the shift below 32, since a raw byte may hold more than its planes allow.
        for (int y = 0; y < rows; ++y, row += graphics->line_modulo)
            for (int x = 0; x < pixels; ++x) usage |= 1u << (row[x] & 31);
    }
    graphics->pen_usage[code] = usage;
}

// Does no bounds check: build_tile_graphics has measured the layout against the source before the
// first call, and calls this just for sets that own their pixels.
void decode_tile(TileGraphics* graphics, u32 code, const u8* source, const TileLayout* layout) {
    const bool exchanged = axes_exchanged();
    // With axes exchanged, x runs over the layout's rows. A 16 x 8 layout is drawn 8 wide and 16
    // high, and drawn pixel (3, 10) reads yoffset[3] + xoffset[10].
    const u32* xtable = exchanged ? layout->yoffset : layout->xoffset;
    const u32* ytable = exchanged ? layout->xoffset : layout->yoffset;
    u8* element = graphics->gfxdata + size_t{code} * graphics->tile_modulo;
    // The planes are ORed in below, so bits left from an earlier decode would survive without
    // this.
    std::fill_n(element, graphics->tile_modulo, 0);
    const u64 base = u64{code} * layout->increment;
    for (int p = 0; p < layout->planes; ++p) {
        // Plane 0 supplies the pen's highest bit: with 4 planes, p = 0 gives 8 and p = 3 gives 1.
        const u8 pen_bit = static_cast<u8>(1u << (layout->planes - 1 - p));
        const u64 plane = base + layout->planeoffset[p];
        for (int y = 0; y < graphics->height; ++y) {
            u8* row = element + size_t(y) * graphics->line_modulo;
            for (int x = 0; x < graphics->width; ++x)
                if (source_bit(source, plane + ytable[y] + xtable[x])) row[x] |= pen_bit;
        }
    }
    compute_pen_usage(graphics, code);
}

TileGraphics* build_tile_graphics(const u8* source, size_t source_size, const TileLayout* layout) {
    if (!source || !layout) {
        LOG("build_tile_graphics: no graphics data\n");
        return nullptr;
    }
    // Has to precede the fit checks, which index the offset tables by these counts.
    if (layout->width < 1 || layout->width > MAX_ELEMENT_SIDE || layout->height < 1 ||
        layout->height > MAX_ELEMENT_SIDE || layout->planes < 1 || layout->planes > MAX_ELEMENT_PLANES) {
        LOG("build_tile_graphics: layout %u x %u with %u planes does not fit\n", layout->width,
            layout->height, layout->planes);
        return nullptr;
    }
    if (layout->increment == 0) {
        LOG("build_tile_graphics: layout with an increment of 0\n");
        return nullptr;
    }
    const bool raw = layout->planeoffset[0] == RAW_LAYOUT_MARKER;
    const bool packed = raw && layout->planes <= 4;
    if (raw ? !raw_layout_fits(*layout, source_size, packed) : !decoded_layout_fits(*layout, source_size)) {
        LOG("build_tile_graphics: %u elements reach past the %zu bytes of their region\n", layout->total,
            source_size);
        return nullptr;
    }

    void* record = heap_allocate(nullptr, sizeof(TileGraphics));
    if (!record) return nullptr;
    // The record is placed in heap_allocate memory, so it needs free_tile_graphics rather than
    // delete. The guard covers each early return from here on.
    auto graphics = std::unique_ptr<TileGraphics, decltype(&free_tile_graphics)>(new (record) TileGraphics,
                                                                                 free_tile_graphics);
    const bool exchanged = axes_exchanged();
    graphics->width = exchanged ? layout->height : layout->width;
    graphics->height = exchanged ? layout->width : layout->height;
    graphics->total_elements = layout->total;
    graphics->color_granularity = 1u << layout->planes;
    // Without the words (more than 32 pens, or no memory) drawing goes without the pen-usage shortcuts.
    if (graphics->color_granularity <= 32) {
        graphics->pen_usage_words = heap_block<u32>(graphics->total_elements);
        graphics->pen_usage = graphics->pen_usage_words.get();
    }

    if (raw) {
        if (packed) graphics->flags |= ELEMENT_PACKED_NIBBLES;
        if (exchanged) graphics->flags |= ELEMENT_AXES_EXCHANGED;
        graphics->flags |= ELEMENT_DATA_BORROWED;
        // In a raw layout the first entries serve as strides: yoffset[0] is the distance between
        // rows and xoffset[0] the start of the data, both in bits.
        graphics->line_modulo = static_cast<int>(layout->yoffset[0] / 8);
        graphics->tile_modulo = layout->increment / 8;
        // The source must outlive the set. The cast only fits the field's type; compute_pen_usage
        // just reads through it.
        graphics->gfxdata = const_cast<u8*>(source) + layout->xoffset[0] / 8;
        for (u32 code = 0; code < graphics->total_elements; ++code) compute_pen_usage(graphics.get(), code);
        return graphics.release();
    }

    graphics->line_modulo = graphics->width;
    graphics->tile_modulo = graphics->width * graphics->height;
    graphics->pixels = heap_block<u8>(size_t{graphics->total_elements} * size_t(graphics->tile_modulo));
    if (!graphics->pixels) return nullptr;
    graphics->gfxdata = graphics->pixels.get();
    for (u32 code = 0; code < graphics->total_elements; ++code)
        decode_tile(graphics.get(), code, source, layout);
    return graphics.release();
}

void free_tile_graphics(TileGraphics* graphics) {
    if (!graphics) return;
    // The destructor gives back pen_usage_words and pixels. Borrowed gfxdata and colortable are
    // plain pointers and stay untouched.
    graphics->~TileGraphics();
    std::free(graphics);
}
