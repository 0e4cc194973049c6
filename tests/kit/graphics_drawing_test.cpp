// Lines, boxes, fills and text: inclusive corners, clipping, redirection into
// a buffer, and text that leaves its background alone.
#include <cstdlib>

#include "graphics_fixture.h"
#include "kit/core/font_data.h"

namespace {

using graphics_test::GraphicsTest;
using DrawingTest = GraphicsTest;

TEST_F(DrawingTest, FilledBoxCoversItsInclusiveRectangleAndNothingElse) {
    ASSERT_EQ(kit::set_fill_style(0, 9, 0), kit::Ok);
    // The corners are inclusive, so (10,20)-(13,22) covers 4 columns by 3 rows, 12 pixels. The
    // scan below reaches two pixels past every side, so an off-by-one at either end shows.
    ASSERT_EQ(kit::draw_box(10, 20, 13, 22, kit::BoxFill), kit::Ok);
    for (int y = 18; y <= 24; ++y)
        for (int x = 8; x <= 15; ++x) {
            const bool inside = x >= 10 && x <= 13 && y >= 20 && y <= 22;
            EXPECT_EQ(pixel(x, y), inside ? 9 : 0) << x << "," << y;
        }
}

TEST_F(DrawingTest, OutlineDrawsTheBorderRingCornersIncludedAndLeavesTheInside) {
    ASSERT_EQ(kit::set_fill_style(0, 4, 0), kit::Ok);
    // The screen is filled with colour 4 first, so pixels the outline leaves alone can be told
    // apart from pixels it set.
    ASSERT_EQ(kit::draw_box(0, 0, 319, 199, kit::BoxFill), kit::Ok);
    ASSERT_EQ(kit::set_draw_colour(200), kit::Ok);
    // The 7 by 5 box has a ring of 2*7 + 2*3 = 20 pixels in colour 200; its 5 x 3 interior must
    // keep colour 4.
    ASSERT_EQ(kit::draw_box(5, 6, 11, 10, kit::BoxOutline), kit::Ok);
    for (int y = 4; y <= 12; ++y)
        for (int x = 3; x <= 13; ++x) {
            const bool on_box = x >= 5 && x <= 11 && y >= 6 && y <= 10;
            const bool on_border = on_box && (x == 5 || x == 11 || y == 6 || y == 10);
            EXPECT_EQ(pixel(x, y), on_border ? 200 : 4) << x << "," << y;
        }
}

TEST_F(DrawingTest, DegenerateOutlinesAreAPixelOrALine) {
    kit::set_draw_colour(7);
    // With equal corners the four sides collapse onto one pixel, and (4,3) stays 0, so no side
    // runs one past its end.
    kit::draw_box(3, 3, 3, 3, kit::BoxOutline);
    EXPECT_EQ(pixel(3, 3), 7);
    EXPECT_EQ(pixel(4, 3), 0);
    // A zero-width box becomes a 5-pixel vertical line; rows 4 and 10 are checked to stay 0.
    kit::draw_box(10, 5, 10, 9, kit::BoxOutline);
    for (int y = 4; y <= 10; ++y) EXPECT_EQ(pixel(10, y), (y >= 5 && y <= 9) ? 7 : 0) << y;
}

TEST_F(DrawingTest, BoxesAreClippedAtEveryEdge) {
    kit::set_fill_style(0, 3, 0);
    // Corners off the screen are clipped, not refused, so this box keeps only (0,0)-(2,1).
    ASSERT_EQ(kit::draw_box(-5, -5, 2, 1, kit::BoxFill), kit::Ok);
    // Far corners well past the screen still return Ok and clip to (317,198)-(319,199).
    ASSERT_EQ(kit::draw_box(317, 198, 400000, 900000, kit::BoxFill), kit::Ok);
    EXPECT_EQ(pixel(0, 0), 3);
    EXPECT_EQ(pixel(2, 1), 3);
    EXPECT_EQ(pixel(3, 1), 0);
    EXPECT_EQ(pixel(2, 2), 0);
    EXPECT_EQ(pixel(319, 199), 3);
    EXPECT_EQ(pixel(317, 198), 3);
    EXPECT_EQ(pixel(316, 199), 0);
    // An outline whose sides are all off the screen draws nothing visible.
    kit::set_draw_colour(5);
    ASSERT_EQ(kit::draw_box(-10, -10, 400, 300, kit::BoxOutline), kit::Ok);
    // (0,0) keeps colour 3 from the first fill and the centre stays 0, so the outline neither drew
    // a side nor filled its inside.
    EXPECT_EQ(pixel(0, 0), 3);
    EXPECT_EQ(pixel(160, 100), 0);
}

TEST_F(DrawingTest, RefusesUnknownModesAndStyles) {
    // 3 is neither BoxFill nor BoxOutline.
    EXPECT_EQ(kit::draw_box(0, 0, 5, 5, 3), kit::ErrArgument);
    // 256 is one past the 0..255 colour range.
    EXPECT_EQ(kit::set_draw_colour(256), kit::ErrArgument);
    EXPECT_EQ(kit::set_fill_style(1, 5, 0), kit::ErrArgument);
    // Width 3 is refused where width 1 is accepted, as in the line style test below.
    EXPECT_EQ(kit::set_line_style(kit::SolidLine, 3), kit::ErrArgument);
    // Lines refuse a coordinate of 40000, unlike boxes, whose far corners are clipped.
    EXPECT_EQ(kit::draw_line(0, 0, 40000, 0), kit::ErrArgument);
    // Every refused call left the all-zero starting screen untouched.
    EXPECT_EQ(screen_copy(), std::vector<uint8_t>(64000, 0));
}

// A line between two points visits max(|dx|, |dy|) + 1 pixels, one per step
// along its long axis, each within half a pixel of the ideal line.
TEST_F(DrawingTest, LinesOfEverySlopeJoinTheirEndPoints) {
    struct Case {
        int x1, y1, x2, y2;
    };
    // The cases run horizontal and vertical both ways, shallow and steep both ways, one long line
    // across the screen, a single point and an exact 45-degree diagonal.
    const Case cases[] = {{10, 10, 50, 10}, {50, 12, 10, 12}, {20, 5, 20, 60}, {22, 60, 22, 5},
                          {30, 30, 60, 45}, {60, 80, 30, 65}, {100, 10, 110, 90}, {5, 190, 300, 100},
                          {200, 50, 200, 50}, {40, 40, 80, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
        kit::set_fill_style(0, 0, 0);
        // The screen is cleared before each case, so only this line's pixels have colour 1.
        kit::draw_box(0, 0, 319, 199, kit::BoxFill);
        kit::set_draw_colour(1);
        ASSERT_EQ(kit::draw_line(c.x1, c.y1, c.x2, c.y2), kit::Ok);
        EXPECT_EQ(pixel(c.x1, c.y1), 1);
        EXPECT_EQ(pixel(c.x2, c.y2), 1);
        const int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
        // For (30,30) to (60,45), dx is 30 and dy is 15, so 30 steps and 31 pixels are expected.
        const int steps = std::max(std::abs(dx), std::abs(dy));
        int drawn = 0;
        for (int y = 0; y < kit::ScreenHeight; ++y)
            for (int x = 0; x < kit::ScreenWidth; ++x) {
                if (pixel(x, y) != 1) continue;
                ++drawn;
                // Distance from the ideal line, measured along the short axis.
                if (steps == 0) continue;
                if (std::abs(dx) >= std::abs(dy)) {
                    const double ideal = c.y1 + static_cast<double>(dy) * (x - c.x1) / dx;
                    // The 1e-9 margin lets exact half-pixel ties pass: for (30,30) to (60,45) at x
                    // = 31 the ideal y is 30 + 15 * 1 / 30 = 30.5.
                    EXPECT_LE(std::abs(ideal - y), 0.5 + 1e-9) << x << "," << y;
                } else {
                    const double ideal = c.x1 + static_cast<double>(dx) * (y - c.y1) / dy;
                    EXPECT_LE(std::abs(ideal - x), 0.5 + 1e-9) << x << "," << y;
                }
            }
        EXPECT_EQ(drawn, steps + 1);
    }
}

TEST_F(DrawingTest, LinesAreClippedAndFollowTheirStylePattern) {
    kit::set_draw_colour(2);
    // Both end points lie off the screen, yet all 320 pixels of row 100 must be set.
    ASSERT_EQ(kit::draw_line(-50, 100, 400, 100), kit::Ok);
    for (int x = 0; x < kit::ScreenWidth; ++x) EXPECT_EQ(pixel(x, 100), 2) << x;
    // Pattern bits from the top: 1100 repeated draws two pixels, skips two.
    ASSERT_EQ(kit::set_line_style(0xCCCC, 1), kit::Ok);
    kit::set_draw_colour(6);
    kit::draw_line(0, 50, 15, 50);
    // The pattern starts at the line's first pixel, so pixels 0, 1, 4, 5, 8, 9 and so on take
    // colour 6.
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel(x, 50), (x % 4) < 2 ? 6 : 0) << x;
}

// The glyph's set pixels take the draw colour; every other pixel of the cell
// keeps the background, for each of the three fonts.
TEST_F(DrawingTest, TextDrawsOnlyTheGlyphPixelsOverTheBackground) {
    struct FontCase {
        int font, height;
        // One byte per glyph row, with the leftmost pixel in the top bit, as the 0x80 >> column
        // test below reads it.
        const uint8_t* glyph_a;
    };
    const FontCase fonts[] = {{kit::Font8x8, 8, kit::core::fonts::font8x8['A']},
                              {kit::Font8x14, 14, kit::core::fonts::font8x14['A']},
                              {kit::Font8x16, 16, kit::core::fonts::font8x16['A']}};
    for (const FontCase& f : fonts) {
        SCOPED_TRACE(f.font);
        // Over a gradient, a pixel wrongly painted with 0 differs from the background, which a
        // blank screen would hide.
        paint_gradient();
        ASSERT_EQ(kit::select_font(f.font, 1), kit::Ok);
        kit::set_draw_colour(255);
        ASSERT_EQ(kit::set_text_position(41, 33), kit::Ok);
        ASSERT_EQ(kit::draw_text("AA"), kit::Ok);
        int set_pixels = 0;
        for (int y = 30; y < 33 + f.height + 3; ++y)
            for (int x = 38; x < 41 + 16 + 3; ++x) {
                // Both letters are the same A, so the column is taken modulo 8 across the 16
                // pixels from x = 41 to 56.
                const int row = y - 33, column = (x - 41) % 8;
                const bool in_text = row >= 0 && row < f.height && x >= 41 && x < 57;
                const bool ink = in_text && (f.glyph_a[row] & (0x80 >> column));
                set_pixels += ink;
                EXPECT_EQ(pixel(x, y), ink ? 255 : gradient(x, y)) << x << "," << y;
            }
        EXPECT_GT(set_pixels, 20);  // the glyph really is an A, not a blank cell
    }
}

TEST_F(DrawingTest, TextPositionStaysAndTextIsClippedAtTheEdges) {
    kit::set_draw_colour(9);
    kit::select_font(kit::Font8x16, 1);
    // At (316,190) only 4 columns and 10 rows of the first H fit on the screen.
    kit::set_text_position(316, 190);
    ASSERT_EQ(kit::draw_text("HH"), kit::Ok);  // mostly off the right and bottom edge
    ASSERT_EQ(kit::draw_text("H"), kit::Ok);    // the same place again, not 8 pixels on
    const uint8_t* h = kit::core::fonts::font8x16['H'];
    // A second H drawn 8 pixels further on would lie wholly off screen, so these bits also show
    // that the first H is still intact.
    for (int y = 190; y < 200; ++y)
        for (int x = 316; x < 320; ++x)
            EXPECT_EQ(pixel(x, y), (h[y - 190] & (0x80 >> (x - 316))) ? 9 : 0) << x << "," << y;
    // Only the three fonts above are accepted.
    EXPECT_EQ(kit::select_font(4, 1), kit::ErrArgument);
}

TEST_F(DrawingTest, RedirectionSendsLinesBoxesAndFillsIntoTheBufferButTextAndBlockMovesToTheScreen) {
    kit::VirtualBuffer buffer;
    ASSERT_EQ(kit::create_virtual_buffer(kit::Conventional, buffer, kit::DisplayVga320x200x256, 20, 10), kit::Ok);
    ASSERT_EQ(kit::set_drawing_target(buffer), kit::Ok);
    // Redirection needs both a target and virtual_drawing(1); drawing_to_buffer reports whether it
    // is on.
    ASSERT_EQ(kit::virtual_drawing(1), kit::Ok);
    EXPECT_NE(kit::drawing_to_buffer(), 0);
    kit::set_fill_style(0, 8, 0);
    kit::draw_box(2, 2, 100, 100, kit::BoxFill);  // clipped at the buffer's 20 x 10
    kit::set_draw_colour(5);
    kit::draw_line(0, 0, 19, 0);
    kit::draw_box(0, 9, 19, 9, kit::BoxOutline);
    kit::set_text_position(100, 100);
    kit::draw_text("X");
    // The block move reads the text from the screen and writes it to the screen even while drawing
    // is redirected.
    kit::move_block(100, 100, 107, 107, 0, 200, 100, 0);
    ASSERT_EQ(kit::virtual_drawing(0), kit::Ok);
    EXPECT_EQ(kit::drawing_to_buffer(), 0);

    // Nothing but the text and its moved copy reached the screen.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) EXPECT_EQ(pixel(x, y), 0) << x << "," << y;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t glyph = (kit::core::fonts::font8x8['X'][y] & (0x80 >> x)) ? 5 : 0;
            EXPECT_EQ(pixel(100 + x, 100 + y), glyph) << x << "," << y;
            EXPECT_EQ(pixel(200 + x, 100 + y), glyph) << x << "," << y;
        }

    ASSERT_EQ(kit::buffer_to_screen(buffer, 0, 0, 0, 0), kit::Ok);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // Rows 0 and 9 come from the line and the outline drawn after the fill. The fill
            // covers from (2,2) to the buffer's edge; everything else stays 0.
            const uint8_t expected = (y == 0 || y == 9) ? 5 : (x >= 2 && y >= 2) ? 8 : 0;
            EXPECT_EQ(pixel(x, y), expected) << x << "," << y;
        }
    // Column 20 lies just past the 20-pixel-wide buffer, so the copy stops before it.
    EXPECT_EQ(pixel(20, 5), 0);
}

TEST_F(DrawingTest, DrawingIntoAReleasedTargetIsRefused) {
    kit::VirtualBuffer buffer;
    // A record that was never created cannot become the target, and redirection cannot be switched
    // on without one.
    EXPECT_EQ(kit::set_drawing_target(buffer), kit::ErrInvalidBuffer);
    EXPECT_EQ(kit::virtual_drawing(1), kit::ErrInvalidBuffer);
    ASSERT_EQ(kit::create_virtual_buffer(kit::Conventional, buffer, kit::DisplayVga320x200x256, 8, 8), kit::Ok);
    ASSERT_EQ(kit::set_drawing_target(buffer), kit::Ok);
    ASSERT_EQ(kit::virtual_drawing(1), kit::Ok);
    // The buffer is released while redirection is still on. Later drawing is then refused rather
    // than sent to the screen.
    ASSERT_EQ(kit::free_virtual_buffer(buffer), kit::Ok);
    EXPECT_EQ(kit::draw_line(0, 0, 5, 5), kit::ErrInvalidBuffer);
    EXPECT_EQ(kit::draw_box(0, 0, 5, 5, kit::BoxFill), kit::ErrInvalidBuffer);
    EXPECT_EQ(screen_copy(), std::vector<uint8_t>(64000, 0));
}

TEST_F(DrawingTest, GraphicsModeClearsTheScreenAndTextModeLeavesIt) {
    kit::set_fill_style(0, 12, 0);
    kit::draw_box(0, 0, 319, 199, kit::BoxFill);
    ASSERT_EQ(kit::display_mode(0), kit::Ok);
    EXPECT_FALSE(kit::core::graphics_mode());
    ASSERT_EQ(kit::display_mode(1), kit::Ok);
    EXPECT_TRUE(kit::core::graphics_mode());
    // Returning to graphics mode cleared the fill of colour 12 to 0.
    EXPECT_EQ(screen_copy(), std::vector<uint8_t>(64000, 0));
    // The 320 x 200 screen gives largest coordinates 319 and 199.
    EXPECT_EQ(kit::screen_max_x(), 319);
    EXPECT_EQ(kit::screen_max_y(), 199);
}

TEST_F(DrawingTest, DisplayTypesWithoutPixelsRefuseToDraw) {
    // Type 7 reports 639 as its largest x, yet it refuses boxes and text with ErrArgument.
    ASSERT_EQ(kit::set_display_type(7), kit::Ok);
    EXPECT_EQ(kit::screen_max_x(), 639);
    EXPECT_EQ(kit::draw_box(0, 0, 5, 5, kit::BoxFill), kit::ErrArgument);
    EXPECT_EQ(kit::draw_text("A"), kit::ErrArgument);
    // Type 9 is not accepted as a display type.
    EXPECT_EQ(kit::set_display_type(9), kit::ErrArgument);
}

}  // namespace
