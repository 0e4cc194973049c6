// The board's layout: tile sizes, numbering, the black strips, the grey
// outlines and gap, and the cells outside the square.
#include "puzzle_fixture.h"

#include "widgets/drop_menus.h"

namespace puzzle_test {
namespace {

using PuzzleBoardTest = PuzzleTest;

struct TileSizeCase {
    uint8_t grid;
    uint16_t width, height;
};

// 319 and 199 divided by the grid size, cut toward zero: 319 / 3 = 106.33,
// 199 / 3 = 66.33, 319 / 4 = 79.75 (not 80), 199 / 4 = 49.75 (not 50),
// 319 / 5 = 63.8 (not 64), 199 / 5 = 39.8 (not 40).
TEST_F(PuzzleBoardTest, TileSizeIsTheTruncatedQuotientOfTheLastColumnAndRow) {
    const TileSizeCase cases[] = {{3, 106, 66}, {4, 79, 49}, {5, 63, 39}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.grid));
        Lay_Out(c.grid);
        EXPECT_EQ(TileWidth, c.width);
        EXPECT_EQ(TileHeight, c.height);
        EXPECT_EQ(LaidOutGridSize, c.grid);
    }
}

TEST_F(PuzzleBoardTest, AFreshFourByFourBoardHoldsTheTilesInReadingOrder) {
    Lay_Out(4);
    const int expected[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 0}};
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c) {
            SCOPED_TRACE(testing::Message() << "cell (" << c << ", " << r << ")");
            EXPECT_EQ(Board[c][r].Number, expected[r - 1][c - 1]);
            EXPECT_EQ(Board[c][r].X, (c - 1) * 79);
            EXPECT_EQ(Board[c][r].Y, (r - 1) * 49);
        }
    EXPECT_EQ(Board[2][3].X, 79);
    EXPECT_EQ(Board[2][3].Y, 98);
}

enum class Look { Picture, Black, Grey };

struct Probe {
    uint8_t grid;
    int x, y;
    Look look;
    const char* what;
};

// Pixels around the right and bottom edge of each board and inside it.
const Probe Probes[] = {
    // 3 x 3: last border at 318 and 198; the third black line, at 317 and
    // 197, falls inside the last column and row of tiles.
    {3, 319, 100, Look::Black, "right strip"},
    {3, 318, 100, Look::Grey, "right border of the last column"},
    {3, 317, 100, Look::Black, "black line inside the last column"},
    {3, 316, 100, Look::Picture, "last column's picture"},
    {3, 317, 66, Look::Grey, "outline crossing the black line"},
    {3, 100, 199, Look::Black, "bottom strip"},
    {3, 100, 198, Look::Grey, "bottom border of the last row"},
    {3, 100, 197, Look::Black, "black line inside the last row"},
    {3, 100, 196, Look::Picture, "last row's picture"},
    {3, 319, 199, Look::Black, "corner"},
    {3, 318, 199, Look::Black, "below the last border"},
    {3, 250, 197, Look::Grey, "gap over the black line"},
    {3, 317, 150, Look::Grey, "gap over the black line"},
    {3, 106, 30, Look::Grey, "inner vertical outline"},
    {3, 30, 66, Look::Grey, "inner horizontal outline"},
    {3, 0, 30, Look::Grey, "left outline"},
    {3, 30, 0, Look::Grey, "top outline"},
    {3, 107, 67, Look::Picture, "first pixel inside a tile"},
    // 4 x 4: the black lines cover the strip and the last border line, which
    // the outlines repaint.
    {4, 316, 100, Look::Grey, "right border of the last column"},
    {4, 317, 100, Look::Black, "right strip"},
    {4, 315, 100, Look::Picture, "last column's picture"},
    {4, 100, 196, Look::Grey, "bottom border of the last row"},
    {4, 100, 197, Look::Black, "bottom strip"},
    {4, 100, 195, Look::Picture, "last row's picture"},
    {4, 316, 196, Look::Grey, "bottom-right corner of the board"},
    {4, 317, 196, Look::Black, "strip beside the corner"},
    {4, 237, 147, Look::Grey, "gap's top-left corner"},
    {4, 280, 170, Look::Grey, "inside the gap"},
    {4, 236, 170, Look::Picture, "tile beside the gap"},
    // 5 x 5
    {5, 315, 100, Look::Grey, "right border of the last column"},
    {5, 316, 100, Look::Black, "right strip"},
    {5, 314, 100, Look::Picture, "last column's picture"},
    {5, 100, 195, Look::Grey, "bottom border of the last row"},
    {5, 100, 196, Look::Black, "bottom strip"},
    {5, 100, 194, Look::Picture, "last row's picture"},
    {5, 252, 156, Look::Grey, "gap's top-left corner"},
    {5, 251, 170, Look::Picture, "tile beside the gap"},
};

TEST_F(PuzzleBoardTest, StripsOutlinesAndGapLookAsDrawn) {
    for (uint8_t grid : {3, 4, 5}) {
        const Screen fresh = Lay_Out(grid);
        EXPECT_EQ(BlackIndex, TestBlack);
        EXPECT_EQ(GreyIndex, TestGrey);
        for (const Probe& p : Probes) {
            if (p.grid != grid) continue;
            SCOPED_TRACE(testing::Message() << int(grid) << " x " << int(grid) << " (" << p.x << ", " << p.y
                                            << "): " << p.what);
            const int expected = p.look == Look::Black  ? TestBlack
                                 : p.look == Look::Grey ? TestGrey
                                                        : Picture_Pixel(p.x, p.y);
            EXPECT_EQ(Pixel(fresh, p.x, p.y), expected);
        }
    }
}

// Over the whole screen: outlines and gap are grey, the strips of GridSize
// columns and rows at the right and bottom edge are black where no outline
// crosses them, and everything else is the picture.
TEST_F(PuzzleBoardTest, NoPixelOutsideOutlinesGapAndStripsChanges) {
    for (uint8_t grid : {3, 4, 5}) {
        SCOPED_TRACE(int(grid));
        const Screen fresh = Lay_Out(grid);
        const int right = grid * TileWidth, bottom = grid * TileHeight;
        const TileCell& gap = Board[grid][grid];
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool on_board = x <= right && y <= bottom;
                const bool outline = on_board && (x % TileWidth == 0 || y % TileHeight == 0);
                const bool in_gap = x >= gap.X && x <= gap.X + TileWidth && y >= gap.Y && y <= gap.Y + TileHeight;
                const bool strip = x >= 320 - grid || y >= 200 - grid;
                const int expected = (outline || in_gap) ? TestGrey : strip ? TestBlack : Picture_Pixel(x, y);
                if (Pixel(fresh, x, y) != expected && wrong++ < 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ") is " << int(Pixel(fresh, x, y)) << ", not "
                                  << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(PuzzleBoardTest, ASmallerBoardLeavesTheCellsOutsideItsSquareAsTheLargerOneLeftThem) {
    Lay_Out(5);
    const BoardCells after_five = Board;
    Lay_Out(3);
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 5; ++r) {
            if (c <= 3 && r <= 3) continue;
            SCOPED_TRACE(testing::Message() << "cell (" << c << ", " << r << ")");
            EXPECT_EQ(Board[c][r].Number, after_five[c][r].Number);
            EXPECT_EQ(Board[c][r].X, after_five[c][r].X);
            EXPECT_EQ(Board[c][r].Y, after_five[c][r].Y);
        }
    EXPECT_EQ(Board[3][3].Number, 0);
    EXPECT_EQ(Board[3][3].X, 212);
    EXPECT_EQ(Board[4][1].X, 189);  // the 5 x 5 board's, not 3 x 3 arithmetic
}

// Without a sound card every pump drops one code. The pump runs before sound
// 6 is queued: with an empty queue a pump after it would drop 6 at once.
TEST_F(PuzzleBoardTest, LayoutPumpsFirstThenQueuesTheNewBoardSoundAndShowsTheCursorAgain) {
    const char* const queued_before[] = {"", "\x02"};  // nothing, or the GO! sound
    for (const char* before : queued_before) {
        SCOPED_TRACE(testing::Message() << "codes queued before: " << std::string_view(before).size());
        SoundQueue = PString(before);
        Lay_Out(3);
        EXPECT_EQ(SoundQueue, PString("\x06"));
        EXPECT_EQ(kit::core::cursor_hide_counter(), 0);
    }
}

// GO! pressed on the menu bar: the layout releases it, closes its menu and
// hides the bar.
TEST_F(PuzzleBoardTest, LayoutReleasesGoAndHidesAShownMenuBar) {
    Create_Menu_Bar();
    Create_Drop_Menus();
    Show_Menu_Bar();
    Press_Button(3);
    ASSERT_TRUE(Any_Menu_Open());
    Lay_Out(4);
    EXPECT_FALSE(MenuVisible);
    EXPECT_FALSE(Any_Menu_Open());
    EXPECT_FALSE(Button_Pressed(3));
    uint8_t key = 99;
    Button_At(260, 17, key);
    EXPECT_EQ(key, 0);
}

// A bar hidden by the right button: the layout leaves it alone. Hiding it
// again would restore from the save area already released, which reports
// "Error while removing menu.".
TEST_F(PuzzleBoardTest, LayoutLeavesAHiddenMenuBarAndGameStartedAlone) {
    Create_Menu_Bar();
    Create_Drop_Menus();
    Show_Menu_Bar();
    Hide_Menu_Bar();
    ASSERT_EQ(ErrorMessage, PString(""));
    CurrentProc = PString("");
    Lay_Out(4);
    EXPECT_FALSE(MenuVisible);
    EXPECT_EQ(ErrorMessage, PString(""));
    EXPECT_NE(CurrentProc, PString("Procedure UnDrawBox_ND"));
    EXPECT_FALSE(GameStarted);  // its callers set it
}

}  // namespace
}  // namespace puzzle_test
