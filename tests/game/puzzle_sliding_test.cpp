// Sliding tiles, animated and at once, the clicks that move nothing, and the
// win test.
#include "puzzle_fixture.h"

#include <random>

namespace puzzle_test {
namespace {

using PuzzleSlidingTest = PuzzleTest;

// Cell (3, 4) of a 4 x 4 board is (158, 147)-(237, 196); the gap beside it
// is (237, 147)-(316, 196).
TEST_F(PuzzleSlidingTest, AnimatedSlideMovesTheTileWithItsBordersOnePixelAtATime) {
    const Screen fresh = Lay_Out(4);
    host.block_moves.clear();
    host.hide_counter_at_move.clear();

    Click_Cell(3, 4);

    ASSERT_EQ(host.block_moves.size(), 79u);
    for (int i = 0; i < 79; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Move_Of(host.block_moves[i]), (Move{158 + i, 147, 237 + i, 196, 159 + i, 147}));
        EXPECT_EQ(host.hide_counter_at_move[i], -1);  // hidden while the screen changes
    }
    EXPECT_EQ(kit::core::cursor_hide_counter(), 0);
    EXPECT_EQ(Board[4][4].Number, 15);
    EXPECT_EQ(Board[3][4].Number, 0);
    Expect_Screen_Shows_Board(fresh);
}

TEST_F(PuzzleSlidingTest, ImmediateSlideIsOneMoveWithoutTheLeftAndTopBorderThenAGreyFill) {
    const Screen fresh = Lay_Out(4);
    host.block_moves.clear();

    Click_Cell(3, 4, SlideImmediate);

    ASSERT_EQ(host.block_moves.size(), 1u);
    EXPECT_EQ(Move_Of(host.block_moves[0]), (Move{159, 148, 237, 196, 238, 148}));
    const Screen now = Screen_Now();
    for (int y = 147; y <= 196; ++y)
        for (int x = 158; x <= 237; ++x) ASSERT_EQ(Pixel(now, x, y), TestGrey) << x << ", " << y;
    EXPECT_EQ(Board[4][4].Number, 15);
    EXPECT_EQ(Board[3][4].Number, 0);
    Expect_Screen_Shows_Board(fresh);
}

// Each direction on 3 x 3, in turn: the gap goes up, back down, left and back
// right. A move takes TileHeight steps up or down, TileWidth sideways.
TEST_F(PuzzleSlidingTest, EveryDirectionStepsTheBlockTowardTheGap) {
    struct Step {
        int column, row;  // the tile clicked
        int step_x, step_y;
        int steps;
    };
    const Step steps[] = {
        {3, 2, 0, 1, 66},    // down into (3, 3)
        {3, 3, 0, -1, 66},   // back up into (3, 2)
        {2, 3, 1, 0, 106},   // right into (3, 3)
        {3, 3, -1, 0, 106},  // back left into (2, 3)
    };
    const Screen fresh = Lay_Out(3);
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "tile at (" << s.column << ", " << s.row << ")");
        const int x = Board[s.column][s.row].X, y = Board[s.column][s.row].Y;
        host.block_moves.clear();
        Click_Cell(s.column, s.row);
        ASSERT_EQ(host.block_moves.size(), static_cast<size_t>(s.steps));
        for (int i = 0; i < s.steps; ++i) {
            const int bx = x + i * s.step_x, by = y + i * s.step_y;
            ASSERT_EQ(Move_Of(host.block_moves[i]),
                      (Move{bx, by, bx + 106, by + 66, bx + s.step_x, by + s.step_y}));
        }
        Expect_Screen_Shows_Board(fresh);
    }
    EXPECT_TRUE(Puzzle_Solved());
}

// Without a sound card every pump call drops one queued code, so the queue
// counts the pump calls.
TEST_F(PuzzleSlidingTest, TheSoundPumpRunsAtEveryAnimationStepAndNotForAnImmediateMove) {
    Lay_Out(4);
    SoundQueue = PString();
    for (int i = 0; i < 100; ++i) Queue_Sound(7);
    Click_Cell(3, 4, SlideImmediate);
    EXPECT_EQ(SoundQueue.length(), 100);
    Click_Cell(4, 4);  // back left: 79 steps
    EXPECT_EQ(SoundQueue.length(), 21);
}

struct MissCase {
    int x, y;
    const char* what;
};

// A fresh 4 x 4 board: tile 15 in (3, 4) at (158, 147)-(237, 196), the gap at
// (237, 147)-(316, 196).
const MissCase Misses[] = {
    {158, 170, "left border of the tile beside the gap"},
    {237, 170, "border between the tile and the gap"},
    {200, 147, "top border of the tile beside the gap"},
    {200, 196, "bottom border of the last row"},
    {280, 170, "the gap itself"},
    {200, 120, "tile diagonal to the gap"},
    {40, 25, "tile far from the gap"},
    {318, 100, "black margin right of the board"},
    {100, 198, "black margin below the board"},
    {319, 199, "bottom-right corner of the screen"},
    {0, 0, "top-left corner of the screen"},
    {0xFFFF, 170, "beyond the screen (unsigned)"},
    {200, 0xFFFF, "below the screen (unsigned)"},
};

TEST_F(PuzzleSlidingTest, ClicksOffAMovableTileDoNothing) {
    const Screen fresh = Lay_Out(4);
    const BoardCells before = Board;
    for (const MissCase& m : Misses) {
        SCOPED_TRACE(testing::Message() << "(" << m.x << ", " << m.y << "): " << m.what);
        host.block_moves.clear();
        Slide_Tile(static_cast<uint16_t>(m.x), static_cast<uint16_t>(m.y), SlideAnimated);
        EXPECT_TRUE(host.block_moves.empty());
        for (int c = 1; c <= 4; ++c)
            for (int r = 1; r <= 4; ++r) EXPECT_EQ(Board[c][r].Number, before[c][r].Number);
        EXPECT_TRUE(Screen_Now() == fresh);
        EXPECT_EQ(kit::core::cursor_hide_counter(), 0);  // not hidden and left so
        EXPECT_TRUE(Puzzle_Solved());
    }
}

// The first and last pixels inside the borders still hit the tile.
TEST_F(PuzzleSlidingTest, ThePixelsJustInsideTheBordersHitTheTile) {
    const MissCase hits[] = {{159, 148, "top-left inside"}, {236, 195, "bottom-right inside"}};
    for (const MissCase& h : hits) {
        SCOPED_TRACE(h.what);
        Lay_Out(4);
        Slide_Tile(static_cast<uint16_t>(h.x), static_cast<uint16_t>(h.y), SlideImmediate);
        EXPECT_EQ(Board[4][4].Number, 15);
        EXPECT_EQ(Board[3][4].Number, 0);
    }
}

// Moves of the gap along a seeded random walk, clicked as a player would (or
// at once), keep every cell showing its tile's piece of the picture.
TEST_F(PuzzleSlidingTest, TheScreenShowsEveryTileAfterAnySequenceOfMoves) {
    for (uint8_t grid : {3, 4, 5}) {
        SCOPED_TRACE(int(grid));
        const Screen fresh = Lay_Out(grid);
        std::mt19937 pick(grid);
        for (int move = 0; move < 40; ++move) {
            int gap_column = 0, gap_row = 0;
            Find_Gap(gap_column, gap_row);
            const int neighbours[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
            int column, row;
            do {
                const auto& n = neighbours[pick() % 4];
                column = gap_column + n[0];
                row = gap_row + n[1];
            } while (column < 1 || column > grid || row < 1 || row > grid);
            Click_Cell(column, row, move % 3 == 2 ? SlideImmediate : SlideAnimated);
            ASSERT_NE(Board[gap_column][gap_row].Number, 0) << "move " << move << " did not happen";
        }
        Expect_Screen_Shows_Board(fresh);
        EXPECT_EQ(kit::core::cursor_hide_counter(), 0);
    }
}

TEST_F(PuzzleSlidingTest, SwapTilesExchangesOnlyTheNumbers) {
    TileCell a{3, 10, 20}, b{0, 30, 40};
    Swap_Tiles(a, b);
    EXPECT_EQ(a.Number, 0);
    EXPECT_EQ(b.Number, 3);
    EXPECT_EQ(a.X, 10);
    EXPECT_EQ(a.Y, 20);
    EXPECT_EQ(b.X, 30);
    EXPECT_EQ(b.Y, 40);
}

TEST_F(PuzzleSlidingTest, ASolvedBoardBecomesUnsolvedBySwappingAnyTwoTiles) {
    for (uint8_t grid : {3, 4, 5}) {
        SCOPED_TRACE(int(grid));
        Lay_Out(grid);
        ASSERT_TRUE(Puzzle_Solved());
        for (int a = 0; a < grid * grid - 1; ++a)
            for (int b = a + 1; b < grid * grid - 1; ++b) {
                TileCell& first = Board[a % grid + 1][a / grid + 1];
                TileCell& second = Board[b % grid + 1][b / grid + 1];
                Swap_Tiles(first, second);
                EXPECT_FALSE(Puzzle_Solved()) << "tiles " << a + 1 << " and " << b + 1;
                Swap_Tiles(first, second);
            }
        EXPECT_TRUE(Puzzle_Solved());
    }
}

TEST_F(PuzzleSlidingTest, TheBottomRightCellIsNotExamined) {
    Lay_Out(4);
    Board[4][4].Number = 16;
    EXPECT_TRUE(Puzzle_Solved());
}

TEST_F(PuzzleSlidingTest, AMoveUnsolvesTheBoardAndItsReverseSolvesItAgain) {
    Lay_Out(3);
    Click_Cell(2, 3);
    EXPECT_FALSE(Puzzle_Solved());
    Click_Cell(3, 3);
    EXPECT_TRUE(Puzzle_Solved());
}

TEST_F(PuzzleSlidingTest, NothingIsSolvedOrMovedBeforeTheFirstLayout) {
    GridSize = 3;
    Slide_Tile(50, 30, SlideAnimated);
    EXPECT_TRUE(host.block_moves.empty());
    EXPECT_FALSE(Puzzle_Solved());
}

// A difficulty chosen during a game changes GridSize at once; the board on
// the screen keeps its layout until the next New_Board, and clicks and the
// win test follow the board on the screen.
TEST_F(PuzzleSlidingTest, ALargerGridSizeChosenMidGameLeavesTheBoardOnTheScreenInPlay) {
    const Screen fresh = Lay_Out(4);
    GridSize = 5;
    Difficulty = 3;
    host.block_moves.clear();
    Click_Cell(3, 4);
    ASSERT_EQ(host.block_moves.size(), 79u);
    EXPECT_EQ(Move_Of(host.block_moves[0]), (Move{158, 147, 237, 196, 159, 147}));
    EXPECT_FALSE(Puzzle_Solved());
    Click_Cell(4, 4);
    EXPECT_TRUE(Puzzle_Solved());
    Expect_Screen_Shows_Board(fresh);
}

// At program start the cells beyond a 3 x 3 board are zero: as cells of a
// 5 x 5 square they would lie over the top-left tile and look like gaps.
TEST_F(PuzzleSlidingTest, CellsBeyondTheBoardOnTheScreenTakeNoClicks) {
    const Screen fresh = Lay_Out(3);
    GridSize = 5;
    host.block_moves.clear();
    Click_Cell(1, 1);
    Click_Cell(2, 1);
    Click_Cell(3, 1);
    EXPECT_TRUE(host.block_moves.empty());
    EXPECT_TRUE(Screen_Now() == fresh);
    EXPECT_TRUE(Puzzle_Solved());
}

TEST_F(PuzzleSlidingTest, LeftoversOfALargerBoardStayOutOfPlay) {
    Lay_Out(5);
    const Screen fresh = Lay_Out(3);
    GridSize = 5;  // Mind Boggling chosen during the 3 x 3 game
    EXPECT_TRUE(Puzzle_Solved());
    host.block_moves.clear();
    Click_Cell(2, 3);  // also inside the 5 x 5 board's cell (2, 4)
    EXPECT_EQ(host.block_moves.size(), 106u);
    EXPECT_EQ(Board[3][3].Number, 8);
    Expect_Screen_Shows_Board(fresh);
}

TEST_F(PuzzleSlidingTest, ASmallerGridSizeChosenMidGameLeavesTheWholeBoardInPlay) {
    const Screen fresh = Lay_Out(5);
    GridSize = 3;  // Easy chosen during the 5 x 5 game
    EXPECT_TRUE(Puzzle_Solved());
    Click_Cell(5, 4);  // tile 20, above the gap
    EXPECT_EQ(Board[5][5].Number, 20);
    EXPECT_FALSE(Puzzle_Solved());
    Expect_Screen_Shows_Board(fresh);
}

}  // namespace
}  // namespace puzzle_test
