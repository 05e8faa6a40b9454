// The pixel accessors: one template per operation over pixel width, orientation and dirty marking, and the
// tables of the eight orientations that select_pixel_hooks picks from.
#include "video/pixel_hooks.h"

#include <algorithm>
#include <utility>

#include "blockcopy/blockcopy.h"
#include "core/bitmap.h"
#include "core/machine.h"
#include "core/osd.h"
#include "core/services.h"

namespace {

// Turns the game point into a stored column and row, then cuts the pen to the pixel width. The
// point must lie inside the bitmap, since the row is written without a test.
template <int Bits, int O, bool Dirty>
void plot_pixel(PixelBitmap* bitmap, int x, int y, u32 pen) {
    const auto [column, row] = turn_point(O, x, y, bitmap->width, bitmap->height);
    bitmap->row<Pixel<Bits>>(row)[column] = static_cast<Pixel<Bits>>(pen);
    // The host is told the stored position, not the game one.
    if constexpr (Dirty) osd_dirty_rect(column, row, column, row);
}

template <int Bits, int O>
u32 read_pixel(PixelBitmap* bitmap, int x, int y) {
    const auto [column, row] = turn_point(O, x, y, bitmap->width, bitmap->height);
    return bitmap->row<Pixel<Bits>>(row)[column];
}

template <int Bits, int O, bool Dirty>
void fill_box(PixelBitmap* bitmap, int x, int y, int width, int height, u32 pen) {
    // Both ends are inclusive, hence the - 1: x 10 and width 4 cover 10 to 13. The loops below
    // rely on lo not exceeding hi after the turn.
    const StoredRect r = turn_rect(O, {x, x + width - 1}, {y, y + height - 1}, bitmap->width, bitmap->height);
    if constexpr (Dirty) osd_dirty_rect(r.x.lo, r.y.lo, r.x.hi, r.y.hi);
    if (width <= 0 || height <= 0) return;
    for (int row = r.y.lo; row <= r.y.hi; ++row) {
        Pixel<Bits>* line = bitmap->row<Pixel<Bits>>(row);
        // hi is the last pixel to fill and std::fill stops before its end, so the end is hi + 1.
        std::fill(line + r.x.lo, line + r.x.hi + 1, static_cast<Pixel<Bits>>(pen));
    }
}

// Takes inclusive corners in game coordinates and turns them by the size of the machine's screen
// bitmap, or by a size of 0 while there is none.
template <int O>
void mark_dirty_rect(int x1, int y1, int x2, int y2) {
    const PixelBitmap* screen = Machine->screen_bitmap.get();
    const StoredRect r =
        turn_rect(O, {x1, x2}, {y1, y2}, screen ? screen->width : 0, screen ? screen->height : 0);
    osd_dirty_rect(r.x.lo, r.y.lo, r.x.hi, r.y.hi);
}

// Expands the indices in order, so entry o holds the accessor compiled for orientation o. Fewer
// than eight indices would leave null entries at the end.
template <typename Fn, template <int> typename Pick, size_t... O>
constexpr std::array<Fn, 8> orientation_table(std::index_sequence<O...>) {
    return {Pick<int(O)>::function...};
}

// The outer template fixes width and marking, which leaves At with the orientation as its one
// parameter, the shape orientation_table's Pick must have.
template <int Bits, bool Dirty>
struct PlotPick {
    template <int O>
    struct At {
        static constexpr PlotPixelFn function = plot_pixel<Bits, O, Dirty>;
    };
};
template <int Bits>
struct ReadPick {
    template <int O>
    struct At {
        static constexpr ReadPixelFn function = read_pixel<Bits, O>;
    };
};
template <int Bits, bool Dirty>
struct FillPick {
    template <int O>
    struct At {
        static constexpr FillBoxFn function = fill_box<Bits, O, Dirty>;
    };
};
template <int O>
struct DirtyPick {
    static constexpr MarkDirtyFn function = mark_dirty_rect<O>;
};

// Eight indices, to match the length of the tables' arrays.
constexpr auto all = std::make_index_sequence<8>{};

template <int Bits, bool Dirty>
constexpr auto plot_pixel_table = orientation_table<PlotPixelFn, PlotPick<Bits, Dirty>::template At>(all);
template <int Bits>
constexpr auto read_pixel_table = orientation_table<ReadPixelFn, ReadPick<Bits>::template At>(all);
template <int Bits, bool Dirty>
constexpr auto fill_box_table = orientation_table<FillBoxFn, FillPick<Bits, Dirty>::template At>(all);
constexpr auto mark_dirty_rect_table = orientation_table<MarkDirtyFn, DirtyPick>(all);

// Sets the three hooks that depend on pixel width; select_pixel_hooks sets the fourth, which
// touches no pixels itself. Reading never marks anything, so its table has no dirty variant.
template <int Bits>
void select_width(int o, bool dirty) {
    pixel_hooks.read_pixel_hook = read_pixel_table<Bits>[size_t(o)];
    pixel_hooks.plot_pixel_hook =
        dirty ? plot_pixel_table<Bits, true>[size_t(o)] : plot_pixel_table<Bits, false>[size_t(o)];
    pixel_hooks.fill_box_hook =
        dirty ? fill_box_table<Bits, true>[size_t(o)] : fill_box_table<Bits, false>[size_t(o)];
}

} // namespace

void select_pixel_hooks() {
    // The masked value indexes eight-entry tables directly, so the mask has to leave 0 to 7.
    const int o = Machine->orientation & ORIENT_MASK;
    pixel_hooks.mark_dirty_hook = mark_dirty_rect_table[size_t(o)];
    // Without a machine spec the variants that do not mark are chosen.
    const bool dirty = Machine->machine_spec && (Machine->machine_spec->video_flags & VIDEO_DIRTY_MARKING);
    // Turns the run-time depth into a template argument, so the width is decided here and not
    // again for each pixel.
    with_pixel_width(Machine->depth, [&]<int Bits>() { select_width<Bits>(o, dirty); });
    // These modes take a colour base. Calling again writes the same flags, so repeated selection
    // is harmless.
    for (int mode : {1, 3, 5, 8, 10}) raw_mode_flags[size_t(mode)] = 1;
}
