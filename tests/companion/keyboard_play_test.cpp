// Keyboard play: each arrow slides the tile on the far side of the gap toward
// it; at an edge there is none and nothing moves.
#include <gtest/gtest.h>

#include "companion/keyboard_play.h"
#include "view_fixture.h"

namespace {

using namespace tessera::companion;
using companion_test::laid_out_view;

// A board of `side` with the gap at (column, row) and tiles elsewhere.
GameView gap_at(int side, int column, int row) {
    std::vector<int> numbers;
    int next = 1;
    for (int r = 1; r <= side; ++r)
        for (int c = 1; c <= side; ++c) numbers.push_back(c == column && r == row ? 0 : next++);
    return laid_out_view(side, numbers);
}

struct ArrowCase {
    int side, gap_column, gap_row;
    Arrow arrow;
    std::optional<Cell> tile;  // nothing: at an edge
};

class ArrowTable : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowTable, TheTileOnTheFarSideComes) {
    const ArrowCase& c = GetParam();
    EXPECT_EQ(tile_for_arrow(gap_at(c.side, c.gap_column, c.gap_row), c.arrow), c.tile);
}

INSTANTIATE_TEST_SUITE_P(
    Gaps, ArrowTable,
    ::testing::Values(
        // Gap in the middle of a 3 x 3 board: every arrow has a tile.
        ArrowCase{3, 2, 2, Arrow::Up, Cell{2, 3}}, ArrowCase{3, 2, 2, Arrow::Down, Cell{2, 1}},
        ArrowCase{3, 2, 2, Arrow::Left, Cell{3, 2}}, ArrowCase{3, 2, 2, Arrow::Right, Cell{1, 2}},
        // Bottom-right corner (the gap of a fresh board): Up and Left have no tile.
        ArrowCase{3, 3, 3, Arrow::Up, std::nullopt}, ArrowCase{3, 3, 3, Arrow::Left, std::nullopt},
        ArrowCase{3, 3, 3, Arrow::Down, Cell{3, 2}}, ArrowCase{3, 3, 3, Arrow::Right, Cell{2, 3}},
        // Top-left corner of a 4 x 4 board.
        ArrowCase{4, 1, 1, Arrow::Down, std::nullopt}, ArrowCase{4, 1, 1, Arrow::Right, std::nullopt},
        ArrowCase{4, 1, 1, Arrow::Up, Cell{1, 2}}, ArrowCase{4, 1, 1, Arrow::Left, Cell{2, 1}},
        // Edges of a 5 x 5 board, not corners.
        ArrowCase{5, 3, 1, Arrow::Down, std::nullopt}, ArrowCase{5, 3, 1, Arrow::Up, Cell{3, 2}},
        ArrowCase{5, 5, 4, Arrow::Left, std::nullopt}, ArrowCase{5, 5, 4, Arrow::Right, Cell{4, 4}},
        ArrowCase{5, 1, 5, Arrow::Right, std::nullopt}, ArrowCase{5, 1, 5, Arrow::Up, std::nullopt},
        ArrowCase{5, 1, 5, Arrow::Down, Cell{1, 4}}, ArrowCase{5, 1, 5, Arrow::Left, Cell{2, 5}}));

TEST(Arrows, KeyWordsOfTheArrowKeys) {
    EXPECT_EQ(arrow_of(0x4800), Arrow::Up);
    EXPECT_EQ(arrow_of(0x5000), Arrow::Down);
    EXPECT_EQ(arrow_of(0x4B00), Arrow::Left);
    EXPECT_EQ(arrow_of(0x4D00), Arrow::Right);
    // The keypad's 8 with Num Lock on types a digit, not an arrow.
    EXPECT_EQ(arrow_of(0x4838), std::nullopt);
    EXPECT_EQ(arrow_of(0x011B), std::nullopt);
}

TEST(Arrows, NothingWithoutABoard) { EXPECT_EQ(tile_for_arrow(GameView{}, Arrow::Down), std::nullopt); }

}  // namespace
