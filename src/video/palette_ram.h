// Ready-made memory handlers for boards that keep their colours in a palette RAM: the read handlers return
// what is stored, the write handlers store the value and set the touched colour from its fixed bit layout.
// A board points the storage at its RAM; a handler whose storage is not set does nothing.
#pragma once

#include <array>

#include "base/types.h"

inline u8* palette_ram = nullptr;    // byte layouts, pairs of bytes, and the low bytes of split layouts
inline u8* palette_ram_2 = nullptr;  // the high bytes of split layouts
inline u16* palette_ram16 = nullptr; // word layouts
inline u16* palette_ram16_2 = nullptr;
inline u32* palette_ram32 = nullptr;

// How one gun is widened to 8 bits.
enum class GunForm : u8 {
    five,           // 5 bits: (v << 3) | (v >> 2)
    four,           // 4 bits: v * 17
    eight,          // 8 bits as they stand
    weighted3,      // 3 bits weighing 33, 71 and 151
    weighted2,      // 2 bits weighing 71 and 151
    times85,        // 2 bits: v * 85
    dark_when_zero, // 2 bits over the 2 intensity bits, black when the gun bits are 0, * 17
    over_intensity, // 2 bits over the 2 intensity bits, * 17
    scaled,         // 4 bits times the scale of the 4 intensity bits
    nibble_and_bit, // 4 bits above one low bit at `extra`, a 5-bit gun
};

struct GunField {
    u8 shift;
    GunForm form;
    u8 extra = 0;
};

// Where the three guns (and the intensity bits, when a form reads them) lie in a stored colour.
struct ColourLayout {
    GunField r, g, b;
    u8 intensity_shift = 0;
};

// The factor of a 4-bit gun for each 4-bit intensity: 0 for intensity 0, else intensity + 2, so that the
// brightest gun is 17 * 15 = 255.
inline constexpr std::array<u8, 16> intensity_scale = [] {
    std::array<u8, 16> scale{};
    for (u32 i = 1; i < 16; ++i) scale[i] = u8(i + 2);
    return scale;
}();

constexpr u8 gun_to_8bit(u32 colour, const GunField& gun, u32 intensity_shift) {
    const u32 v = colour >> gun.shift;
    const u32 i2 = (colour >> intensity_shift) & 3;
    switch (gun.form) {
    case GunForm::five: return u8(((v & 31) << 3) | ((v & 31) >> 2));
    case GunForm::four: return u8((v & 15) * 17);
    case GunForm::eight: return u8(v);
    case GunForm::weighted3: return u8((v & 1) * 33 + ((v >> 1) & 1) * 71 + ((v >> 2) & 1) * 151);
    case GunForm::weighted2: return u8((v & 1) * 71 + ((v >> 1) & 1) * 151);
    case GunForm::times85: return u8((v & 3) * 85);
    case GunForm::dark_when_zero: return (v & 3) ? u8((((v & 3) << 2) | i2) * 17) : 0;
    case GunForm::over_intensity: return u8((((v & 3) << 2) | i2) * 17);
    case GunForm::scaled: return u8(intensity_scale[(colour >> intensity_shift) & 15] * (v & 15));
    case GunForm::nibble_and_bit: {
        const u32 five = ((v & 15) << 1) | ((colour >> gun.extra) & 1);
        return u8((five << 3) | (five >> 2));
    }
    }
    return 0;
}

namespace palette_layout {
constexpr GunField five(u8 shift) { return {shift, GunForm::five}; }
constexpr GunField four(u8 shift) { return {shift, GunForm::four}; }

constexpr ColourLayout b2g3r3{{0, GunForm::weighted3}, {3, GunForm::weighted3}, {6, GunForm::weighted2}};
constexpr ColourLayout r3g3b2{{5, GunForm::weighted3}, {2, GunForm::weighted3}, {0, GunForm::weighted2}};
constexpr ColourLayout b3g3r2{{0, GunForm::times85}, {2, GunForm::weighted3}, {5, GunForm::weighted3}};
constexpr ColourLayout i2b2g2r2{
    {0, GunForm::dark_when_zero}, {2, GunForm::dark_when_zero}, {4, GunForm::dark_when_zero}, 6};
constexpr ColourLayout b2g2r2i2{
    {2, GunForm::over_intensity}, {4, GunForm::over_intensity}, {6, GunForm::over_intensity}, 0};
constexpr ColourLayout x4b4g4r4{four(0), four(4), four(8)};
constexpr ColourLayout x4b4r4g4{four(4), four(0), four(8)};
constexpr ColourLayout x4r4b4g4{four(8), four(0), four(4)};
constexpr ColourLayout x4r4g4b4{four(8), four(4), four(0)};
constexpr ColourLayout r4g4b4x4{four(12), four(8), four(4)};
constexpr ColourLayout b4g4r4x4{four(4), four(8), four(12)};
constexpr ColourLayout x1b5g5r5{five(0), five(5), five(10)};
constexpr ColourLayout x1r5g5b5{five(10), five(5), five(0)};
constexpr ColourLayout x1g5r5b5{five(5), five(10), five(0)};
constexpr ColourLayout r5g5b5x1{five(11), five(6), five(1)};
constexpr ColourLayout i4r4g4b4{{8, GunForm::scaled}, {4, GunForm::scaled}, {0, GunForm::scaled}, 12};
constexpr ColourLayout r4g4b4i4{{12, GunForm::scaled}, {8, GunForm::scaled}, {4, GunForm::scaled}, 0};
constexpr ColourLayout r4g4b4rgbx{
    {12, GunForm::nibble_and_bit, 3}, {8, GunForm::nibble_and_bit, 2}, {4, GunForm::nibble_and_bit, 1}};
} // namespace palette_layout

// Where the bytes of one colour lie.
enum class PaletteStorage {
    byte,      // one byte of palette_ram a colour
    even_low,  // two bytes of palette_ram, the even one the low half
    even_high, // two bytes of palette_ram, the even one the high half
    split_lo,  // a write to the low byte, in palette_ram; the high byte is in palette_ram_2
    split_hi,  // a write to the high byte, in palette_ram_2
};

u32 palette_ram_read(u32 offset);
u32 palette_ram_2_read(u32 offset);
u32 palette_ram16_read(u32 offset, u32 keep_mask);
u32 palette_ram16_2_read(u32 offset, u32 keep_mask);
u32 palette_ram32_read(u32 offset, u32 keep_mask);

// Says on screen that a board whose colours are finer than 5 bits a gun lacks the flag that asks for them.
void palette_ram_check_6bits_per_gun();
void palette_set_from_layout(int colour, u32 value, const ColourLayout& layout);

// Byte handlers: store, then set the colour from all of its bytes.
template <PaletteStorage Storage, ColourLayout Layout>
void palette_ram_write(u32 offset, u32 data) {
    if constexpr (Storage == PaletteStorage::byte) {
        if (!palette_ram) return;
        palette_ram[offset] = u8(data);
        palette_set_from_layout(int(offset), palette_ram[offset], Layout);
    } else if constexpr (Storage == PaletteStorage::even_low || Storage == PaletteStorage::even_high) {
        if (!palette_ram) return;
        palette_ram[offset] = u8(data);
        const u32 even = palette_ram[offset & ~1u], odd = palette_ram[offset | 1u];
        const u32 value = Storage == PaletteStorage::even_low ? even | odd << 8 : odd | even << 8;
        palette_set_from_layout(int(offset >> 1), value, Layout);
    } else {
        if (!palette_ram || !palette_ram_2) return;
        (Storage == PaletteStorage::split_lo ? palette_ram : palette_ram_2)[offset] = u8(data);
        palette_set_from_layout(int(offset), palette_ram[offset] | u32{palette_ram_2[offset]} << 8, Layout);
    }
}

// Word handlers: the stored word keeps the bits of keep_mask.
template <ColourLayout Layout>
void palette_ram16_write(u32 offset, u32 data, u32 keep_mask) {
    if (!palette_ram16) return;
    palette_ram16[offset] = u16((palette_ram16[offset] & keep_mask) | (data & ~keep_mask));
    palette_set_from_layout(int(offset), palette_ram16[offset], Layout);
    if constexpr (Layout.r.form == GunForm::scaled) palette_ram_check_6bits_per_gun();
}
// A pair of words a colour: red in the low byte of the even word, green and blue in the odd word.
void palette_ram16_write_x8r8_g8b8(u32 offset, u32 data, u32 keep_mask);
