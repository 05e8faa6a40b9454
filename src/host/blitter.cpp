// The blit as templated loops over source and destination pixel size and x multiplier. Each source line is
// converted once into the first destination line; the further lines of the block are copies of it, darkened
// on the last line for the scan-line effects and masked by the pattern rows for the RGB effects.
#include "host/blitter.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "host/display.h"

namespace {

// Pattern rows of the RGB effects: bit 2 red, bit 1 green, bit 0 blue mark the components dimmed by a
// quarter.
struct EffectPattern {
    int code;
    int rows;
    std::array<std::array<u8, 16>, 8> row;
};

constexpr std::array<u8, 16> fill16(std::initializer_list<u8> group) {
    std::array<u8, 16> r{};
    for (size_t i = 0; i < 16; ++i) r[i] = group.begin()[i % group.size()];
    return r;
}

const EffectPattern effect_patterns[] = {
    {10,
     8,
     {fill16({7}), fill16({5, 6, 3, 7}), fill16({5, 6, 3, 7}), fill16({5, 6, 3, 7}), fill16({7}),
      fill16({7, 5, 6, 3}), fill16({7, 5, 6, 3}), fill16({7, 5, 6, 3})}},
    {11, 6, {fill16({6, 3}), fill16({6, 5}), fill16({3, 5}), fill16({3, 6}), fill16({5, 6}), fill16({5, 3})}},
    {12,
     4,
     {fill16({7, 7, 7, 7, 2, 1, 4, 7, 7, 7, 7, 7, 2, 1, 4, 7}), fill16({2, 1, 4, 7}),
      fill16({2, 1, 4, 7, 7, 7, 7, 7, 2, 1, 4, 7, 7, 7, 7, 7}), fill16({2, 1, 4, 7})}},
    {13,
     8,
     {fill16({7}), fill16({4, 4, 7, 4}), fill16({1, 1, 7, 1}), fill16({2, 2, 7, 2}), fill16({7}),
      fill16({7, 4, 4, 4}), fill16({7, 1, 1, 1}), fill16({7, 2, 2, 2})}},
    {14, 3, {fill16({3, 6}), fill16({5, 3}), fill16({6, 5})}},
    {15, 4, {fill16({5, 6, 3, 0}), fill16({7, 0}), fill16({3, 0, 5, 6}), fill16({7, 0})}},
    {16, 1, {fill16({0, 7})}},
};

constexpr int PATTERN_ROWS = 2400;

// Processor features, tested at the first generation of a routine.
struct Features {
    bool tested = false;
    bool mmx = false;
};

Features features;

struct BlitCache {
    BlitParams shape;
    PixelFormatShifts shifts; // the destination format the pattern was converted to
    bool valid = false;
    bool misaligned_reported = false; // once per shape: a window surface can keep one start for every frame
    bool pattern_built = false;
    std::array<u32, PATTERN_ROWS * 16> pattern{}; // PATTERN_ROWS rows of 16 destination-format masks
};

BlitCache cache;

bool same_shape(const BlitParams& a, const BlitParams& b) {
    return a.width == b.width && a.src_depth == b.src_depth && a.src_pitch == b.src_pitch &&
           a.dst_depth == b.dst_depth && a.dst_pitch == b.dst_pitch && a.scanline == b.scanline &&
           a.x_multiplier == b.x_multiplier && a.y_multiplier == b.y_multiplier && a.effect == b.effect &&
           (a.dirty != nullptr) == (b.dirty != nullptr);
}

// Per-component masks of the packed destination value, for a right shift of the value by `shift`.
u32 component_mask(const PixelFormatShifts& f, int dst_bytes, int shift) {
    if (dst_bytes == 2) {
        const u32 m = ((255u >> (shift + f.red_right)) << f.red_left) |
                      ((255u >> (shift + f.green_right)) << f.green_left) |
                      ((255u >> (shift + f.blue_right)) << f.blue_left);
        return m | (m << 16);
    }
    return ((255u >> shift) << f.red32) | ((255u >> shift) << f.green32) | ((255u >> shift) << f.blue32);
}

u32 pattern_entry(const PixelFormatShifts& f, int dst_bytes, u8 bits) {
    u32 v = 0;
    if (dst_bytes == 2) {
        if (bits & 4) v |= (63u >> f.red_right) << f.red_left;
        if (bits & 2) v |= (63u >> f.green_right) << f.green_left;
        if (bits & 1) v |= (63u >> f.blue_right) << f.blue_left;
        return v | (v << 16);
    }
    if (bits & 4) v |= 63u << f.red32;
    if (bits & 2) v |= 63u << f.green32;
    if (bits & 1) v |= 63u << f.blue32;
    return v;
}

struct Darken {
    int effect = 0;
    int shift = 2;
    u32 mask = 0;
    // The wide-register groups subtract the quarter; single pixels multiply it by three.
    u32 apply(u32 v, bool group) const {
        const u32 q = (v >> shift) & mask;
        if (effect != EFFECT_SCAN75) return q;
        return group ? v - q : q * 3;
    }
};

template <int DstBytes>
inline void store(u8* p, u32 v) {
    if constexpr (DstBytes == 2) {
        const u16 h = static_cast<u16>(v);
        std::memcpy(p, &h, 2);
    } else if constexpr (DstBytes == 3) {
        p[0] = static_cast<u8>(v), p[1] = static_cast<u8>(v >> 8), p[2] = static_cast<u8>(v >> 16);
    } else {
        std::memcpy(p, &v, 4);
    }
}

template <int SrcBytes, int DstBytes>
inline u32 host_value(const u8* s, const u32* lookup, const PixelFormatShifts& f) {
    if constexpr (SrcBytes == 2) {
        u16 p;
        std::memcpy(&p, s, 2);
        return lookup[p];
    } else {
        u32 p;
        std::memcpy(&p, s, 4);
        if constexpr (DstBytes == 2) {
            return (((p >> (f.red32 + f.red_right)) & (255u >> f.red_right)) << f.red_left) |
                   (((p >> (f.green32 + f.green_right)) & (255u >> f.green_right)) << f.green_left) |
                   (((p >> (f.blue32 + f.blue_right)) & (255u >> f.blue_right)) << f.blue_left);
        } else {
            return p;
        }
    }
}

// Groups of 16 pixels that a wide-register path serves on a processor with MMX: 16-bit sources to 16- and
// 32-bit destinations. Besides the RGB effects, which need that path, only the scan75 darkening tells the
// two paths apart.
template <int SrcBytes, int DstBytes>
constexpr bool wide_groups = SrcBytes == 2 && DstBytes != 3;

template <int SrcBytes, int DstBytes, int XM>
void blit_lines(const BlitParams& r, bool full, const PixelFormatShifts& f) {
    const int ym = r.y_multiplier;
    const int step = ym + r.scanline;
    const int groups = r.width / 16, rest = r.width % 16;
    const bool dirty = !full && r.dirty;
    const bool wide = wide_groups<SrcBytes, DstBytes> && features.mmx;
    const bool rgb = r.effect >= EFFECT_RGB16 && r.effect <= EFFECT_SCAN75V && wide && XM == 2 && ym == 2;
    Darken darken;
    if (r.effect >= EFFECT_SCAN25 && r.effect <= EFFECT_SCAN75 && ym >= 2) {
        darken.effect = r.effect;
        darken.shift = r.effect == EFFECT_SCAN50 ? 1 : 2;
        darken.mask = component_mask(f, DstBytes, darken.shift);
    }
    const u8* src = r.src + static_cast<ptrdiff_t>(r.src_y) * r.src_pitch + r.src_x * SrcBytes;
    u8* dst = r.dst + static_cast<ptrdiff_t>(r.dst_y) * r.dst_pitch + r.dst_x * DstBytes;

    for (int y = 0; y < r.height;
         ++y, src += r.src_pitch, dst += static_cast<ptrdiff_t>(step) * r.dst_pitch) {
        const u8* grid = r.dirty ? r.dirty + (y / 16) * r.dirty_stride : nullptr;
        const int remaining = r.height - y;
        auto segment = [&](int first, int count, bool group) {
            const u8* s = src + first * SrcBytes;
            u8* d0 = dst + static_cast<size_t>(first) * DstBytes * XM;
            u8* d = d0;
            for (int i = 0; i < count; ++i, s += SrcBytes) {
                const u32 v = host_value<SrcBytes, DstBytes>(s, r.lookup, f);
                for (int k = 0; k < XM; ++k, d += DstBytes) store<DstBytes>(d, v);
            }
            const size_t bytes = static_cast<size_t>(count) * DstBytes * XM;
            for (int line = 1; line < ym; ++line) {
                u8* out = d0 + static_cast<ptrdiff_t>(line) * r.dst_pitch;
                if (line == ym - 1 && darken.effect) {
                    const u8* in = src + first * SrcBytes;
                    for (int i = 0; i < count; ++i, in += SrcBytes) {
                        const u32 v =
                            darken.apply(host_value<SrcBytes, DstBytes>(in, r.lookup, f), group && wide);
                        for (int k = 0; k < XM; ++k, out += DstBytes) store<DstBytes>(out, v);
                    }
                } else {
                    std::memcpy(out, d0, bytes);
                }
            }
            if (rgb) {
                const u32* rows[2] = {&cache.pattern[static_cast<size_t>(2 * remaining + 1) * 16],
                                      &cache.pattern[static_cast<size_t>(2 * remaining) * 16]};
                for (int line = 0; line < 2; ++line) {
                    u8* out = d0 + static_cast<ptrdiff_t>(line) * r.dst_pitch;
                    for (int px = first * 2; px < (first + count) * 2; ++px, out += DstBytes) {
                        u32 v = 0;
                        std::memcpy(&v, out, DstBytes);
                        store<DstBytes>(out, v - ((v >> 2) & rows[line][px % 16]));
                    }
                }
            }
            if (full && r.scanline) std::memset(d0 + static_cast<ptrdiff_t>(ym) * r.dst_pitch, 0, bytes);
        };
        if (!dirty) {
            if (groups) segment(0, groups * 16, true);
            if (rest) segment(groups * 16, rest, false);
            continue;
        }
        for (int k = 0; k < groups;) {
            if (!grid[k]) {
                ++k;
                continue;
            }
            int run = 1;
            while (k + run < groups && grid[k + run]) ++run;
            segment(k * 16, run * 16, true);
            k += run;
        }
        if (rest && grid[groups]) segment(groups * 16, rest, false);
    }
}

using BlitRoutine = void (*)(const BlitParams&, bool, const PixelFormatShifts&);

template <int SrcBytes, int DstBytes>
BlitRoutine pick_x(int xm) {
    switch (xm) {
    case 1: return blit_lines<SrcBytes, DstBytes, 1>;
    case 2: return blit_lines<SrcBytes, DstBytes, 2>;
    default: return blit_lines<SrcBytes, DstBytes, 3>;
    }
}

template <int SrcBytes>
BlitRoutine pick_dst(int dst_depth, int xm) {
    switch (dst_depth) {
    case 16: return pick_x<SrcBytes, 2>(xm);
    case 24: return pick_x<SrcBytes, 3>(xm);
    default: return pick_x<SrcBytes, 4>(xm);
    }
}

BlitRoutine pick(const BlitParams& r) {
    return r.src_depth == 32 ? pick_dst<4>(r.dst_depth, r.x_multiplier)
                             : pick_dst<2>(r.dst_depth, r.x_multiplier);
}

void test_features() {
    if (features.tested) return;
    features.tested = true;
    features.mmx = cpu_has_mmx();
    if (host_verbose()) std::fputs(cpu_features_report(), stderr);
}

} // namespace

int cpu_has_mmx() {
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("mmx") ? 1 : 0;
#else
    return 0;
#endif
}

int cpu_has_sse2() {
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("sse2") ? 1 : 0;
#else
    return 0;
#endif
}

const char* cpu_features_report() {
    if (cpu_has_sse2()) return "SSE2 supported\n";
    return cpu_has_mmx() ? "MMX supported\n" : "MMX not supported\n";
}

int blit_run(const BlitParams& request, int update, const PixelFormatShifts& shifts) {
    // The pattern holds pixels of the destination format, so a new format at the same shape rebuilds it too.
    if (!cache.valid || !same_shape(cache.shape, request) || !(cache.shifts == shifts)) {
        test_features();
        cache.valid = true;
        cache.shape = request;
        cache.shifts = shifts;
        cache.misaligned_reported = false;
        cache.pattern_built = false;
        for (const EffectPattern& p : effect_patterns) {
            if (p.code != request.effect || !features.mmx) continue;
            const int dst_bytes = request.dst_depth == 16 ? 2 : 4;
            cache.pattern_built = true;
            for (int i = 0; i < PATTERN_ROWS; ++i)
                for (int e = 0; e < 16; ++e)
                    cache.pattern[static_cast<size_t>(i) * 16 + e] =
                        pattern_entry(shifts, dst_bytes, p.row[i % p.rows][e]);
        }
    }
    BlitParams r = request;
    if (r.x_multiplier < 1) r.x_multiplier = 1;
    if (r.x_multiplier > 3) r.x_multiplier = 3;
    if (r.y_multiplier < 1) r.y_multiplier = 1;
    if (r.effect >= EFFECT_RGB16 && !cache.pattern_built) r.effect = 0;
    // The pattern buffer holds the rows of 1,199 source lines.
    if (r.effect >= EFFECT_RGB16 && r.height > PATTERN_ROWS / 2 - 1) r.effect = 0;
    const int dst_bytes = r.dst_depth == 16 ? 2 : r.dst_depth == 24 ? 3 : 4;
    const u8* start = r.dst + static_cast<ptrdiff_t>(r.dst_y) * r.dst_pitch + r.dst_x * dst_bytes;
    if (reinterpret_cast<uintptr_t>(start) % 16 != 0 && !cache.misaligned_reported) {
        cache.misaligned_reported = true;
        std::fprintf(stderr, "Misaligned blit to: %08x\n",
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(start)));
    }
    if (r.width > 0 && r.height > 0) pick(r)(r, update != 0, shifts);
    return 1;
}
