// The pens of packed 4-bit pixels, sixteen bytes at a time: each nibble picks its pen's bit from a shuffle
// table of the low eight pens and one of the high eight, and the bits gather by OR across the lanes.
#include "video/packed_pens.h"

#if defined(__x86_64__)

#include <immintrin.h>

bool packed_pens_vectorised() {
    __builtin_cpu_init(); // may run before the run-time's own start-up has looked at the processor
    return __builtin_cpu_supports("ssse3");
}

[[gnu::target("ssse3")]] u32 packed_pens(const u8* bytes, size_t count) {
    const __m128i low_pens = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m128i high_pens = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m128i nibble = _mm_set1_epi8(0x0f);
    __m128i low = _mm_setzero_si128(), high = _mm_setzero_si128();
    for (size_t i = 0; i < count; i += 16) {
        const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i even = _mm_and_si128(packed, nibble);
        const __m128i odd = _mm_and_si128(_mm_srli_epi16(packed, 4), nibble);
        low = _mm_or_si128(low,
                           _mm_or_si128(_mm_shuffle_epi8(low_pens, even), _mm_shuffle_epi8(low_pens, odd)));
        high = _mm_or_si128(
            high, _mm_or_si128(_mm_shuffle_epi8(high_pens, even), _mm_shuffle_epi8(high_pens, odd)));
    }
    // Pens 0-7 in the low byte and 8-15 in the high byte of each 16-bit lane, then OR of the eight lanes.
    __m128i words = _mm_or_si128(_mm_unpacklo_epi8(low, high), _mm_unpackhi_epi8(low, high));
    words = _mm_or_si128(words, _mm_srli_si128(words, 8));
    words = _mm_or_si128(words, _mm_srli_si128(words, 4));
    words = _mm_or_si128(words, _mm_srli_si128(words, 2));
    return static_cast<u32>(_mm_extract_epi16(words, 0));
}

#else

bool packed_pens_vectorised() { return false; }
u32 packed_pens(const u8*, size_t) { return 0; }

#endif
