// The companion's reading of the board: what counts as one slide, the solved
// board, and the cells and their middles.
#include <gtest/gtest.h>

#include "companion/board.h"
#include "solver/solver.h"
#include "view_fixture.h"

namespace {

using namespace tessera::companion;
using companion_test::laid_out_view;
using companion_test::slid;
using companion_test::solved_numbers;

struct SlideCase {
    const char* name;
    std::vector<int> before, after;
    bool one_slide;
};

class OneSlideApart : public ::testing::TestWithParam<SlideCase> {};

TEST_P(OneSlideApart, TellsASlideFromAnyOtherChange) {
    const SlideCase& c = GetParam();
    const BoardPicture before = board_picture(laid_out_view(3, c.before));
    const BoardPicture after = board_picture(laid_out_view(3, c.after));
    EXPECT_EQ(one_slide_apart(before, after), c.one_slide);
}

const std::vector<int> Start{1, 2, 3, 4, 5, 6, 7, 0, 8};

INSTANTIATE_TEST_SUITE_P(
    Cases, OneSlideApart,
    ::testing::Values(SlideCase{"tile_left_of_gap", Start, slid(Start, 7), true},
                      SlideCase{"tile_right_of_gap", Start, slid(Start, 8), true},
                      SlideCase{"tile_above_gap", Start, slid(Start, 5), true},
                      SlideCase{"unchanged", Start, Start, false},
                      // Two tiles exchanged, the gap where it was.
                      SlideCase{"two_tiles_swapped", Start, {2, 1, 3, 4, 5, 6, 7, 0, 8}, false},
                      // The gap and a tile that is not beside it.
                      SlideCase{"gap_jumps", Start, {1, 0, 3, 4, 5, 6, 7, 2, 8}, false},
                      // Across the end of a row: neighbours in reading order only.
                      SlideCase{"across_row_end", {1, 2, 0, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 0, 4, 5, 6, 7, 8}, false},
                      // A layout writes one cell at a time.
                      SlideCase{"one_cell_written", Start, {1, 2, 3, 4, 5, 6, 7, 8, 8}, false},
                      SlideCase{"two_slides", Start, slid(slid(Start, 5), 2), false}),
    [](const ::testing::TestParamInfo<SlideCase>& info) { return std::string(info.param.name); });

TEST(OneSlideApartSizes, AChangedLayoutSizeIsNoSlide) {
    BoardPicture before = board_picture(laid_out_view(3, Start));
    BoardPicture after = board_picture(laid_out_view(3, slid(Start, 7)));
    after.side = 4;
    EXPECT_FALSE(one_slide_apart(before, after));
}

TEST(OneSlideApartSizes, CellsOutsideTheBoardInPlayAreNoSlide) {
    // Rows and columns 4 and 5 of a 3 x 3 layout keep what a larger board
    // left there; a change there is no move of this board.
    GameView view = laid_out_view(3, Start);
    view.Board[3][0].Number = 0;
    view.Board[4][0].Number = 9;
    GameView changed = view;
    changed.Board[3][0].Number = 9;
    changed.Board[4][0].Number = 0;
    EXPECT_FALSE(one_slide_apart(board_picture(view), board_picture(changed)));
}

TEST(Solved, OnlyTheGoalIsSolved) {
    for (int side : {3, 4, 5}) {
        std::vector<int> goal = solved_numbers(side);
        EXPECT_TRUE(tessera::solver::is_solved(goal)) << side;
        EXPECT_FALSE(tessera::solver::is_solved(slid(goal, side * side - 1))) << side;
        std::vector<int> swapped = goal;
        std::swap(swapped[0], swapped[1]);
        EXPECT_FALSE(tessera::solver::is_solved(swapped)) << side;
    }
    EXPECT_FALSE(tessera::solver::is_solved({}));
}

TEST(Cells, NumbersCellsAndMiddlesFollowTheLayout) {
    // A 4 x 4 board: tiles 79 x 49 pixels; cell (2, 3) at (79, 98).
    const std::vector<int> numbers{5, 1, 2, 3, 9, 6, 7, 4, 13, 10, 11, 8, 14, 15, 12, 0};
    const GameView view = laid_out_view(4, numbers);
    EXPECT_EQ(board_numbers(view), numbers);
    EXPECT_EQ(cell_of(view, 10), (Cell{2, 3}));
    EXPECT_EQ(cell_of(view, 0), (Cell{4, 4}));
    EXPECT_EQ(cell_of(view, 16), std::nullopt);
    EXPECT_EQ(cell_centre(view, Cell{2, 3}), (Point{79 + 39, 98 + 24}));
}

TEST(Cells, NoBoardBeforeTheFirstLayout) {
    GameView view;
    EXPECT_EQ(board_side(view), 0);
    EXPECT_TRUE(board_numbers(view).empty());
    EXPECT_EQ(cell_of(view, 0), std::nullopt);
}

}  // namespace
