// The tile layer model: creation and disposal, the mapping of the board's tile memory to cache tiles under
// flips and orientation, scrolling and clipping in cache form, dirty marking, and the system start and stop,
// which own the screen-sized priority bitmap of the priority draws.
#include "video/tile_layers.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "core/machine.h"
#include "core/services.h"
#include "core/state.h"
#include "video/drawgfx.h"
#include "video/screen_geometry.h"

namespace {

// The screen's size when the video opened, which the scroll and clip of a mirrored layer count from.
int tile_screen_width = 0, tile_screen_height = 0;

bool swaps(int orientation) { return orientation & ORIENT_SWAP_XY; }

void tile_layer_reload_refresh() { tile_layer_mark_all_dirty(nullptr); }

void tile_layer_update_mapping(TileLayer* layer) {
    std::fill(layer->memory_to_cached.begin(), layer->memory_to_cached.end(), -1);
    const int o = layer->orientation;
    for (u32 i = 0; i < layer->num_tiles; ++i) {
        const u32 col = i % layer->num_cols, row = i / layer->num_cols;
        const u32 m = layer->get_memory_offset(col, row, layer->num_cols, layer->num_rows);
        const StoredPoint at =
            turn_point(o, int(col), int(row), int(layer->cached_cols), int(layer->cached_rows));
        const u32 t = u32(at.column) + layer->cached_cols * u32(at.row);
        layer->memory_to_cached[m] = int(t);
        layer->cached_to_memory[t] = int(m);
    }
    // A tile's own flips and the layer's are game mirrors; the cache mirrors its own axes, which an exchange
    // swaps, and the machine's stored mirrors toggle them.
    for (u32 i = 0; i < 4; ++i) {
        u32 e = i;
        if (layer->attributes & TILE_LAYER_FLIPX) e ^= 1;
        if (layer->attributes & TILE_LAYER_FLIPY) e ^= 2;
        if (swaps(Machine->orientation)) e = ((e & 1) << 1) | ((e >> 1) & 1);
        if (Machine->orientation & ORIENT_FLIP_X) e ^= 1;
        if (Machine->orientation & ORIENT_FLIP_Y) e ^= 2;
        layer->flip_map[i] = e;
    }
}

bool build_pen_tables(TileLayer* layer) {
    const u32 w = layer->cached_tile_width, h = layer->cached_tile_height;
    for (u32 i = 0; i < 8; ++i) {
        HeapArray<int>& table = layer->pen_to_pixel[i];
        if (!table.assign(layer->num_pixels, 0)) return false;
        // An exchange only fits a square tile; on any other it is left out.
        const bool exchange = (i & 4) && w == h;
        for (u32 j = 0; j < h; ++j)
            for (u32 k = 0; k < w; ++k) {
                u32 u = exchange ? j : k, v = exchange ? k : j;
                if (i & 1) u = w - u - 1;
                if (i & 2) v = h - v - 1;
                table[j * w + k] = int(u + 32 * v);
            }
    }
    return true;
}

// The layer record comes from the replaceable allocation function like its tables.
void free_layer(TileLayer* layer) {
    layer->~TileLayer();
    std::free(layer);
}

// The screen's flip as the layer's orientation: a game mirror of x is a stored mirror of y once x and y are
// exchanged.
int layer_orientation(int attributes) {
    int o = Machine->orientation;
    const bool swap = swaps(o);
    if (attributes & TILE_LAYER_FLIPX) o ^= swap ? ORIENT_FLIP_Y : ORIENT_FLIP_X;
    if (attributes & TILE_LAYER_FLIPY) o ^= swap ? ORIENT_FLIP_X : ORIENT_FLIP_Y;
    return o;
}

void tile_layer_refresh_scroll(TileLayer* layer) {
    layer->scrollx_delta = layer->attributes & TILE_LAYER_FLIPX ? layer->dx_if_flipped : layer->dx;
    layer->scrolly_delta = layer->attributes & TILE_LAYER_FLIPY ? layer->dy_if_flipped : layer->dy;
    for (int r = 0; r < layer->logical_scroll_rows; ++r)
        tile_layer_set_scrollx(layer, r, layer->logical_rowscroll[size_t(r)]);
    for (int c = 0; c < layer->logical_scroll_cols; ++c)
        tile_layer_set_scrolly(layer, c, layer->logical_colscroll[size_t(c)]);
}

void apply_clip(TileLayer* layer) {
    const ClipRect c =
        turn_clip(layer->orientation, layer->logical_clip, tile_screen_width, tile_screen_height);
    layer->clip = {c.min_x, c.max_x + 1, c.min_y, c.max_y + 1};
}

} // namespace

int tile_layer_system_init() {
    tile_layer_list = nullptr;
    const PixelBitmap* screen = Machine->screen_bitmap.get();
    tile_screen_width = screen ? screen->width : 0;
    tile_screen_height = screen ? screen->height : 0;
    state_register_postload(tile_layer_reload_refresh);
    // Depth -8, so that an orientation that exchanges x and y leaves the screen's own size.
    draw_state.priority_bitmap = screen ? osd_alloc_bitmap(screen->width, screen->height, -8) : nullptr;
    return draw_state.priority_bitmap ? 0 : -1;
}

void tile_layer_system_close() {
    while (tile_layer_list) tile_layer_dispose(tile_layer_list);
    draw_state.priority_bitmap.reset();
}

u32 tile_layer_scan_rows(u32 col, u32 row, u32 num_cols, u32) { return col + row * num_cols; }
u32 tile_layer_scan_cols(u32 col, u32 row, u32, u32 num_rows) { return row + col * num_rows; }

TileLayer* tile_layer_create(TileGetInfo tile_get_info, TileMemoryOffset get_memory_offset, int type,
                             int tile_width, int tile_height, int num_cols, int num_rows) {
    if (!tile_get_info || !get_memory_offset) return nullptr;
    if (tile_width < 1 || tile_width > MAX_TILE_SIDE || tile_height < 1 || tile_height > MAX_TILE_SIDE)
        return nullptr;
    if (num_cols < 1 || num_rows < 1 || s64{num_cols} * tile_width > 0x8000 ||
        s64{num_rows} * tile_height > 0x8000)
        return nullptr;
    void* record = heap_allocate(nullptr, sizeof(TileLayer));
    if (!record) return nullptr;
    // Until it is linked, a layer that cannot be completed is freed without touching the list.
    auto layer = std::unique_ptr<TileLayer, decltype(&free_layer)>(new (record) TileLayer{}, free_layer);
    const bool swap = swaps(Machine->orientation);
    layer->num_cols = u32(num_cols);
    layer->num_rows = u32(num_rows);
    layer->cached_cols = swap ? u32(num_rows) : u32(num_cols);
    layer->cached_rows = swap ? u32(num_cols) : u32(num_rows);
    layer->cached_tile_width = swap ? u32(tile_height) : u32(tile_width);
    layer->cached_tile_height = swap ? u32(tile_width) : u32(tile_height);
    layer->num_tiles = u32(num_cols * num_rows);
    layer->num_pixels = u32(tile_width * tile_height);
    layer->cached_width = layer->cached_tile_width * layer->cached_cols;
    layer->cached_height = layer->cached_tile_height * layer->cached_rows;
    layer->tile_get_info = tile_get_info;
    layer->get_memory_offset = get_memory_offset;
    layer->orientation = Machine->orientation;
    layer->type = type;
    // The logical scroll tables are in the board's own orientation: one entry a layer line and a layer
    // column.
    if (!layer->cached_rowscroll.assign(layer->cached_height, 0) ||
        !layer->cached_colscroll.assign(layer->cached_width, 0) ||
        !layer->logical_rowscroll.assign(size_t(num_rows * tile_height), 0) ||
        !layer->logical_colscroll.assign(size_t(num_cols * tile_width), 0) ||
        !layer->tile_flags.assign(layer->num_tiles, TILE_DIRTY) ||
        !layer->tile_flag_rows.assign(layer->cached_rows, nullptr))
        return nullptr;
    for (u32 r = 0; r < layer->cached_rows; ++r)
        layer->tile_flag_rows[r] = &layer->tile_flags[size_t(r) * layer->cached_cols];
    layer->pixmap = osd_alloc_bitmap(int(layer->cached_width), int(layer->cached_height), -16);
    layer->transparency = osd_alloc_bitmap(int(layer->cached_width), int(layer->cached_height), -8);
    if (!layer->pixmap || !layer->transparency) return nullptr;
    u32 largest = 0;
    for (u32 row = 0; row < layer->num_rows; ++row)
        for (u32 col = 0; col < layer->num_cols; ++col)
            largest = std::max(largest, get_memory_offset(col, row, layer->num_cols, layer->num_rows));
    if (largest >= 0x1000000) return nullptr; // no board has tile memory of that size
    layer->max_memory_offset = largest + 1;
    if (!layer->memory_to_cached.assign(layer->max_memory_offset, -1) ||
        !layer->cached_to_memory.assign(layer->num_tiles, 0) || !build_pen_tables(layer.get()))
        return nullptr;
    tile_layer_pick_renderers(layer.get());
    tile_layer_update_mapping(layer.get());
    tile_layer_set_clip(layer.get(), &Machine->visible_rect);
    layer->next = tile_layer_list;
    tile_layer_list = layer.get();
    return layer.release();
}

void tile_layer_dispose(TileLayer* layer) {
    if (!layer) return;
    for (TileLayer** at = &tile_layer_list; *at; at = &(*at)->next)
        if (*at == layer) {
            *at = layer->next;
            break;
        }
    free_layer(layer);
}

void tile_layer_mark_tile_dirty(TileLayer* layer, u32 memory_offset) {
    if (!layer || memory_offset >= layer->max_memory_offset) return;
    const int t = layer->memory_to_cached[memory_offset];
    if (t >= 0) layer->tile_flags[size_t(t)] = TILE_DIRTY;
}

void tile_layer_mark_all_dirty(TileLayer* layer) {
    if (!layer) {
        for (TileLayer* l = tile_layer_list; l; l = l->next) tile_layer_mark_all_dirty(l);
        return;
    }
    std::fill(layer->tile_flags.begin(), layer->tile_flags.end(), TILE_DIRTY);
}

void tile_layer_set_flip(TileLayer* layer, int attributes) {
    if (!layer) {
        for (TileLayer* l = tile_layer_list; l; l = l->next) tile_layer_set_flip(l, attributes);
        return;
    }
    if (layer->attributes == attributes) return;
    layer->attributes = attributes;
    layer->orientation = layer_orientation(attributes);
    tile_layer_update_mapping(layer);
    tile_layer_refresh_scroll(layer);
    if (!layer->clip_lifted) apply_clip(layer); // a clip that was given turns with the flip
    tile_layer_mark_all_dirty(layer);
}

// The machine core's screen flip reaches every layer through this.
void tile_layer_set_flip(void* layer, int attributes) {
    tile_layer_set_flip(static_cast<TileLayer*>(layer), attributes);
}

void tile_layer_set_scrolldx(TileLayer* layer, int dx, int dx_if_flipped) {
    if (!layer) return;
    layer->dx = dx;
    layer->dx_if_flipped = dx_if_flipped;
    tile_layer_refresh_scroll(layer);
}

void tile_layer_set_scrolldy(TileLayer* layer, int dy, int dy_if_flipped) {
    if (!layer) return;
    layer->dy = dy;
    layer->dy_if_flipped = dy_if_flipped;
    tile_layer_refresh_scroll(layer);
}

namespace {

// Scroll arithmetic wraps as unsigned numbers.
int wrapping_sub(int a, int b) { return int(u32(a) - u32(b)); }

// A horizontal displacement into the cache's form: it lands in the row table unless x and y are exchanged.
void store_scroll(TileLayer* layer, bool horizontal, int index, int value) {
    const int o = layer->orientation;
    const bool to_columns = horizontal == swaps(o);
    int v = wrapping_sub(horizontal ? layer->scrollx_delta : layer->scrolly_delta, value);
    // The stored axis that the value moves along, and the one the index runs along.
    const bool along_x = horizontal != swaps(o);
    if (along_x ? (o & ORIENT_FLIP_X) : (o & ORIENT_FLIP_Y))
        v = wrapping_sub(along_x ? tile_screen_width - int(layer->cached_width)
                                 : tile_screen_height - int(layer->cached_height),
                         v);
    if (to_columns) {
        if (o & ORIENT_FLIP_X) index = layer->cached_scroll_cols - index - 1;
        layer->cached_colscroll[size_t(index)] = v;
    } else {
        if (o & ORIENT_FLIP_Y) index = layer->cached_scroll_rows - index - 1;
        layer->cached_rowscroll[size_t(index)] = v;
    }
}

} // namespace

void tile_layer_set_scrollx(TileLayer* layer, int row, int value) {
    if (!layer || row < 0 || row >= layer->logical_scroll_rows) return;
    layer->logical_rowscroll[size_t(row)] = value;
    store_scroll(layer, true, row, value);
}

void tile_layer_set_scrolly(TileLayer* layer, int col, int value) {
    if (!layer || col < 0 || col >= layer->logical_scroll_cols) return;
    layer->logical_colscroll[size_t(col)] = value;
    store_scroll(layer, false, col, value);
}

void tile_layer_set_scroll_rows(TileLayer* layer, int n) {
    if (!layer || n < 1 || size_t(n) > layer->logical_rowscroll.size()) return;
    layer->logical_scroll_rows = n;
    (swaps(layer->orientation) ? layer->cached_scroll_cols : layer->cached_scroll_rows) = n;
}

void tile_layer_set_scroll_cols(TileLayer* layer, int n) {
    if (!layer || n < 1 || size_t(n) > layer->logical_colscroll.size()) return;
    layer->logical_scroll_cols = n;
    (swaps(layer->orientation) ? layer->cached_scroll_rows : layer->cached_scroll_cols) = n;
}

void tile_layer_set_clip(TileLayer* layer, const ClipRect* clip) {
    if (!layer) return;
    layer->clip_lifted = !clip;
    if (clip) {
        layer->logical_clip = *clip;
        apply_clip(layer);
    } else {
        layer->logical_clip = Machine->visible_rect;
        layer->clip = {0, int(layer->cached_width), 0, int(layer->cached_height)};
    }
}

void tile_layer_set_enable(TileLayer* layer, int flag) {
    if (layer) layer->enable = flag != 0;
}

void tile_layer_set_transparent_pen(TileLayer* layer, int pen) {
    if (layer) layer->transparent_pen = pen;
}

void tile_layer_set_transmask(TileLayer* layer, int group, u32 fgmask, u32 bgmask) {
    if (!layer || group < 0 || group > 3) return;
    if (layer->fgmask[size_t(group)] == fgmask && layer->bgmask[size_t(group)] == bgmask) return;
    layer->fgmask[size_t(group)] = fgmask;
    layer->bgmask[size_t(group)] = bgmask;
    tile_layer_mark_all_dirty(layer);
}

void tile_layer_set_depth(TileLayer* layer, int depth, int shift) {
    if (!layer || shift < 0 || shift > 31 || !Machine->machine_spec) return;
    layer->group_table.clear();
    if (!layer->group_table.assign(size_t(u32(Machine->machine_spec->total_colors) >> shift), 0)) return;
    layer->depth = s16(depth);
    layer->depth_shift = s16(shift);
}

PixelBitmap* tile_layer_transparency_bitmap(TileLayer* layer) {
    return layer ? layer->transparency.get() : nullptr;
}
