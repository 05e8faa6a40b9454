// Artwork: a backdrop behind the game, to which the game's pixels are added, and an overlay, a coloured film
// in front of it that tints what shines through. Both are PNG files of the artwork directory scaled to the
// screen. While either is loaded the run shows artwork_bitmap(), composed after every screen update.
#pragma once

#include <memory>
#include <vector>

#include "base/types.h"
#include "core/bitmap.h"

struct PngInfo;

struct ArtworkImage {
    BitmapPtr display;        // as shown: start_pen + 5-5-5 at depth 16, 5-5-5 at 15, 8-8-8 at 32
    BitmapPtr display_bright; // overlays: each pixel's colour at full value
    BitmapPtr alpha;          // 0 (clear) to 255 (opaque)
    BitmapPtr source;         // the colours as loaded and scaled
    u32 start_pen = 0;        // depth 16: the first of the 32768 pens of the picture
    std::vector<u32> mix;     // overlays: brightest gun << 24, its share of alpha << 16, colour
};

inline std::unique_ptr<ArtworkImage> artwork_backdrop;
inline std::unique_ptr<ArtworkImage> artwork_overlay;

// Non-zero when the backdrop (or overlay) was loaded; the second argument is the first pen of the picture's
// colour ramp at depth 16.
int backdrop_from_file(const char* name, u32 start_pen);
int overlay_from_file(const char* name, u32 start_pen);

// One picture at the given size, in a new image; null on failure (with a log line).
std::unique_ptr<ArtworkImage> artwork_file_scaled(const char* name, u32 start_pen, int width, int height);
// The picture whole: colours (and an alpha bitmap when the file is transparent).
bool artwork_png_to_bitmap(const char* name, BitmapPtr& colours, BitmapPtr& alpha, PngInfo& info);
std::unique_ptr<ArtworkImage> artwork_new(int width, int height);
void overlay_prepare_mix(ArtworkImage& image);
void backdrop_render(PixelBitmap* dest, const PixelBitmap* game);
void overlay_render(PixelBitmap* dest, const PixelBitmap* game);
