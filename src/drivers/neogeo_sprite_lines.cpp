// Full-width sprite lines through SSSE3: the 16 nibbles become byte indices, each byte of the 16 pens becomes
// a shuffle table, and the pixels are merged with what lies under them by the mask of pen 0. Compiled for
// that unit alone and chosen only when the host reports it.
#include "drivers/neogeo_sprite_lines.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace {

// The line's pens as byte indices in drawing order.
[[gnu::target("ssse3")]] __m128i pen_indices(u64 line, bool flip) {
    const __m128i packed = _mm_cvtsi64_si128(static_cast<long long>(line));
    const __m128i nibble = _mm_set1_epi8(0x0f);
    const __m128i even = _mm_and_si128(packed, nibble);
    const __m128i odd = _mm_and_si128(_mm_srli_epi16(packed, 4), nibble);
    const __m128i in_order = _mm_unpacklo_epi8(even, odd);
    if (!flip) return in_order;
    return _mm_shuffle_epi8(in_order, _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
}

// Byte b of each of the 16 pens, pen p in byte p.
[[gnu::target("ssse3")]] __m128i pen_byte_table(const u32* pens, int b) {
    const __m128i pick = _mm_setr_epi8(char(b), char(b + 4), char(b + 8), char(b + 12), -1, -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1);
    const __m128i* source = reinterpret_cast<const __m128i*>(pens);
    const __m128i p0 = _mm_shuffle_epi8(_mm_loadu_si128(source), pick);
    const __m128i p1 = _mm_shuffle_epi8(_mm_loadu_si128(source + 1), pick);
    const __m128i p2 = _mm_shuffle_epi8(_mm_loadu_si128(source + 2), pick);
    const __m128i p3 = _mm_shuffle_epi8(_mm_loadu_si128(source + 3), pick);
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3));
}

[[gnu::target("ssse3")]] void merge(void* dest, __m128i pixels, __m128i keep) {
    __m128i* d = static_cast<__m128i*>(dest);
    const __m128i under = _mm_loadu_si128(d);
    _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(keep, under), _mm_andnot_si128(keep, pixels)));
}

} // namespace

bool neo_sprite_lines_vectorised() { return __builtin_cpu_supports("ssse3"); }

[[gnu::target("ssse3")]] void neo_full_sprite_line(u8* dest, u64 line, const u32* pens, bool flip) {
    const __m128i index = pen_indices(line, flip);
    const __m128i keep = _mm_cmpeq_epi8(index, _mm_setzero_si128());
    merge(dest, _mm_shuffle_epi8(pen_byte_table(pens, 0), index), keep);
}

[[gnu::target("ssse3")]] void neo_full_sprite_line(u16* dest, u64 line, const u32* pens, bool flip) {
    const __m128i index = pen_indices(line, flip);
    const __m128i keep = _mm_cmpeq_epi8(index, _mm_setzero_si128());
    const __m128i low = _mm_shuffle_epi8(pen_byte_table(pens, 0), index);
    const __m128i high = _mm_shuffle_epi8(pen_byte_table(pens, 1), index);
    merge(dest, _mm_unpacklo_epi8(low, high), _mm_unpacklo_epi8(keep, keep));
    merge(dest + 8, _mm_unpackhi_epi8(low, high), _mm_unpackhi_epi8(keep, keep));
}

[[gnu::target("ssse3")]] void neo_full_sprite_line(u32* dest, u64 line, const u32* pens, bool flip) {
    const __m128i index = pen_indices(line, flip);
    const __m128i keep8 = _mm_cmpeq_epi8(index, _mm_setzero_si128());
    const __m128i b0 = _mm_shuffle_epi8(pen_byte_table(pens, 0), index);
    const __m128i b1 = _mm_shuffle_epi8(pen_byte_table(pens, 1), index);
    const __m128i b2 = _mm_shuffle_epi8(pen_byte_table(pens, 2), index);
    const __m128i b3 = _mm_shuffle_epi8(pen_byte_table(pens, 3), index);
    const __m128i low_words[2] = {_mm_unpacklo_epi8(b0, b1), _mm_unpackhi_epi8(b0, b1)};
    const __m128i high_words[2] = {_mm_unpacklo_epi8(b2, b3), _mm_unpackhi_epi8(b2, b3)};
    const __m128i keep16[2] = {_mm_unpacklo_epi8(keep8, keep8), _mm_unpackhi_epi8(keep8, keep8)};
    for (int half = 0; half < 2; ++half) {
        merge(dest + 8 * half, _mm_unpacklo_epi16(low_words[half], high_words[half]),
              _mm_unpacklo_epi16(keep16[half], keep16[half]));
        merge(dest + 8 * half + 4, _mm_unpackhi_epi16(low_words[half], high_words[half]),
              _mm_unpackhi_epi16(keep16[half], keep16[half]));
    }
}

#else

bool neo_sprite_lines_vectorised() { return false; }
void neo_full_sprite_line(u8*, u64, const u32*, bool) {}
void neo_full_sprite_line(u16*, u64, const u32*, bool) {}
void neo_full_sprite_line(u32*, u64, const u32*, bool) {}

#endif
