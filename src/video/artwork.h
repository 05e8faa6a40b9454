// Artwork: a backdrop behind the game, to which the game's pixels are added, and an overlay, a coloured film
// in front of it that tints what shines through. Both are PNG files of the artwork directory scaled to the
// screen. While either is loaded the run shows artwork_bitmap(), composed after every screen update.
#pragma once

#include <array>
#include <memory>

#include "base/types.h"
#include "core/bitmap.h"

struct PngInfo;

struct ArtworkImage {
    BitmapPtr display;          // as shown: start_pen + 5-5-5 at depth 16, 5-5-5 at 15, 8-8-8 at 32
    BitmapPtr display_bright;   // overlays: each pixel's colour at full value
    BitmapPtr alpha;            // 0 (clear) to 255 (opaque)
    BitmapPtr source;           // the colours as loaded and scaled
    u32 start_pen = 0;          // depth 16: the first of the 32768 pens of the picture
    std::unique_ptr<u32[]> mix; // overlays: brightest gun << 24, its share of alpha << 16, colour
};

// The 5-bit guns of a source colour, red in bits 10-14.
struct Rgb5 {
    int r, g, b;
};
constexpr Rgb5 rgb5_split(u32 c) { return {int((c >> 10) & 31), int((c >> 5) & 31), int(c & 31)}; }
constexpr u32 rgb5_join(Rgb5 c) { return u32(c.r) << 10 | u32(c.g) << 5 | u32(c.b); }

inline std::unique_ptr<ArtworkImage> artwork_backdrop;
inline std::unique_ptr<ArtworkImage> artwork_overlay;

// Non-zero when the backdrop (or overlay) was loaded; the second argument is the first pen of the picture's
// colour ramp at depth 16.
int backdrop_from_file(const char* name, u32 start_pen);
int overlay_from_file(const char* name, u32 start_pen);

// A rectangle or disc of an overlay built from shapes, in game coordinates. For a disc x_min and y_min are
// its centre and x_max its radius; y_max is -1 for a disc mixed into the overlay, -2 for one painted over it.
// A negative x_min ends a list.
struct OverlayShape {
    int x_min, x_max, y_min, y_max;
    u8 red, green, blue;
    u16 alpha; // 0xffff stands for 24
};
constexpr int OVERLAY_DISC_MIXED = -1;
constexpr int OVERLAY_DISC_PAINTED = -2;

int overlay_from_shapes(const OverlayShape* shapes, u32 start_pen);
// The first entry is the reference rectangle (0, W - 1, 0, H - 1) of the list's own coordinate space.
void overlay_scale_shapes(OverlayShape* shapes, int width, int height);
// Mixes a shape's colours and alphas (bitmaps in game orientation) into the overlay at (x, y) like two
// films: the absorptions add up.
void overlay_add_shape(ArtworkImage& image, const PixelBitmap* colours, const PixelBitmap* alphas, int x,
                       int y);
// A 2r x 2r bitmap of background with a disc of colour; null with a log line when memory runs out.
BitmapPtr overlay_disc_bitmap(int radius, u32 colour, u32 background);
// The picture's width and height and its four "Screen" numbers; false when the file has none.
bool artwork_png_screen_text(const char* name, std::array<int, 6>& location);
std::unique_ptr<ArtworkImage> artwork_file_screen_size(const char* name, u32 start_pen);
std::unique_ptr<ArtworkImage> artwork_file_given_size(const char* name, u32 start_pen, int width, int height);
void artwork_release(std::unique_ptr<ArtworkImage>& image);

// One picture at the given size, in a new image; null on failure (with a log line).
std::unique_ptr<ArtworkImage> artwork_file_scaled(const char* name, u32 start_pen, int width, int height);
// The picture whole: colours (and an alpha bitmap when the file is transparent).
bool artwork_png_to_bitmap(const char* name, BitmapPtr& colours, BitmapPtr& alpha, PngInfo& info);
std::unique_ptr<ArtworkImage> artwork_new(int width, int height);
void overlay_prepare_mix(ArtworkImage& image);
// The artwork bitmap at the screen's size, allocated once; false (with all artwork released) without memory.
bool artwork_bitmap_allocate();
// The pen ramp at depth 16 and the displayed picture from its source; false when the palette has no room.
bool artwork_finish_display(ArtworkImage& image, u32 start_pen);
void backdrop_render(PixelBitmap* dest, const PixelBitmap* game);
void overlay_render(PixelBitmap* dest, const PixelBitmap* game);
