// Game views built by hand, as the game would show them: a laid-out board of
// a given size holding given numbers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/app/game_view.h"
#include "solver/solver.h"

namespace companion_test {

// Tile sizes of the game's layouts: 319 and 199 divided by the side, cut.
inline GameView laid_out_view(int side, const std::vector<int>& reading_order) {
    GameView view;
    view.PictureIndex = 2;
    view.Difficulty = static_cast<uint8_t>(side - 2);
    view.GridSize = static_cast<uint8_t>(side);
    view.LaidOutGridSize = static_cast<uint8_t>(side);
    view.TileWidth = static_cast<uint16_t>(319 / side);
    view.TileHeight = static_cast<uint16_t>(199 / side);
    view.GameStarted = true;
    view.MenuVisible = false;
    view.WhiteIndex = 15;
    view.BlackIndex = 0;
    view.GreyIndex = 8;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            GameViewCell& cell = view.Board[column][row];
            cell.Number = static_cast<uint16_t>(reading_order[size_t(row * side + column)]);
            cell.X = static_cast<uint16_t>(column * view.TileWidth);
            cell.Y = static_cast<uint16_t>(row * view.TileHeight);
        }
    return view;
}

inline std::vector<int> solved_numbers(int side) { return tessera::solver::goal(side); }

// The numbers after `tile` slid into the gap beside it; a tile that is not
// beside the gap fails the test.
inline std::vector<int> slid(std::vector<int> numbers, int tile) {
    if (!tessera::solver::slide(numbers, tile)) ADD_FAILURE() << "tile " << tile << " is not beside the gap";
    return numbers;
}

}  // namespace companion_test
