// Stands in for the display's palette calls.
#include "fake_host/fake_palette.h"

#include "core/machine.h"
#include "core/osd.h"

namespace fake_host {
// Records the palettes the core allocates and the pens it changes in one PaletteHost, created on
// first use and shared with the tests.
PaletteHost& palette_host() {
    static PaletteHost host;
    return host;
}
} // namespace fake_host

int osd_palette_alloc(u32 count, const u8* colors, u32* pens_out, const u8*, u32*) {
    auto& host = fake_host::palette_host();
    ++host.allocations;
    if (host.fail) return 1;
    host.colors.assign(count, {});
    for (u32 i = 0; i < count; ++i) {
        const u8 r = colors[3 * i], g = colors[3 * i + 1], b = colors[3 * i + 2];
        host.colors[i] = {r, g, b};
        // At depth 15, (255, 128, 0) becomes 31 << 10 | 16 << 5 = 0x7E00; at any other depth it
        // becomes 0xFF8000.
        if (pens_out)
            pens_out[i] = Machine->depth == 15 ? u32(r >> 3) << 10 | u32(g >> 3) << 5 | u32(b >> 3)
                                               : u32(r) << 16 | u32(g) << 8 | b;
    }
    return 0;
}

void osd_modify_pen(int pen, u8 r, u8 g, u8 b) {
    auto& host = fake_host::palette_host();
    ++host.pens_modified;
    if (pen >= 0 && size_t(pen) < host.colors.size()) host.colors[size_t(pen)] = {r, g, b};
}
