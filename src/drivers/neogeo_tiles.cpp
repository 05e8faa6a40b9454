// The sprite tile conversion. A cartridge tile holds the right halves of its 16 rows first, then the left
// halves; a row half is four plane bytes in the order 0, 2, 1, 3, bit x for pixel x of the half. The table
// form looks each plane byte up with its bits already at their pixels' nibbles. The SSSE3 form takes the 64
// bytes of right halves, then the 64 of left halves, as sixteen row halves each: a shuffle and a 4 x 4
// transpose give one register per plane byte, each nibble picks its pair of output pixels from a shuffle
// table per plane, and unpacking puts the four output bytes of each row half back together, the left half
// of a row before its right.
#include "drivers/neogeo_tiles.h"

#include <array>
#include <cstring>

#include "base/bits.h"

namespace {

// Byte k of a row half, each bit x moved to bit 4x and then to the plane's bit of the pen.
constexpr std::array<std::array<u32, 256>, 4> row_byte_pens = [] {
    constexpr int plane_of_byte[4] = {0, 2, 1, 3};
    std::array<std::array<u32, 256>, 4> pens{};
    for (int k = 0; k < 4; ++k)
        for (u32 b = 0; b < 256; ++b)
            for (u32 x = 0; x < 8; ++x) pens[k][b] |= ((b >> x) & 1) << (4 * x + plane_of_byte[k]);
    return pens;
}();

u32 row_half_pixels(const u8* s) {
    return row_byte_pens[0][s[0]] | row_byte_pens[1][s[1]] | row_byte_pens[2][s[2]] | row_byte_pens[3][s[3]];
}

} // namespace

void neo_sprite_tiles_by_table(u8* tiles, u32 count) {
    u8 source[128];
    for (u32 t = 0; t < count; ++t) {
        u8* tile = tiles + 128 * size_t{t};
        std::memcpy(source, tile, sizeof source);
        for (int i = 0; i < 32; ++i) { // row i / 2, its left half first
            const int row = i >> 1, right = i & 1;
            store_le32(tile + 4 * i, row_half_pixels(source + (right ? 0 : 64) + 4 * row));
        }
    }
}

#if defined(__x86_64__)

#include <immintrin.h>

namespace {

// Output byte j of a row half holds pixels 2j and 2j + 1 of its eight: from a nibble of one plane byte, its
// bits 2j and 2j + 1 at bits 0 and 4, moved up to the plane's bit of the pen.
constexpr char pixel_pair(int nibble, int j, int plane) {
    return static_cast<char>((((nibble >> (2 * j)) & 1) | ((nibble >> (2 * j + 1)) & 1) << 4) << plane);
}

template <int J, int Plane>
[[gnu::target("ssse3")]] __m128i pair_table() {
    return _mm_setr_epi8(pixel_pair(0, J, Plane), pixel_pair(1, J, Plane), pixel_pair(2, J, Plane),
                         pixel_pair(3, J, Plane), pixel_pair(4, J, Plane), pixel_pair(5, J, Plane),
                         pixel_pair(6, J, Plane), pixel_pair(7, J, Plane), pixel_pair(8, J, Plane),
                         pixel_pair(9, J, Plane), pixel_pair(10, J, Plane), pixel_pair(11, J, Plane),
                         pixel_pair(12, J, Plane), pixel_pair(13, J, Plane), pixel_pair(14, J, Plane),
                         pixel_pair(15, J, Plane));
}

// One output byte of sixteen row halves, from the nibbles of their four plane bytes (bytes 0 to 3 of a row
// half hold planes 0, 2, 1 and 3).
template <int J>
[[gnu::target("ssse3")]] __m128i output_byte(const __m128i (&nibbles)[4]) {
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(pair_table<J, 0>(), nibbles[0]),
                                     _mm_shuffle_epi8(pair_table<J, 2>(), nibbles[1])),
                        _mm_or_si128(_mm_shuffle_epi8(pair_table<J, 1>(), nibbles[2]),
                                     _mm_shuffle_epi8(pair_table<J, 3>(), nibbles[3])));
}

struct RowHalves {
    __m128i words[4]; // row halves 4q to 4q + 3 as 32-bit pixel words in words[q]
};

[[gnu::target("ssse3")]] RowHalves sixteen_row_halves(const u8* source) {
    const __m128i by_byte = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    __m128i q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16 * i)), by_byte);
    const __m128i t01 = _mm_unpacklo_epi32(q[0], q[1]), t23 = _mm_unpacklo_epi32(q[2], q[3]);
    const __m128i u01 = _mm_unpackhi_epi32(q[0], q[1]), u23 = _mm_unpackhi_epi32(q[2], q[3]);
    const __m128i bytes[4] = {_mm_unpacklo_epi64(t01, t23), _mm_unpackhi_epi64(t01, t23),
                              _mm_unpacklo_epi64(u01, u23), _mm_unpackhi_epi64(u01, u23)};
    const __m128i nibble = _mm_set1_epi8(0x0f);
    __m128i low[4], high[4]; // pixels 0-3 and 4-7
    for (int k = 0; k < 4; ++k) {
        low[k] = _mm_and_si128(bytes[k], nibble);
        high[k] = _mm_and_si128(_mm_srli_epi16(bytes[k], 4), nibble);
    }
    const __m128i b0 = output_byte<0>(low), b1 = output_byte<1>(low);
    const __m128i b2 = output_byte<0>(high), b3 = output_byte<1>(high);
    const __m128i b01_lo = _mm_unpacklo_epi8(b0, b1), b01_hi = _mm_unpackhi_epi8(b0, b1);
    const __m128i b23_lo = _mm_unpacklo_epi8(b2, b3), b23_hi = _mm_unpackhi_epi8(b2, b3);
    return {{_mm_unpacklo_epi16(b01_lo, b23_lo), _mm_unpackhi_epi16(b01_lo, b23_lo),
             _mm_unpacklo_epi16(b01_hi, b23_hi), _mm_unpackhi_epi16(b01_hi, b23_hi)}};
}

} // namespace

[[gnu::target("ssse3")]] void neo_sprite_tiles_vector(u8* tiles, u32 count) {
    for (u32 t = 0; t < count; ++t) {
        u8* tile = tiles + 128 * size_t{t};
        const RowHalves right = sixteen_row_halves(tile), left = sixteen_row_halves(tile + 64);
        __m128i* out = reinterpret_cast<__m128i*>(tile); // two rows a register
        for (int q = 0; q < 4; ++q) {
            _mm_storeu_si128(out + 2 * q, _mm_unpacklo_epi32(left.words[q], right.words[q]));
            _mm_storeu_si128(out + 2 * q + 1, _mm_unpackhi_epi32(left.words[q], right.words[q]));
        }
    }
}

#else

void neo_sprite_tiles_vector(u8*, u32) {}

#endif
