// The pixel-copy loop under every tile and sprite draw: one clipped rectangle of a graphics element goes into
// a destination of 8, 16 or 32 bits a pixel, through a pen table or as colour base plus pen, mirrored as
// asked, with the operation deciding pixel by pixel what is written and the priority bitmap holding pixels
// back.
//
// One template over pixel width, source packing, operation, colour lookup, priority handling and geometry:
// blockcopy<16, Source::byte, KeyPen, Colour::raw, Priority::on, Geometry::swapxy> is the 16-bit key-pen copy
// of a byte source with a colour base and priority, stored rows drawn as destination columns.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/types.h"
#include "blockcopy/draw_shared.h"

enum class Source { byte, nibble };     // one pen per byte, or two (the even position in the low nibble)
enum class Colour { pens, raw };        // pens[pen], or color_base + pen
enum class Priority { off, on };        // consult and update the priority bitmap
enum class Geometry { normal, swapxy }; // swapxy: stored row n becomes destination column n

template <int Bits>
struct PixelWidth;
template <>
struct PixelWidth<8> {
    using type = u8;
};
template <>
struct PixelWidth<16> {
    using type = u16;
};
template <>
struct PixelWidth<32> {
    using type = u32;
};
template <int Bits>
using Pixel = typename PixelWidth<Bits>::type;

// What one copy needs besides its operation. The drawing cores guarantee that the rectangle lies inside the
// element, the destination and the priority bitmap; nothing here is checked.
template <int Bits>
struct BlockCopy {
    const u8* src_origin = nullptr; // stored row 0, position 0 of the element
    s32 src_width = 0;              // the element's extent along destination x
    s32 src_height = 0;             // and along destination y
    s32 src_modulo = 0;             // bytes from one stored row to the next
    s32 skip_left = 0;              // destination columns clipped away at the left
    s32 skip_top = 0;               // destination rows clipped away at the top
    bool flip_x = false;
    bool flip_y = false;
    Pixel<Bits>* dst_start = nullptr; // the clipped rectangle's top-left pixel
    s32 dst_width = 0;
    s32 dst_height = 0;
    s32 dst_modulo = 0; // destination pixels from one row to the next; also the priority bitmap's bytes
    const u32* pens = nullptr;
    u32 color_base = 0;
    u8* pri_start = nullptr; // the priority byte under dst_start
    u32 pri_mask = 0;        // bit (p & 31) set holds back a pixel over priority byte p
};

// What an operation does with one source pixel: leave it, draw it, or shadow the destination under it.
enum class PixelAction : u8 { skip, draw, shadow };

template <Colour C>
struct ColourLookup {
    const u32* pens;
    u32 color_base;
    u32 operator()(u32 pen) const {
        if constexpr (C == Colour::raw)
            return color_base + pen;
        else
            return pens[pen];
    }
};

// How an operation reads the runs of a byte source: a byte at a time, or by aligned 32-bit words after single
// bytes up to a 4-byte boundary of the source (never of the destination), optionally passing over a word of
// four key pens with one compare.
enum class SourceReads { bytes, words, keyed_words };

// An operation answers action(pen, colour) and value<Bits>(pen, colour, destination pixel); its constant
// `keyed` says whether the pen alone can leave a pixel out, and `reads` how its byte runs are taken. Each
// pixel reads only what its outcome needs: a pixel left out by its pen costs no destination or priority
// access, a pixel held back by the priority mask no colour or destination read (and, in an operation that
// no pen leaves out, no source read), and the destination is read only by the operations that mix with it.
template <int Bits, Source S, typename Op, Colour C, Priority P, Geometry G>
void blockcopy(const BlockCopy<Bits>& a, const Op& op) {
    using Px = Pixel<Bits>;
    constexpr bool swapped = G == Geometry::swapxy;
    const s32 runs = swapped ? a.dst_width : a.dst_height;
    const s32 run_length = swapped ? a.dst_height : a.dst_width;
    if (runs <= 0 || run_length <= 0) return;

    // A flip never reverses the reading of the source; it reverses the walk of the destination.
    const s32 first_stored_row = swapped ? (a.flip_x ? a.src_width - a.dst_width - a.skip_left : a.skip_left)
                                         : (a.flip_y ? a.src_height - a.dst_height - a.skip_top : a.skip_top);
    const s32 first_position = swapped ? (a.flip_y ? a.src_height - a.dst_height - a.skip_top : a.skip_top)
                                       : (a.flip_x ? a.src_width - a.dst_width - a.skip_left : a.skip_left);
    const s64 step_x = a.flip_x ? -1 : 1;
    const s64 step_y = a.flip_y ? -s64{a.dst_modulo} : s64{a.dst_modulo};
    const s64 along = swapped ? step_y : step_x;
    const s64 across = swapped ? step_x : step_y;
    const s64 corner =
        (a.flip_x ? a.dst_width - 1 : 0) + (a.flip_y ? s64{a.dst_height - 1} * a.dst_modulo : 0);

    // Four key pens in one word are passed over together; a key outside the pen range is in no word.
    u32 key_word = 0;
    bool key_in_words = false;
    if constexpr (S == Source::byte && Op::reads == SourceReads::keyed_words) {
        key_in_words = op.key_pen >= 0 && op.key_pen <= 0xff;
        key_word = u32(op.key_pen) * 0x01010101u;
    }

    const ColourLookup<C> colour{a.pens, a.color_base};
    const u8* src_row = a.src_origin + s64{first_stored_row} * a.src_modulo;
    Px* dst_run = a.dst_start + corner;
    u8* pri_run = P == Priority::on ? a.pri_start + corner : nullptr;

    for (s32 run = 0; run < runs; ++run) {
        Px* const d0 = dst_run;
        u8* const p0 = pri_run;
        // The priority rule for a pixel that its pen does not leave out; the pen is asked for only when the
        // pixel is not held back.
        auto prioritised = [&](Px* d, u8* p, PixelAction action, auto pen_of) {
            const u8 old = *p;
            const bool held_back = (a.pri_mask >> (old & 31)) & 1;
            const bool in_shadow = old & PRIORITY_SHADOWED;
            if (action == PixelAction::draw) {
                if (!held_back) {
                    const u32 w = op.template value<Bits>(pen_of(), colour, d);
                    *d = static_cast<Px>(in_shadow ? draw_shared.shadow(w) : w);
                }
                *p = static_cast<u8>((*p & 0x7f) | (draw_shared.priority_code & 0xff));
            } else {
                // A shadow write marks the pixel instead of ORing the usual code in.
                draw_shared.priority_code = draw_shared.shadow_mark_disabled ? 0 : PRIORITY_SHADOWED;
                if (!held_back) {
                    u32 s = draw_shared.shadow(*d);
                    if (in_shadow) s = draw_shared.shadow(s);
                    *d = static_cast<Px>(s);
                }
                *p = static_cast<u8>((*p & 0x7f) | (draw_shared.priority_code & 0xff));
                draw_shared.priority_code = PRIORITY_CODE_DEFAULT;
            }
        };
        // Pixel i of the run, whose pen has been read.
        auto pixel = [&](s32 i, u32 pen) {
            Px* const d = d0 + s64{i} * along;
            const PixelAction action = op.action(pen, colour);
            if constexpr (P == Priority::off) {
                if (action == PixelAction::draw) {
                    *d = static_cast<Px>(op.template value<Bits>(pen, colour, d));
                } else if (action == PixelAction::shadow) {
                    draw_shared.priority_code = draw_shared.shadow_mark_disabled ? 0 : PRIORITY_SHADOWED;
                    *d = static_cast<Px>(draw_shared.shadow(*d));
                    draw_shared.priority_code = PRIORITY_CODE_DEFAULT;
                }
            } else {
                if (action == PixelAction::skip) return;
                prioritised(d, p0 + s64{i} * along, action, [pen] { return pen; });
            }
        };

        if constexpr (P == Priority::on && !Op::keyed) {
            // Every pixel is drawn unless held back, and only then is its source byte read.
            for (s32 i = 0; i < run_length; ++i) {
                const s32 position = first_position + i;
                prioritised(d0 + s64{i} * along, p0 + s64{i} * along, PixelAction::draw, [&] {
                    if constexpr (S == Source::byte)
                        return u32{src_row[position]};
                    else
                        return u32((src_row[position >> 1] >> ((position & 1) * 4)) & 0x0f);
                });
            }
        } else if constexpr (S == Source::nibble && P == Priority::on) {
            // Between priority tests a packed run is faster taken a pixel at a time than by pairs.
            for (s32 i = 0; i < run_length; ++i) {
                const s32 position = first_position + i;
                pixel(i, (src_row[position >> 1] >> ((position & 1) * 4)) & 0x0f);
            }
        } else if constexpr (S == Source::nibble) {
            // An odd first position starts on a high nibble; then a byte gives its low and its high nibble.
            const u8* s = src_row + (first_position >> 1);
            s32 i = 0;
            if (first_position & 1) pixel(i++, u32{*s++} >> 4);
            for (; run_length - i >= 2; i += 2, ++s) {
                const u32 b = *s;
                pixel(i, b & 0x0f);
                pixel(i + 1, b >> 4);
            }
            if (i < run_length) pixel(i, u32{*s} & 0x0f);
        } else if constexpr (Op::reads != SourceReads::bytes) {
            const u8* s = src_row + first_position;
            s32 i = 0;
            for (; i < run_length && (reinterpret_cast<std::uintptr_t>(s + i) & 3); ++i) pixel(i, s[i]);
            for (; run_length - i >= 4; i += 4) {
                u32 w;
                std::memcpy(&w, s + i, sizeof w); // the first pen in the low byte
                if (key_in_words && w == key_word) continue;
                pixel(i, w & 0xff);
                pixel(i + 1, (w >> 8) & 0xff);
                pixel(i + 2, (w >> 16) & 0xff);
                pixel(i + 3, w >> 24);
            }
            for (; i < run_length; ++i) pixel(i, s[i]);
        } else {
            for (s32 i = 0; i < run_length; ++i) pixel(i, src_row[first_position + i]);
        }
        src_row += a.src_modulo;
        dst_run += across;
        if constexpr (P == Priority::on) pri_run += across;
    }
}
