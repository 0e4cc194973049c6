#include "companion/board.h"

namespace tessera::companion {

int board_side(const GameView& view) {
    return view.LaidOutGridSize >= 3 && view.LaidOutGridSize <= 5 ? view.LaidOutGridSize : 0;
}

std::vector<int> board_numbers(const GameView& view) {
    const int side = board_side(view);
    std::vector<int> numbers;
    numbers.reserve(static_cast<size_t>(side * side));
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) numbers.push_back(view.Board[column][row].Number);
    return numbers;
}

BoardPicture board_picture(const GameView& view) {
    BoardPicture picture;
    picture.side = view.LaidOutGridSize;
    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row) picture.numbers[column * 5 + row] = view.Board[column][row].Number;
    return picture;
}

bool one_slide_apart(const BoardPicture& before, const BoardPicture& after) {
    if (before.side != after.side || after.side < 3 || after.side > 5) return false;
    int changed[3];
    int count = 0;
    for (int i = 0; i < 25; ++i) {
        if (before.numbers[i] == after.numbers[i]) continue;
        if (count == 2) return false;
        changed[count++] = i;
    }
    if (count != 2) return false;
    const int a = changed[0], b = changed[1];
    // The tile went where the gap was; the gap is where the tile was.
    const bool swapped = before.numbers[a] == after.numbers[b] && before.numbers[b] == after.numbers[a];
    const bool gap_moved = (before.numbers[a] == 0) != (before.numbers[b] == 0);
    if (!swapped || !gap_moved) return false;
    const int column_a = a / 5, row_a = a % 5, column_b = b / 5, row_b = b % 5;
    const int side = after.side;
    if (column_a >= side || row_a >= side || column_b >= side || row_b >= side) return false;
    const int distance = (column_a > column_b ? column_a - column_b : column_b - column_a) +
                         (row_a > row_b ? row_a - row_b : row_b - row_a);
    return distance == 1;
}

std::optional<Cell> cell_of(const GameView& view, int number) {
    const int side = board_side(view);
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            if (view.Board[column][row].Number == number) return Cell{column + 1, row + 1};
    return std::nullopt;
}

Point cell_centre(const GameView& view, Cell cell) {
    const GameViewCell& at = view.Board[cell.column - 1][cell.row - 1];
    return Point{at.X + view.TileWidth / 2, at.Y + view.TileHeight / 2};
}

}  // namespace tessera::companion
