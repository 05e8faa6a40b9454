// Overlays built from a list of coloured rectangles and discs, mixed into the film like layers of coloured
// gel, or painted over it.
#include "video/artwork.h"

#include <algorithm>

#include "base/log.h"
#include "core/machine.h"
#include "core/services.h"
#include "video/copybitmap.h"
#include "video/pixel_hooks.h"

namespace {

// A bitmap's size as the game sees it.
void game_size(const PixelBitmap& b, int& w, int& h) {
    // With the axes exchanged the stored width is the game's height. The pixel hooks work in game
    // coordinates, so loops over them need these sizes.
    const bool swap = Machine->orientation & ORIENT_SWAP_XY;
    w = swap ? b.height : b.width;
    h = swap ? b.width : b.height;
}

bool game_inside(const PixelBitmap& b, int x, int y) {
    int w, h;
    game_size(b, w, h);
    return x >= 0 && y >= 0 && x < w && y < h;
}

// A disc in colour c on background bg, or a filled rectangle: both as game-orientation bitmaps.
BitmapPtr filled(int w, int h, u32 value) {
    // Stays null when memory runs out, which callers have to test.
    BitmapPtr b = bitmap_alloc(w, h);
    if (b) fill_rect(b.get(), value, nullptr);
    return b;
}

// Paints the pixels of a disc that are not 0xffff over what lies under them.
void paint_over(PixelBitmap* dest, const PixelBitmap* disc, int x, int y) {
    int w, h;
    game_size(*disc, w, h);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            // 0xffff marks pixels outside the disc. A 5-5-5 colour ends at 0x7fff and an alpha of
            // 0xffff has been replaced by 24, so neither is taken for the mark.
            const u32 v = pixel_hooks.read_pixel_hook(const_cast<PixelBitmap*>(disc), j, i) & 0xffff;
            if (v != 0xffff && game_inside(*dest, x + j, y + i))
                pixel_hooks.plot_pixel_hook(dest, x + j, y + i, v);
        }
}

} // namespace

// Draws the disc with the midpoint circle method, filling rows instead of plotting an outline. A
// radius of 0 or less takes the same null return as lack of memory.
BitmapPtr overlay_disc_bitmap(int radius, u32 colour, u32 background) {
    BitmapPtr b = radius > 0 ? filled(2 * radius, 2 * radius, background) : nullptr;
    if (!b) {
        LOG("Not enough memory for artwork!\n");
        return nullptr;
    }
    auto span = [&](int column, int row, int count) {
        for (int k = 0; k < count; ++k)
            if (game_inside(*b, column + k, row))
                pixel_hooks.plot_pixel_hook(b.get(), column + k, row, colour);
    };
    const int r = radius;
    // d tells whether the next step stays inside the circle; w1 and w2 are kept at 2 * y and 2 *
    // x, the lengths of the rows.
    int x = r, y = 0, d = 1 - r, w1 = 0, w2 = 2 * r;
    while (y < x) {
        const bool s = d < 0;
        const int x2 = s ? x : x - 1, w1b = w1 + 2, w2b = s ? w2 : w2 - 2;
        // Each step fills four rows by symmetry: two short ones near the top and bottom, two long
        // ones beside the middle. Radius 2 ends as a 4 x 4 square without its four corners.
        span(r - (y + 1), r - x2, w1b);
        span(r - (y + 1), r + x2 - 1, w1b);
        span(r - x2, r - (y + 1), w2b);
        span(r - x2, r + y, w2b);
        // Uses w1 and w2 as they were before this step, so it must stay ahead of their update.
        d += s ? w1 + 3 : w1 + 5 - w2;
        x = x2;
        w1 = w1b;
        w2 = w2b;
        ++y;
    }
    return b;
}

void overlay_add_shape(ArtworkImage& image, const PixelBitmap* colours, const PixelBitmap* alphas, int x,
                       int y) {
    int w, h;
    game_size(*colours, w, h);
    PixelBitmap* source = image.source.get();
    PixelBitmap* alpha = image.alpha.get();
    auto read = [](const PixelBitmap* b, int px, int py) {
        return pixel_hooks.read_pixel_hook(const_cast<PixelBitmap*>(b), px, py);
    };
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            // Parts of a shape beyond the film's edge are cut off here.
            if (!game_inside(*source, x + j, y + i)) continue;
            const Rgb5 e = rgb5_split(read(source, x + j, y + i)), f = rgb5_split(read(colours, j, i));
            // A gun of 31 absorbs nothing and 0 absorbs 31, so the two absorptions add up to 62
            // minus both guns.
            int a[3] = {62 - e.r - f.r, 62 - e.g - f.g, 62 - e.b - f.b};
            const int largest = std::max({a[0], a[1], a[2]});
            // Scaling all three keeps their proportions where capping would shift the hue. Red
            // (31, 0, 0) with yellow (31, 31, 0) absorbs (0, 31, 62), scaled to (0, 15, 31), and
            // leaves (31, 16, 0).
            if (largest > 31)
                for (int& v : a) v = v * 31 / largest;
            pixel_hooks.plot_pixel_hook(source, x + j, y + i, rgb5_join({31 - a[0], 31 - a[1], 31 - a[2]}));
            const u32 sum = read(alphas, j, i) + read(alpha, x + j, y + i);
            pixel_hooks.plot_pixel_hook(alpha, x + j, y + i, std::min<u32>(sum, 255));
        }
}

// Rewrites the caller's list in place, the reference rectangle included, so its size is read
// before the loop changes it.
void overlay_scale_shapes(OverlayShape* shapes, int width, int height) {
    if (!shapes || shapes[0].x_min < 0) return;
    const s64 W = s64{shapes[0].x_max} + 1, H = s64{shapes[0].y_max} + 1;
    if (W <= 0 || H <= 0) return;
    const bool swap = Machine->orientation & ORIENT_SWAP_XY;
    // 16.16 factors, with width and height exchanged into game terms. A reference of 224 columns
    // on a width of 448 gives 2.0, which moves x = 10 to 20; a disc's radius, held in x_max,
    // scales by the same factor.
    const s64 fx = (s64{swap ? height : width} << 16) / W, fy = (s64{swap ? width : height} << 16) / H;
    for (OverlayShape* s = shapes; s->x_min >= 0; ++s) {
        s->x_min = int((s->x_min * fx) >> 16);
        s->x_max = int((s->x_max * fx) >> 16);
        s->y_min = int((s->y_min * fy) >> 16);
        // The negative values mark discs and must pass unscaled.
        if (s->y_max >= 0) s->y_max = int((s->y_max * fy) >> 16);
    }
}

// Starts from a clear film, works through the list in order, then derives the display and mix from
// the result. Order matters: a painted disc replaces what earlier shapes left, and later shapes
// still tint it.
int overlay_from_shapes(const OverlayShape* shapes, u32 start_pen) {
    const PixelBitmap* screen = Machine->screen_bitmap.get();
    if (!screen || !shapes) return 0;
    if (Machine->depth == 32) {
        LOG("Color depth of %d not supported with overlays\n", Machine->depth);
        return 0;
    }
    artwork_overlay = artwork_new(screen->width, screen->height);
    if (!artwork_overlay || !artwork_bitmap_allocate()) return 0;
    ArtworkImage& image = *artwork_overlay;
    // White absorbs nothing, so the first shape mixed in keeps its own colour.
    fill_rect(image.source.get(), 0x7fff, nullptr);
    fill_rect(image.alpha.get(), 0, nullptr);
    for (const OverlayShape* s = shapes; s->x_min >= 0; ++s) {
        const u32 c = u32(s->red >> 3) << 10 | u32(s->green >> 3) << 5 | u32(s->blue >> 3);
        const u32 a = s->alpha == 0xffff ? 24 : s->alpha;
        BitmapPtr colours, alphas;
        int x = s->x_min, y = s->y_min;
        if (s->y_max >= 0) {
            // Both ends are inclusive, so 10 to 19 is 10 wide; 64 bits keep extreme coordinates
            // from overflowing. Empty or oversized rectangles are skipped without failing the
            // list.
            const s64 w = s64{s->x_max} - s->x_min + 1, h = s64{s->y_max} - s->y_min + 1;
            if (w <= 0 || h <= 0 || w > 0x8000 || h > 0x8000) continue;
            colours = filled(int(w), int(h), c);
            alphas = filled(int(w), int(h), a);
        } else {
            const int r = s->x_max;
            // Limits the disc's side, 2 * r, to the same 0x8000 as a rectangle's.
            if (r <= 0 || r > 0x4000) continue;
            const bool painted = s->y_max == OVERLAY_DISC_PAINTED;
            // The corners around a disc must not change the film: white with alpha 0 is neutral
            // when mixed, and 0xffff is what paint_over skips.
            colours = overlay_disc_bitmap(r, c, painted ? 0xffff : 0x7fff);
            alphas = overlay_disc_bitmap(r, a, painted ? 0xffff : 0);
            x -= r;
            y -= r;
            if (colours && alphas && painted) {
                paint_over(image.source.get(), colours.get(), x, y);
                paint_over(image.alpha.get(), alphas.get(), x, y);
                continue;
            }
        }
        if (!colours || !alphas) {
            LOG("Not enough memory for artwork!\n");
            // This frees the overlay that image refers to, so nothing may use image afterwards.
            artwork_release_all();
            return 0;
        }
        overlay_add_shape(image, colours.get(), alphas.get(), x, y);
    }
    if (!artwork_finish_display(image, start_pen)) {
        artwork_release_all();
        return 0;
    }
    overlay_prepare_mix(image);
    return 1;
}
