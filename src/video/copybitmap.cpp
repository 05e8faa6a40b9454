// Bitmap copies and fills. Source bitmaps are already in bitmap orientation, so only positions and clips
// turn.
#include "video/copybitmap.h"

#include <algorithm>

#include "base/log.h"
#include "blockcopy/draw_shared.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/services.h"
#include "video/drawgfx.h"
#include "video/graphics_elements.h"
#include "video/palette.h"
#include "video/pixel_hooks.h"
#include "video/upward.h"

namespace {

// Tells fill_rect whether changed areas must be reported; without a machine_spec they are not.
bool dirty_marking() {
    return Machine->machine_spec && (Machine->machine_spec->video_flags & VIDEO_DIRTY_MARKING);
}

// The count goes along with the pens so that users can check an index; a negative total counts as
// 0.
PenTable palette_pens() { return {Machine->pens, u32(std::max(palette_tables().total_colors, 0))}; }

// Does the copy in stored coordinates, after copybitmap_worker has turned position, flips and
// clip. It cuts the rectangle, finds the first source pixel and leaves the rows to rowcopy or to
// the key-pen loop.
template <int Bits>
void copybitmap_core(PixelBitmap* dest, const PixelBitmap* source, bool flipx, bool flipy, int sx, int sy,
                     const ClipRect* clip, int trans, u32 value) {
    using Px = Pixel<Bits>;
    // All bounds are inclusive. Cutting to dest comes first, so a clip reaching beyond the bitmap
    // cannot widen the copy.
    int left = std::max(sx, 0), right = std::min(sx + source->width - 1, dest->width - 1);
    int top = std::max(sy, 0), bottom = std::min(sy + source->height - 1, dest->height - 1);
    if (clip) {
        left = std::max(left, clip->min_x);
        right = std::min(right, clip->max_x);
        top = std::max(top, clip->min_y);
        bottom = std::min(bottom, clip->max_y);
    }
    if (left > right || top > bottom) return;
    const int width = right - left + 1, rows = bottom - top + 1;
    // Skips the source pixels cut off at the left, counting from the far end when flipped. With a
    // 16-pixel source at sx = -3, the first visible column is 3, or 12 when flipped.
    const int column = flipx ? source->width - 1 - (left - sx) : left - sx;
    const int row = flipy ? source->height - 1 - (top - sy) : top - sy;
    // A vertical flip starts at a lower row and walks upward through the source.
    const int source_modulo = flipy ? -source->rowpixels : source->rowpixels;
    const Px* from = source->row<Px>(row) + column;
    Px* to = dest->row<Px>(top) + left;
    // The OR-mix modes take a shift from the low five bits of value, while the key-pen mode below
    // compares against all of it.
    const int shift = int(value & 31);
    auto move = [&]<RowOp Op>() {
        if (flipx)
            rowcopy<Bits, Op, true>(from, width, rows, source_modulo, to, dest->rowpixels, palette_pens(),
                                    shift);
        else
            rowcopy<Bits, Op, false>(from, width, rows, source_modulo, to, dest->rowpixels, palette_pens(),
                                     shift);
    };
    switch (trans) {
    case TRANS_OPAQUE_RAW: return move.template operator()<RowOp::copy>();
    case TRANS_ORMIX: return move.template operator()<RowOp::ormix_remap>();
    case TRANS_ORMIX_RAW: return move.template operator()<RowOp::ormix>();
    case TRANS_KEYPEN_RAW:
        for (int y = 0; y < rows; ++y, from += source_modulo, to += dest->rowpixels) {
            const Px* s = from;
            // The comparison is made before any narrowing, so a key too large for the pixel type
            // matches nothing and every pixel is copied.
            for (int x = 0; x < width; ++x, s += flipx ? -1 : 1)
                if (*s != value) to[x] = *s;
        }
        return;
    // The unmapped opaque, key-pen and key-colour modes end here too: code calling the workers
    // directly has to pass the raw forms.
    default: video_message("copybitmap pen mode not supported");
    }
}

} // namespace

namespace {

// The copy modes as the workers take them: opaque and key-pen copies become their raw forms, and a key colour
// becomes the key of its pen. The pen of a colour outside the palette shows nowhere: nothing is transparent
// then.
void map_copy_mode(int& trans, u32& value) {
    switch (trans) {
    case TRANS_OPAQUE: trans = TRANS_OPAQUE_RAW; break;
    case TRANS_KEYPEN: trans = TRANS_KEYPEN_RAW; break;
    case TRANS_KEYCOLOR: {
        const PenTable pens = palette_pens();
        if (value < pens.count) {
            value = pens.pens[value];
            trans = TRANS_KEYPEN_RAW;
        } else {
            trans = TRANS_OPAQUE_RAW;
        }
        break;
    }
    default: break;
    }
}

} // namespace

void copybitmap(PixelBitmap* dest, const PixelBitmap* source, int flipx, int flipy, int sx, int sy,
                const ClipRect* clip, int trans, u32 value) {
    // trans and value are this function's own copies, so the caller's arguments stay as they were.
    map_copy_mode(trans, value);
    copybitmap_worker(dest, source, flipx, flipy, sx, sy, clip, trans, value);
}

void copybitmap_worker(PixelBitmap* dest, const PixelBitmap* source, int flipx, int flipy, int sx, int sy,
                       const ClipRect* clip, int trans, u32 value) {
    // Pixels are moved without converting them, so both bitmaps need the same pixel width;
    // otherwise the copy is dropped with a log line.
    if (pixel_bits(dest->depth) != pixel_bits(source->depth)) {
        LOG("copybitmap: depth %d into depth %d\n", source->depth, dest->depth);
        return;
    }
    if (!position_in_range(sx, sy)) return;
    // The source is stored turned already: only its place moves, and exchanged flips keep their axes'
    // meaning.
    const int o = Machine->orientation;
    const bool exchanged = o & ORIENT_SWAP_XY;
    // turn_rect expects the rectangle in game terms, while the source's width and height are those
    // of its stored, turned shape.
    const int game_w = exchanged ? source->height : source->width,
              game_h = exchanged ? source->width : source->height;
    const StoredRect place =
        turn_rect(o, {sx, sx + game_w - 1}, {sy, sy + game_h - 1}, dest->width, dest->height);
    if (exchanged) std::swap(flipx, flipy);
    ClipRect turned;
    if (clip) turned = turn_clip(o, *clip, dest->width, dest->height);
    // Null stands for no clip, and the core then cuts to dest alone.
    const ClipRect* bounds = clip ? &turned : nullptr;
    with_pixel_width(dest->depth, [&]<int Bits>() {
        copybitmap_core<Bits>(dest, source, flipx, flipy, place.x.lo, place.y.lo, bounds, trans, value);
    });
}

namespace {

// v mod m for v >= 0, m - ((-v) mod m) below: a negative multiple of m gives m.
int scroll_modulo(int v, int m) { return v >= 0 ? v % m : m - (-(long)v) % m; }

// The overlap of two inclusive rectangles; when they do not meet, it has a minimum above its
// maximum.
ClipRect cut(ClipRect c, const ClipRect& to) {
    return {std::max(c.min_x, to.min_x), std::min(c.max_x, to.max_x), std::max(c.min_y, to.min_y),
            std::min(c.max_y, to.max_y)};
}

} // namespace

void copybitmap_scrolled(PixelBitmap* dest, const PixelBitmap* source, int rows, const int* row_scroll,
                         int cols, const int* col_scroll, const ClipRect* clip, int trans, u32 value) {
    // Mapped once here, because the worker below may copy the source many times and a key colour
    // must not be looked up twice.
    map_copy_mode(trans, value);
    copybitmap_scrolled_worker(dest, source, rows, row_scroll, cols, col_scroll, clip, trans, value);
}

// Draws the source as a picture that wraps round, by copying it whole at several places with a
// clip for each band. Zero rows or columns means no scrolling on that axis; one means a single
// value for the whole picture, and more divide it into bands.
void copybitmap_scrolled_worker(PixelBitmap* dest, const PixelBitmap* source, int rows, const int* row_scroll,
                                int cols, const int* col_scroll, const ClipRect* clip, int trans, u32 value) {
    const bool exchanged = Machine->orientation & ORIENT_SWAP_XY;
    // Scroll values, bands and clips are in game coordinates, so all sizes are exchanged to match
    // them.
    const int sw = exchanged ? source->height : source->width,
              sh = exchanged ? source->width : source->height;
    const int dw = exchanged ? dest->height : dest->width, dh = exchanged ? dest->width : dest->height;
    // An empty source would make the remainders and the tiling steps below zero.
    if (sw <= 0 || sh <= 0) return;
    const ClipRect whole = clip ? *clip : ClipRect{0, dw - 1, 0, dh - 1};
    auto copy_at = [&](int x, int y, const ClipRect& c) {
        copybitmap_worker(dest, source, 0, 0, x, y, &c, trans, value);
    };
    // Runs of equal scroll values.
    auto for_runs = [](int count, const int* values, auto&& body) {
        // Joins neighbours with equal values into one wider band, which saves copies: 5, 5, 5, 9
        // calls body(0, 3, 5) and then body(3, 1, 9).
        for (int i = 0; i < count;) {
            int n = 1;
            while (i + n < count && values[i + n] == values[i]) ++n;
            body(i, n, values[i]);
            i += n;
        }
    };
    if (rows == 0 && cols == 0) return copy_at(0, 0, whole);
    if (rows == 0 && cols > 0) {
        const int column_width = sw / cols;
        for_runs(cols, col_scroll, [&](int c, int n, int v) {
            // Copies at y and y - sh together cover the source's full height wherever the seam
            // falls. A scroll of -10 on a height of 256 gives 246, so the copies sit at 246 and
            // -10.
            const int y = scroll_modulo(v, sh);
            const ClipRect band =
                cut({c * column_width, (c + n) * column_width - 1, whole.min_y, whole.max_y}, whole);
            copy_at(0, y, band);
            copy_at(0, y - sh, band);
        });
        return;
    }
    if (cols == 0 && rows > 0) {
        const int row_height = sh / rows;
        for_runs(rows, row_scroll, [&](int r, int n, int v) {
            // The same wrap as for columns, turned on its side: each band of rows is copied at x
            // and one source width to its left.
            const int x = scroll_modulo(v, sw);
            const ClipRect band =
                cut({whole.min_x, whole.max_x, r * row_height, (r + n) * row_height - 1}, whole);
            copy_at(x, 0, band);
            copy_at(x - sw, 0, band);
        });
        return;
    }
    if (rows == 1 && cols == 1) {
        const int x = scroll_modulo(row_scroll[0], sw), y = scroll_modulo(col_scroll[0], sh);
        // Repeats the picture over the whole destination, starting one source size back so the top
        // left is covered. With sw = 256, x = 246 and dw = 320 the copies start at -10 and 246.
        for (int X = x - sw; X < dw; X += sw)
            for (int Y = y - sh; Y < dh; Y += sh) copy_at(X, Y, whole);
        return;
    }
    if (rows == 1 && cols > 1) {
        const int x = scroll_modulo(row_scroll[0], sw), column_width = sw / cols;
        for_runs(cols, col_scroll, [&](int c, int n, int v) {
            const int y = scroll_modulo(v, sh);
            // The columns belong to the source picture, so the bands move along with the common x.
            // Each needs two copies for its vertical wrap.
            ClipRect band =
                cut({c * column_width + x, (c + n) * column_width - 1 + x, whole.min_y, whole.max_y}, whole);
            copy_at(x, y, band);
            copy_at(x, y - sh, band);
            // The same columns again, one source width to the left, where the horizontal wrap
            // brings them back into view.
            band = cut(
                {c * column_width + x - sw, (c + n) * column_width - 1 + x - sw, whole.min_y, whole.max_y},
                whole);
            copy_at(x - sw, y, band);
            copy_at(x - sw, y - sh, band);
        });
        return;
    }
    if (cols == 1 && rows > 1) {
        // The mirror of the case above: bands of rows move with the common y, and each is drawn
        // again one source height higher.
        const int y = scroll_modulo(col_scroll[0], sh), row_height = sh / rows;
        for_runs(rows, row_scroll, [&](int r, int n, int v) {
            const int x = scroll_modulo(v, sw);
            ClipRect band =
                cut({whole.min_x, whole.max_x, r * row_height + y, (r + n) * row_height - 1 + y}, whole);
            copy_at(x, y, band);
            copy_at(x - sw, y, band);
            band = cut({whole.min_x, whole.max_x, r * row_height + y - sh, (r + n) * row_height - 1 + y - sh},
                       whole);
            copy_at(x, y - sh, band);
            copy_at(x - sw, y - sh, band);
        });
    }
    // Scrolling rows and columns at once is not drawn.
}

// A clip is given in game terms and turned to the stored shape; without one the whole bitmap is
// filled, whatever the orientation.
void fill_rect(PixelBitmap* bitmap, u32 pen, const ClipRect* clip) {
    const ClipRect c = clip ? turn_clip(Machine->orientation, *clip, bitmap->width, bitmap->height)
                            : ClipRect{0, bitmap->width - 1, 0, bitmap->height - 1};
    // Cuts the clip to the bitmap, since the fill below writes without further checks.
    const int left = std::max(0, c.min_x), right = std::min(bitmap->width - 1, c.max_x);
    const int top = std::max(0, c.min_y), bottom = std::min(bitmap->height - 1, c.max_y);
    if (left > right || top > bottom) return;
    // The area is reported in stored coordinates, after cutting, so an empty fill reports nothing.
    if (dirty_marking()) osd_dirty_rect(left, top, right, bottom);
    with_pixel_width(bitmap->depth, [&]<int Bits>() {
        for (int y = top; y <= bottom; ++y) {
            Pixel<Bits>* row = bitmap->row<Pixel<Bits>>(y);
            // std::fill stops before its end pointer, hence the + 1 for the inclusive right edge.
            std::fill(row + left, row + right + 1, static_cast<Pixel<Bits>>(pen));
        }
    });
}

// The weights of the blending draw modes: row 256 keeps the drawn colour, row 0 drops what lies under it.
void build_alpha_table() {
    AlphaTable& table = draw_state.alpha_table;
    // Each entry is c * r / 256, so row 128 turns 200 into 100. The table needs 257 rows because
    // row 255 would still turn 255 into 254, while row 256 changes nothing.
    for (int r = 0; r <= 256; ++r)
        for (int c = 0; c < 256; ++c) table[size_t(r)][size_t(c)] = static_cast<u8>((r * c) >> 8);
    // The starting weights draw fully opaque. Both pointers lead into draw_state's table, which
    // must stay in place while they are used.
    draw_shared.alpha_src_row = table[256].data();
    draw_shared.alpha_dst_row = table[0].data();
}

// Takes its pen from the second entry of the interface font's colour table, and draws nothing
// without a clip, a font or that table.
void draw_cross_marker(PixelBitmap* bitmap, int x, int y, const ClipRect* clip) {
    const TileGraphics* font = Machine->ui_font;
    if (!clip || !font || !font->colortable) return;
    const u32 pen = font->colortable[1];
    auto plot = [&](int px, int py) {
        if (px >= clip->min_x && px <= clip->max_x && py >= clip->min_y && py <= clip->max_y)
            pixel_hooks.plot_pixel_hook(bitmap, px, py, pen);
    };
    // Four arms of five pixels each; the centre pixel itself is left as it was, and each point is
    // clipped separately.
    for (int i = 1; i <= 5; ++i) {
        plot(x + i, y);
        plot(x - i, y);
        plot(x, y + i);
        plot(x, y - i);
    }
}

// Puts the same pen at the same game coordinates in both bitmaps, which keeps a pair in step.
// Neither pointer nor position is checked here.
void plot_pixel_both(PixelBitmap* first, PixelBitmap* second, int x, int y, u32 pen) {
    pixel_hooks.plot_pixel_hook(first, x, y, pen);
    pixel_hooks.plot_pixel_hook(second, x, y, pen);
}
