// Palette allocation, preparation and colour changes. Colour i of the driver has its shadow at i + N and its
// highlight after the last bank before it; both derive from the colour as its brightness shows it.
#include "video/palette.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/log.h"
#include "blockcopy/draw_shared.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/services.h"
#include "core/state.h"
#include "video/upward.h"

namespace {

// Keeps three views of a colour in step: colors as last set, actual_colors as shown after
// brightness, and pens as drawing uses them. palette_alloc_tables comes first and publishes the
// arrays through Machine; palette_prepare then fills them and sets up the host's palette. Later
// changes pass through palette_set_color, which also renews the shadow and highlight entries.
// Brightness and factor changes take the same path by setting the stored colours again. In
// palettized mode the host hears of single changes only once palette_ready is set.
PaletteTables palette;

const MachineSpec& spec() { return *Machine->machine_spec; }
int driver_colors() { return spec().total_colors; }
bool has_shadow_bank() { return spec().video_flags & VIDEO_SHADOW_COPIES; }
bool has_highlight_bank() { return spec().video_flags & VIDEO_HIGHLIGHT_COPIES; }

template <typename T>
bool allocate(HeapBlock<T>& array, size_t count) {
    // The assignment releases a block the array held before. The result lets callers chain
    // allocations with && and stop at the first failure.
    array = heap_block<T>(count);
    return array != nullptr;
}

// value x factor rounded, kept to a byte whatever the factor (a state file can hold any double).
u8 scale_gun(u8 value, double factor) {
    const double scaled = value * factor + 0.5;
    // Written as a negated test so that NaN also ends here; converting NaN or an out-of-range
    // double to u8 is undefined.
    if (!(scaled > 0)) return 0;
    return scaled >= 255 ? 255 : static_cast<u8>(scaled);
}

u32 direct_pen(const u8* rgb) {
    // Each unit is the pen of one gun at full strength, so dividing by the gun's maximum leaves
    // the weight of one step. If full red is 0x7C00, 0x7C00 / 31 = 1024, and red 255 becomes 31 *
    // 1024.
    const auto& units = palette.direct_rgb_units;
    if (palette.color_mode == COLOR_MODE_DIRECT15)
        return (rgb[0] >> 3) * (units[0] / 31) + (rgb[1] >> 3) * (units[1] / 31) +
               (rgb[2] >> 3) * (units[2] / 31);
    return rgb[0] * (units[0] / 255) + rgb[1] * (units[1] / 255) + rgb[2] * (units[2] / 255);
}

struct Rgb {
    u8 r, g, b;
};

// A bank colour: the factor drops for a colour that it would push past 255.
Rgb bank_color(Rgb c, double factor) {
    const u8 brightest = std::max({c.r, c.g, c.b});
    // Lowering the factor for all three guns keeps the hue, where clamping each gun would shift
    // it. (204, 102, 51) at 1.5 would reach 306, so the factor becomes 1.25 and the result is
    // (255, 128, 64). Black does not pass the test, so there is no division by zero.
    if (factor > 1 && std::trunc(brightest * factor + 0.5) > 255) factor = 255.0 / brightest;
    return {scale_gun(c.r, factor), scale_gun(c.g, factor), scale_gun(c.b, factor)};
}

int shadow_entry(int color) { return color + driver_colors(); }
// The highlight bank moves down when there is no shadow bank. With 256 driver colours, highlight 5
// is entry 517 with shadows and 261 without.
int highlight_entry(int color) { return color + (has_shadow_bank() ? 2 : 1) * driver_colors(); }

Rgb with_brightness(int color) {
    const u8* c = &palette.colors[size_t(color) * 3];
    // brightness has values for driver colours only, so bank entries must not be passed in.
    const double factor = palette.brightness[color];
    if (factor == 1.0) return {c[0], c[1], c[2]};
    return {scale_gun(c[0], factor), scale_gun(c[1], factor), scale_gun(c[2], factor)};
}

void store(u8* entry, Rgb c) {
    entry[0] = c.r;
    entry[1] = c.g;
    entry[2] = c.b;
}

// Preparation: actual colours and banks of every driver colour from what colors holds now.
void derive_all_from_colors() {
    // Writes the banks straight into the tables without telling the host or renewing pens;
    // palette_prepare does both afterwards. The loop reads driver colours alone, so bank entries
    // written here are not scaled a second time.
    for (int i = 0; i < driver_colors(); ++i) {
        const Rgb shown = with_brightness(i);
        store(&palette.actual_colors[size_t(i) * 3], shown);
        if (has_shadow_bank()) {
            const Rgb s = bank_color(shown, palette.shadow_factor);
            store(&palette.colors[size_t(shadow_entry(i)) * 3], s);
            store(&palette.actual_colors[size_t(shadow_entry(i)) * 3], s);
        }
        if (has_highlight_bank()) {
            const Rgb h = bank_color(shown, palette.highlight_factor);
            store(&palette.colors[size_t(highlight_entry(i)) * 3], h);
            store(&palette.actual_colors[size_t(highlight_entry(i)) * 3], h);
        }
    }
}

void reset_tables() {
    // Assigning a fresh record frees the arrays, so the borrowed pointers in Machine and
    // draw_shared must be cleared along with it.
    palette = PaletteTables{};
    Machine->pens = nullptr;
    Machine->game_color_lut = nullptr;
    Machine->remapped_color_lut = nullptr;
    Machine->debug_pens = nullptr;
    Machine->debug_color_lut = nullptr;
    draw_shared.shadow_table = {};
}

void refresh_all_color_changes() {
    for (int i = 0; i < driver_colors(); ++i) {
        const u8* c = &palette.colors[size_t(i) * 3];
        // The stored colour is unchanged, but palette_set_color recomputes the banks from the
        // current factors.
        palette_set_color(i, c[0], c[1], c[2]);
    }
}

} // namespace

const PaletteTables& palette_tables() { return palette; }

int palette_alloc_tables() {
    const MachineSpec& machine = spec();
    // This check and the size check come before reset_tables, so a refused specification leaves
    // existing tables as they were.
    if ((machine.video_flags & VIDEO_RGB_DIRECT) && machine.color_table_len != 0) {
        LOG("Error: VIDEO_RGB_DIRECT requires color_table_len to be 0.\n");
        return 1;
    }
    // The bank tests count as 0 or 1: 1024 colours with both banks make 3072 entries. The limit
    // also lets an entry number fit the u16 shadow table.
    const long total = long{machine.total_colors} * (1 + has_shadow_bank() + has_highlight_bank());
    if (total > MAX_PALETTE_COLORS) {
        LOG("Error: palette has more than 65536 colors.\n");
        return 1;
    }
    reset_tables();
    palette.total_colors = static_cast<int>(std::max(total, 0L));
    const size_t n = size_t(palette.total_colors);
    const size_t lut = size_t(std::max(machine.color_table_len, 0));
    palette.color_mode = Machine->depth == 15   ? COLOR_MODE_DIRECT15
                         : Machine->depth == 32 ? COLOR_MODE_DIRECT32
                                                : COLOR_MODE_PALETTIZED;
    bool ok = allocate(palette.colors, n * 3 + 1) && allocate(palette.actual_colors, n * 3 + 1) &&
              allocate(palette.brightness, size_t(std::max(machine.total_colors, 0)) + 1) &&
              allocate(palette.pens, n + 1) && allocate(palette.debug_pens, DEBUG_PENS) &&
              allocate(palette.debug_color_lut, 512);
    if (ok && lut) ok = allocate(palette.game_color_lut, lut) && allocate(palette.remapped_color_lut, lut);
    if (ok && palette.color_mode == COLOR_MODE_PALETTIZED) {
        ok = allocate(palette.shadow_table, n + 1);
        if (ok) {
            // Driver colours lead to their shadow and the remaining entries to themselves, so
            // shading a bank entry again changes nothing. With 256 colours and both banks, 5 maps
            // to 261 and 300 to 300.
            for (size_t i = 0; i < n; ++i)
                palette.shadow_table[i] = static_cast<u16>(
                    has_shadow_bank() && int(i) < machine.total_colors ? shadow_entry(int(i)) : i);
            draw_shared.shadow_table = {palette.shadow_table.get(), n};
        }
    }
    if (!ok) {
        // Some arrays may already exist; this releases them and leaves no pointer in Machine.
        palette_free_tables();
        return 1;
    }
    // heap_block returns zeros, which as brightness would turn the driver's colours black.
    std::fill_n(palette.brightness.get(), std::max(machine.total_colors, 0), 1.0);
    Machine->pens = palette.pens.get();
    Machine->game_color_lut = palette.game_color_lut.get();
    // Without a colour table, drawing indexes the pens directly and so sees later pen changes at
    // once.
    Machine->remapped_color_lut = lut ? palette.remapped_color_lut.get() : palette.pens.get();
    Machine->debug_pens = palette.debug_pens.get();
    Machine->debug_color_lut = palette.debug_color_lut.get();

    // Pens are not saved. The postload function chosen below rebuilds them or the host's colours
    // from actual_colors.
    state_register<u8>("palette", 0, "colors", palette.colors.get(), palette.total_colors * 3);
    state_register<u8>("palette", 0, "actual_colors", palette.actual_colors.get(), palette.total_colors * 3);
    state_register<double>("palette", 0, "brightness", palette.brightness.get(), machine.total_colors);
    switch (palette.color_mode) {
    case COLOR_MODE_PALETTIZED:
        state_register_postload(palette_refresh_after_load<COLOR_MODE_PALETTIZED>);
        break;
    case COLOR_MODE_DIRECT15: state_register_postload(palette_refresh_after_load<COLOR_MODE_DIRECT15>); break;
    case COLOR_MODE_DIRECT32: state_register_postload(palette_refresh_after_load<COLOR_MODE_DIRECT32>); break;
    }
    return 0;
}

int palette_prepare() {
    const int total = palette.total_colors;
    for (int i = 0; i < total; ++i) {
        // Default colours for drivers without a hook: bits 0, 1 and 2 of the index switch red,
        // green and blue, so entry 3 is yellow and the pattern repeats after 8.
        const Rgb c{u8(i & 1 ? 255 : 0), u8(i & 2 ? 255 : 0), u8(i & 4 ? 255 : 0)};
        store(&palette.colors[size_t(i) * 3], c);
        store(&palette.actual_colors[size_t(i) * 3], c);
    }
    const int lut = spec().color_table_len;
    // Repeats the colours through the table; testing total avoids a remainder by zero.
    for (int j = 0; j < lut && total; ++j) palette.game_color_lut[j] = static_cast<u16>(j % total);
    if (spec().palette_init)
        spec().palette_init(palette.colors.get(), palette.game_color_lut.get(), video_color_proms());

    // Whatever the hook wrote, pens and host end up showing exactly the derived colours.
    if (palette.color_mode == COLOR_MODE_PALETTIZED) {
        // Has to run before the host receives actual_colors, as the hook may have written to
        // colors directly.
        derive_all_from_colors();
        if (osd_palette_alloc(u32(total), palette.actual_colors.get(), nullptr, nullptr, nullptr) != 0)
            return 1;
        for (int i = 0; i < total; ++i) palette.pens[i] = u32(i);
    } else {
        static constexpr u8 primaries[9] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
        // Asks for the pens of pure red, green and blue. direct_pen depends on these units, so the
        // call comes before pens are computed.
        if (osd_palette_alloc(3, primaries, palette.direct_rgb_units.data(), nullptr, nullptr) != 0) return 1;
        derive_all_from_colors();
        for (int i = 0; i < total; ++i) palette.pens[i] = direct_pen(&palette.actual_colors[size_t(i) * 3]);
    }

    for (int j = 0; j < lut; ++j) {
        const int index = palette.game_color_lut[j];
        // The hook can store any u16, so the index is checked. A bad entry is reported and keeps
        // the zero from its allocation.
        if (index < total)
            palette.remapped_color_lut[j] = palette.pens[index];
        else
            video_message("colortable[%d] (=%d) out of range (total_colors = %d)", j, index, total);
    }
    for (int i = 0; i < 256; ++i) {
        // Pairs for a two-colour glyph, high nibble first: i = 0x1F puts debug pen 1 at 62 and
        // debug pen 15 at 63.
        palette.debug_color_lut[2 * i] = palette.debug_pens[i / 16];
        palette.debug_color_lut[2 * i + 1] = palette.debug_pens[i % 16];
    }
    palette.palette_ready = 1;
    return 0;
}

void palette_free_tables() { reset_tables(); }

void palette_set_color(int color, u8 r, u8 g, u8 b) {
    if (color < 0 || color >= palette.total_colors) {
        LOG("error: palette_set_color() called with color %d, but only %d allocated.\n", color,
            palette.total_colors);
        return;
    }
    // Stored without brightness, so that a later brightness change starts from the full colour.
    store(&palette.colors[size_t(color) * 3], {r, g, b});
    const bool driver_color = color < driver_colors();
    const Rgb shown = driver_color ? with_brightness(color) : Rgb{r, g, b};
    u8* actual = &palette.actual_colors[size_t(color) * 3];
    // Skips the pen and host work when the shown colour stays the same. The banks below are still
    // recomputed, because their factor may have changed on its own.
    if (actual[0] != shown.r || actual[1] != shown.g || actual[2] != shown.b) {
        store(actual, shown);
        if (palette.color_mode != COLOR_MODE_PALETTIZED)
            palette.pens[color] = direct_pen(actual);
        else if (palette.palette_ready)
            osd_modify_pen(int(palette.pens[color]), shown.r, shown.g, shown.b);
    }
    // Ends the recursion: bank entries lie at or above driver_colors(), so the calls below go one
    // level deep.
    if (!driver_color) return;
    if (has_shadow_bank()) {
        const Rgb s = bank_color(shown, palette.shadow_factor);
        palette_set_color(shadow_entry(color), s.r, s.g, s.b);
    }
    if (has_highlight_bank()) {
        const Rgb h = bank_color(shown, palette.highlight_factor);
        palette_set_color(highlight_entry(color), h.r, h.g, h.b);
    }
}

void palette_read_color(int color, u8* r, u8* g, u8* b) {
    const bool inside = color >= 0 && color < palette.total_colors;
    const u8* c = inside ? &palette.colors[size_t(color) * 3] : nullptr;
    *r = c ? c[0] : 0;
    *g = c ? c[1] : 0;
    *b = c ? c[2] : 0;
}

void palette_adjust_brightness(int color, double factor) {
    // The null test covers calls made before the tables are allocated.
    if (color < 0 || color >= driver_colors() || !palette.brightness) {
        LOG("palette_adjust_brightness() called with color %d of %d\n", color, driver_colors());
        return;
    }
    if (palette.brightness[color] == factor) return;
    palette.brightness[color] = factor;
    const u8* c = &palette.colors[size_t(color) * 3];
    // Because colors holds the unscaled value, factors do not accumulate: 200 at 0.5 shows 100,
    // and back at 1.0 shows 200.
    palette_set_color(color, c[0], c[1], c[2]);
}

void palette_shadow_scale_set(double factor) {
    if (palette.shadow_factor == factor) return;
    palette.shadow_factor = factor;
    // Before that, storing the factor is enough, since palette_prepare derives the banks from it.
    if (palette.palette_ready) refresh_all_color_changes();
}

void palette_highlight_scale_set(double factor) {
    if (palette.highlight_factor == factor) return;
    palette.highlight_factor = factor;
    if (palette.palette_ready) refresh_all_color_changes();
}

void palette_from_resistor_proms(u8*, u16*, const u8* prom) {
    // The unnamed parameters are not needed, as colours are stored through palette_set_color. The
    // prom must hold 3 * n bytes: n for red, then n for green, then n for blue.
    const int n = driver_colors();
    if (!prom) return;
    auto gun = [](u8 bits) {
        // The weights add up to 255, so four set bits give full strength; bits 0101 give 14 + 67 =
        // 81.
        return u8(14 * (bits & 1) + 31 * ((bits >> 1) & 1) + 67 * ((bits >> 2) & 1) +
                  143 * ((bits >> 3) & 1));
    };
    for (int i = 0; i < n; ++i) palette_set_color(i, gun(prom[i]), gun(prom[i + n]), gun(prom[i + 2 * n]));
}

// From the loaded actual colours, which hold brightness and banks as they were when the state was saved.
template <ColorMode Mode>
void palette_refresh_after_load() {
    // Banks are covered as well, and brightness is not applied again. Going through
    // palette_set_color would derive the banks anew instead of keeping the saved ones.
    for (int i = 0; i < palette.total_colors; ++i) {
        const u8* c = &palette.actual_colors[size_t(i) * 3];
        if constexpr (Mode == COLOR_MODE_PALETTIZED) {
            // Pens keep their numbers in this mode, so just the host's colours need renewing.
            // Before the palette is ready, palette_prepare hands over the whole table.
            if (palette.palette_ready) osd_modify_pen(int(palette.pens[i]), c[0], c[1], c[2]);
        } else {
            palette.pens[i] = direct_pen(c);
        }
    }
}

// One instance for each mode that palette_alloc_tables can register as a postload function.
template void palette_refresh_after_load<COLOR_MODE_PALETTIZED>();
template void palette_refresh_after_load<COLOR_MODE_DIRECT15>();
template void palette_refresh_after_load<COLOR_MODE_DIRECT32>();
