// Element drawing: argument checks, the draw-mode fallbacks, the pen-usage shortcut and the orientation turn
// in front of the per-width cores, which clip and choose the block copy of the mode.
#include "video/drawgfx.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/log.h"
#include "blockcopy/operations.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/services.h"
#include "video/graphics_elements.h"
#include "video/pixel_hooks.h"
#include "video/upward.h"

// Returns the entry number of slice within table. With count 256, a slice 40 bytes past the start
// gives 10, while one 1024 bytes past it gives 256 and is refused with -1, as are null pointers
// and addresses between two entries.
long slice_index(const u32* slice, const u32* table, long count) {
    if (!slice || !table || count <= 0) return -1;
    const auto at = reinterpret_cast<std::uintptr_t>(slice);
    const auto start = reinterpret_cast<std::uintptr_t>(table);
    // The lower bound is tested first because the subtraction is unsigned and would wrap to a huge
    // offset for a slice in front of the table.
    if (at < start || (at - start) % sizeof(u32) != 0) return -1;
    const auto index = (at - start) / sizeof(u32);
    return index < std::uintptr_t(count) ? long(index) : -1;
}

namespace {

// Turns the run-time axis flag into a template argument, the last step of a chain (colour, then
// element form and priority, then geometry) that leaves the inner loop without these tests.
template <int Bits, typename Op, Colour C, Source S, Priority P>
void copy_in_geometry(const BlockCopy<Bits>& a, const Op& op, bool swapped) {
    if (swapped)
        blockcopy<Bits, S, Op, C, P, Geometry::swapxy>(a, op);
    else
        blockcopy<Bits, S, Op, C, P, Geometry::normal>(a, op);
}

template <int Bits, typename Op, Colour C>
void copy_element(const BlockCopy<Bits>& a, const Op& op, const TileGraphics& gfx, bool priority) {
    const bool swapped = gfx.flags & ELEMENT_AXES_EXCHANGED;
    // A packed element is read by nibbles in every mode.
    if (gfx.flags & ELEMENT_PACKED_NIBBLES) {
        if (priority)
            copy_in_geometry<Bits, Op, C, Source::nibble, Priority::on>(a, op, swapped);
        else
            copy_in_geometry<Bits, Op, C, Source::nibble, Priority::off>(a, op, swapped);
    } else {
        if (priority)
            copy_in_geometry<Bits, Op, C, Source::byte, Priority::on>(a, op, swapped);
        else
            copy_in_geometry<Bits, Op, C, Source::byte, Priority::off>(a, op, swapped);
    }
}

// First step of the chain. Raw modes compute the pixel from color_base, the others look it up in
// the pens, so the caller must have filled the matching field of the block copy.
template <int Bits, typename Op>
void copy_with_colour(const BlockCopy<Bits>& a, const Op& op, const TileGraphics& gfx, bool priority,
                      bool raw) {
    if (raw)
        copy_element<Bits, Op, Colour::raw>(a, op, gfx, priority);
    else
        copy_element<Bits, Op, Colour::pens>(a, op, gfx, priority);
}

void report_unsupported(bool priority) {
    video_message(priority ? "pdrawgfx pen mode not supported" : "drawgfx pen mode not supported");
}

// The game colour table entries under a pen slice, when the slice lies in the remapped table far enough from
// its end; otherwise no pixel counts as transparent.
const u16* key_color_slice(const u32* pens, u32 granularity) {
    const long length = Machine->machine_spec->color_table_len;
    if (!Machine->game_color_lut) return nullptr;
    const long index = slice_index(pens, Machine->remapped_color_lut, length);
    // The whole slice has to fit, not just its first entry. In a table of 1024 with granularity
    // 16, index 1008 passes and 1009 is refused.
    if (index < 0 || index + long(granularity) > length) return nullptr;
    // Both tables are indexed alike, so the offset found in the remapped table also locates the
    // game's own colour numbers.
    return Machine->game_color_lut + index;
}

// Maps the draw mode to its operation. A mode without a case here, such as TRANS_ORMIX, draws
// nothing and is reported.
template <int Bits>
void run_mode(const BlockCopy<Bits>& a, const TileGraphics& gfx, int trans, u32 value, bool priority) {
    const s32 key = key_of(value);
    switch (trans) {
    case TRANS_OPAQUE:
    case TRANS_OPAQUE_RAW:
        return copy_with_colour<Bits>(a, Opaque{}, gfx, priority, trans == TRANS_OPAQUE_RAW);
    case TRANS_KEYPEN:
    case TRANS_KEYPEN_RAW:
        return copy_with_colour<Bits>(a, KeyPen{key}, gfx, priority, trans == TRANS_KEYPEN_RAW);
    case TRANS_KEYMASK:
    case TRANS_KEYMASK_RAW:
        return copy_with_colour<Bits>(a, KeyMask{value}, gfx, priority, trans == TRANS_KEYMASK_RAW);
    case TRANS_KEYCOLOR:
        if (const u16* lut = key_color_slice(a.pens, gfx.color_granularity))
            return copy_with_colour<Bits>(a, KeyColor{lut, value}, gfx, priority, false);
        return copy_with_colour<Bits>(a, Opaque{}, gfx, priority, false);
    case TRANS_PENACTION:
    case TRANS_PENACTION_RAW:
        return copy_with_colour<Bits>(a, PenActionOp{key}, gfx, priority, trans == TRANS_PENACTION_RAW);
    case TRANS_ORMIX_RAW: return copy_with_colour<Bits>(a, OrMix{key}, gfx, priority, true);
    case TRANS_ALPHAPEN:
    case TRANS_ALPHAALL:
        // The test is made at compile time, so the blending operations are not instantiated for
        // 8-bit pixels from here.
        if constexpr (Bits == 8) {
            return; // no blends into 8-bit pixels
        } else if (trans == TRANS_ALPHAPEN) {
            // The value carries two numbers: 0x1e0f passes 15 from the low byte and 30 from the
            // next one.
            return copy_with_colour<Bits>(a, AlphaPen{s32(value & 0xff), s32((value >> 8) & 0xff)}, gfx,
                                          priority, false);
        } else {
            return copy_with_colour<Bits>(a, AlphaAll{key}, gfx, priority, false);
        }
    default: report_unsupported(priority);
    }
}

} // namespace

template <int Bits>
void drawgfx_core(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, bool flipx, bool flipy,
                  int sx, int sy, const ClipRect* clip, int trans, u32 transparent_value,
                  PixelBitmap* priority, u32 priority_mask) {
    // Comes before the sums of position and size below, which are formed in int.
    if (!position_in_range(sx, sy)) return;
    // All four edges are inclusive. An element 16 wide at sx -3 gets left 0 and right 12, which
    // later gives skip_left 3 and dst_width 13.
    int left = std::max(sx, 0), right = std::min(sx + gfx->width - 1, bitmap->width - 1);
    int top = std::max(sy, 0), bottom = std::min(sy + gfx->height - 1, bitmap->height - 1);
    if (clip) {
        left = std::max(left, clip->min_x);
        right = std::min(right, clip->max_x);
        top = std::max(top, clip->min_y);
        bottom = std::min(bottom, clip->max_y);
    }
    if (priority) {
        // A priority bitmap is walked with the destination's row step; one that does not match is left out.
        if (priority->rowbytes != bitmap->rowpixels) {
            // A mismatch ends the whole draw, colour pixels included.
            LOG("drawgfx: priority bitmap rows of %d bytes under rows of %d pixels\n", priority->rowbytes,
                bitmap->rowpixels);
            return;
        }
        // Pixels beyond the priority bitmap are cut off rather than drawn without priority.
        right = std::min(right, priority->width - 1);
        bottom = std::min(bottom, priority->height - 1);
    }
    // An empty rectangle leaves before anything is marked dirty and before row pointers are formed
    // from its edges.
    if (left > right || top > bottom) return;
    const MachineSpec& spec = *Machine->machine_spec;
    if (spec.video_flags & VIDEO_DIRTY_MARKING) osd_dirty_rect(left, top, right, bottom);

    BlockCopy<Bits> a;
    // Multiplied in size_t so that a high code times the element size is not cut to 32 bits. The
    // code must already be below total_elements, which draw_element sees to.
    a.src_origin = gfx->gfxdata + size_t{code} * size_t(gfx->tile_modulo);
    a.src_width = gfx->width;
    a.src_height = gfx->height;
    a.src_modulo = gfx->line_modulo;
    // The skips count destination columns and rows hidden at the left and top of the placed
    // element. They are taken without regard to the flips, which travel separately.
    a.skip_left = left - sx;
    a.skip_top = top - sy;
    a.flip_x = flipx;
    a.flip_y = flipy;
    a.dst_start = bitmap->row<Pixel<Bits>>(top) + left;
    a.dst_width = right - left + 1;
    a.dst_height = bottom - top + 1;
    a.dst_modulo = bitmap->rowpixels;
    const bool raw = is_raw_mode(trans);
    if (raw) {
        // In raw modes color is a base for the pen numbers, not a colour code, so it is not scaled
        // by the granularity.
        a.color_base = color;
    } else if (gfx->colortable) {
        a.pens = gfx->colortable + size_t{color} * gfx->color_granularity;
    } else {
        return; // a colour mode without colours
    }
    if (priority) {
        a.pri_start = priority->row<u8>(top) + left;
        a.pri_mask = priority_mask;
    }

    // A palettised board without a lookup table: the pen of a colour is its index, so base + pen is the pen.
    if (!raw && a.pens && spec.color_table_len == 0 && !(spec.video_flags & VIDEO_RGB_DIRECT)) {
        const long base = slice_index(a.pens, Machine->remapped_color_lut, spec.total_colors);
        // Modes outside this list keep the lookup. The colour key needs the slice itself, and the
        // two alpha modes have no raw form.
        const bool raw_form = trans == TRANS_OPAQUE || trans == TRANS_KEYPEN || trans == TRANS_KEYMASK ||
                              trans == TRANS_PENACTION;
        if (base >= 0 && raw_form) {
            // Depends on the numbering in DrawMode, for example TRANS_PENACTION 7 and
            // TRANS_PENACTION_RAW 8. Reordering that enum would silently select another mode here.
            ++trans; // each of these modes is followed by its raw form
            a.color_base = u32(base);
        }
    }
    run_mode<Bits>(a, *gfx, trans, transparent_value, priority != nullptr);
}

// The template body lives in this source file, so each pixel width used elsewhere needs its
// instantiation here.
template void drawgfx_core<8>(PixelBitmap*, const TileGraphics*, u32, u32, bool, bool, int, int,
                              const ClipRect*, int, u32, PixelBitmap*, u32);
template void drawgfx_core<16>(PixelBitmap*, const TileGraphics*, u32, u32, bool, bool, int, int,
                               const ClipRect*, int, u32, PixelBitmap*, u32);
template void drawgfx_core<32>(PixelBitmap*, const TileGraphics*, u32, u32, bool, bool, int, int,
                               const ClipRect*, int, u32, PixelBitmap*, u32);

namespace {

// Common body of the three public calls. It validates and reduces the arguments, simplifies the
// mode, turns the game position into bitmap coordinates and passes on to the core of the bitmap's
// width. A null priority means a draw without priority handling.
void draw_element(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, bool flipx, bool flipy,
                  int sx, int sy, const ClipRect* clip, int trans, u32 value, PixelBitmap* priority,
                  u32 priority_mask) {
    if (!gfx) {
        video_message("drawgfx() gfx == 0");
        return;
    }
    const bool raw = is_raw_mode(trans);
    if (!gfx->colortable && !raw) {
        video_message("drawgfx() gfx->colortable == 0");
        return;
    }
    // A set without elements, or without colour codes for a colour mode, has nothing to draw.
    if (gfx->total_elements == 0 || (!raw && gfx->total_colors == 0)) return;
    // Codes beyond the set wrap around: 260 in a set of 256 draws element 4. The zero counts were
    // turned away above, since a modulo by zero is undefined.
    code %= gfx->total_elements;
    // A raw color is a pen base and must not be wrapped to the number of colour codes.
    if (!raw) color %= gfx->total_colors;

    // Without blending, the alpha pen mode alternates by frame. For value 0x0500, odd frames skip
    // pens 0 and 5 (mask 0x21) and even frames skip pen 0 alone, so pen 5 flickers. TRANS_ALPHAALL
    // becomes a plain keyed draw. This has to precede the pen-usage shortcut, which looks at the
    // resulting mode.
    if (!draw_state.alpha_enabled && (trans == TRANS_ALPHAPEN || trans == TRANS_ALPHAALL)) {
        if (trans == TRANS_ALPHAPEN && (video_frame_number() & 1)) {
            trans = TRANS_KEYMASK;
            value = (1u << (value & 31)) | (1u << ((value >> 8) & 31));
        } else {
            trans = TRANS_KEYPEN;
            value &= 0xff;
        }
    }
    // pen_usage holds one bit for each pen an element contains. With pen 0 transparent (mask 1),
    // usage 0x1 draws nothing, 0x6 becomes the opaque mode and 0x7 stays keyed. The lookup needs
    // the code already wrapped.
    if (gfx->pen_usage && (trans == TRANS_KEYPEN || trans == TRANS_KEYMASK)) {
        const u32 mask = trans == TRANS_KEYMASK ? value : value < 32 ? 1u << value : 0;
        const u32 used = gfx->pen_usage[code];
        if ((used & ~mask) == 0) return;
        if ((used & mask) == 0) trans = TRANS_OPAQUE;
    }

    if (!position_in_range(sx, sy)) return; // nothing of it could show
    // Elements are stored turned already, so the element rectangle turns with the screen and so do the flips.
    const int o = Machine->orientation;
    // The stored width and height are those after the turn, so they are exchanged back to get the
    // size in game coordinates: 16 by 32 stored is 32 by 16 for the game.
    const bool exchanged = o & ORIENT_SWAP_XY;
    const int game_w = exchanged ? gfx->height : gfx->width, game_h = exchanged ? gfx->width : gfx->height;
    // Ranges given to turn_rect include both ends, hence the - 1. Only the low corner is used
    // afterwards, as the core takes the size from gfx.
    const StoredRect place =
        turn_rect(o, {sx, sx + game_w - 1}, {sy, sy + game_h - 1}, bitmap->width, bitmap->height);
    const Flips flips = turn_flips(o, {flipx, flipy});
    ClipRect turned;
    if (clip) turned = turn_clip(o, *clip, bitmap->width, bitmap->height);
    // A null clip stays null, and the core then limits the draw to the bitmap alone.
    const ClipRect* bounds = clip ? &turned : nullptr;
    with_pixel_width(bitmap->depth, [&]<int Bits>() {
        drawgfx_core<Bits>(bitmap, gfx, code, color, flips.x, flips.y, place.x.lo, place.y.lo, bounds, trans,
                           value, priority, priority_mask);
    });
}

} // namespace

void drawgfx(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx, int flipy, int sx,
             int sy, const ClipRect* clip, int trans, u32 transparent_value) {
    draw_element(bitmap, gfx, code, color, flipx, flipy, sx, sy, clip, trans, transparent_value, nullptr, 0);
}

void drawgfxpri(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx, int flipy,
                int sx, int sy, const ClipRect* clip, int trans, u32 transparent_value, u32 priority_mask) {
    draw_element(bitmap, gfx, code, color, flipx, flipy, sx, sy, clip, trans, transparent_value,
                 draw_state.priority_bitmap.get(), priority_mask);
}

// Bit 31 is added to the caller's mask. In the scaled draw's loop that bit refuses pixels whose
// priority value is 31 in its low five bits, the value drawn pixels leave behind.
void drawgfxprifirst(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx, int flipy,
                     int sx, int sy, const ClipRect* clip, int trans, u32 transparent_value,
                     u32 priority_mask) {
    draw_element(bitmap, gfx, code, color, flipx, flipy, sx, sy, clip, trans, transparent_value,
                 draw_state.priority_bitmap.get(), priority_mask | 0x80000000u);
}
