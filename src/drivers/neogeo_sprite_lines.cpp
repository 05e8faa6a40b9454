// Full-width sprite lines through SSSE3: the 16 nibbles become byte indices into shuffle tables made of each
// byte of the 16 pens, and the pixels are merged with what lies under them by the mask of pen 0. Compiled for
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

[[gnu::target("ssse3")]] __m128i table(const NeoPenBytes& pens, int b) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(pens.byte[b]));
}

[[gnu::target("ssse3")]] void merge(void* dest, __m128i pixels, __m128i keep) {
    __m128i* d = static_cast<__m128i*>(dest);
    const __m128i under = _mm_loadu_si128(d);
    _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(keep, under), _mm_andnot_si128(keep, pixels)));
}

} // namespace

bool neo_sprite_lines_vectorised() {
    __builtin_cpu_init(); // may run before the run-time's own start-up has looked at the processor
    return __builtin_cpu_supports("ssse3");
}

[[gnu::target("ssse3")]] void neo_pen_bytes(NeoPenBytes& bytes, const u32* pens, int pixel_bytes) {
    // Each group of four pens gives its byte b in the shuffle's lane b, four bytes a lane.
    const __m128i by_byte = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const __m128i* source = reinterpret_cast<const __m128i*>(pens);
    const __m128i q0 = _mm_shuffle_epi8(_mm_loadu_si128(source), by_byte);
    const __m128i q1 = _mm_shuffle_epi8(_mm_loadu_si128(source + 1), by_byte);
    const __m128i q2 = _mm_shuffle_epi8(_mm_loadu_si128(source + 2), by_byte);
    const __m128i q3 = _mm_shuffle_epi8(_mm_loadu_si128(source + 3), by_byte);
    // A 4 x 4 transpose of 32-bit lanes: row b becomes byte b of pens 0 to 15.
    const __m128i t01 = _mm_unpacklo_epi32(q0, q1), t23 = _mm_unpacklo_epi32(q2, q3);
    __m128i* out = reinterpret_cast<__m128i*>(bytes.byte);
    _mm_store_si128(out, _mm_unpacklo_epi64(t01, t23));
    if (pixel_bytes == 1) return;
    _mm_store_si128(out + 1, _mm_unpackhi_epi64(t01, t23));
    if (pixel_bytes == 2) return;
    const __m128i u01 = _mm_unpackhi_epi32(q0, q1), u23 = _mm_unpackhi_epi32(q2, q3);
    _mm_store_si128(out + 2, _mm_unpacklo_epi64(u01, u23));
    _mm_store_si128(out + 3, _mm_unpackhi_epi64(u01, u23));
}

[[gnu::target("ssse3")]] void neo_full_sprite_line(u8* dest, u64 line, const NeoPenBytes& pens, bool flip) {
    const __m128i index = pen_indices(line, flip);
    const __m128i keep = _mm_cmpeq_epi8(index, _mm_setzero_si128());
    merge(dest, _mm_shuffle_epi8(table(pens, 0), index), keep);
}

[[gnu::target("ssse3")]] void neo_full_sprite_line(u16* dest, u64 line, const NeoPenBytes& pens, bool flip) {
    const __m128i index = pen_indices(line, flip);
    const __m128i keep = _mm_cmpeq_epi8(index, _mm_setzero_si128());
    const __m128i low = _mm_shuffle_epi8(table(pens, 0), index);
    const __m128i high = _mm_shuffle_epi8(table(pens, 1), index);
    merge(dest, _mm_unpacklo_epi8(low, high), _mm_unpacklo_epi8(keep, keep));
    merge(dest + 8, _mm_unpackhi_epi8(low, high), _mm_unpackhi_epi8(keep, keep));
}

[[gnu::target("ssse3")]] void neo_full_sprite_line(u32* dest, u64 line, const NeoPenBytes& pens, bool flip) {
    const __m128i index = pen_indices(line, flip);
    const __m128i keep8 = _mm_cmpeq_epi8(index, _mm_setzero_si128());
    const __m128i b0 = _mm_shuffle_epi8(table(pens, 0), index);
    const __m128i b1 = _mm_shuffle_epi8(table(pens, 1), index);
    const __m128i b2 = _mm_shuffle_epi8(table(pens, 2), index);
    const __m128i b3 = _mm_shuffle_epi8(table(pens, 3), index);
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
void neo_pen_bytes(NeoPenBytes&, const u32*, int) {}
void neo_full_sprite_line(u8*, u64, const NeoPenBytes&, bool) {}
void neo_full_sprite_line(u16*, u64, const NeoPenBytes&, bool) {}
void neo_full_sprite_line(u32*, u64, const NeoPenBytes&, bool) {}

#endif
