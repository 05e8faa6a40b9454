// The Neo-Geo video chip: video RAM behind an address, data and increment register, two palette banks, 384
// chained and shrinkable sprites and the 8 x 8 fix layer over them, drawn for any rectangle of lines so that
// the line interrupt can draw the screen in bands as the board's raster effects need.
#include "drivers/neogeo_video.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "core/machine.h"
#include "core/rom/rom.h"
#include "drivers/neogeo_sprite_lines.h"
#include "video/copybitmap.h"
#include "video/drawgfx.h"
#include "video/graphics_elements.h"
#include "video/palette.h"
#include "video/pixel_hooks.h"

namespace {

constexpr u32 YZOOM_TABLE_BYTES = 0x10000;
constexpr int SPRITE_ELEMENT = 2;
constexpr int BACKDROP_COLOR = 4095;
constexpr int FIX_COLUMNS = 40;
constexpr int FIX_ROWS = 32;
constexpr int SPRITE_LINES_MAX = 512;
// A sprite further right than this wraps round to the left edge.
constexpr int SPRITE_X_WRAP = 495;
constexpr int SCREEN_RIGHT = 319;

NeoBoard& board = neo_board();

// One sprite column as its chain resolves it, from the zoom, y and x words of its sprites.
struct NeoSpriteRun {
    s16 index;
    s16 x;
    s16 top;
    u8 zoom_x;
    u8 zoom_y;
    u8 height;
};

// What drawing keeps from one call to the next: the zoom table, and the drawable sprites, resolved again for
// every whole render and, between the bands of a frame, only after a write through the data port above
// word 0x7fff or a palette rebuild (as after a state load).
struct VideoCache {
    const u8* yzoom_table = nullptr; // region 0x8b, 256 rows of 256 bytes; null until the video starts
    std::array<NeoSpriteRun, NEO_SPRITES> sprite_runs{};
    int sprite_run_count = 0;
    bool sprite_runs_stale = true;
};
VideoCache cache;
const bool vector_lines = neo_sprite_lines_vectorised();

// Nibble shifts of the pixels a line draws at each zoom, in drawing order, unflipped and flipped.
struct ZoomRow {
    u8 count;
    std::array<u8, 16> shift;
};
constexpr std::array<std::array<ZoomRow, 16>, 2> zoom_rows = [] {
    std::array<std::array<ZoomRow, 16>, 2> rows{};
    for (int flip = 0; flip < 2; ++flip)
        for (int z = 0; z < 16; ++z) {
            ZoomRow& row = rows[size_t(flip)][size_t(z)];
            for (int k = 0; k < 16; ++k) {
                if (!neo_xzoom_table[size_t(z)][size_t(k)]) continue;
                const int pixel = flip ? 15 - k : k;
                row.shift[row.count++] = static_cast<u8>(4 * pixel);
            }
        }
    return rows;
}();

// Five bits a gun, the lowest one apart in bits 12-14.
void set_pen_from_word(int pen, u16 word) {
    const int r5 = ((word >> 7) & 0x1e) | ((word >> 14) & 1);
    const int g5 = ((word >> 3) & 0x1e) | ((word >> 13) & 1);
    const int b5 = ((word << 1) & 0x1e) | ((word >> 12) & 1);
    auto level = [](int v) { return static_cast<u8>((v << 3) | (v >> 2)); };
    palette_set_color(pen, level(r5), level(g5), level(b5));
}

// The bank the palette port reaches; the pointer is the board's saved form of the index.
u16* palette_current() {
    if (!board.neo_palette_current)
        board.neo_palette_current = board.neo_palette_bank[size_t(board.neo_palette_bank_index & 1)].data();
    return board.neo_palette_current;
}

void select_palette_bank(int index) {
    if (board.neo_palette_bank_index == index) return;
    board.neo_palette_bank_index = index;
    board.neo_palette_current = board.neo_palette_bank[size_t(index)].data();
    board.neo_palette_dirty = 1;
}

u16 masked(u16 old, u32 data, u32 mask) { return static_cast<u16>((old & mask) | (data & ~mask)); }

// The game's extent of the bitmap, whatever the orientation stored it as.
ClipRect bitmap_game_rect(const PixelBitmap* bitmap) {
    const bool swapped = Machine->orientation & ORIENT_SWAP_XY;
    return {0, (swapped ? bitmap->height : bitmap->width) - 1, 0,
            (swapped ? bitmap->width : bitmap->height) - 1};
}

ClipRect intersect(const ClipRect& a, const ClipRect& b) {
    return {std::max(a.min_x, b.min_x), std::min(a.max_x, b.max_x), std::max(a.min_y, b.min_y),
            std::min(a.max_y, b.max_y)};
}

template <typename Px>
Px* stored_pixel(PixelBitmap* bitmap, int orientation, int x, int y) {
    const StoredRect r = turn_rect(orientation, {x, x}, {y, y}, bitmap->width, bitmap->height);
    return bitmap->row<Px>(r.y.lo) + r.x.lo;
}

// One sprite tile as its lines draw it: the 16 packed lines and the colour's pens, or nothing to draw.
struct TileRef {
    const u8* lines = nullptr; // null for a tile without a visible pen
    const u32* pens = nullptr;
    int line_modulo = 0;
    bool flipx = false;
    NeoPenBytes pen_bytes; // for the vector form of full-width lines
};

template <typename Px>
TileRef tile_ref(const TileGraphics* gfx, u32 code, u32 color, bool flipx) {
    const u32 total = board.neo_sprite_total;
    if (code >= total) {
        if (total == 0) return {};
        code %= total;
    }
    if (gfx->pen_usage && !(gfx->pen_usage[code] & ~1u)) return {};
    if (color >= gfx->total_colors) return {};
    TileRef tile;
    tile.lines = gfx->gfxdata + size_t{code} * size_t(gfx->tile_modulo);
    tile.pens = gfx->colortable + size_t{color} * gfx->color_granularity;
    tile.line_modulo = gfx->line_modulo;
    tile.flipx = flipx;
    if (vector_lines) neo_pen_bytes(tile.pen_bytes, tile.pens, int(sizeof(Px)));
    return tile;
}

// The 16 pixels of an unshrunk line that lies whole inside the clip, pen 0 leaving what lies under it:
// through the host's vector unit where it has one.
template <typename Px>
void write_full_line(Px* dest, u64 line, const TileRef& tile) {
    if (vector_lines) return neo_full_sprite_line(dest, line, tile.pen_bytes, tile.flipx);
    for (int p = 0; p < 16; ++p)
        if (const u32 pen = (line >> (4 * p)) & 15)
            dest[tile.flipx ? 15 - p : p] = static_cast<Px>(tile.pens[pen]);
}

// A line cut by the clip or shrunk: only its drawn pixels inside the clip's columns are written, straight
// into the row when the screen is upright, else stepping through the turned bitmap.
template <typename Px, bool Upright>
void write_cut_line(PixelBitmap* bitmap, const TileRef& tile, u64 line, int x, int y, int zoom_x,
                    const ClipRect& clip) {
    if constexpr (Upright) {
        if (zoom_x == 15 && vector_lines) {
            // The whole line is written to a copy of its 16 pixels, of which only the clip's columns go back.
            const int first = std::max(0, clip.min_x - x), last = std::min(15, clip.max_x - x);
            if (first > last) return;
            Px* dest = bitmap->row<Px>(y) + x;
            Px pixels[16] = {};
            std::copy(dest + first, dest + last + 1, pixels + first);
            write_full_line(pixels, line, tile);
            std::copy(pixels + first, pixels + last + 1, dest + first);
            return;
        }
    }
    const ZoomRow& zoom = zoom_rows[tile.flipx ? 1 : 0][size_t(zoom_x & 15)];
    const int first = std::max(0, clip.min_x - x), last = std::min(zoom.count - 1, clip.max_x - x);
    if (first > last) return;
    Px* dest;
    ptrdiff_t step = 1;
    if constexpr (Upright) {
        dest = bitmap->row<Px>(y) + x + first;
    } else {
        const int orientation = Machine->orientation & ORIENT_MASK;
        dest = stored_pixel<Px>(bitmap, orientation, x + first, y);
        if (last > first) step = stored_pixel<Px>(bitmap, orientation, x + first + 1, y) - dest;
    }
    for (int k = first; k <= last; ++k, dest += step) {
        const u32 pen = (line >> zoom.shift[size_t(k)]) & 15;
        if (pen) *dest = static_cast<Px>(tile.pens[pen]);
    }
}

// Line tile_line of the tile from x on line y. Full says that the whole unshrunk line lies inside the clip's
// columns; on an upright screen it then goes to the row in one piece.
template <typename Px, bool Upright>
[[gnu::always_inline]] inline void emit_line(PixelBitmap* bitmap, const TileRef& tile, int tile_line, int x,
                                             int y, int zoom_x, const ClipRect& clip, bool full) {
    u64 line;
    std::memcpy(&line, tile.lines + size_t(tile_line & 15) * size_t(tile.line_modulo), sizeof line);
    if (line == 0) return;
    if constexpr (Upright)
        if (full) return write_full_line(bitmap->row<Px>(y) + x, line, tile);
    write_cut_line<Px, Upright>(bitmap, tile, line, x, y, zoom_x, clip);
}

bool full_line(int x, int zoom_x, const ClipRect& clip) {
    return zoom_x == 15 && x >= clip.min_x && x + 15 <= clip.max_x;
}

template <typename Px, bool Upright>
void draw_line(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, bool flipx, int x, int y,
               int zoom_x, int tile_line, const ClipRect& clip) {
    if (x <= -16 || y < clip.min_y || y > clip.max_y) return;
    const TileRef tile = tile_ref<Px>(gfx, code, color, flipx);
    if (tile.lines)
        emit_line<Px, Upright>(bitmap, tile, tile_line, x, y, zoom_x, clip, full_line(x, zoom_x, clip));
}

// Calls f.template operator()<Px, Upright>() for the bitmap's pixel width and the machine's orientation.
template <typename F>
void with_target(const PixelBitmap* bitmap, F f) {
    const bool upright = (Machine->orientation & ORIENT_MASK) == 0;
    switch (bitmap->depth) {
    case 8: return upright ? f.template operator()<u8, true>() : f.template operator()<u8, false>();
    case 15:
    case 16: return upright ? f.template operator()<u16, true>() : f.template operator()<u16, false>();
    default: return upright ? f.template operator()<u32, true>() : f.template operator()<u32, false>();
    }
}

// The sprite's screen lines inside the clip, as (first screen line, first sprite line, count) runs: a sprite
// of 512 lines wraps from line 511 to line 0.
template <typename Fn>
void for_each_clipped_line(int top, int lines, const ClipRect& clip, Fn draw) {
    for (int screen = clip.min_y; screen <= clip.max_y;) {
        const int j = (screen - top) & (SPRITE_LINES_MAX - 1);
        if (j < lines) {
            const int count = std::min(lines - j, clip.max_y - screen + 1);
            for (int n = 0; n < count; ++n) draw(screen + n, j + n);
            screen += count;
        } else {
            screen += SPRITE_LINES_MAX - j;
        }
    }
}

// What each sprite column last looked up, kept from band to band of a frame while nothing it depends on
// changes: the video RAM, the pens, the animation frame. A cache of lookups, not board state.
struct TileMemo {
    u32 generation = 0;
    int tile_index = -1;
    bool vflip = false;
    TileRef tile;
};
struct TileMemos {
    u32 generation = 1;
    u32 anim_frame = 0;
    std::array<TileMemo, NEO_SPRITES> run;
};
TileMemos memos;

void forget_tiles() { ++memos.generation; }

template <typename Px, bool Upright>
void draw_sprite(PixelBitmap* bitmap, const TileGraphics* gfx, const NeoSpriteRun& run, TileMemo& memo,
                 const ClipRect& clip) {
    const u16* pairs = board.neo_vram.data() + 64 * run.index;
    const u8* yzoom = cache.yzoom_table + 256 * run.zoom_y;
    const auto& bit16 = board.neo_code_bit16;
    const u32 anim = u32(board.neo_anim_frame);
    const bool full = full_line(run.x, run.zoom_x, clip);
    // Lines of one tile follow each other: its reference is looked up once for them.
    if (memo.generation != memos.generation) {
        memo.generation = memos.generation;
        memo.tile_index = -1;
    }
    int& current = memo.tile_index;
    TileRef& tile = memo.tile;
    bool& vflip = memo.vflip;
    for_each_clipped_line(run.top, 16 * run.height, clip, [&](int screen_line, int j) {
        const bool lower_half = j & 0x100;
        const int t = lower_half ? 255 - (j & 0xff) : j & 0xff;
        int tile_line = yzoom[t] & 15;
        int tile_index = yzoom[t] >> 4;
        if (lower_half) {
            tile_index ^= 0x1f;
            tile_line ^= 15;
        }
        if (tile_index != current) {
            current = tile_index;
            u32 code = pairs[2 * tile_index];
            const u16 attribute = pairs[2 * tile_index + 1];
            if (bit16[0] && (attribute & 0x10)) code += 0x10000;
            if (bit16[1] && (attribute & 0x20)) code += 0x20000;
            if (bit16[2] && (attribute & 0x40)) code += 0x40000;
            if (attribute & 8)
                code = (code & ~7u) | ((code + anim) & 7);
            else if (attribute & 4)
                code = (code & ~3u) | ((code + anim) & 3);
            vflip = attribute & 2;
            tile = tile_ref<Px>(gfx, code, attribute >> 8, attribute & 1);
        }
        if (!tile.lines) return;
        if (vflip) tile_line ^= 15;
        emit_line<Px, Upright>(bitmap, tile, tile_line, run.x, screen_line, run.zoom_x, clip, full);
    });
}

// The chain carries x, zoom x, zoom y, height and top line from sprite to sprite; a sprite that is chained
// to the one before sits zoom x + 1 pixels right of it.
void resolve_sprite_runs() {
    const u16* vram = board.neo_vram.data();
    int x = 0, zoom_x = 15, zoom_y = 255, height = 0, top = 0, count = 0;
    for (int i = 0; i < NEO_SPRITES; ++i) {
        const u16 zoom = vram[NEO_VRAM_ZOOM + i];
        const u16 y = vram[NEO_VRAM_YPOS + i];
        if (y & 0x40) {
            x += zoom_x + 1;
        } else {
            zoom_y = zoom & 0xff;
            x = vram[NEO_VRAM_XPOS + i] >> 7;
            height = std::min(y & 0x3f, 32);
            top = 512 - (y >> 7);
        }
        if (x > SPRITE_X_WRAP) x -= 512;
        zoom_x = (zoom >> 8) & 15;
        if (height == 0 || x > SCREEN_RIGHT || x <= -16) continue;
        cache.sprite_runs[size_t(count++)] = {s16(i), s16(x), s16(top), u8(zoom_x), u8(zoom_y), u8(height)};
    }
    cache.sprite_run_count = count;
    cache.sprite_runs_stale = false;
    forget_tiles();
}

template <typename Px, bool Upright>
void draw_sprites(PixelBitmap* bitmap, const ClipRect& clip) {
    const TileGraphics* gfx = Machine->gfx_sets[SPRITE_ELEMENT];
    if (memos.anim_frame != board.neo_anim_frame) {
        memos.anim_frame = board.neo_anim_frame;
        forget_tiles();
    }
    for (int r = 0; r < cache.sprite_run_count; ++r)
        draw_sprite<Px, Upright>(bitmap, gfx, cache.sprite_runs[size_t(r)], memos.run[size_t(r)], clip);
}

// The rows of one fix tile inside the clip, straight into the rows of an upright screen.
template <typename Px>
void fix_tile_rows(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int sx, int sy,
                   const ClipRect& clip) {
    const int left = std::max(sx, clip.min_x), right = std::min(sx + 7, clip.max_x);
    const int top = std::max(sy, clip.min_y), bottom = std::min(sy + 7, clip.max_y);
    const u32* pens = gfx->colortable + size_t{color} * gfx->color_granularity;
    const u8* source = gfx->gfxdata + size_t{code} * size_t(gfx->tile_modulo);
    for (int y = top; y <= bottom; ++y) {
        const u8* pixels = source + size_t(y - sy) * size_t(gfx->line_modulo) - sx;
        Px* row = bitmap->row<Px>(y);
        for (int x = left; x <= right; ++x)
            if (const u8 pen = pixels[x]) row[x] = static_cast<Px>(pens[pen]);
    }
}

void draw_fix_layer(PixelBitmap* bitmap, const ClipRect& clip) {
    const TileGraphics* gfx = Machine->gfx_sets[size_t(board.neo_fix_bank)];
    if (!gfx || gfx->total_elements == 0) return;
    // An upright screen and plain 8 x 8 tiles take the direct rows; everything else goes through drawgfx.
    const bool direct = (Machine->orientation & ORIENT_MASK) == 0 && gfx->width == 8 && gfx->height == 8 &&
                        !(gfx->flags & (ELEMENT_PACKED_NIBBLES | ELEMENT_AXES_EXCHANGED)) &&
                        gfx->colortable && gfx->color_granularity == 16 && gfx->total_colors >= 16;
    const u16* vram = board.neo_vram.data();
    const int first_row = std::max(clip.min_y / 8, 0), last_row = std::min(clip.max_y / 8, FIX_ROWS - 1);
    for (int r = first_row; r <= last_row; ++r)
        for (int c = 0; c < FIX_COLUMNS; ++c) {
            const u16 w = vram[NEO_VRAM_FIX + 32 * c + r];
            const u32 code = (w & 0xfff) % gfx->total_elements;
            if (gfx->pen_usage && !(gfx->pen_usage[code] & ~1u)) continue;
            if (!direct) {
                drawgfx(bitmap, gfx, code, w >> 12, 0, 0, 8 * c, 8 * r, &clip, TRANS_KEYPEN, 0);
                continue;
            }
            switch (bitmap->depth) {
            case 8: fix_tile_rows<u8>(bitmap, gfx, code, w >> 12, 8 * c, 8 * r, clip); break;
            case 15:
            case 16: fix_tile_rows<u16>(bitmap, gfx, code, w >> 12, 8 * c, 8 * r, clip); break;
            default: fix_tile_rows<u32>(bitmap, gfx, code, w >> 12, 8 * c, 8 * r, clip); break;
            }
        }
}

void draw_band_marker(PixelBitmap* bitmap, const ClipRect& band) {
    const TileGraphics* font = Machine->ui_font;
    const u32 pen = font && font->colortable ? font->colortable[1] : 1;
    for (int x = band.min_x; x <= band.max_x; ++x)
        if (x & 8) pixel_hooks.plot_pixel_hook(bitmap, x, band.max_y, pen);
}

void render(PixelBitmap* bitmap, const ClipRect& area) {
    // A bank switch shows at the next render, whatever it draws.
    if (board.neo_palette_dirty) {
        for (int pen = 0; pen < int(NEO_PALETTE_WORDS); ++pen) set_pen_from_word(pen, palette_current()[pen]);
        board.neo_palette_dirty = 0;
        // Also set after a state load, which may have brought other sprites.
        cache.sprite_runs_stale = true;
        forget_tiles();
    }
    if (!cache.yzoom_table) return; // the video has not started
    const ClipRect clip = intersect(area, bitmap_game_rect(bitmap));
    if (clip.min_x > clip.max_x || clip.min_y > clip.max_y) return;
    fill_rect(bitmap, Machine->pens[BACKDROP_COLOR], &clip);
    if (cache.sprite_runs_stale) resolve_sprite_runs();
    if (Machine->gfx_sets[SPRITE_ELEMENT])
        with_target(bitmap, [&]<typename Px, bool Upright>() { draw_sprites<Px, Upright>(bitmap, clip); });
    draw_fix_layer(bitmap, clip);
}

} // namespace

void neo_draw_sprite_line(PixelBitmap* bitmap, const TileGraphics* gfx, u32 code, u32 color, int flipx, int x,
                          int y, int zoom_x, int tile_line, const ClipRect& clip) {
    if (!gfx || !cache.yzoom_table) return;
    with_target(bitmap, [&]<typename Px, bool Upright>() {
        draw_line<Px, Upright>(bitmap, gfx, code, color, flipx, x, y, zoom_x, tile_line, clip);
    });
}

void neo_render(PixelBitmap* bitmap, const ClipRect& area) {
    cache.sprite_runs_stale = true;
    forget_tiles();
    render(bitmap, area);
}

void neo_render_to_line(PixelBitmap* bitmap, int line) {
    if (line < board.neo_next_line) {
        board.neo_next_line = 0;
        forget_tiles(); // pens may have changed between frames, as the user's brightness does
    }
    const ClipRect& visible = Machine->visible_rect;
    const ClipRect band{visible.min_x, visible.max_x, std::max(board.neo_next_line, visible.min_y),
                        std::min(line, visible.max_y)};
    if (band.min_y <= band.max_y && band.min_x <= band.max_x) {
        render(bitmap, band);
        if (board.neo_raster_mode == 2) draw_band_marker(bitmap, intersect(band, bitmap_game_rect(bitmap)));
    }
    board.neo_next_line = line + 1;
}

void neo_screen_update(PixelBitmap* bitmap, int) { neo_render(bitmap, Machine->visible_rect); }

void neo_screen_update_none(PixelBitmap*, int) {}

int neo_video_start() {
    if (board.neo_setup_failed) return 1;
    const TileGraphics* sprites = Machine->gfx_sets[SPRITE_ELEMENT];
    if (!sprites || !(sprites->flags & ELEMENT_PACKED_NIBBLES) || !sprites->colortable) {
        LOG("neo_video_start: no packed sprite tiles\n");
        return 1;
    }
    cache.yzoom_table = region_base(NEO_REGION_ZOOM_Y);
    if (!cache.yzoom_table || region_length(NEO_REGION_ZOOM_Y) < YZOOM_TABLE_BYTES) {
        LOG("neo_video_start: the sprite zoom table (region 0x8b) is missing or short\n");
        cache.yzoom_table = nullptr;
        return 1;
    }
    const u32 total = sprites->total_elements;
    board.neo_sprite_total = static_cast<int>(total);
    board.neo_code_bit16 = {total > 0x10000, total > 0x20000, total > 0x40000};

    board.neo_vram.fill(0);
    // Zeroed: the game may switch banks before writing them, and what it shows must not depend on the host.
    for (auto& bank : board.neo_palette_bank) bank.fill(0);
    board.neo_palette_bank_index = 0;
    board.neo_palette_current = board.neo_palette_bank[0].data();
    board.neo_vram_modulo = 1;
    board.neo_vram_address = 0;
    board.neo_fix_bank = 0;
    board.neo_next_line = 0;
    cache.sprite_runs_stale = true;
    // The pens' start-up colours are not black; the first render sets them from the cleared bank.
    board.neo_palette_dirty = 1;
    return 0;
}

// The memory is the board's and lives until the machine goes.
void neo_video_stop() {
    cache.yzoom_table = nullptr;
    neo_board_stop();
}

void neo_vramaddr_16_w(u32, u32 data, u32 mask) {
    board.neo_vram_address = masked(board.neo_vram_address, data, mask);
}

u32 neo_vramdata_16_r(u32, u32) { return board.neo_vram[board.neo_vram_address]; }

void neo_vramdata_16_w(u32, u32 data, u32 mask) {
    const u16 address = board.neo_vram_address;
    u16& word = board.neo_vram[address];
    word = masked(word, data, mask);
    if (address & 0x8000) cache.sprite_runs_stale = true;
    forget_tiles();
    board.neo_vram_address =
        static_cast<u16>((address & 0x8000) | ((address + board.neo_vram_modulo) & 0x7fff));
}

void neo_vrammod_16_w(u32, u32 data, u32 mask) {
    board.neo_vram_modulo = masked(board.neo_vram_modulo, data, mask);
}

u32 neo_vrammod_16_r(u32, u32) { return board.neo_vram_modulo; }

u32 neo_palram_16_r(u32 offset, u32) { return palette_current()[offset & (NEO_PALETTE_WORDS - 1)]; }

void neo_palram_16_w(u32 offset, u32 data, u32 mask) {
    const int pen = static_cast<int>(offset & (NEO_PALETTE_WORDS - 1));
    u16& word = palette_current()[pen];
    const u16 value = masked(word, data, mask);
    if (value == word) return;
    word = value;
    set_pen_from_word(pen, value);
    forget_tiles();
}

void neo_palsel0_16_w(u32, u32, u32) { select_palette_bank(0); }
void neo_palsel1_16_w(u32, u32, u32) { select_palette_bank(1); }
void neo_fixsel_bios_16_w(u32, u32, u32) { board.neo_fix_bank = 1; }
void neo_fixsel_game_16_w(u32, u32, u32) { board.neo_fix_bank = 0; }
