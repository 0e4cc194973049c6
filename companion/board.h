// The board in play as the companion reads it from the game's view.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/app/game_view.h"

namespace tessera::companion {

// A cell of the board, 1-based as the game counts them.
struct Cell {
    int column = 0;
    int row = 0;
    bool operator==(const Cell&) const = default;
};

// The side of the board on the screen: LaidOutGridSize when it is 3 to 5,
// otherwise 0 (no board yet).
int board_side(const GameView& view);

// The numbers of the board in play in reading order (row by row), 0 for the
// gap; empty when there is no board.
std::vector<int> board_numbers(const GameView& view);

// Every number of the view's 5 x 5 cells and the laid-out size: what a
// change of the board is told by.
struct BoardPicture {
    std::array<uint16_t, 25> numbers{};  // [(column - 1) * 5 + row - 1]
    uint8_t side = 0;
    bool operator==(const BoardPicture&) const = default;
};
BoardPicture board_picture(const GameView& view);

// Whether `after` is `before` with one tile slid into the gap beside it.
bool one_slide_apart(const BoardPicture& before, const BoardPicture& after);

// Where a tile or the gap is; nothing when the board does not hold it.
std::optional<Cell> cell_of(const GameView& view, int number);

// The middle of a cell on the screen: inside its outline, on the tile.
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};
Point cell_centre(const GameView& view, Cell cell);

}  // namespace tessera::companion
