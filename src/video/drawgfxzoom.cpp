// The scaled element draw: the mode prepared, the element placed and clipped in bitmap coordinates, then one
// sampling loop per pixel width, operation, element form and priority handling. The operations are the
// block copy's; only the sampling and the priority stamp are this path's own.
#include "video/drawgfxzoom.h"

#include <algorithm>
#include <type_traits>

#include "blockcopy/operations.h"
#include "core/machine.h"
#include "video/drawgfx.h"
#include "video/graphics_elements.h"
#include "video/palette.h"
#include "video/screen_geometry.h"
#include "video/upward.h"

namespace {

// Transparency by the colour a pen shows.
struct KeyShownColour {
    static constexpr bool keyed = true;
    // Held in 64 bits so that -1 can mean no key without colliding with a 32-bit colour.
    s64 key;
    template <typename Look>
    PixelAction action(u32 pen, const Look& colour) const {
        // The looked-up colour decides, not the pen number, so two pens showing the same colour
        // are both skipped.
        return s64{colour(pen)} == key ? PixelAction::skip : PixelAction::draw;
    }
    // Takes the destination pointer only to match the call in zoom_loop, which is the same for all
    // operations.
    template <int Bits, typename Look, typename Px>
    u32 value(u32 pen, const Look& colour, const Px*) const {
        return colour(pen);
    }
};

// How an element is stored, fixed at compile time so that sample has no branch per pixel.
enum class Form { bytes, nibbles, bytes_exchanged, nibbles_exchanged };

// The sampled destination rectangle sx..ex - 1, sy..ey - 1 and the 16.16 source walk over it.
struct ZoomPlan {
    const u8* element = nullptr;
    int line_modulo = 0;
    int sx = 0, ex = 0, sy = 0, ey = 0;
    // x0 and y0 are the source position of the first pixel drawn, after flips and clipping; dx and
    // dy are the steps per destination pixel, negative when flipped. 64 bits keep the products
    // formed while clipping from overflowing.
    s64 x0 = 0, y0 = 0, dx = 0, dy = 0;
    // Raw modes fill color_base and the others pens; zoom_mode must choose the matching Colour.
    const u32* pens = nullptr;
    u32 color_base = 0;
    PixelBitmap* priority = nullptr;
    u32 priority_mask = 0;
};

// Fetches one pen. Exchanged elements have their columns stored as rows, so the two coordinates
// trade places before addressing. In packed data the even position is the low nibble: position 5
// reads byte 2 shifted by 4.
template <Form F>
u32 sample(const u8* element, int line_modulo, u32 column, u32 row) {
    constexpr bool exchanged = F == Form::bytes_exchanged || F == Form::nibbles_exchanged;
    constexpr bool nibbles = F == Form::nibbles || F == Form::nibbles_exchanged;
    const u32 stored_row = exchanged ? column : row, position = exchanged ? row : column;
    const u8* line = element + size_t(stored_row) * size_t(line_modulo);
    if constexpr (nibbles)
        return (line[position >> 1] >> ((position & 1) * 4)) & 15;
    else
        return line[position];
}

// Nearest-sample loop over the planned rectangle. It does no bounds checks: draw_scaled has
// already clipped the destination, and its truncated steps keep the source position inside the
// element.
template <int Bits, Form F, Colour C, typename Op, bool WithPriority>
void zoom_loop(PixelBitmap* bitmap, const ZoomPlan& p, const Op& op) {
    using Px = Pixel<Bits>;
    constexpr bool pen_actions = std::is_same_v<Op, PenActionOp>;
    const ColourLookup<C> colour{p.pens, p.color_base};
    s64 ys = p.y0;
    for (int y = p.sy; y < p.ey; ++y, ys += p.dy) {
        Px* d = bitmap->row<Px>(y);
        u8* pri = WithPriority ? p.priority->row<u8>(y) : nullptr;
        // The source row is constant along a destination line, so it is computed once outside the
        // pixel loop.
        const u32 row = u32(ys >> 16);
        s64 xs = p.x0;
        for (int x = p.sx; x < p.ex; ++x, xs += p.dx) {
            const u32 pen = sample<F>(p.element, p.line_modulo, u32(xs >> 16), row);
            const PixelAction action = op.action(pen, colour);
            if (action == PixelAction::skip) continue;
            if constexpr (!WithPriority) {
                // An action other than skip and draw darkens the pixel already there instead of
                // writing a colour.
                d[x] =
                    static_cast<Px>(action == PixelAction::draw ? op.template value<Bits>(pen, colour, &d[x])
                                                                : draw_shared.shadow(d[x]));
            } else {
                u8& stamp = pri[x];
                // Evaluated before the stamp is rewritten below. The low five bits of the old
                // stamp pick a mask bit, and a set bit blocks the pixel: stamp 2 is blocked by
                // mask 0x4.
                const bool allowed = !((p.priority_mask >> (stamp & 31)) & 1);
                if (!pen_actions) {
                    if (allowed) d[x] = static_cast<Px>(op.template value<Bits>(pen, colour, &d[x]));
                    // Stamped even when the pixel was blocked, so a hidden pixel still claims its
                    // place. With bit 31 in the mask, later draws are then refused there,
                    // including those that would otherwise have shown.
                    stamp = 31;
                } else if (action == PixelAction::draw) {
                    if (allowed) {
                        const u32 w = op.template value<Bits>(pen, colour, &d[x]);
                        // A shadow was cast here earlier, so the new pixel is darkened as it is
                        // written.
                        d[x] = static_cast<Px>(stamp & PRIORITY_SHADOWED ? draw_shared.shadow(w) : w);
                    }
                    // Drops the top bit, sets the low five to 31 and keeps the two between: 0x82
                    // becomes 0x1f and 0x42 becomes 0x5f.
                    stamp = u8((stamp & 0x7f) | 31);
                } else {
                    // A shadow does not claim the pixel, since the low bits of the stamp stay as
                    // they were. The mark is set even where the mask blocks the darkening, so a
                    // pen-action pixel drawn here later still comes out shadowed.
                    if (allowed) d[x] = static_cast<Px>(draw_shared.shadow(d[x]));
                    if (!draw_shared.shadow_mark_disabled) stamp |= PRIORITY_SHADOWED;
                }
            }
        }
    }
}

// The only place where WithPriority is chosen, which guarantees zoom_loop a non-null priority
// bitmap whenever it reads one.
template <int Bits, Form F, Colour C, typename Op>
void zoom_with(PixelBitmap* bitmap, const ZoomPlan& p, const Op& op) {
    if (p.priority)
        zoom_loop<Bits, F, C, Op, true>(bitmap, p, op);
    else
        zoom_loop<Bits, F, C, Op, false>(bitmap, p, op);
}

template <int Bits, Colour C, typename Op>
void zoom_form(PixelBitmap* bitmap, const ZoomPlan& p, const Op& op, u8 flags, bool nibbles) {
    const bool exchanged = flags & ELEMENT_AXES_EXCHANGED;
    if (nibbles)
        exchanged ? zoom_with<Bits, Form::nibbles_exchanged, C>(bitmap, p, op)
                  : zoom_with<Bits, Form::nibbles, C>(bitmap, p, op);
    else
        exchanged ? zoom_with<Bits, Form::bytes_exchanged, C>(bitmap, p, op)
                  : zoom_with<Bits, Form::bytes, C>(bitmap, p, op);
}

// Pairs the mode with its operation and colour source. Its cases must agree with
// zoom_mode_supported: a mode listed there without a case here would draw nothing and report
// nothing.
template <int Bits>
void zoom_mode(PixelBitmap* bitmap, const ZoomPlan& p, const TileGraphics& gfx, int trans, u32 value) {
    // A packed element is read by nibbles in every mode, so no mode reads past its rows.
    const bool nibbles = gfx.flags & ELEMENT_PACKED_NIBBLES;
    const u8 flags = gfx.flags;
    const s32 key = key_of(value);
    switch (trans) {
    case TRANS_KEYPEN: return zoom_form<Bits, Colour::pens>(bitmap, p, KeyPen{key}, flags, nibbles);
    case TRANS_KEYPEN_RAW: return zoom_form<Bits, Colour::raw>(bitmap, p, KeyPen{key}, flags, nibbles);
    case TRANS_KEYMASK: return zoom_form<Bits, Colour::pens>(bitmap, p, KeyMask{value}, flags, nibbles);
    case TRANS_KEYCOLOR: {
        // A value outside the palette gives key -1, and then no pixel is transparent.
        const bool named = Machine->pens && value < u32(palette_tables().total_colors);
        const KeyShownColour op{named ? s64{Machine->pens[value]} : -1};
        return zoom_form<Bits, Colour::pens>(bitmap, p, op, flags, nibbles);
    }
    case TRANS_PENACTION: return zoom_form<Bits, Colour::pens>(bitmap, p, PenActionOp{key}, flags, nibbles);
    case TRANS_PENACTION_RAW:
        return zoom_form<Bits, Colour::raw>(bitmap, p, PenActionOp{key}, flags, nibbles);
    case TRANS_ORMIX_RAW: return zoom_form<Bits, Colour::raw>(bitmap, p, OrMix{key}, flags, nibbles);
    case TRANS_ALPHAPEN:
    case TRANS_ALPHAALL:
        if constexpr (Bits != 8) {
            if (trans == TRANS_ALPHAALL)
                return zoom_form<Bits, Colour::pens>(bitmap, p, AlphaAll{key}, flags, nibbles);
            const AlphaPen op{s32(value & 0xff), key_of(value >> 8)};
            return zoom_form<Bits, Colour::pens>(bitmap, p, op, flags, nibbles);
        }
        return; // no blends into 8-bit pixels
    default: return;
    }
}

// Modes the sampling path can draw. The opaque modes are absent, yet they still work at a scale of
// exactly 1.0, because the public calls send that case to the unscaled draw before this list is
// consulted.
bool zoom_mode_supported(int trans) {
    switch (trans) {
    case TRANS_KEYPEN:
    case TRANS_KEYPEN_RAW:
    case TRANS_KEYMASK:
    case TRANS_KEYCOLOR:
    case TRANS_PENACTION:
    case TRANS_PENACTION_RAW:
    case TRANS_ORMIX_RAW:
    case TRANS_ALPHAPEN:
    case TRANS_ALPHAALL: return true;
    default: return false;
    }
}

// Builds the ZoomPlan in a fixed order: turn to bitmap coordinates, compute the steps, apply
// flips, then clip. Clipping moves the start by whole steps, so it needs the final sign of each
// step.
void draw_scaled(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, bool flipx, bool flipy,
                 int sx_game, int sy_game, const ClipRect* clip, int trans, u32 value, s32 scalex, s32 scaley,
                 PixelBitmap* priority, u32 priority_mask) {
    if (!zoom_mode_supported(trans)) {
        video_message("drawgfxzoom unsupported trans %02x", trans);
        return;
    }
    if (!bitmap || !gfx || !gfx->colortable || !gfx->gfxdata || gfx->total_elements == 0) return;
    const bool raw = trans == TRANS_KEYPEN_RAW || trans == TRANS_PENACTION_RAW || trans == TRANS_ORMIX_RAW;
    if (!raw && gfx->total_colors == 0) return;
    // Both alpha modes become a keyed draw on the low byte here, with no alternation between
    // frames as in the unscaled draw.
    if (!draw_state.alpha_enabled && (trans == TRANS_ALPHAPEN || trans == TRANS_ALPHAALL)) {
        trans = TRANS_KEYPEN;
        value &= 0xff;
    }

    // Into bitmap coordinates: the element's scaled rectangle turns like any other, and so do its flips.
    const int o = Machine->orientation;
    const int W = bitmap->width, H = bitmap->height, w = gfx->width, h = gfx->height;
    const bool swap = o & ORIENT_SWAP_XY;
    // The scales arrive along the game's axes while w and h are stored sizes, so they trade places
    // when the screen is turned.
    if (swap) std::swap(scalex, scaley);
    // The size used for placing rounds an exact half down, while sw and sh below round it up. At
    // scale 0x8000 a width of 15 is placed as 7 pixels but sampled over 8. Away from exact halves
    // the two agree.
    const s64 placed_w = (s64{scalex} * w + 0x7fff) >> 16, placed_h = (s64{scaley} * h + 0x7fff) >> 16;
    const s64 game_w = swap ? placed_h : placed_w, game_h = swap ? placed_w : placed_h;
    const BasicStoredRect<s64> place =
        turn_rect<s64>(o, {sx_game, sx_game + game_w - 1}, {sy_game, sy_game + game_h - 1}, W, H);
    // Only the low corner is taken from the turned rectangle; the extent drawn comes from sw and
    // sh.
    s64 sx = place.x.lo, sy = place.y.lo;
    const Flips turned = turn_flips(o, {flipx, flipy});
    flipx = turned.x;
    flipy = turned.y;
    ClipRect c = clip ? turn_clip(o, *clip, W, H) : ClipRect{0, W - 1, 0, H - 1};
    c.min_x = std::max(c.min_x, 0);
    c.min_y = std::max(c.min_y, 0);
    c.max_x = std::min(c.max_x, W - 1);
    c.max_y = std::min(c.max_y, H - 1);
    // The loop reads a stamp for each pixel it does not skip, so the rectangle must also fit the
    // priority bitmap.
    if (priority) {
        c.max_x = std::min(c.max_x, priority->width - 1);
        c.max_y = std::min(c.max_y, priority->height - 1);
    }

    const s64 sw = (s64{scalex} * w + 0x8000) >> 16, sh = (s64{scaley} * h + 0x8000) >> 16;
    // Catches negative scales and elements shrunk to nothing, and keeps the divisions below from
    // dividing by zero.
    if (sw <= 0 || sh <= 0) return;
    ZoomPlan p;
    // Truncation keeps the last sample inside: 16 source pixels over 24 give a step of 43690, and
    // 23 steps reach 1004870, which is column 15.
    p.dx = (s64{w} << 16) / sw;
    p.dy = (s64{h} << 16) / sh;
    s64 ex = sx + sw, ey = sy + sh;
    // A flipped walk starts at the last sample and steps back, arriving at exactly 0 on the final
    // pixel, so the position does not go negative.
    if (flipx) {
        p.x0 = (sw - 1) * p.dx;
        p.dx = -p.dx;
    }
    if (flipy) {
        p.y0 = (sh - 1) * p.dy;
        p.dy = -p.dy;
    }
    // The hidden pixels are walked over without drawing. With a step of 43690 and 4 columns cut
    // off, the start moves to 174760, which is source column 2.
    if (sx < c.min_x) {
        p.x0 += (c.min_x - sx) * p.dx;
        sx = c.min_x;
    }
    if (sy < c.min_y) {
        p.y0 += (c.min_y - sy) * p.dy;
        sy = c.min_y;
    }
    // The clip's maximum is inclusive and ex is exclusive, hence the + 1.
    ex = std::min<s64>(ex, s64{c.max_x} + 1);
    ey = std::min<s64>(ey, s64{c.max_y} + 1);
    // Past this test the rectangle lies within the bitmap, so narrowing the 64-bit edges to int
    // loses nothing.
    if (ex <= sx || ey <= sy) return;
    p.sx = int(sx);
    p.ex = int(ex);
    p.sy = int(sy);
    p.ey = int(ey);

    p.element = gfx->gfxdata + size_t(code % gfx->total_elements) * size_t(gfx->tile_modulo);
    p.line_modulo = gfx->line_modulo;
    // As in the unscaled draw, a raw color is a pen base and is not wrapped to the number of
    // colour codes.
    if (raw)
        p.color_base = color;
    else
        p.pens = gfx->colortable + size_t(color % gfx->total_colors) * gfx->color_granularity;
    p.priority = priority;
    p.priority_mask = priority_mask;
    with_pixel_width(bitmap->depth, [&]<int Bits>() { zoom_mode<Bits>(bitmap, p, *gfx, trans, value); });
}

// 0x10000 is 1.0 in 16.16. Both axes must match, as a single scaled axis still needs sampling.
bool unscaled(s32 scalex, s32 scaley) { return scalex == 0x10000 && scaley == 0x10000; }

} // namespace

// A zero scale on either axis draws nothing. The unit scale goes to drawgfx, which takes more
// modes and has the pen-usage shortcut.
void drawgfxzoom(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx, int flipy,
                 int sx, int sy, const ClipRect* clip, int trans, u32 transparent_value, s32 scalex,
                 s32 scaley) {
    if (scalex == 0 || scaley == 0) return;
    if (unscaled(scalex, scaley))
        return drawgfx(bitmap, gfx, code, color, flipx, flipy, sx, sy, clip, trans, transparent_value);
    draw_scaled(bitmap, gfx, code, color, flipx, flipy, sx, sy, clip, trans, transparent_value, scalex,
                scaley, nullptr, 0);
}

void drawgfxzoompri(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx, int flipy,
                    int sx, int sy, const ClipRect* clip, int trans, u32 transparent_value, s32 scalex,
                    s32 scaley, u32 priority_mask) {
    if (scalex == 0 || scaley == 0) return;
    if (unscaled(scalex, scaley))
        return drawgfxpri(bitmap, gfx, code, color, flipx, flipy, sx, sy, clip, trans, transparent_value,
                          priority_mask);
    draw_scaled(bitmap, gfx, code, color, flipx, flipy, sx, sy, clip, trans, transparent_value, scalex,
                scaley, draw_state.priority_bitmap.get(), priority_mask);
}

// The first-drawn rule comes from bit 31 of the mask together with the 31 that zoom_loop stamps.
// The unscaled branch passes the mask unchanged because drawgfxprifirst adds the bit itself.
void drawgfxzoomprifirst(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx,
                         int flipy, int sx, int sy, const ClipRect* clip, int trans, u32 transparent_value,
                         s32 scalex, s32 scaley, u32 priority_mask) {
    if (scalex == 0 || scaley == 0) return;
    if (unscaled(scalex, scaley))
        return drawgfxprifirst(bitmap, gfx, code, color, flipx, flipy, sx, sy, clip, trans, transparent_value,
                               priority_mask);
    draw_scaled(bitmap, gfx, code, color, flipx, flipy, sx, sy, clip, trans, transparent_value, scalex,
                scaley, draw_state.priority_bitmap.get(), priority_mask | 0x80000000u);
}
