// Artwork pictures: loading and scaling them, preparing an overlay's mix, and the per-frame composition of
// game, backdrop and overlay.
#include "video/artwork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "base/log.h"
#include "blockcopy/blockcopy.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/run_options.h"
#include "core/services.h"
#include "video/copybitmap.h"
#include "video/copyroz.h"
#include "video/drawgfx.h"
#include "video/palette.h"
#include "video/pixel_hooks.h"
#include "video/png.h"
#include "video/screen_geometry.h"

namespace {

// Made once by artwork_bitmap_allocate at the screen's size and depth and owned here until
// artwork_release_all, which leaves pointers handed out by artwork_bitmap() dangling.
BitmapPtr the_artwork_bitmap;
BitmapPtr the_lit_bitmap; // the game over its backdrop, under an overlay

// One pen for each 5-5-5 colour, 2 to the 15th, so at depth 16 a colour becomes a pen by adding
// start_pen.
constexpr int RAMP = 32768;

// Packs 8-bit guns into the form the source bitmaps hold: 8-8-8 at depth 32, otherwise the top
// five bits of each gun. At depth 16, (255, 128, 8) gives guns 31, 16 and 1, which is 0x7e01; this
// is a colour, not yet a pen.
u32 colour_value(u8 r, u8 g, u8 b) {
    if (Machine->depth == 32) return u32{r} << 16 | u32{g} << 8 | b;
    return u32(r >> 3) << 10 | u32(g >> 3) << 5 | u32(b >> 3);
}

// Ignores case, so "A.PNG" passes; the length test keeps substr from starting before the name.
bool ends_in_png(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

// The game's artwork file of that name, ".png" added when the name lacks it.
FakeFileHandle* open_artwork_png(const char* name) {
    std::string file_name = name ? name : "";
    if (!ends_in_png(file_name)) file_name += ".png";
    // Without a game entry the game name goes to osd_fopen as null. The caller owns the returned
    // handle and has to close it.
    const char* game = Machine->game_entry ? Machine->game_entry->short_name : nullptr;
    FakeFileHandle* file = osd_fopen(game, file_name.c_str(), OSDF_ARTWORK, 0);
    if (!file) LOG("Unable to open PNG %s\n", name ? name : "");
    return file;
}

// Stored pixel access for the artwork's own bitmaps, which share the screen's shape.
u32 get(const PixelBitmap* b, int x, int y) {
    // The coordinates are those of the stored bitmap, not turned by the orientation, and are not
    // checked, so callers keep them inside both sides.
    return with_pixel_width(b->depth, [&]<int Bits>() -> u32 { return b->row<Pixel<Bits>>(y)[x]; });
}
// The counterpart of get, with the same unchecked stored coordinates; the value is cut to the
// pixel's width.
void put(PixelBitmap* b, int x, int y, u32 v) {
    with_pixel_width(b->depth, [&]<int Bits>() { b->row<Pixel<Bits>>(y)[x] = static_cast<Pixel<Bits>>(v); });
}

// The 32768-pen ramp at depth 16, when the palette has room for it.
bool lay_ramp(ArtworkImage& image, u32 start_pen) {
    // At depths 15 and 32 the pixels are colours themselves. A start_pen of 0 lets the later code
    // add it without a test of the depth.
    if (Machine->depth != 16) {
        image.start_pen = 0;
        return true;
    }
    // The sum is made in 64 bits so that a huge start_pen cannot wrap round and pass. A ramp
    // starting at pen 2 needs a palette of 32770 colours.
    if (u64{start_pen} + RAMP > u64(std::max(palette_tables().total_colors, 0))) {
        LOG("Artwork needs pens %u to %u, but the palette has %d\n", start_pen, start_pen + RAMP - 1,
            palette_tables().total_colors);
        return false;
    }
    image.start_pen = start_pen;
    for (int c = 0; c < RAMP; ++c) {
        // Repeating the top bits in the low ones spreads 0 to 31 over the full 0 to 255: 31 gives
        // 248 + 7 = 255 and 16 gives 128 + 4 = 132.
        auto widen = [](int v) { return u8((v << 3) | (v >> 2)); };
        palette_set_color(int(start_pen) + c, widen(c >> 10), widen((c >> 5) & 31), widen(c & 31));
    }
    return true;
}

// Relies on start_pen as lay_ramp leaves it and on source and display having one size, as
// artwork_new makes them.
void fill_display(ArtworkImage& image) {
    PixelBitmap& d = *image.display;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) put(&d, x, y, image.start_pen + get(image.source.get(), x, y));
}

// Turns hue in degrees (0 to 360), saturation and value (0 to 1) into a 5-5-5 colour. Hue 120 with
// s = v = 1 is sector 2 with f = 0, so p and t are 0 and the result is pure green, 31 << 5 = 992.
u32 hsv_colour(double h, double s, double v) {
    double r = v, g = v, b = v;
    if (s > 0) {
        const double sector = h / 60;
        // The remainder folds a hue of exactly 360 back onto sector 0.
        const int i = int(std::floor(sector)) % 6;
        const double f = sector - std::floor(sector);
        const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (i) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q;
        }
    }
    // Fractions are cut, not rounded: a gun of 0.5 becomes 15.
    return rgb5_join({int(r * 31), int(g * 31), int(b * 31)});
}

// The weights add up to 1000, so a grey keeps its level and the result stays within the range of
// the guns. The division cuts: pure blue up to 14 comes out as 0 and counts as dark.
int brightness(int r, int g, int b) { return (r * 222 + g * 707 + b * 71) / 1000; }

} // namespace

// A bitmap that already exists is kept. A missing screen counts as failure too, and failure also
// frees the backdrop and overlay, so callers must not touch their image after false.
bool artwork_bitmap_allocate() {
    const PixelBitmap* screen = Machine->screen_bitmap.get();
    if (!the_artwork_bitmap && screen)
        the_artwork_bitmap = osd_alloc_bitmap(screen->width, screen->height, -screen->depth);
    if (the_artwork_bitmap) return true;
    LOG("Not enough memory for artwork!\n");
    artwork_release_all();
    return false;
}

// The ramp comes first because it sets the start_pen that fill_display adds to each pixel. On
// false the display bitmap has not been filled.
bool artwork_finish_display(ArtworkImage& image, u32 start_pen) {
    if (!lay_ramp(image, start_pen)) return false;
    fill_display(image);
    return true;
}

// Source, alpha and mix start at zero, while the two display bitmaps wait for
// artwork_finish_display and overlay_prepare_mix. When one allocation fails, the ones already made
// are freed with the image.
std::unique_ptr<ArtworkImage> artwork_new(int width, int height) {
    auto image = std::make_unique<ArtworkImage>();
    const int depth = -Machine->depth;
    image->source = osd_alloc_bitmap(width, height, depth);
    image->alpha = osd_alloc_bitmap(width, height, depth);
    image->display = osd_alloc_bitmap(width, height, depth);
    image->display_bright = osd_alloc_bitmap(width, height, depth);
    if (!image->source || !image->alpha || !image->display || !image->display_bright) {
        LOG("Not enough memory for artwork!\n");
        return nullptr;
    }
    fill_rect(image->source.get(), 0, nullptr);
    fill_rect(image->alpha.get(), 0, nullptr);
    // The nothrow form reports lack of memory as null, which the test below needs, and the closing
    // brackets zero the array. Entries are indexed y * width + x.
    image->mix.reset(new (std::nothrow) u32[size_t(width) * size_t(height)]());
    if (!image->mix) {
        LOG("Not enough memory.\n");
        return nullptr;
    }
    return image;
}

// Decodes the file at its own size. On false, colours may already hold a bitmap, since the alpha
// allocation or the size check can fail after it; callers should look at the result, not at the
// pointers.
bool artwork_png_to_bitmap(const char* name, BitmapPtr& colours, BitmapPtr& alpha, PngInfo& info) {
    FakeFileHandle* file = open_artwork_png(name);
    if (!file) return false;
    const int loaded = png_load_image(file, &info);
    // Closed before the result is tested, so no later return leaks the handle.
    osd_file_close(file);
    if (!loaded) return false;
    if (info.bit_depth > 8) {
        LOG("Unsupported bit depth %i (8 bit max.)\n", info.bit_depth);
        return false;
    }
    const int w = int(info.width), h = int(info.height);
    // The hook takes picture coordinates in game terms, unlike put(), which addresses the stored
    // bitmap directly.
    PlotPixelFn plot = pixel_hooks.plot_pixel_hook;
    auto allocate = [&](BitmapPtr& b) {
        b = bitmap_alloc(w, h);
        if (!b) LOG("Unable to allocate memory for artwork\n");
        return b != nullptr;
    };
    // PNG colour types: 3 is a palette picture, 2 is RGB and 6 is RGB with alpha. The grey types,
    // 0 and 4, end in the default case.
    switch (info.color_type) {
    case 3: {
        // Pruning may drop every entry that the table covers; the picture stays a transparent one.
        const bool transparent = info.num_trans > 0;
        // Widening gives one byte a pixel, which the index y * w + x below depends on.
        if (!png_widen_to_bytes(&info) || !png_prune_palette(&info)) return false;
        if (!allocate(colours) || (transparent && !allocate(alpha))) return false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const u32 entry = info.image[size_t(y) * size_t(w) + size_t(x)];
                // An entry past the palette is drawn as colour 0 instead of reading beyond the
                // table. An entry past the transparency table is opaque: with num_trans = 1, entry
                // 0 takes its alpha from the table and the others get 255.
                const u8* rgb = entry < info.num_palette ? &info.palette[entry * 3] : nullptr;
                plot(colours.get(), x, y, rgb ? colour_value(rgb[0], rgb[1], rgb[2]) : 0);
                if (alpha) plot(alpha.get(), x, y, entry < info.num_trans ? info.trans[entry] : 255);
            }
        break;
    }
    case 2:
    case 6: {
        const bool with_alpha = info.color_type == 6;
        const size_t step = with_alpha ? 4 : 3;
        if (!allocate(colours) || (with_alpha && !allocate(alpha))) return false;
        // Both tests keep the row pointer inside the image. A 640-pixel RGBA row needs at least
        // 2560 bytes; longer rows are fine because each one starts at a multiple of rowbytes.
        if (info.image.size() < size_t(info.rowbytes) * size_t(h) || info.rowbytes < step * size_t(w))
            return false;
        for (int y = 0; y < h; ++y) {
            const u8* row = &info.image[size_t(y) * info.rowbytes];
            for (int x = 0; x < w; ++x, row += step) {
                plot(colours.get(), x, y, colour_value(row[0], row[1], row[2]));
                if (with_alpha) plot(alpha.get(), x, y, row[3]);
            }
        }
        break;
    }
    default: LOG("Unsupported color type %i \n", info.color_type); return false;
    }
    // The pixel bytes are no longer needed, but width and height in info still serve the caller
    // for scaling.
    info.image.clear();
    return true;
}

// Runs the whole chain: decode, make an image, stretch into its source and alpha, then lay the
// ramp and fill the display. With use_artwork off it returns null before the file is opened.
std::unique_ptr<ArtworkImage> artwork_file_scaled(const char* name, u32 start_pen, int width, int height) {
    if (!run_options.use_artwork) return nullptr;
    PngInfo info;
    BitmapPtr colours, alpha;
    if (!artwork_png_to_bitmap(name, colours, alpha, info)) return nullptr;
    auto image = artwork_new(width, height);
    if (!image) return nullptr;
    // The picture is stretched to the image, both in game terms.
    const bool swap = Machine->orientation & ORIENT_SWAP_XY;
    const int game_w = swap ? height : width, game_h = swap ? width : height;
    // Steps through the picture for one image pixel, in 16.16 fixed point: 640 pixels onto 320
    // gives 2.0, or 131072. The product needs 64 bits, as a width of 32768 would already overflow
    // 32.
    const s32 fx = s32(s64{info.width} * 65536 / game_w), fy = s32(s64{info.height} * 65536 / game_h);
    copyrozbitmap(image->source.get(), colours.get(), 0, 0, fx, 0, 0, fy, 0, nullptr, 0, 0, 0);
    // A file without transparency leaves the zeros from artwork_new, and overlay_prepare_mix then
    // gives the film no light of its own.
    if (alpha) copyrozbitmap(image->alpha.get(), alpha.get(), 0, 0, fx, 0, 0, fy, 0, nullptr, 0, 0, 0);
    if (!artwork_finish_display(*image, start_pen)) return nullptr;
    return image;
}

int backdrop_from_file(const char* name, u32 start_pen) {
    const PixelBitmap* screen = Machine->screen_bitmap.get();
    if (!screen) return 0;
    // The assignment frees an earlier backdrop, and leaves none when loading fails.
    artwork_backdrop = artwork_file_scaled(name, start_pen, screen->width, screen->height);
    if (!artwork_backdrop) return 0;
    return artwork_bitmap_allocate() ? 1 : 0;
}

int overlay_from_file(const char* name, u32 start_pen) {
    const PixelBitmap* screen = Machine->screen_bitmap.get();
    if (!screen) return 0;
    // The overlay's mix holds 5-5-5 colours, so depth 32 is refused before an existing overlay is
    // replaced.
    if (Machine->depth == 32) {
        LOG("Color depth of %d not supported with overlays\n", Machine->depth);
        return 0;
    }
    artwork_overlay = artwork_file_scaled(name, start_pen, screen->width, screen->height);
    if (!artwork_overlay) return 0;
    if (!artwork_bitmap_allocate()) return 0;
    // Comes last because it uses the start_pen set during loading and overwrites the plain display
    // picture with one dimmed by alpha.
    overlay_prepare_mix(*artwork_overlay);
    return 1;
}

// Works out each film pixel in advance: the packed mix for overlay_render, the film as it looks
// unlit in display, and fully lit in display_bright. Source and alpha are left as they are.
void overlay_prepare_mix(ArtworkImage& image) {
    if (!image.alpha) return;
    const PixelBitmap& s = *image.source;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const u32 c = get(&s, x, y) & 0x7fff;
            const Rgb5 g = rgb5_split(c);
            const int a = int(get(image.alpha.get(), x, y) & 255);
            const int m = std::max({g.r, g.g, g.b}), low = std::min({g.r, g.g, g.b});
            // With a / 8 at most 31, the share never exceeds the brightest gun. Colour (31, 16, 0)
            // with alpha 128 has m = 31 and a share of 31 * 16 / 31 = 16, packed as 0x1f107e00.
            image.mix[size_t(y) * size_t(s.width) + size_t(x)] =
                u32(m) << 24 | u32(m * (a / 8) / 31) << 16 | c;
            double hue = 0, sat = 0;
            const double v = m / 31.0;
            // Greys and black keep hue and saturation 0, which also avoids dividing by zero.
            if (m > 0 && m != low) {
                sat = double(m - low) / m;
                const double d = m - low;
                // The brightest gun sets the base of 0, 120 or 240 degrees, and the difference of
                // the other two shifts it by up to 60. For (31, 16, 0) that is 60 * 16 / 31, about
                // 31 degrees.
                if (m == g.r)
                    hue = 60 * (g.g - g.b) / d;
                else if (m == g.g)
                    hue = 60 * (2 + (g.b - g.r) / d);
                else
                    hue = 60 * (4 + (g.r - g.g) / d);
                // Red with more blue than green falls below zero: (31, 0, 16) gives about -31,
                // which becomes 329.
                if (hue < 0) hue += 360;
            }
            put(image.display.get(), x, y, image.start_pen + hsv_colour(hue, sat, v * a / 255));
            // Value 1 keeps just hue and saturation, so a black film pixel turns white here.
            put(image.display_bright.get(), x, y, image.start_pen + hsv_colour(hue, sat, 1));
        }
}

// Lays down the whole backdrop, then adds the game's light to it gun by gun, so dark game pixels
// let the picture show. artwork_backdrop must be loaded.
void backdrop_render(PixelBitmap* dest, const PixelBitmap* game) {
    const ArtworkImage& art = *artwork_backdrop;
    copybitmap(dest, art.display.get(), 0, 0, 0, 0, nullptr, 0, 0);
    const int w = std::min(dest->width, game->width), h = std::min(dest->height, game->height);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const u32 g = get(game, x, y), b = get(art.display.get(), x, y);
            if (dest->depth == 32) {
                if (!g) continue;
                u32 out = 0;
                // Each gun is added and capped on its own, so that 200 + 100 stops at 255 and does
                // not carry into the next gun.
                for (int lane = 0; lane < 24; lane += 8)
                    out |= std::min<u32>(((g >> lane) & 255) + ((b >> lane) & 255), 255) << lane;
                put(dest, x, y, out);
            } else if (dest->depth == 15) {
                if (!g) continue;
                const Rgb5 p = rgb5_split(g), q = rgb5_split(b);
                put(dest, x, y,
                    rgb5_join({std::min(p.r + q.r, 31), std::min(p.g + q.g, 31), std::min(p.b + q.b, 31)}));
            } else {
                u8 r, gg, bb;
                // At depth 16 a game pixel is a pen whose number says nothing about its colour, so
                // darkness is judged by the palette and not by pen 0.
                palette_read_color(int(g), &r, &gg, &bb);
                if (brightness(r, gg, bb) == 0) continue;
                // The picture's pixels are ramp pens; start_pen comes off before the guns can be
                // split and goes back on for the sum. A game gun of 200 is 25 here, and over a
                // backdrop gun of 10 it stops at 31.
                const Rgb5 q = rgb5_split(b - art.start_pen);
                put(dest, x, y,
                    art.start_pen + rgb5_join({std::min((r >> 3) + q.r, 31), std::min((gg >> 3) + q.g, 31),
                                               std::min((bb >> 3) + q.b, 31)}));
            }
        }
}

// Pens 0 and 1 left below the ramp: the film is lit wherever the game's own pen is not 0, and the
// brightness of what lies under it does not count.
namespace {
// Reads artwork_overlay without a test, so callers check first that one is loaded.
bool two_pen_overlay(const PixelBitmap* dest) { return dest->depth == 16 && artwork_overlay->start_pen == 2; }
} // namespace

void overlay_render(PixelBitmap* dest, const PixelBitmap* game) {
    const ArtworkImage& art = *artwork_overlay;
    if (dest->depth != 15 && dest->depth != 16) return; // refused at loading
    const int w = std::min(dest->width, game->width), h = std::min(dest->height, game->height);
    if (two_pen_overlay(dest)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                put(dest, x, y, get(get(game, x, y) ? art.display_bright.get() : art.display.get(), x, y));
        return;
    }
    // This is the film unlit; pixels whose game colour has lightness 0 keep it.
    copybitmap(dest, art.display.get(), 0, 0, 0, 0, nullptr, 0, 0);
    // Each game colour's brightness once a frame.
    static std::array<s8, 65536> lightness;
    // -1 means not yet worked out. The cache is static but must be cleared each frame, since the
    // palette can change between frames; the values, 0 to 31, fit an s8.
    lightness.fill(-1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const u32 g = get(game, x, y) & 0xffff;
            if (lightness[g] < 0) {
                if (dest->depth == 15) {
                    const Rgb5 p = rgb5_split(g);
                    lightness[g] = s8(brightness(p.r, p.g, p.b));
                } else {
                    u8 r, gg, bb;
                    palette_read_color(int(g), &r, &gg, &bb);
                    // Brings the 8-bit brightness to the 0 to 31 scale of depth 15, so anything
                    // below 8 counts as dark.
                    lightness[g] = s8(brightness(r, gg, bb) >> 3);
                }
            }
            const int L = lightness[g];
            if (L == 0) continue;
            const u32 mix = art.mix[size_t(y) * size_t(art.display->width) + size_t(x)];
            const int m = int(mix >> 24), bright = int((mix >> 16) & 255);
            // Game light lifts the film from its own share at L = 0 to full at L = 31. A share of
            // 16 under L = 15 gives 16 + 15 * 15 / 31 = 23.
            const int v = bright + (31 - bright) * L / 31;
            const Rgb5 o = rgb5_split(mix & 0x7fff);
            // Scaling by v / m brings the brightest gun to v and keeps the hue: (31, 16, 0) at v =
            // 23 becomes (23, 11, 0). A black film pixel has no hue to scale and gives a grey,
            // which also avoids dividing by zero.
            const u32 c = m == 0 ? rgb5_join({v, v, v}) : rgb5_join({o.r * v / m, o.g * v / m, o.b * v / m});
            put(dest, x, y, dest->depth == 16 ? art.start_pen + c : c);
        }
}

bool artwork_loaded() { return artwork_backdrop || artwork_overlay; }
PixelBitmap* artwork_bitmap() { return the_artwork_bitmap.get(); }

// Picks the composition for what is loaded. With neither picture, or a null bitmap, dest is left
// untouched.
void artwork_render_frame(PixelBitmap* dest, PixelBitmap* game) {
    if (!dest || !game) return;
    if (!artwork_overlay) {
        if (artwork_backdrop) backdrop_render(dest, game);
        return;
    }
    // The two-pen film shows only its own two pictures, chosen by the game's pixels: a backdrop under it
    // would light every pixel.
    if (!artwork_backdrop || two_pen_overlay(dest)) return overlay_render(dest, game);
    // Both: the overlay tints the game over its backdrop, which would otherwise never show.
    BitmapPtr& lit = the_lit_bitmap;
    // Kept from frame to frame and made anew when the size or depth of dest differs.
    if (!lit || lit->width != dest->width || lit->height != dest->height || lit->depth != dest->depth)
        lit = osd_alloc_bitmap(dest->width, dest->height, -dest->depth);
    // Without memory for the middle step the overlay still tints the game, and the backdrop is
    // left out.
    if (!lit) return overlay_render(dest, game);
    backdrop_render(lit.get(), game);
    // The lit bitmap stands in for the game. At depth 16 its pixels are pens of the backdrop's
    // ramp, and the palette gives their colours like those of game pens.
    overlay_render(dest, lit.get());
}

// May be called repeatedly, as failure paths do, since resetting an empty pointer does nothing.
void artwork_release_all() {
    the_artwork_bitmap.reset();
    the_lit_bitmap.reset();
    artwork_backdrop.reset();
    artwork_overlay.reset();
}

bool artwork_png_screen_text(const char* name, std::array<int, 6>& location) {
    FakeFileHandle* file = open_artwork_png(name);
    if (!file) return false;
    PngInfo info;
    const int found = png_read_screen_text(file, &info);
    osd_file_close(file);
    if (!found) return false;
    // Written on success alone; each false return leaves the caller's array as it was.
    location = {int(info.width), int(info.height), info.screen[0],
                info.screen[1],  info.screen[2],   info.screen[3]};
    return true;
}

std::unique_ptr<ArtworkImage> artwork_file_screen_size(const char* name, u32 start_pen) {
    const PixelBitmap* screen = Machine->screen_bitmap.get();
    return screen ? artwork_file_scaled(name, start_pen, screen->width, screen->height) : nullptr;
}

std::unique_ptr<ArtworkImage> artwork_file_given_size(const char* name, u32 start_pen, int width,
                                                      int height) {
    return artwork_file_scaled(name, start_pen, width, height);
}

void artwork_release(std::unique_ptr<ArtworkImage>& image) { image.reset(); }
