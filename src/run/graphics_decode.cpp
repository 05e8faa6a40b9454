// Decoding the board's graphics sets: each decode entry's layout is resolved against its region's size and
// handed to the element builder; the sets then take their part of the remapped colour table.
#include "run/graphics_decode.h"

#include "base/log.h"
#include "core/machine.h"
#include "core/rom/rom.h"
#include "core/services.h"
#include "video/graphics_elements.h"

namespace {

// Walks the board's decode list, turns each layout's region fractions into bit counts, builds the
// set and stores it in Machine, stopping at the first entry that fails. Sets stored before a
// failure stay there.
constexpr u32 FRACTION_FLAG = 0x80000000;

struct Fraction {
    u64 numerator;
    u64 denominator;
    u64 offset;
};

constexpr Fraction fraction_of(u32 value) {
    // The 4-bit mask drops the flag: 0x89000008 reads as 1/2 plus 8.
    return {(value >> 27) & 0xF, (value >> 23) & 0xF, value & 0x7FFFFF};
}

bool resolve_offset(u32& value, u64 region_bits) {
    if (!(value & FRACTION_FLAG)) return true;
    Fraction f = fraction_of(value);
    if (f.denominator == 0) return false;
    // Multiplies before dividing, in 64 bits, to keep precision. For 0x89000008 and 524288 region
    // bits this gives 262152.
    value = u32(f.numerator * region_bits / f.denominator + f.offset);
    return true;
}

} // namespace

bool resolve_layout_fractions(TileLayout& layout, u64 region_bits) {
    if (layout.total & FRACTION_FLAG) {
        Fraction f = fraction_of(layout.total);
        u64 increment = layout.increment & 0xFFFF;
        if (f.denominator == 0 || increment == 0) return false;
        // Counts whole elements first, then takes the fraction: 524288 bits at increment 256 make
        // 2048 elements, and 1/2 leaves 1024.
        layout.total = u32(region_bits / increment * f.numerator / f.denominator);
    }
    for (u32& offset : layout.planeoffset)
        if (!resolve_offset(offset, region_bits)) return false;
    for (u32& offset : layout.xoffset)
        if (!resolve_offset(offset, region_bits)) return false;
    for (u32& offset : layout.yoffset)
        if (!resolve_offset(offset, region_bits)) return false;
    return true;
}

DecodeResult decode_graphics_sets() {
    const TileDecodeEntry* list = Machine->machine_spec->gfx_decode;
    for (int i = 0; list && i < MAX_GFX_SETS && list[i].region != -1; ++i) {
        const TileDecodeEntry& entry = list[i];
        const u8* base = region_base(u32(entry.region));
        u32 length = region_length(u32(entry.region));
        // The sign test comes before the cast, and start must lie below length so that the later
        // subtraction cannot wrap.
        if (!base || !entry.layout || entry.start < 0 || u32(entry.start) >= length) {
            LOG("graphics set %d: region %d holds no data at offset %d\n", i, entry.region, entry.start);
            return DecodeResult::bad_description;
        }
        // Resolving overwrites the fractions, so it works on a copy; the entry's layout keeps them
        // for a region of another size.
        TileLayout layout = *entry.layout;
        if (!resolve_layout_fractions(layout, u64{length} * 8)) {
            LOG("graphics set %d: a region fraction divides by zero\n", i);
            return DecodeResult::bad_description;
        }
        TileGraphics* set = build_tile_graphics(base + entry.start, length - u32(entry.start), &layout);
        if (!set) return DecodeResult::out_of_memory;
        Machine->gfx_sets[i] = set;
        // Without a remapped table the set keeps the colortable it was built with.
        if (Machine->remapped_color_lut) set->colortable = Machine->remapped_color_lut + entry.color_start;
        set->total_colors = u32(entry.color_codes);
    }
    return DecodeResult::done;
}
