// Small bit helpers: extraction, sign extension, unaligned host loads, byte swaps, byte-order loads and
// stores.
#pragma once

#include <bit>
#include <cstring>

#include "base/types.h"

// Both bounds are inclusive and checked at compile time: bits<7, 4>(0xA5) gives 0xA.
template <unsigned Hi, unsigned Lo>
constexpr u32 bits(u32 value) {
    static_assert(Hi >= Lo && Hi < 32);
    // Starting from 2 rather than 1 keeps the shift below 32: for Hi 31, Lo 0 the 2 shifts out to
    // 0, and 0 - 1 is a full mask.
    return (value >> Lo) & ((u32{2} << (Hi - Lo)) - 1);
}

// n must be below 32.
constexpr bool bit(u32 value, unsigned n) { return (value >> n) & 1; }

// Sign-extends the low `width` bits of value.
constexpr s32 sign_extend(u32 value, unsigned width) {
    // m is the sign bit, so width must be 1 to 32.
    const u32 m = u32{1} << (width - 1);
    value &= (width == 32) ? ~u32{0} : ((m << 1) - 1);
    // With width 8, 0xF0 ^ 0x80 is 0x70, and 0x70 - 0x80 wraps to -16.
    return static_cast<s32>((value ^ m) - m);
}

// Copying avoids a misaligned access; the result is in host byte order.
template <typename T>
inline T load_unaligned(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

constexpr u16 byteswap16(u16 v) { return static_cast<u16>((v >> 8) | (v << 8)); }
constexpr u32 byteswap32(u32 v) {
    return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
}

inline u16 load_be16(const u8* p) { return static_cast<u16>((p[0] << 8) | p[1]); }
// Widening to u32 first keeps a top byte of 0x80 or more out of int's sign bit.
inline u32 load_be32(const u8* p) { return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | p[3]; }
inline u16 load_le16(const u8* p) { return static_cast<u16>(p[0] | (p[1] << 8)); }
inline u32 load_le32(const u8* p) { return p[0] | (u32{p[1]} << 8) | (u32{p[2]} << 16) | (u32{p[3]} << 24); }
inline void store_be16(u8* p, u16 v) { p[0] = static_cast<u8>(v >> 8), p[1] = static_cast<u8>(v); }
inline void store_be32(u8* p, u32 v) {
    p[0] = static_cast<u8>(v >> 24), p[1] = static_cast<u8>(v >> 16), p[2] = static_cast<u8>(v >> 8),
    p[3] = static_cast<u8>(v);
}
inline void store_le16(u8* p, u16 v) { p[0] = static_cast<u8>(v), p[1] = static_cast<u8>(v >> 8); }
inline void store_le32(u8* p, u32 v) {
    p[0] = static_cast<u8>(v), p[1] = static_cast<u8>(v >> 8), p[2] = static_cast<u8>(v >> 16),
    p[3] = static_cast<u8>(v >> 24);
}
