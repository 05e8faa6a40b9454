// Allocation of pixel bitmaps with their margins and row tables.
#include "core/bitmap.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "base/heap.h"
#include "base/log.h"
#include "core/machine.h"

namespace {

// Far beyond any screen, and small enough that every product below stays in an int.
constexpr int MAX_BITMAP_SIDE = 1 << 14;

} // namespace

BitmapPtr osd_alloc_bitmap(int width, int height, int depth) {
    if (depth < 0) {
        depth = -depth;
    } else if (Machine->orientation & ORIENT_SWAP_XY) {
        std::swap(width, height);
    }
    // Checked after the sign is dropped, so -16 passes as 16 and the bitmap stores 16.
    if (depth != 8 && depth != 15 && depth != 16 && depth != 32) {
        LOG("osd_alloc_bitmap() unknown depth %d\n", depth);
        return nullptr;
    }
    // Zero is accepted on either side: the margins still give such a bitmap rows and pixels.
    if (width < 0 || height < 0 || width > MAX_BITMAP_SIDE || height > MAX_BITMAP_SIDE) {
        LOG("osd_alloc_bitmap() bad size %d x %d\n", width, height);
        return nullptr;
    }
    auto bitmap = BitmapPtr(new (std::nothrow) PixelBitmap);
    if (!bitmap) return nullptr;
    const int rows = height + 2 * BITMAP_MARGIN;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->depth = depth;
    // A width of 250 rounds up to 256 and the margins make it 288 pixels, which is 576 bytes a row
    // at depth 16.
    bitmap->rowpixels = ((width + 7) & ~7) + 2 * BITMAP_MARGIN;
    bitmap->rowbytes = bitmap->rowpixels * bitmap_bytes_per_pixel(depth);
    const size_t pixel_bytes = static_cast<size_t>(rows) * static_cast<size_t>(bitmap->rowbytes);
    bitmap->rows.reset(static_cast<u8**>(heap_allocate(nullptr, static_cast<size_t>(rows) * sizeof(u8*))));
    bitmap->pixels.reset(static_cast<u8*>(heap_allocate(nullptr, pixel_bytes)));
    // If only one of the two allocations succeeded, the bitmap's destructor frees it on this
    // return.
    if (!bitmap->rows || !bitmap->pixels) return nullptr;
    std::memset(bitmap->pixels.get(), 0, pixel_bytes);
    const int margin_bytes = BITMAP_MARGIN * bitmap_bytes_per_pixel(depth);
    for (int i = 0; i < rows; ++i)
        bitmap->rows[i] = bitmap->pixels.get() + static_cast<size_t>(i) * bitmap->rowbytes + margin_bytes;
    // Skipping the top margin's entries makes negative rows valid: line[-16] is rows[0]. Each
    // entry already points past the left margin, so x may go down to -16 as well.
    bitmap->line = bitmap->rows.get() + BITMAP_MARGIN;
    bitmap->base = bitmap->line[0];
    return bitmap;
}

BitmapPtr bitmap_alloc(int width, int height) {
    const PixelBitmap* screen = Machine->screen_bitmap.get();
    // With no screen bitmap the machine's own depth decides. A positive depth also means that
    // width and height follow the machine's orientation.
    return osd_alloc_bitmap(width, height, screen ? screen->depth : Machine->depth);
}

void bitmap_free(BitmapPtr& bitmap) { bitmap.reset(); }
