// The tiles' numbers as the layer draws them on the three board sizes: each
// label inside its own tile's corner, clear of a hint's outline, in the
// view's two colours, and no two numbers drawn alike.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "companion/overlay.h"
#include "companion/tile_numbers.h"
#include "view_fixture.h"

namespace {

using namespace tessera::companion;

constexpr uint8_t Picture = 50;

struct Drawn {
    GameView view;
    std::vector<uint8_t> out;
    uint8_t at(int x, int y) const { return out[size_t(y * ScreenWidth + x)]; }
};

Drawn numbered(int side) {
    // A shuffled board: the labels go by the tile, not by the cell.
    std::vector<int> numbers = companion_test::solved_numbers(side);
    std::swap(numbers[0], numbers[size_t(side + 1)]);
    std::swap(numbers[1], numbers[size_t(side * side - 2)]);
    Drawn drawn{companion_test::laid_out_view(side, numbers),
                std::vector<uint8_t>(size_t{ScreenWidth} * ScreenHeight, Picture)};
    draw_tile_numbers(drawn.view, drawn.out.data());
    return drawn;
}

bool inside(const Box& box, int x, int y) { return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom; }

TEST(TileNumbers, EachTileGetsItsNumberInItsOwnCornerOnEverySize) {
    for (int side : {3, 4, 5}) {
        SCOPED_TRACE("side " + std::to_string(side));
        const Drawn drawn = numbered(side);
        const GameView& view = drawn.view;
        std::vector<Box> labels;
        for (int column = 1; column <= side; ++column)
            for (int row = 1; row <= side; ++row) {
                const GameViewCell& cell = view.Board[column - 1][row - 1];
                if (cell.Number == 0) continue;
                const Box label = number_label(view, Cell{column, row}, cell.Number);
                labels.push_back(label);
                // In the top-left quarter of the tile, inside the three pixels
                // a hint's outline takes.
                EXPECT_GE(label.left, cell.X + 4);
                EXPECT_GE(label.top, cell.Y + 4);
                EXPECT_LT(label.right, cell.X + view.TileWidth / 2) << cell.Number;
                EXPECT_LT(label.bottom, cell.Y + view.TileHeight / 2) << cell.Number;
                int bright = 0, dark = 0;
                for (int y = label.top; y <= label.bottom; ++y)
                    for (int x = label.left; x <= label.right; ++x) {
                        bright += drawn.at(x, y) == view.WhiteIndex;
                        dark += drawn.at(x, y) == view.BlackIndex;
                    }
                EXPECT_GT(bright, 0) << cell.Number;
                EXPECT_GT(dark, 0) << cell.Number;
                EXPECT_EQ(bright + dark, (label.right - label.left + 1) * (label.bottom - label.top + 1))
                    << "the label is the two colours only: " << cell.Number;
            }
        EXPECT_EQ(labels.size(), size_t(side * side - 1));
        // Nothing is drawn outside the labels: the gap and the rest of each
        // tile show the picture.
        for (int y = 0; y < ScreenHeight; ++y)
            for (int x = 0; x < ScreenWidth; ++x) {
                if (drawn.at(x, y) == Picture) continue;
                bool labelled = false;
                for (const Box& label : labels) labelled = labelled || inside(label, x, y);
                ASSERT_TRUE(labelled) << x << "," << y;
            }
    }
}

TEST(TileNumbers, NoTwoNumbersLookAlike) {
    // Every number of the largest board, drawn where tile 1 stands on it: the
    // pixels of each label, told apart from every other's.
    const GameView view = companion_test::laid_out_view(5, companion_test::solved_numbers(5));
    std::set<std::vector<uint8_t>> looks;
    for (int number = 1; number <= 24; ++number) {
        std::vector<uint8_t> out(size_t{ScreenWidth} * ScreenHeight, Picture);
        draw_number(view, Cell{1, 1}, number, 15, 0, out.data());
        const Box label = number_label(view, Cell{1, 1}, number);
        std::vector<uint8_t> look;
        for (int y = label.top; y <= label.bottom; ++y)
            for (int x = label.left; x <= label.right; ++x) look.push_back(out[size_t(y * ScreenWidth + x)]);
        EXPECT_TRUE(looks.insert(look).second) << number << " looks like another number";
    }
}

}  // namespace
