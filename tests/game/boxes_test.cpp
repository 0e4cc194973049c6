// Boxes and buttons drawn pixel for pixel against the core machine.
#include "widgets/boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame_machine.h"
#include "shared/globals.h"

namespace {

using frame_test::Pixel;
using frame_test::Screen;

// The palette every box test draws with: each shade of DefaultBoxColour and
// the two caption colours at an entry of its own.
constexpr int BlackEntry = 20;
constexpr int BaseEntry = 21;
constexpr int DarkEntry = 22;
constexpr int LightEntry = 23;
constexpr int WhiteEntry = 24;
constexpr int Background = 9;

class BoxesTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame_test::Start_Graphics(host);
        const frame_test::Palette palette = frame_test::Palette_With({
            {BlackEntry, 0, 0, 0},
            {BaseEntry, 25, 25, 25},
            {DarkEntry, 17, 17, 17},
            {LightEntry, 33, 33, 33},
            {WhiteEntry, 63, 63, 63},
        });
        kit::set_palette(PaletteType, palette.data());
        frame_test::Fill_Screen(Background);
    }

    test::TestHost host;
};

enum class Part { Outside, Frame, TopLeftBevel, BottomRightBevel, Interior };

// Where a pixel lies in a bevelled box: the frame, the two-pixel bevel rings
// (the right and bottom sides own the corners they share with the others),
// or the interior.
Part Part_Of(int x, int y, int x1, int y1, int x2, int y2) {
    if (x < x1 || x > x2 || y < y1 || y > y2) return Part::Outside;
    const int ring = std::min({x - x1, x2 - x, y - y1, y2 - y});
    if (ring == 0) return Part::Frame;
    if (ring >= 3) return Part::Interior;
    if (x2 - x == ring || y2 - y == ring) return Part::BottomRightBevel;
    return Part::TopLeftBevel;
}

struct BevelCase {
    const char* name;
    void (*draw)(int16_t, int16_t, int16_t, int16_t, const BoxColour&);
    int top_left_entry;
    int bottom_right_entry;
    const char* label;
};

void PrintTo(const BevelCase& c, std::ostream* os) { *os << c.name; }

class BevelTest : public BoxesTest, public ::testing::WithParamInterface<BevelCase> {};

TEST_P(BevelTest, EveryPixelOfASmallBox) {
    const BevelCase& c = GetParam();
    const int x1 = 10, y1 = 20, x2 = 21, y2 = 29;
    c.draw(x1, y1, x2, y2, DefaultBoxColour);

    for (int y = 0; y < kit::ScreenHeight; ++y) {
        for (int x = 0; x < kit::ScreenWidth; ++x) {
            int expected = Background;
            switch (Part_Of(x, y, x1, y1, x2, y2)) {
                case Part::Outside: expected = Background; break;
                case Part::Frame: expected = BlackEntry; break;
                case Part::TopLeftBevel: expected = c.top_left_entry; break;
                case Part::BottomRightBevel: expected = c.bottom_right_entry; break;
                case Part::Interior: expected = BaseEntry; break;
            }
            ASSERT_EQ(Pixel(x, y), expected) << "at (" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(CurrentProc.view(), c.label);
}

TEST_P(BevelTest, CornersWhereTheTwoBevelsMeet) {
    const BevelCase& c = GetParam();
    c.draw(100, 100, 140, 130, DefaultBoxColour);
    // Top-right and bottom-left corners of both rings belong to the right and
    // bottom sides; the top-left corners to the top and left.
    for (int ring : {1, 2}) {
        EXPECT_EQ(Pixel(140 - ring, 100 + ring), c.bottom_right_entry) << "ring " << ring;
        EXPECT_EQ(Pixel(100 + ring, 130 - ring), c.bottom_right_entry) << "ring " << ring;
        EXPECT_EQ(Pixel(100 + ring, 100 + ring), c.top_left_entry) << "ring " << ring;
        EXPECT_EQ(Pixel(140 - ring, 130 - ring), c.bottom_right_entry) << "ring " << ring;
    }
    EXPECT_EQ(Pixel(103, 103), BaseEntry);
    EXPECT_EQ(Pixel(137, 127), BaseEntry);
}

TEST_P(BevelTest, LeavesTheBottomRightShadeAsDrawColour) {
    const BevelCase& c = GetParam();
    c.draw(100, 100, 140, 130, DefaultBoxColour);
    kit::draw_line(0, 0, 5, 0);
    EXPECT_EQ(Pixel(3, 0), c.bottom_right_entry);
}

INSTANTIATE_TEST_SUITE_P(Boxes, BevelTest,
                         ::testing::Values(BevelCase{"Raised", DrawBox_Out, LightEntry, DarkEntry,
                                                     "Procedure DrawBox_Out"},
                                           BevelCase{"Sunken", DrawBox_In, DarkEntry, LightEntry,
                                                     "Procedure DrawBox_In"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxesTest, SolidBoxOverAButtonLeavesAPlainRectangle) {
    DrawButton_Out(7, 10, 73, 24, "PROJECT", DefaultBoxColour);
    DrawBox_Solid(7, 10, 73, 24, DefaultBoxColour);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 90; ++x) {
            const bool inside = x >= 7 && x <= 73 && y >= 10 && y <= 24;
            ASSERT_EQ(Pixel(x, y), inside ? BaseEntry : Background) << "at (" << x << ", " << y << ")";
        }
    EXPECT_EQ(CurrentProc.view(), "Procedure DrawBox_Solid");
}

// Shades are plain sums looked up by their low 6 bits: 60 + 8 is looked up as
// 4 and 4 - 8 as 60. Entries holding the clamped values are there to be
// missed.
TEST_F(BoxesTest, ShadesWrapAtSixBits) {
    const frame_test::Palette palette = frame_test::Palette_With({
        {BlackEntry, 0, 0, 0},
        {30, 60, 4, 30},  // base
        {31, 52, 60, 22}, // dark: (52, -4, 22)
        {32, 4, 12, 38},  // light: (68, 12, 38)
        {33, 52, 0, 22},  // dark, had it been clamped
        {34, 63, 12, 38}, // light, had it been clamped
    });
    kit::set_palette(PaletteType, palette.data());
    const BoxColour colour{60, 4, 30};

    DrawBox_Out(10, 10, 40, 40, colour);
    EXPECT_EQ(Pixel(11, 20), 32);  // light bevel on the left
    EXPECT_EQ(Pixel(39, 20), 31);  // dark bevel on the right
    EXPECT_EQ(Pixel(25, 25), 30);

    DrawBox_In(50, 10, 80, 40, colour);
    EXPECT_EQ(Pixel(51, 20), 31);
    EXPECT_EQ(Pixel(79, 20), 32);
    EXPECT_EQ(Pixel(65, 25), 30);
}

// ---------------------------------------------------------------- captions

struct CaptionCase {
    const char* name;
    int16_t x1, y1, x2, y2;
    const char* caption;
    int16_t text_size;
    int16_t raised_x, raised_y;   // where DrawButton_Out puts the caption
    int16_t pressed_x, pressed_y; // where DrawButton_In puts it
};

void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

// Column: Round(x1 + W/2 - 4L) raised, Trunc(...) + 1 pressed, or x1 when
// 8L >= W (unsigned). Row: Round(y1 + H/2 - T/2) + 1 raised, Trunc(...) + 1
// pressed.
const CaptionCase CaptionCases[] = {
    {"WidthEvenHeightEven", 10, 50, 50, 70, "AB", 3, 22, 57, 23, 57},
    {"WidthOddHeightOdd", 10, 50, 51, 71, "AB", 3, 23, 58, 23, 57},
    {"OddLengthWidthEven", 10, 50, 50, 70, "ABC", 3, 18, 57, 19, 57},
    {"OddLengthWidthOdd", 10, 50, 51, 70, "ABC", 3, 19, 57, 19, 57},
    {"CaptionAsWideAsButton", 10, 50, 50, 70, "ABCDE", 3, 10, 57, 10, 57},
    {"CaptionWiderThanButton", 10, 50, 30, 70, "ABCDE", 3, 10, 57, 10, 57},
    {"CaptionOnePixelNarrower", 10, 50, 51, 70, "ABCDE", 3, 11, 57, 11, 57},
    {"Font8x14HeightEven", 10, 50, 50, 70, "AB", 2, 22, 54, 23, 54},
    {"Font8x14HeightOdd", 10, 50, 50, 71, "AB", 2, 22, 55, 23, 54},
    {"Font8x16HeightOdd", 10, 50, 50, 71, "AB", 6, 22, 54, 23, 53},
    // The width test is unsigned: a negative width is huge and the caption
    // is centred, not put at x1.
    {"NegativeWidthCentres", 100, 50, 95, 70, "A", 3, 94, 57, 94, 57},
    // The four menu-bar buttons: 5 pixels in raised, 6 pressed, 4 down.
    {"MenuProject", 7, 10, 73, 24, "PROJECT", 3, 12, 14, 13, 14},
    {"MenuPicture", 75, 10, 141, 24, "PICTURE", 3, 80, 14, 81, 14},
    {"MenuDifficulty", 143, 10, 233, 24, "DIFFICULTY", 3, 148, 14, 149, 14},
    {"MenuGo", 235, 10, 285, 24, " GO! ", 3, 240, 14, 241, 14},
};

class CaptionTest : public BoxesTest, public ::testing::WithParamInterface<CaptionCase> {};

// The button's pixels are compared with the box drawn alone and the caption
// drawn where it belongs; the caption must change the box, or the comparison
// would prove nothing.
TEST_P(CaptionTest, RaisedCaptionPosition) {
    const CaptionCase& c = GetParam();
    TextSize = c.text_size;
    DrawButton_Out(c.x1, c.y1, c.x2, c.y2, c.caption, DefaultBoxColour);
    const std::vector<uint8_t> button = Screen();
    // The box routine was the last instrumented routine entered.
    EXPECT_EQ(CurrentProc.view(), "Procedure DrawBox_Out");

    frame_test::Fill_Screen(Background);
    DrawBox_Out(c.x1, c.y1, c.x2, c.y2, DefaultBoxColour);
    const std::vector<uint8_t> box_alone = Screen();
    Draw_Text(c.raised_x, c.raised_y, c.caption, BlackEntry);
    EXPECT_NE(Screen(), box_alone);
    EXPECT_EQ(button, Screen());
}

TEST_P(CaptionTest, PressedCaptionPosition) {
    const CaptionCase& c = GetParam();
    TextSize = c.text_size;
    DrawButton_In(c.x1, c.y1, c.x2, c.y2, c.caption, DefaultBoxColour);
    const std::vector<uint8_t> button = Screen();
    EXPECT_EQ(CurrentProc.view(), "Procedure DrawBox_In");

    frame_test::Fill_Screen(Background);
    DrawBox_In(c.x1, c.y1, c.x2, c.y2, DefaultBoxColour);
    const std::vector<uint8_t> box_alone = Screen();
    Draw_Text(c.pressed_x, c.pressed_y, c.caption, WhiteEntry);
    EXPECT_NE(Screen(), box_alone);
    EXPECT_EQ(button, Screen());
}

INSTANTIATE_TEST_SUITE_P(Buttons, CaptionTest, ::testing::ValuesIn(CaptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoxesTest, EmptyCaptionDrawsTheBoxOnly) {
    for (auto draw_button : {DrawButton_Out, DrawButton_In}) {
        frame_test::Fill_Screen(Background);
        draw_button(10, 50, 50, 70, "", DefaultBoxColour);
        const std::vector<uint8_t> button = Screen();
        frame_test::Fill_Screen(Background);
        (draw_button == DrawButton_Out ? DrawBox_Out : DrawBox_In)(10, 50, 50, 70, DefaultBoxColour);
        EXPECT_EQ(button, Screen());
    }
}

TEST_F(BoxesTest, UnsupportedTextSizeStopsAfterTheBox) {
    TextSize = 4;
    try {
        DrawButton_In(10, 50, 50, 70, "AB", DefaultBoxColour);
        FAIL() << "the program went on";
    } catch (const test::ProgramEnded& ended) {
        EXPECT_EQ(ended.code, 1);
    }
    EXPECT_EQ(ErrorMessage.view(), "Unsupported Text Size");
    EXPECT_EQ(Pixel(10, 50), BlackEntry);
    EXPECT_EQ(Pixel(11, 51), DarkEntry);
    // No caption: the interior is plain.
    for (int y = 53; y <= 67; ++y)
        for (int x = 13; x <= 47; ++x) ASSERT_EQ(Pixel(x, y), BaseEntry) << "at (" << x << ", " << y << ")";
}

TEST_F(BoxesTest, TextKeepsItsColourAndBackground) {
    Draw_Text(100, 100, "##", WhiteEntry);
    int lit = 0;
    for (int y = 100; y < 108; ++y)
        for (int x = 100; x < 116; ++x) {
            const uint8_t p = Pixel(x, y);
            ASSERT_TRUE(p == WhiteEntry || p == Background) << "at (" << x << ", " << y << ")";
            lit += p == WhiteEntry;
        }
    EXPECT_GT(lit, 0);
    // The colour stays selected after the call.
    kit::draw_line(0, 0, 5, 0);
    EXPECT_EQ(Pixel(2, 0), WhiteEntry);
}

}  // namespace
