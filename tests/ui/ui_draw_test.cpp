// UI drawing: the font, the UI area and orientation, fills, boxes, bars, wrapped text, message windows.
#include "ui/ui_draw.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "ui/ui_fixture.h"
#include "ui/ui_font.h"
#include "ui/ui_screens.h"
#include "ui/ui_state.h"
#include "ui/ui_text.h"
#include "video/graphics_elements.h"

namespace {

using namespace ui_test;

// A glyph is eight bytes in a row, one for each pixel row from the top, with the leftmost column
// in bit 7.
std::array<u8, 8> glyph(int code) {
    std::array<u8, 8> rows{};
    for (int r = 0; r < 8; ++r) rows[size_t(r)] = ui_font_data[size_t(code * 8 + r)];
    return rows;
}
int set_pixels(int code) {
    int n = 0;
    for (u8 row : glyph(code)) n += __builtin_popcount(row);
    return n;
}

TEST(UiFont, EveryCharacterHasItsOwnShapeWithinSixColumns) {
    std::set<std::array<u8, 8>> seen;
    for (int code = 0; code < UI_FONT_GLYPHS; ++code) {
        // Columns 0 to 5 are bits 7 to 2, so a 6-pixel cell shows nothing of the two low bits and
        // they have to be clear.
        for (u8 row : glyph(code)) EXPECT_EQ(row & 0x03, 0) << "glyph " << code << " reaches past column 5";
        const bool printable = (code > 0x20 && code < 0x7f) || code > 0xa0;
        if (printable) {
            EXPECT_GT(set_pixels(code), 0) << "glyph " << code;
            // Inserting into the set reports false for a shape already there. The fixture's reader
            // depends on this too: it maps a pattern back to one code, so two equal shapes could
            // not be told apart.
            EXPECT_TRUE(seen.insert(glyph(code)).second) << "glyph " << code << " repeats another";
        }
    }
    for (int blank : {0x00, 0x01, 0x20, 0x80}) EXPECT_EQ(set_pixels(blank), 0) << blank;
    // The markers: triangles with their flat side away from where they point, arrows with a head.
    for (int marker : {0x10, 0x11, 0x18, 0x19, 0x1a, 0x1b}) EXPECT_GT(set_pixels(marker), 6) << marker;
    auto column = [](int code, int c) {
        int n = 0;
        for (u8 row : glyph(code)) n += (row >> (7 - c)) & 1;
        return n;
    };
    EXPECT_GT(column(0x10, 0), column(0x10, 3)); // right-pointing: tall on the left
    EXPECT_LT(column(0x11, 0), column(0x11, 3)); // left-pointing: tall on the right
    // The mask keeps columns 0 to 4, and 0x20 is column 2 alone: a tip one pixel wide in the
    // middle. The down arrow has its tip in row 6, not in row 7.
    EXPECT_EQ(glyph(0x18)[0] & 0xf8, 0x20);      // up arrow: its tip at the top
    EXPECT_EQ(glyph(0x19)[6] & 0xf8, 0x20);      // down arrow: its tip at the bottom
}

class UiDraw : public UiScreen {};

TEST_F(UiDraw, FontSizeFollowsPixelAspectAndAreaSize) {
    struct Case {
        u32 video_flags;
        int orientation;
        int width, height;
        int cw, ch;
    } cases[] = {
        {0, 0, 419, 600, 6, 8},
        {0, 0, 420, 420, 12, 16},
        {0, 0, 600, 419, 6, 8},
        {VIDEO_TALL_PIXELS, 0, 200, 200, 12, 8},
        {VIDEO_TALL_PIXELS, ORIENT_SWAP_XY, 640, 640, 6, 16},
        {VIDEO_TALL_PIXELS | VIDEO_WIDE_PIXELS, 0, 200, 200, 6, 8},
    };
    for (const Case& c : cases) {
        // Flags and orientation are set before open_screen, because that call builds the font. It
        // changes only the sizes in spec, so the flags stay.
        spec.video_flags = c.video_flags;
        Machine->orientation = c.orientation;
        Machine->ui_orientation = 0;
        open_screen(c.width, c.height);
        EXPECT_EQ(Machine->ui_char_width, c.cw) << c.width << "x" << c.height;
        EXPECT_EQ(Machine->ui_char_height, c.ch) << c.width << "x" << c.height;
        EXPECT_EQ(Machine->ui_font->width, c.cw);
        EXPECT_EQ(Machine->ui_font->colortable, ui_font_colors);
        // Two colours of two pens each: the fixture fills the four entries as black and white,
        // then white and black for the inverse.
        EXPECT_EQ(Machine->ui_font->total_colors, 2u);
        EXPECT_EQ(Machine->orientation, c.orientation) << "the bracket restores the game orientation";
    }
}

TEST_F(UiDraw, AreaFollowsTheUiOrientation) {
    struct Case {
        int ui_orientation;
        int x, y, w, h;
    } cases[] = {
        {0, 8, 16, 296, 208},
        {ORIENT_FLIP_X, 16, 16, 296, 208},
        {ORIENT_FLIP_Y, 8, 0, 296, 208},
        {ORIENT_SWAP_XY, 16, 8, 208, 296},
        {ORIENT_SWAP_XY | ORIENT_FLIP_X, 16, 16, 208, 296},
    };
    for (const Case& c : cases) {
        Machine->ui_orientation = c.ui_orientation;
        ui_set_area(8, 16, 303, 223);
        EXPECT_EQ(Machine->ui_x, c.x) << c.ui_orientation;
        EXPECT_EQ(Machine->ui_y, c.y) << c.ui_orientation;
        EXPECT_EQ(Machine->ui_width, c.w) << c.ui_orientation;
        EXPECT_EQ(Machine->ui_height, c.h) << c.ui_orientation;
    }
}

TEST_F(UiDraw, OrientationBracketsNest) {
    Machine->orientation = ORIENT_SWAP_XY;
    Machine->ui_orientation = ORIENT_FLIP_X;
    ui_orientation_push();
    // The second push must not take the UI orientation for the game's: the saved value stays that
    // of the outermost push, and only the matching last pop puts it back.
    ui_orientation_push();
    EXPECT_EQ(ui_game_orientation(), ORIENT_SWAP_XY);
    ui_orientation_pop();
    EXPECT_EQ(Machine->orientation, ORIENT_FLIP_X);
    ui_orientation_pop();
    EXPECT_EQ(Machine->orientation, ORIENT_SWAP_XY);
    ui_orientation_pop(); // one too many does nothing
    EXPECT_EQ(Machine->orientation, ORIENT_SWAP_XY);
    EXPECT_EQ(ui_state().orientation_depth, 0);
}

TEST_F(UiDraw, FillsStayInsideTheBitmap) {
    open_screen(32, 24);
    ui_draw_box(bitmap.get(), -5, -5, 1000, 1000);
    ui_draw_bar(bitmap.get(), 20, 10, 32, 24, 100, 50);
    // Adding INT_MAX to a start of 30 would overflow an int, so the clipping cannot rest on a
    // plain sum. The calls after this one cover zero and negative sizes.
    ui_fill(bitmap.get(), 30, 20, INT_MAX, INT_MAX, WHITE);
    ui_fill(bitmap.get(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, WHITE);
    ui_fill(bitmap.get(), 4, 4, -3, 5, WHITE);
    ui_draw_box(bitmap.get(), 2, 2, 0, 10);
    ui_draw_box(bitmap.get(), 2, 2, -7, -7);
    // Rows and columns below zero can be read here because the bitmap has a margin of
    // BITMAP_MARGIN pixels on each side. open_screen filled it with PAPER, so any stray write
    // shows. These are raw bitmap coordinates, not positions in the UI area.
    for (int y = -BITMAP_MARGIN; y < 24 + BITMAP_MARGIN; ++y) {
        for (int x = -BITMAP_MARGIN; x < 32 + BITMAP_MARGIN; ++x) {
            if (x < 0 || y < 0 || x >= 32 || y >= 24) {
                ASSERT_EQ(bitmap->row<u16>(y)[x], PAPER) << x << "," << y;
            }
        }
    }
    // The box took the whole bitmap: a white frame.
    EXPECT_EQ(pixel(0, 12), WHITE);
    EXPECT_EQ(pixel(5, 0), WHITE);
}

TEST_F(UiDraw, BoxIsAWhiteFrameAroundBlack) {
    // The last two numbers are a size, not a corner: the box ends at column 10 + 30 - 1 = 39 and
    // row 20 + 15 - 1 = 34. The frame is one pixel thick, so black starts at (11, 21) and ends at
    // (38, 33).
    ui_draw_box(bitmap.get(), 10, 20, 30, 15);
    EXPECT_EQ(pixel(9, 20), PAPER);
    EXPECT_EQ(pixel(10, 20), WHITE);
    EXPECT_EQ(pixel(39, 34), WHITE);
    EXPECT_EQ(pixel(40, 34), PAPER);
    EXPECT_EQ(pixel(11, 21), BLACK);
    EXPECT_EQ(pixel(38, 33), BLACK);
}

TEST_F(UiDraw, BarFillsFromOneColumnToTheWholeWidth) {
    // m = 16 / 8 = 2: the filled part spans rows 2..13.
    ui_draw_bar(bitmap.get(), 10, 10, 101, 16, 0, 50);
    EXPECT_EQ(pixel(10, 18), WHITE);
    EXPECT_EQ(pixel(11, 18), PAPER);
    EXPECT_EQ(pixel(60, 10), WHITE); // the default's tick
    EXPECT_EQ(pixel(61, 10), PAPER);
    ui_draw_bar(bitmap.get(), 10, 40, 101, 16, 100, 0);
    for (int x = 10; x <= 110; ++x) ASSERT_EQ(pixel(x, 48), WHITE) << x;
    EXPECT_EQ(pixel(111, 48), PAPER);
}

TEST_F(UiDraw, TextListBreaksBeforeAWordThatCrossesTheEdge) {
    open_screen(60, 40); // ten characters across
    // "aaaa " takes five columns and the six letters of the next word would end at column 11 of
    // 10, so the word moves down whole. The second line starts 9 rows lower, the font height and
    // one more.
    const std::vector<UiTextItem> items = {{"aaaa bbbbbb", UI_COLOR_NORMAL, 0, 0},
                                           {" c", UI_COLOR_INVERSE, 0, 20}};
    ui_draw_text_list(bitmap.get(), items);
    EXPECT_EQ(read_line(0), "aaaa");
    EXPECT_EQ(pixel(24, 0), PAPER) << "the blank at the break is not drawn";
    EXPECT_EQ(read_line(9), "bbbbbb");
    // A blank at the start of an item is drawn (in the inverse colours: white).
    EXPECT_EQ(pixel(0, 20), WHITE);
    // This is the corner of the cell of "c", white as well because the inverse colours make the
    // background white.
    EXPECT_EQ(pixel(6, 20), WHITE);
}

TEST_F(UiDraw, WrapMeasuresTheBrokenLines) {
    struct Case {
        const char* text;
        int columns;
        int longest, lines;
    } cases[] = {
        {"one two three", 7, 7, 2},                            // "one two" / "three"
        {"one two three", 13, 13, 1}, {"abcdefghij", 4, 4, 3}, // cut into "abcd" "efgh" "ij"
        {"abcd efgh", 4, 4, 2},                                // the blank after a full line is dropped
        {"ab\ncd\n\nef", 10, 2, 4},   {"a b c d", 3, 3, 2},
    };
    for (const Case& c : cases) {
        const UiSize size = ui_wrap_measure(c.text, c.columns);
        EXPECT_EQ(size.width, (c.longest + 1) * 6) << c.text;
        // Lines are one and a half characters apart, 12 pixels with this font, and the box adds 16
        // in height and one character in width. "one two three" in 7 columns gives (7 + 1) x 6 =
        // 48 by 12 + 16 = 28. The drawing below uses the same step: its second line is read at row
        // 12.
        EXPECT_EQ(size.height, (c.lines - 1) * 8 * 3 / 2 + 16) << c.text;
    }
    ui_wrap_draw(bitmap.get(), "one two three", 7, 0, 0, UI_COLOR_NORMAL);
    EXPECT_EQ(read_line(0), "one two");
    EXPECT_EQ(read_line(12), "three");
}

TEST_F(UiDraw, MessageWindowShowsTheWholeLegalTextLegibly) {
    for (int size : {0, 1}) {
        if (size == 1) open_screen(640, 480); // the 12 x 16 font
        const std::string text = ui_legal_text(game);
        ui_message_window(bitmap.get(), text);
        // Wrapping turns some blanks into line feeds, so both sides are squeezed and only the
        // words and their order are compared.
        EXPECT_EQ(squeeze(read_screen()), squeeze(text)) << read_screen();
    }
}

TEST_F(UiDraw, MessageWindowCentresTabbedLines) {
    ui_message_window(bitmap.get(), "left aligned line\n\tmid");
    // (W - (length + 1) x cw) / 2 = (320 - 24) / 2.
    bool found = false;
    // Only the column can be worked out beforehand, so each row is tried. Near the bottom glyph_at
    // gives 0 for a cell that no longer fits in the area.
    for (int y = 0; y < 224 && !found; ++y) found = glyph_at(148, y) == 'm';
    EXPECT_TRUE(found);
    EXPECT_NE(read_screen().find("left aligned line\nmid\n"), std::string::npos) << read_screen();
}

TEST_F(UiDraw, TurnedScreensReadUprightInTheUi) {
    struct Case {
        int game, ui;
        int w, h; // the UI area
    } cases[] = {
        {ORIENT_SWAP_XY | ORIENT_FLIP_X, ORIENT_SWAP_XY | ORIENT_FLIP_X, 320, 224}, // turned by the user
        {ORIENT_SWAP_XY, 0, 224, 320},                                              // a vertical game
        {ORIENT_FLIP_Y, ORIENT_FLIP_Y, 320, 224},
    };
    // The bitmap is 320 x 224 in game coordinates in each case. With a swapped game orientation
    // open_screen passes an area of 224 x 320, which a swapped UI orientation turns back to 320 x
    // 224, while an unswapped one leaves it upright.
    for (const Case& c : cases) {
        Machine->orientation = c.game;
        Machine->ui_orientation = c.ui;
        open_screen(320, 224);
        EXPECT_EQ(Machine->ui_width, c.w);
        EXPECT_EQ(Machine->ui_height, c.h);
        const std::string text = ui_legal_text(game);
        ui_message_window(bitmap.get(), text);
        EXPECT_EQ(squeeze(read_screen()), squeeze(text)) << c.game << " " << c.ui;
    }
}

// The views point into the given strings, so the vector has to outlive them; a temporary as the
// argument would leave them dangling.
std::vector<std::string_view> views(const std::vector<std::string>& texts) {
    return {texts.begin(), texts.end()};
}

TEST_F(UiDraw, LongMenuShowsAWindowAroundTheSelection) {
    open_screen(320, 132); // 132 / 12 - 1 = 10 rows fit
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) names.push_back("Item " + std::to_string(i));
    const std::vector<std::string_view> items = views(names);
    ui_menu_draw(bitmap.get(), items, {}, {}, 25, 0);
    const std::string screen = read_screen();
    // The up arrow takes one of the ten rows, which leaves nine for items 21 to 29. The window
    // ends with the last item, so there is no down arrow. Arrows on both sides mark the selected
    // item.
    std::string expected = "\x18\n";
    for (int i = 21; i < 30; ++i) expected += (i == 25 ? "\x1aItem 25\x1b" : names[size_t(i)]) + "\n";
    EXPECT_EQ(screen, expected);
}

TEST_F(UiDraw, LongSubTextIsShownWholeBesideTheMenu) {
    const std::vector<std::string_view> items = {"Speed", "Name", "Return"};
    const std::vector<std::string_view> subs = {
        "fast", "a rather long text that does not fit in the menu box at all", {}};
    const std::vector<u8> highlight = {1, 0, 0};
    ui_menu_draw(bitmap.get(), items, subs, highlight, 1, 3);
    const std::string screen = read_screen();
    // In the menu the long text is replaced by dots between the two triangles, and the whole text
    // appears wrapped in a window of its own.
    EXPECT_NE(screen.find("\x1aName \x11 ...\x10\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("a rather long text that does not fit in the menu\nbox at all\n"),
              std::string::npos)
        << screen;
    // The row reads as "Speed" without its "fast", because glyph_at looks for white strokes on
    // black and so does not read letters drawn in the inverse colours.
    EXPECT_NE(screen.find("Speed\n"), std::string::npos) << screen;
}

TEST_F(UiDraw, TimedMessageIsCutAndLastsTwoSeconds) {
    ui_show_message("%s", std::string(100, 'x').c_str());
    EXPECT_EQ(ui_state().message_text, std::string(79, 'x'));
    EXPECT_EQ(ui_state().message_frames, 120);
    spec.frame_rate = 59.185606f;
    ui_show_message_secs(5, "n=%d", 3);
    EXPECT_EQ(ui_state().message_text, "n=3");
    // 5 x 59.185606 is about 295.9, and the fraction is dropped, not rounded up.
    EXPECT_EQ(ui_state().message_frames, 295);
    ui_message_box(bitmap.get(), "Saved");
    EXPECT_EQ(read_line(224 - 20), "Saved");
}

TEST_F(UiDraw, ScrollWindowKeepsItsPositionInsideTheText) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\n";
    int scroll = 100;
    ui_scroll_text(bitmap.get(), scroll, 20, 5, text);
    // The position is passed by reference and corrected in place. One of the five rows goes to the
    // arrow, which leaves four for text, so the furthest start in 20 lines is 16. The final line
    // feed does not count as another line.
    EXPECT_EQ(scroll, 16);
    EXPECT_EQ(read_screen(), "\x18\nline 16\nline 17\nline 18\nline 19\n");
    // A fresh bitmap, so that nothing of the first window is read along with the second.
    open_screen(320, 224);
    scroll = 0;
    ui_scroll_text(bitmap.get(), scroll, 20, 5, text);
    EXPECT_EQ(read_screen(), "line 0\nline 1\nline 2\nline 3\n\x19\n");
    scroll = 3;
    ui_scroll_text(bitmap.get(), scroll, 20, 30, "short\ntext\n");
    // Two lines fit in 30 rows, so there is nothing to scroll and the position goes back to 0.
    EXPECT_EQ(scroll, 0);
}

} // namespace
