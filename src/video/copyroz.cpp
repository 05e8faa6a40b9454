// The rotate-and-zoom copy: the mode mapped to one keyed copy, run over the affine walk.
#include "video/copyroz.h"

#include "base/log.h"
#include "blockcopy/blockcopy.h"
#include "core/machine.h"
#include "video/drawgfx.h"
#include "video/palette.h"
#include "video/roz_walk.h"
#include "video/screen_geometry.h"
#include "video/upward.h"

// roz_prepare turns the mapping, clip and orientation into a walk, and roz_walk hands the lambda a
// destination pixel with the source pixel that lands on it. The lambda adds no range check of its
// own for either bitmap, so it relies on the walk for coordinates inside both.
template <int Bits>
void copyrozbitmap_core(PixelBitmap* dest, const PixelBitmap* source, u32 startx, u32 starty, s32 incxx,
                        s32 incxy, s32 incyx, s32 incyy, int wraparound, const ClipRect* clip, s64 key,
                        u32 priority) {
    using Px = Pixel<Bits>;
    const RozMapping m{startx, starty, u32(incxx), u32(incxy), u32(incyx), u32(incyy)};
    const RozWalk walk = roz_prepare(Machine->orientation, dest->width, dest->height, clip, m, source->width,
                                     source->height, wraparound != 0);
    // Left null for priority 0, which drops the stamping from the pixel loop.
    PixelBitmap* pri = priority ? draw_state.priority_bitmap.get() : nullptr;
    roz_walk(walk, [&](int x, int y, int column, int row) {
        const Px c = source->row<Px>(row)[column];
        // The comparison is made in 64 bits so that key -1 stays apart from a 32-bit pixel of
        // 0xffffffff.
        if (s64{c} == key) return;
        dest->row<Px>(y)[x] = c;
        // The priority bitmap may be smaller than the destination, hence its own bounds test.
        // Skipped pixels returned earlier and leave no priority behind.
        if (pri && x < pri->width && y < pri->height) pri->row<u8>(y)[x] |= u8(priority);
    });
}

// The header only declares the template, so these instantiations provide the three widths to other
// callers.
template void copyrozbitmap_core<8>(PixelBitmap*, const PixelBitmap*, u32, u32, s32, s32, s32, s32, int,
                                    const ClipRect*, s64, u32);
template void copyrozbitmap_core<16>(PixelBitmap*, const PixelBitmap*, u32, u32, s32, s32, s32, s32, int,
                                     const ClipRect*, s64, u32);
template void copyrozbitmap_core<32>(PixelBitmap*, const PixelBitmap*, u32, u32, s32, s32, s32, s32, int,
                                     const ClipRect*, s64, u32);

void copyrozbitmap(PixelBitmap* dest, const PixelBitmap* source, u32 startx, u32 starty, s32 incxx, s32 incxy,
                   s32 incyx, s32 incyy, int wraparound, const ClipRect* clip, int trans,
                   u32 transparent_value, u32 priority) {
    if (!dest || !source) return;
    // Widths are compared rather than depths, because the core reads both bitmaps through one
    // pixel type.
    if (pixel_bits(dest->depth) != pixel_bits(source->depth)) {
        LOG("copyrozbitmap: a source of depth %d into a destination of depth %d\n", source->depth,
            dest->depth);
        return;
    }
    // Stays -1 for the opaque mode, which matches no pixel.
    s64 key = -1;
    switch (trans) {
    case TRANS_OPAQUE: break;
    case TRANS_KEYPEN: key = transparent_value; break;
    case TRANS_KEYCOLOR:
        // A value outside the pens names no pen, so no pixel is skipped.
        if (Machine->pens && transparent_value < u32(palette_tables().total_colors))
            key = Machine->pens[transparent_value];
        break;
    default: video_message("copyrozbitmap unsupported trans %02x", trans); return;
    }
    with_pixel_width(dest->depth, [&]<int Bits>() {
        copyrozbitmap_core<Bits>(dest, source, startx, starty, incxx, incxy, incyx, incyy, wraparound, clip,
                                 key, priority);
    });
}
