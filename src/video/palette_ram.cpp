// The palette-RAM handlers' untemplated half.
#include "video/palette_ram.h"

#include "core/machine.h"
#include "video/palette.h"
#include "video/upward.h"

// Serves reads of the stored palette words, gives 0 while a storage pointer is unset, and turns
// stored values into 8-bit guns for palette_set_color. The header's write templates store first
// and then pass the whole colour to palette_set_from_layout, while the paired-word writer here
// does both steps itself. Offsets are used as given, so the caller keeps them inside the storage.
u32 palette_ram_read(u32 offset) { return palette_ram ? palette_ram[offset] : 0; }
u32 palette_ram_2_read(u32 offset) { return palette_ram_2 ? palette_ram_2[offset] : 0; }
u32 palette_ram16_read(u32 offset, u32) { return palette_ram16 ? palette_ram16[offset] : 0; }
u32 palette_ram16_2_read(u32 offset, u32) { return palette_ram16_2 ? palette_ram16_2[offset] : 0; }
u32 palette_ram32_read(u32 offset, u32) { return palette_ram32 ? palette_ram32[offset] : 0; }

// The message also appears when there is no machine spec at all.
void palette_ram_check_6bits_per_gun() {
    const MachineSpec* spec = Machine->machine_spec;
    if (!spec || !(spec->video_flags & VIDEO_NEEDS_6BITS_PER_GUN))
        video_message("driver should use VIDEO_NEEDS_6BITS_PER_GUN flag");
}

void palette_set_from_layout(int colour, u32 value, const ColourLayout& layout) {
    palette_set_color(colour, gun_to_8bit(value, layout.r, layout.intensity_shift),
                      gun_to_8bit(value, layout.g, layout.intensity_shift),
                      gun_to_8bit(value, layout.b, layout.intensity_shift));
}

void palette_ram16_write_x8r8_g8b8(u32 offset, u32 data, u32 keep_mask) {
    if (!palette_ram16) return;
    // Bits set in keep_mask survive: old 0x1234, data 0xABCD and mask 0xFF00 store 0x12CD.
    palette_ram16[offset] = u16((palette_ram16[offset] & keep_mask) | (data & ~keep_mask));
    // Offsets 6 and 7 both read words 6 and 7 and set colour 3, so either half may be written
    // first.
    const u32 even = palette_ram16[offset & ~1u], odd = palette_ram16[offset | 1u];
    palette_set_color(int(offset >> 1), u8(even), u8(odd >> 8), u8(odd));
    palette_ram_check_6bits_per_gun();
}
