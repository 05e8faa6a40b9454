// The operations of the copy loop: each says for one source pen whether the pixel is left, written or
// shadowed, and what a written pixel becomes. A pen is always compared with the whole key, so a key outside
// the pen range matches nothing.
#pragma once

#include "blockcopy/blockcopy.h"

// The blend of the alpha modes: each channel of the colour scaled by the source row plus the same channel of
// the destination scaled by the destination row, as one plain addition, so an overflowing channel carries
// into the next. 5-bit channels in bits 0-4, 5-9 and 10-14; bit 15 takes part in neither half.
inline u32 blend_rgb555(u32 colour, u32 dest) {
    const u8* s = draw_shared.alpha_src_row;
    const u8* d = draw_shared.alpha_dst_row;
    const u32 source = s[colour & 31] | s[(colour >> 5) & 31] << 5 | s[(colour >> 10) & 31] << 10;
    const u32 under = d[dest & 31] | d[(dest >> 5) & 31] << 5 | d[(dest >> 10) & 31] << 10;
    return source + under;
}

// The same over 8-bit channels in bits 0-7, 8-15 and 16-23; a carry out of the top channel sets bit 24.
inline u32 blend_rgb888(u32 colour, u32 dest) {
    const u8* s = draw_shared.alpha_src_row;
    const u8* d = draw_shared.alpha_dst_row;
    const u32 source = s[colour & 255] | s[(colour >> 8) & 255] << 8 | s[(colour >> 16) & 255] << 16;
    const u32 under = d[dest & 255] | d[(dest >> 8) & 255] << 8 | d[(dest >> 16) & 255] << 16;
    return source + under;
}

template <int Bits>
u32 blend(u32 colour, u32 dest) {
    static_assert(Bits == 16 || Bits == 32, "the blends exist for direct-colour pixels only");
    if constexpr (Bits == 16)
        return blend_rgb555(colour, dest);
    else
        return blend_rgb888(colour, dest);
}

// A draw call's transparent value as the key of the operations. No pen is above 255 or below 0, so a value
// beyond the signed range keys nothing.
constexpr s32 key_of(u32 transparent_value) {
    return transparent_value > 0x7fffffff ? -1 : s32(transparent_value);
}

// An operation that no pen leaves out: under a priority mask a held-back pixel reads not even its pen.
struct Opaque {
    static constexpr bool keyed = false;
    static constexpr SourceReads reads = SourceReads::bytes;
    template <typename Look>
    PixelAction action(u32, const Look&) const {
        return PixelAction::draw;
    }
    template <int Bits, typename Look, typename Px>
    u32 value(u32 pen, const Look& colour, const Px*) const {
        return colour(pen);
    }
};

// The key operations below write the pen's colour; only their test of the pen differs.
struct KeyPen {
    static constexpr bool keyed = true;
    static constexpr SourceReads reads = SourceReads::keyed_words;
    s32 key_pen;
    template <typename Look>
    PixelAction action(u32 pen, const Look&) const {
        return s64{pen} == key_pen ? PixelAction::skip : PixelAction::draw;
    }
    template <int Bits, typename Look, typename Px>
    u32 value(u32 pen, const Look& colour, const Px*) const {
        return colour(pen);
    }
};

struct KeyMask {
    static constexpr bool keyed = true;
    static constexpr SourceReads reads = SourceReads::words;
    u32 key_mask; // bit (pen & 31) set: the pen is transparent
    template <typename Look>
    PixelAction action(u32 pen, const Look&) const {
        return (key_mask >> (pen & 31)) & 1 ? PixelAction::skip : PixelAction::draw;
    }
    template <int Bits, typename Look, typename Px>
    u32 value(u32 pen, const Look& colour, const Px*) const {
        return colour(pen);
    }
};

// Transparency by the game colour that the board's lookup table gives the pen, not by the pen.
struct KeyColor {
    static constexpr bool keyed = true;
    static constexpr SourceReads reads = SourceReads::bytes;
    const u16* game_color_lut; // the entry of pens entry 0
    u32 key_color;
    template <typename Look>
    PixelAction action(u32 pen, const Look&) const {
        return u32{game_color_lut[pen]} == key_color ? PixelAction::skip : PixelAction::draw;
    }
    template <int Bits, typename Look, typename Px>
    u32 value(u32 pen, const Look& colour, const Px*) const {
        return colour(pen);
    }
};

struct PenActionOp {
    static constexpr bool keyed = true;
    static constexpr SourceReads reads = SourceReads::bytes;
    s32 key_pen;
    template <typename Look>
    PixelAction action(u32 pen, const Look&) const {
        if (s64{pen} == key_pen) return PixelAction::skip;
        switch (draw_shared.penaction_table[pen & 0xff]) {
        case PENACTION_DRAW: return PixelAction::draw;
        case PENACTION_SHADOW: return PixelAction::shadow;
        default: return PixelAction::skip;
        }
    }
    template <int Bits, typename Look, typename Px>
    u32 value(u32 pen, const Look& colour, const Px*) const {
        return colour(pen);
    }
};

// The operations that mix with the destination, and so read it, for the pixels they draw only.
struct KeyedMix {
    static constexpr bool keyed = true;
    static constexpr SourceReads reads = SourceReads::keyed_words;
    s32 key_pen;
    template <typename Look>
    PixelAction action(u32 pen, const Look&) const {
        return s64{pen} == key_pen ? PixelAction::skip : PixelAction::draw;
    }
};

// The colour is ORed into what the destination holds; a shadowed pixel takes the shadow of the whole OR.
struct OrMix : KeyedMix {
    template <int Bits, typename Look, typename Px>
    u32 value(u32 pen, const Look& colour, const Px* d) const {
        return u32{*d} | colour(pen);
    }
};

// The alpha pen's pixels blend its colour with the destination; the other pens draw their colour.
struct AlphaPen : KeyedMix {
    s32 alpha_pen;
    template <int Bits, typename Look, typename Px>
    u32 value(u32 pen, const Look& colour, const Px* d) const {
        if (s64{pen} == alpha_pen) return blend<Bits>(colour(pen), *d);
        return colour(pen);
    }
};

struct AlphaAll : KeyedMix {
    template <int Bits, typename Look, typename Px>
    u32 value(u32 pen, const Look& colour, const Px* d) const {
        return blend<Bits>(colour(pen), *d);
    }
};
