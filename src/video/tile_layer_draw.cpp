// Tile layer rendering: tiles into the cache through the pen-order tables, the cache onto a bitmap (or only
// into the priority bitmap) in runs of uniform tiles with scrolling and clipping, and the cache through the
// affine walk.
#include <algorithm>
#include <bit>
#include <cstdlib>

#include "base/log.h"
#include "blockcopy/operations.h"
#include "core/machine.h"
#include "video/drawgfx.h"
#include "video/palette.h"
#include "video/roz_walk.h"
#include "video/screen_geometry.h"
#include "video/tile_layers.h"

namespace {

// Pen n of a tile in pen order.
struct PenWalk {
    const u8* data;
    bool nibbles;
    u32 width, skip;
    u32 pen(u32 row, u32 col) const {
        const u32 n = row * (width + skip) + col;
        return nibbles ? (data[n >> 1] >> ((n & 1) * 4)) & 15 : data[n];
    }
};

[[noreturn]] void unsupported_depth(int depth) {
    LOG("tile layers cannot draw at depth %d\n", depth);
    std::exit(1);
}

} // namespace

template <int Type, CachedValue V>
u8 tile_render(TileLayer* layer, u32 x0, u32 y0, u32 flags) {
    const TileInfo& info = tile_info;
    const HeapArray<int>& order = layer->pen_to_pixel[flags & 7];
    const u32 w = layer->cached_tile_width, h = layer->cached_tile_height;
    const PenWalk walk{info.pen_data, (flags & TILE_4BPP) != 0, w, u32(std::max(info.skip, 0))};
    const u32 group = (flags & TILE_SPLIT_GROUP) >> std::countr_zero(TILE_SPLIT_GROUP);
    const u8 priority = u8(info.priority & 15);
    // Palette index of pen 0, for caches of indices; a colour outside the table starts at 0.
    long base = 0;
    if constexpr (V == CachedValue::indices) {
        const MachineSpec* spec = Machine->machine_spec;
        const long count = spec ? (spec->color_table_len ? spec->color_table_len : spec->total_colors) : 0;
        base = std::max(slice_index(info.pal_data, Machine->remapped_color_lut, count), 0L);
    }
    u8 all_or = 0, all_and = 0xff;
    u32 n = 0;
    for (u32 row = 0; row < h; ++row)
        for (u32 col = 0; col < w; ++col, ++n) {
            const u32 pen = info.pen_data ? walk.pen(row, col) : 0;
            const u32 entry = info.pal_data ? info.pal_data[pen] : pen;
            const u16 value = V == CachedValue::pens ? u16(entry) : u16(base + pen);
            bool fg = true;
            u8 cls = priority;
            if constexpr (Type == TILE_LAYER_TRANSPARENT) {
                fg = (flags & TILE_IGNORE_TRANSPARENCY) || s64{pen} != layer->transparent_pen;
            } else if constexpr (Type == TILE_LAYER_TRANSPARENT_COLOR) {
                const s64 shown = V == CachedValue::pens ? s64{entry} : s64{value};
                fg = shown != layer->transparent_pen;
            } else if constexpr (Type == TILE_LAYER_BITMASK) {
                fg = info.mask_data && ((info.mask_data[n >> 3] >> (7 - (n & 7))) & 1);
            } else if constexpr (Type == TILE_LAYER_SPLIT) {
                const u32 bit = 1u << (pen & 31);
                fg = !(layer->fgmask[group] & bit);
                if (!(layer->bgmask[group] & bit)) cls |= TILE_CLASS_BG;
            } else if constexpr (Type == TILE_LAYER_SPLIT_PENBIT) {
                const u32 bits = u32(layer->transparent_pen);
                fg = (pen & bits) == bits;
                if (!fg) cls |= TILE_CLASS_BG;
            }
            if (Type != TILE_LAYER_OPAQUE && fg) cls |= TILE_CLASS_FG;
            const int e = order[n];
            const u32 x = x0 + u32(e & 31), y = y0 + u32(e / 32);
            layer->pixmap->row<u16>(int(y))[x] = value;
            layer->transparency->row<u8>(int(y))[x] = cls;
            all_or |= cls;
            all_and &= cls;
        }
    if constexpr (Type == TILE_LAYER_OPAQUE) return 0;
    if constexpr (Type == TILE_LAYER_SPLIT || Type == TILE_LAYER_SPLIT_PENBIT) return u8(all_or ^ all_and);
    return all_or != all_and ? TILE_CLASS_FG : 0;
}

void tile_layer_pick_renderers(TileLayer* layer) {
    const bool pens = Machine->game_color_lut != nullptr;
    const int t = layer->type;
    auto pick = [&]<int Type>() {
        layer->draw_tile =
            pens ? tile_render<Type, CachedValue::pens> : tile_render<Type, CachedValue::indices>;
    };
    if (t & TILE_LAYER_BITMASK)
        pick.template operator()<TILE_LAYER_BITMASK>();
    else if (t & TILE_LAYER_SPLIT_PENBIT)
        pick.template operator()<TILE_LAYER_SPLIT_PENBIT>();
    else if (t & TILE_LAYER_SPLIT)
        pick.template operator()<TILE_LAYER_SPLIT>();
    else if (t == TILE_LAYER_TRANSPARENT)
        pick.template operator()<TILE_LAYER_TRANSPARENT>();
    else if (t == TILE_LAYER_TRANSPARENT_COLOR)
        pick.template operator()<TILE_LAYER_TRANSPARENT_COLOR>();
    else
        pick.template operator()<TILE_LAYER_OPAQUE>();
    const PixelBitmap* screen = Machine->screen_bitmap.get();
    const int depth = screen ? screen->depth : Machine->depth;
    switch (depth) {
    case 15:
    case 16: layer->blit = tile_layer_blit_block<16>; break;
    case 32: layer->blit = tile_layer_blit_block<32>; break;
    default: unsupported_depth(depth);
    }
}

// The callback fills what it needs of tile_info; what it leaves stays from the tile before, as the pass
// clears the record only once.
void tile_layer_redraw_tile(TileLayer* layer, u32 cached_tile, u32 col, u32 row) {
    layer->tile_get_info(layer->cached_to_memory[cached_tile]);
    const u32 flags = (tile_info.flags & ~3u) | layer->flip_map[tile_info.flags & 3];
    layer->tile_flags[cached_tile] =
        layer->draw_tile(layer, col * layer->cached_tile_width, row * layer->cached_tile_height, flags);
}

PixelBitmap* tile_layer_update_cache(TileLayer* layer) {
    if (!layer) return nullptr;
    tile_info = TileInfo{};
    for (u32 t = 0; t < layer->num_tiles; ++t)
        if (layer->tile_flags[t] == TILE_DIRTY)
            tile_layer_redraw_tile(layer, t, t % layer->cached_cols, t / layer->cached_cols);
    return layer->pixmap.get();
}

// What a span writes.
enum class SpanKind { pri, raw16, remap16, alpha15, remap32, alpha32 };

namespace {

struct Remap {
    const u32* table;
    u32 count;
    u32 operator()(u32 v) const { return v < count ? table[v] : 0; }
};

Remap current_remap() {
    const MachineSpec* spec = Machine->machine_spec;
    u32 count = 0;
    if (spec) count = u32(spec->color_table_len ? spec->color_table_len : spec->total_colors);
    if (!Machine->remapped_color_lut) count = 0;
    return {Machine->remapped_color_lut, count};
}

} // namespace

// One span of count cached pixels into one destination row; the masked form handles only the pixels whose
// class byte AND mask is value. Every handled pixel ORs the priority value into its priority byte.
template <SpanKind K, bool Masked>
void tile_copy(void* dest, const u16* source, const u8* classes, u8 mask, u8 value, int count, u8* pri,
               u8 priority, const Remap& remap) {
    for (int i = 0; i < count; ++i) {
        if (Masked && (classes[i] & mask) != value) continue;
        const u32 v = source[i];
        if constexpr (K == SpanKind::raw16) {
            static_cast<u16*>(dest)[i] = u16(v);
        } else if constexpr (K == SpanKind::remap16) {
            static_cast<u16*>(dest)[i] = u16(remap(v));
        } else if constexpr (K == SpanKind::alpha15) {
            u16& d = static_cast<u16*>(dest)[i];
            d = u16(blend_rgb555(remap(v), d));
        } else if constexpr (K == SpanKind::remap32) {
            static_cast<u32*>(dest)[i] = remap(v);
        } else if constexpr (K == SpanKind::alpha32) {
            u32& d = static_cast<u32*>(dest)[i];
            d = blend_rgb888(remap(v), d);
        }
        pri[i] |= priority;
    }
}

using SpanFn = void (*)(void*, const u16*, const u8*, u8, u8, int, u8*, u8, const Remap&);

struct TileDrawState {
    PixelBitmap* dest = nullptr;
    PixelBitmap* priority_bitmap = nullptr;
    SpanFn opaque = nullptr, masked = nullptr;
    TileClip clip;
    u8 priority = 0;
    Remap remap{};
};

namespace {

template <SpanKind K>
void choose(TileDrawState& b) {
    b.opaque = tile_copy<K, false>;
    b.masked = tile_copy<K, true>;
}

template <int Bits>
void run_copy(const TileDrawState& b, TileLayer* layer, int x, int y, int left, int right, int top,
              int bottom, int decision, u8 mask, u8 value) {
    if (decision == 0 || left >= right) return;
    for (int line = top; line < bottom; ++line) {
        const int cy = line - y, cx = left - x;
        const u16* src = layer->pixmap->row<u16>(cy) + cx;
        const u8* cls = layer->transparency->row<u8>(cy) + cx;
        void* d = b.dest ? b.dest->row<Pixel<Bits>>(line) + left : nullptr;
        u8* pri = b.priority_bitmap->row<u8>(line) + left;
        if (decision == 1)
            b.opaque(d, src, cls, mask, value, right - left, pri, b.priority, b.remap);
        else
            b.masked(d, src, cls, mask, value, right - left, pri, b.priority, b.remap);
    }
}

} // namespace

template <int Bits>
void tile_layer_blit_block(const TileDrawState& b, TileLayer* layer, int x, int y, u8 mask, u8 value) {
    const int W = int(layer->cached_width), H = int(layer->cached_height);
    const int left = std::max(x, b.clip.left), right = std::min(x + W, b.clip.right);
    const int top = std::max(y, b.clip.top), bottom = std::min(y + H, b.clip.bottom);
    if (left >= right || top >= bottom) return;
    const int tw = int(layer->cached_tile_width), th = int(layer->cached_tile_height);
    const int c0 = (left - x) / tw, c1 = (right - x - 1) / tw;
    for (int band = top; band < bottom;) {
        const int tile_row = (band - y) / th;
        const int band_end = std::min(bottom, y + (tile_row + 1) * th);
        const u8* flags = layer->tile_flag_rows[size_t(tile_row)];
        int run_start = c0, run_decision = -1;
        for (int c = c0; c <= c1 + 1; ++c) {
            int decision = -1;
            if (c <= c1) {
                if (flags[c] == TILE_DIRTY)
                    tile_layer_redraw_tile(layer, u32(tile_row) * layer->cached_cols + u32(c), u32(c),
                                           u32(tile_row));
                if (mask & flags[c])
                    decision = 2;
                else
                    decision = (layer->transparency->row<u8>(band - y)[c * tw] & mask) == value ? 1 : 0;
            }
            if (decision != run_decision) {
                if (run_decision >= 0)
                    run_copy<Bits>(b, layer, x, y, std::max(left, x + run_start * tw),
                                   std::min(right, x + c * tw), band, band_end, run_decision, mask, value);
                run_start = c;
                run_decision = decision;
            }
        }
        band = band_end;
    }
}

template void tile_layer_blit_block<16>(const TileDrawState&, TileLayer*, int, int, u8, u8);
template void tile_layer_blit_block<32>(const TileDrawState&, TileLayer*, int, int, u8, u8);

namespace {

// A scroll value reduced into 0 .. size.
int reduce(int v, int size) {
    const s64 s = size, value = v;
    return int(value >= 0 ? value % s : s - ((-value) % s));
}

void mask_and_value(const TileLayer* layer, int flags, u8& mask, u8& value) {
    value = u8(flags & 0x0f);
    mask = 0x0f;
    if (layer->type != TILE_LAYER_OPAQUE && !(flags & TILE_DRAW_IGNORE_TRANSPARENCY)) {
        const u8 cls = flags & TILE_DRAW_BACK ? TILE_CLASS_BG : TILE_CLASS_FG;
        mask |= cls;
        value |= cls;
    }
}

} // namespace

namespace {

// Blits the layer at x = sx - W, sx, ... and y = sy - H, sy, ... until the draw's clip is covered.
void tile_the_clip(const TileDrawState& b, TileLayer* layer, int sx, int sy, u8 mask, u8 value) {
    const int W = int(layer->cached_width), H = int(layer->cached_height);
    for (int y = sy - H; y < b.clip.bottom; y += H)
        for (int x = sx - W; x < b.clip.right; x += W) layer->blit(b, layer, x, y, mask, value);
}

// A layer scrolled in groups along one axis (columns when along_x): each run of groups with one value is
// drawn through a clip cut to the run, once at the fixed scroll and once a layer size before it. A group
// whose value is TILE_SCROLL_SKIP is not drawn.
void draw_scroll_groups(TileDrawState& b, TileLayer* layer, const TileClip& clip, bool along_x, int fixed,
                        u8 mask, u8 value) {
    const int W = int(layer->cached_width), H = int(layer->cached_height);
    const int size = along_x ? W : H, other = along_x ? H : W;
    const int groups = along_x ? layer->cached_scroll_cols : layer->cached_scroll_rows;
    const HeapArray<int>& values = along_x ? layer->cached_colscroll : layer->cached_rowscroll;
    const int g = size / groups;
    for (int t = 0; t < groups;) {
        const int v = values[size_t(t)];
        int n = 1;
        while (t + n < groups && values[size_t(t + n)] == v) ++n;
        if (v != TILE_SCROLL_SKIP) {
            const int moving = reduce(v, other);
            for (int shift = 0; shift <= size; shift += size) {
                b.clip = clip;
                int& lo = along_x ? b.clip.left : b.clip.top;
                int& hi = along_x ? b.clip.right : b.clip.bottom;
                lo = std::max(lo, fixed + g * t - shift);
                hi = std::min(hi, fixed + g * (t + n) - shift);
                if (lo >= hi) continue;
                if (along_x)
                    for (int y = moving - H; y < b.clip.bottom; y += H)
                        layer->blit(b, layer, fixed - shift, y, mask, value);
                else
                    for (int x = moving - W; x < b.clip.right; x += W)
                        layer->blit(b, layer, x, fixed - shift, mask, value);
            }
        }
        t += n;
    }
}

} // namespace

void tile_layer_draw(PixelBitmap* dest, TileLayer* layer, int flags, u32 priority) {
    if (!layer || !layer->enable) return;
    PixelBitmap* pri = draw_state.priority_bitmap.get();
    if (!pri) return;
    tile_info = TileInfo{};
    TileDrawState b;
    b.dest = dest;
    b.priority_bitmap = pri;
    b.priority = u8(priority);
    b.remap = current_remap();
    const bool alpha = flags & TILE_DRAW_ALPHA;
    if (!dest) {
        choose<SpanKind::pri>(b);
    } else {
        switch (dest->depth) {
        case 15: alpha ? choose<SpanKind::alpha15>(b) : choose<SpanKind::remap16>(b); break;
        case 16: choose<SpanKind::raw16>(b); break;
        case 32: alpha ? choose<SpanKind::alpha32>(b) : choose<SpanKind::remap32>(b); break;
        default: unsupported_depth(dest->depth);
        }
        // The layer's blit steps through rows at the screen's pixel width; another width would land its
        // spans at the wrong places.
        const TileBlit fits =
            pixel_bits(dest->depth) == 32 ? tile_layer_blit_block<32> : tile_layer_blit_block<16>;
        if (layer->blit != fits) {
            if (!layer->told_pixel_width)
                LOG("tile layer made for another pixel width than a depth %d bitmap\n", dest->depth);
            layer->told_pixel_width = true;
            return;
        }
    }
    u8 mask, value;
    mask_and_value(layer, flags, mask, value);

    // The layer's clip, cut to what is written.
    TileClip clip = layer->clip;
    const int limit_w = dest ? std::min(dest->width, pri->width) : pri->width;
    const int limit_h = dest ? std::min(dest->height, pri->height) : pri->height;
    clip.left = std::max(clip.left, 0);
    clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, limit_w);
    clip.bottom = std::min(clip.bottom, limit_h);
    if (clip.left >= clip.right || clip.top >= clip.bottom) return;

    const int W = int(layer->cached_width), H = int(layer->cached_height);
    const int rows = layer->cached_scroll_rows, cols = layer->cached_scroll_cols;
    if (rows == 1 && cols == 1) {
        b.clip = clip;
        tile_the_clip(b, layer, reduce(layer->cached_rowscroll[0], W), reduce(layer->cached_colscroll[0], H),
                      mask, value);
    } else if (rows == 1) {
        draw_scroll_groups(b, layer, clip, true, reduce(layer->cached_rowscroll[0], W), mask, value);
    } else if (cols == 1) {
        draw_scroll_groups(b, layer, clip, false, reduce(layer->cached_colscroll[0], H), mask, value);
    }
}

// Every destination pixel inside the clip whose cache pixel has the class drawn takes its value (depth 16) or
// that value's colour (depths 15 and 32) and ORs the priority value into its priority byte.
template <int Bits>
void tile_layer_roz_draw(PixelBitmap* dest, TileLayer* layer, const RozWalk& walk, u8 mask, u8 value,
                         u32 priority) {
    PixelBitmap* pri = draw_state.priority_bitmap.get();
    const Remap remap = current_remap();
    const PixelBitmap& pixmap = *layer->pixmap;
    const PixelBitmap& classes = *layer->transparency;
    const bool raw = dest->depth == 16;
    roz_walk(walk, [&](int x, int y, int column, int row) {
        if ((classes.row<u8>(row)[column] & mask) != value) return;
        const u32 v = pixmap.row<u16>(row)[column];
        dest->row<Pixel<Bits>>(y)[x] = Pixel<Bits>(raw ? v : remap(v));
        if (pri && x < pri->width && y < pri->height) pri->row<u8>(y)[x] |= u8(priority);
    });
}

void tile_layer_draw_roz(PixelBitmap* dest, TileLayer* layer, u32 startx, u32 starty, s32 incxx, s32 incxy,
                         s32 incyx, s32 incyy, int wraparound, int flags, u32 priority) {
    if (!dest || !layer || !layer->enable) return;
    tile_layer_update_cache(layer);
    u8 mask, value;
    mask_and_value(layer, flags, mask, value);
    if (dest->depth != 15 && dest->depth != 16 && dest->depth != 32) unsupported_depth(dest->depth);
    const RozMapping m{startx, starty, u32(incxx), u32(incxy), u32(incyx), u32(incyy)};
    const RozWalk walk = roz_prepare(layer->orientation, dest->width, dest->height, &layer->logical_clip, m,
                                     int(layer->cached_width), int(layer->cached_height), wraparound != 0);
    if (dest->depth == 32)
        tile_layer_roz_draw<32>(dest, layer, walk, mask, value, priority);
    else
        tile_layer_roz_draw<16>(dest, layer, walk, mask, value, priority);
}
