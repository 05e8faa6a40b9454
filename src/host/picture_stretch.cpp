// Nearest-pixel stretch: a column map made once per shape, each source line converted once and the further
// target lines that show it copied from the first.
#include "host/picture_stretch.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct StretchCache {
    int source_width = 0, target_width = 0, first = 0, count = 0;
    std::vector<int> columns; // source column of each written target column, in bytes from the source left
};

StretchCache cache;

// The source position under the centre of target position i of n, for m source positions.
int sample(int i, int n, int m) {
    return static_cast<int>((2 * static_cast<s64>(i) + 1) * m / (2 * static_cast<s64>(n)));
}

template <int Bytes>
void stretch_line(const u8* src, u8* dst, const int* columns, int count) {
    for (int i = 0; i < count; ++i, dst += Bytes) std::memcpy(dst, src + columns[i], Bytes);
}

using LineRoutine = void (*)(const u8*, u8*, const int*, int);

LineRoutine line_routine(int bytes) {
    switch (bytes) {
    case 2: return stretch_line<2>;
    case 3: return stretch_line<3>;
    default: return stretch_line<4>;
    }
}

} // namespace

void picture_stretch(const StretchParams& r) {
    const Rect out = [&] {
        Rect c{std::max(r.target.left, r.clip.left), std::max(r.target.top, r.clip.top),
               std::min(r.target.right, r.clip.right), std::min(r.target.bottom, r.clip.bottom)};
        return c;
    }();
    if (out.empty() || r.source.empty() || r.target.empty()) return;
    const int bytes = r.bytes_per_pixel;
    const int sw = r.source.width(), tw = r.target.width();
    const int first = out.left - r.target.left, count = out.width();
    if (cache.source_width != sw || cache.target_width != tw || cache.first != first ||
        cache.count != count) {
        cache.source_width = sw;
        cache.target_width = tw;
        cache.first = first;
        cache.count = count;
        cache.columns.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) cache.columns[i] = sample(first + i, tw, sw) * bytes;
    }
    const LineRoutine line = line_routine(bytes);
    const int sh = r.source.height(), th = r.target.height();
    const u8* source_left = r.src + static_cast<ptrdiff_t>(r.source.left) * bytes;
    const size_t line_bytes = static_cast<size_t>(count) * bytes;
    const u8* previous = nullptr;
    int previous_row = -1;
    for (int y = out.top; y < out.bottom; ++y) {
        u8* d = r.dst + static_cast<ptrdiff_t>(y) * r.dst_pitch + static_cast<ptrdiff_t>(out.left) * bytes;
        const int row = r.source.top + sample(y - r.target.top, th, sh);
        if (row == previous_row) {
            std::memcpy(d, previous, line_bytes);
        } else {
            line(source_left + static_cast<ptrdiff_t>(row) * r.src_pitch, d, cache.columns.data(), count);
            previous_row = row;
        }
        previous = d;
    }
}
