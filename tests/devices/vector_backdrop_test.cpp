// The generator's colour set-ups that load a backdrop picture. Vector boards draw in direct colour, so the
// picture keeps its own colours and takes no pens, whatever start pen the set-up names.
#include <gtest/gtest.h>

#include "core/osd.h"
#include "core/run_options.h"
#include "devices/avgdvg.h"
#include "video/artwork.h"
#include "video/png_fixture.h"
#include "video/video_fixture.h"

namespace {

using png_fixture::Rgb;

struct VectorBackdrop : ::testing::Test {
    VideoMachine m;
    // Called anew for each case. Both pictures are put in place, so a set-up that loaded the wrong
    // one would show the wrong colour.
    void start(int depth) {
        m.start(depth, 0, 0, 0, 16, 8);
        run_options = RunOptions{};
        run_options.use_artwork = 1;
        // Every pixel gets the same colour, so the one a test samples does not depend on how the
        // picture is scaled.
        const auto picture = [](Rgb c) {
            return png_fixture::png_file(4, 2, 2, [c](u32, u32) { return c; });
        };
        fake_host::put_file(OSDF_ARTWORK, "", "bzone.png", picture({255, 0, 0}));
        fake_host::put_file(OSDF_ARTWORK, "", "astdelux.png", picture({0, 0, 255}));
    }
    // Also clears up after a failed ASSERT, which leaves the test before its own release.
    void TearDown() override {
        artwork_release_all();
        run_options = RunOptions{};
    }
};

TEST_F(VectorBackdrop, SetUpsLoadTheirPictureInDirectColour) {
    struct Case {
        void (*set_up)();
        u32 shown15, shown32; // the backdrop's pixel at depth 15 and 32
        int colour1;          // colour entry 1 afterwards
    };
    // At depth 15 full red is 31 << 10 = 0x7c00 and full blue is 31 = 0x001f.
    const Case cases[] = {
        {[] { avgdvg_init_colors(3); }, 0x7c00, 0xff0000, 0x0000ff},
        {[] { avgdvg_init_colors(6); }, 0x001f, 0x0000ff, 0x00ffff},
        {avgdvg_palette_backdrop1, 0x7c00, 0xff0000, 0x0000ff},
        {avgdvg_palette_backdrop2, 0x001f, 0x0000ff, 0x00ffff},
    };
    for (int depth : {15, 32}) {
        for (const Case& c : cases) {
            start(depth);
            c.set_up();
            ASSERT_TRUE(artwork_backdrop) << depth;
            EXPECT_EQ(artwork_backdrop->start_pen, 0u);
            // The row type must match the depth: 16-bit pixels at 15, 32-bit at 32.
            const u32 shown = depth == 15 ? artwork_backdrop->display->row<u16>(3)[5]
                                          : artwork_backdrop->display->row<u32>(3)[5];
            EXPECT_EQ(shown, depth == 15 ? c.shown15 : c.shown32) << depth;
            EXPECT_EQ(avgdvg_color(1), c.colour1);
            // Without this, the next case's ASSERT_TRUE could pass on a backdrop left from this
            // one.
            artwork_release_all();
        }
    }
}

TEST_F(VectorBackdrop, MissingPictureLeavesTheColoursAlone) {
    start(32);
    // Must follow start, which has just put the pictures there.
    fake_host::reset();
    avgdvg_init_colors(3);
    EXPECT_FALSE(artwork_backdrop);
    EXPECT_EQ(avgdvg_color(7), 0xffffff);
}

} // namespace
