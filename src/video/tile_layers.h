// Tile layers: scrolling playfields of equal tiles whose codes a board keeps in its video RAM. Every tile is
// rendered once into a cache (16-bit values and 8-bit class bytes, in bitmap orientation) and again only when
// marked dirty; drawing copies the cache with scrolling, clipping, class selection and a priority value, or
// maps it through an affine transform.
#pragma once

#include <array>
#include <memory>

#include "base/heap.h"
#include "base/types.h"
#include "core/bitmap.h"

// Filled by a layer's tile-info callback for one tile; cleared before every refresh pass.
struct TileInfo {
    const u8* pen_data = nullptr;  // one pen a byte, or two (the low nibble first) with TILE_4BPP
    const u32* pal_data = nullptr; // into the remapped colour table: the first pen of the tile's colour
    u32 flags = 0;
    int skip = 0;                  // pens between the end of one row and the start of the next
    u32 user1 = 0, user2 = 0;      // the board's own
    u32 priority = 0;              // the tile's category, 0-15
    const u8* mask_data = nullptr; // one bit a pixel, most significant first (bitmask layers)
};
inline TileInfo tile_info;

constexpr u32 TILE_FLIPX = 0x01;
constexpr u32 TILE_FLIPY = 0x02;
constexpr u32 TILE_SWAPXY = 0x04;
constexpr u32 TILE_IGNORE_TRANSPARENCY = 0x08;
constexpr u32 TILE_4BPP = 0x10;
constexpr u32 TILE_SPLIT_GROUP = 0x60; // which of the four split mask pairs applies

enum TileLayerType : int {
    TILE_LAYER_OPAQUE = 0,
    TILE_LAYER_TRANSPARENT = 1,
    TILE_LAYER_SPLIT = 2,
    TILE_LAYER_BITMASK = 4,
    TILE_LAYER_TRANSPARENT_COLOR = 8,
    TILE_LAYER_SPLIT_PENBIT = 0x10,
};
constexpr int TILE_LAYER_FLIPX = 0x01;
constexpr int TILE_LAYER_FLIPY = 0x02;

constexpr u8 TILE_CLASS_FG = 0x10;
constexpr u8 TILE_CLASS_BG = 0x20;
constexpr u8 TILE_DIRTY = 0x80;

constexpr int TILE_DRAW_IGNORE_TRANSPARENCY = 0x10;
constexpr int TILE_DRAW_BACK = 0x20;
constexpr int TILE_DRAW_ALPHA = 0x80;

constexpr int MAX_TILE_SIDE = 32;

// A row or column scroll group with this value is not drawn.
constexpr int TILE_SCROLL_SKIP = int(0x80000000u);

using TileGetInfo = void (*)(int memory_offset);
using TileMemoryOffset = u32 (*)(u32 col, u32 row, u32 num_cols, u32 num_rows);

struct TileLayer;
using TileRenderer = u8 (*)(TileLayer* layer, u32 x0, u32 y0, u32 flags);
// What one draw call writes where: destination, span routines, clip and priority value.
struct TileDrawState;
using TileBlit = void (*)(const TileDrawState& draw, TileLayer* layer, int x, int y, u8 mask, u8 value);

// Left, right, top, bottom in cache pixels; right and bottom exclusive.
struct TileClip {
    int left = 0, right = 0, top = 0, bottom = 0;
};

struct TileLayer {
    TileMemoryOffset get_memory_offset = nullptr;
    HeapArray<int> memory_to_cached; // -1 where no tile lies
    HeapArray<int> cached_to_memory;
    std::array<u32, 4> flip_map{};
    TileGetInfo tile_get_info = nullptr;
    u32 max_memory_offset = 0, num_tiles = 0, num_pixels = 0;
    u32 num_rows = 0, num_cols = 0;       // as the board sees them
    u32 cached_rows = 0, cached_cols = 0; // in the cache's orientation
    u32 cached_tile_width = 0, cached_tile_height = 0;
    u32 cached_width = 0, cached_height = 0;
    int dx = 0, dx_if_flipped = 0, dy = 0, dy_if_flipped = 0;
    int scrollx_delta = 0, scrolly_delta = 0;
    int enable = 1;
    int attributes = 0;
    int type = 0;
    int transparent_pen = -1;
    std::array<u32, 4> fgmask{}, bgmask{};
    std::array<HeapArray<int>, 8> pen_to_pixel; // u + 32 * v for each pen in pen order
    TileRenderer draw_tile = nullptr;
    TileBlit blit = nullptr; // for the screen's pixel width
    int cached_scroll_rows = 1, cached_scroll_cols = 1;
    HeapArray<int> cached_rowscroll; // one a cache line
    HeapArray<int> cached_colscroll; // one a cache column
    int logical_scroll_rows = 1, logical_scroll_cols = 1;
    HeapArray<int> logical_rowscroll; // one a layer line, in game orientation
    HeapArray<int> logical_colscroll; // one a layer column
    int orientation = 0;              // the machine's, with the layer's flips
    TileClip clip;
    ClipRect logical_clip{};
    bool clip_lifted = false; // the clip is the whole cache, whatever the flips
    s16 depth = 0, depth_shift = 0;
    HeapArray<u8> group_table;
    BitmapPtr pixmap;              // cached values
    BitmapPtr transparency;        // class bytes
    HeapArray<u8> tile_flags;      // one a cached tile
    HeapArray<u8*> tile_flag_rows; // the first flag of each cached row
    bool told_pixel_width = false; // a draw onto a bitmap of another pixel width has been logged
    TileLayer* next = nullptr;
};

inline TileLayer* tile_layer_list = nullptr;

// Null for a tile side outside 1-32, a grid without tiles or when memory runs out.
TileLayer* tile_layer_create(TileGetInfo tile_get_info, TileMemoryOffset get_memory_offset, int type,
                             int tile_width, int tile_height, int num_cols, int num_rows);
void tile_layer_dispose(TileLayer* layer);
u32 tile_layer_scan_rows(u32 col, u32 row, u32 num_cols, u32 num_rows);
u32 tile_layer_scan_cols(u32 col, u32 row, u32 num_cols, u32 num_rows);
void tile_layer_mark_tile_dirty(TileLayer* layer, u32 memory_offset);
void tile_layer_mark_all_dirty(TileLayer* layer);
// Null: every layer. Attributes are TILE_LAYER_FLIPX and TILE_LAYER_FLIPY.
void tile_layer_set_flip(TileLayer* layer, int attributes);
void tile_layer_set_scrolldx(TileLayer* layer, int dx, int dx_if_flipped);
void tile_layer_set_scrolldy(TileLayer* layer, int dy, int dy_if_flipped);
// A row or column outside the layer's scroll count is ignored, and so is a count outside 1 to the layer's
// lines (or columns).
void tile_layer_set_scrollx(TileLayer* layer, int row, int value);
void tile_layer_set_scrolly(TileLayer* layer, int col, int value);
void tile_layer_set_scroll_rows(TileLayer* layer, int n);
void tile_layer_set_scroll_cols(TileLayer* layer, int n);
// Game coordinates. A new layer is clipped to the visible area; null lifts the clip to the whole cache.
void tile_layer_set_clip(TileLayer* layer, const ClipRect* clip);
void tile_layer_set_enable(TileLayer* layer, int flag);
void tile_layer_set_transparent_pen(TileLayer* layer, int pen);
void tile_layer_set_transmask(TileLayer* layer, int group, u32 fgmask, u32 bgmask);
void tile_layer_set_depth(TileLayer* layer, int depth, int shift);
PixelBitmap* tile_layer_transparency_bitmap(TileLayer* layer);

PixelBitmap* tile_layer_update_cache(TileLayer* layer);
void tile_layer_redraw_tile(TileLayer* layer, u32 cached_tile, u32 col, u32 row);
// dest null: only the priority bitmap. flags: the category in bits 0-3 and the TILE_DRAW_ bits.
void tile_layer_draw(PixelBitmap* dest, TileLayer* layer, int flags, u32 priority);
void tile_layer_draw_roz(PixelBitmap* dest, TileLayer* layer, u32 startx, u32 starty, s32 incxx, s32 incxy,
                         s32 incyx, s32 incyy, int wraparound, int flags, u32 priority);

// What the cache holds for a pen: the pen itself with a colour lookup table, else its palette index.
enum class CachedValue { pens, indices };
template <int Type, CachedValue V>
u8 tile_render(TileLayer* layer, u32 x0, u32 y0, u32 flags);
// Ends the program when the screen's depth is not one that layers draw at.
void tile_layer_pick_renderers(TileLayer* layer);
// The layer's cache at (x, y) within the draw's clip, in runs of uniform tiles; Bits is the pixel width.
template <int Bits>
void tile_layer_blit_block(const TileDrawState& draw, TileLayer* layer, int x, int y, u8 mask, u8 value);
