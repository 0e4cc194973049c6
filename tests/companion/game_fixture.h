// A stand-in for the game as the companion sees it: a view that changes the
// way the game changes its board (a layout cell by cell, the shuffle's jumps,
// the player's animated slides, which the game counts), looked at after each
// step as a host would.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/app/game_view.h"
#include "companion/board.h"
#include "view_fixture.h"

namespace companion_test {

class FakeGame {
public:
    // Called after every step with the view and the clock: the host's look.
    std::function<void(const GameView&, int64_t)> look;
    GameView view;
    int64_t now_ns = 0;

    void step(int64_t ns = 1'000'000) {
        now_ns += ns;
        if (look) look(view, now_ns);
    }

    // New_Board: every cell written in reading order, then the gap.
    void lay_out(int side) {
        const GameView fresh = laid_out_view(side, solved_numbers(side));
        view.TileWidth = fresh.TileWidth;
        view.TileHeight = fresh.TileHeight;
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column) {
                GameViewCell cell = fresh.Board[column][row];
                if (column == side - 1 && row == side - 1) cell.Number = static_cast<uint16_t>(side * side);
                view.Board[column][row] = cell;
                step();
            }
        view.Board[side - 1][side - 1].Number = 0;
        view.LaidOutGridSize = static_cast<uint8_t>(side);
        view.GridSize = static_cast<uint8_t>(side);
        step();
    }

    // The shuffle's move: the swap, at once.
    void jump(int tile) {
        slide_numbers(tile);
        step();
    }

    // The player's slide: the tile glides for a while, then the swap and the
    // game's count of the player's slides change together.
    void glide(int tile) {
        for (int i = 0; i < 3; ++i) step();
        slide_numbers(tile);
        ++view.PlayerSlides;
        step();
    }

    // GO! before any game: bar hidden, layout, shuffle, then started.
    void deal(int side, const std::vector<int>& shuffle_tiles) {
        view.MenuVisible = false;
        lay_out(side);
        for (int tile : shuffle_tiles) jump(tile);
        view.GameStarted = true;
        step();
    }

    std::vector<int> numbers() const { return tessera::companion::board_numbers(view); }

    // A tile beside the gap.
    int beside_gap() const {
        const std::vector<int> n = numbers();
        const int side = view.LaidOutGridSize;
        int gap = 0;
        while (n[size_t(gap)] != 0) ++gap;
        const int column = gap % side, row = gap / side;
        if (column + 1 < side) return n[size_t(gap + 1)];
        if (column > 0) return n[size_t(gap - 1)];
        return n[size_t(row + 1 < side ? gap + side : gap - side)];
    }

private:
    void slide_numbers(int tile) {
        GameView next = laid_out_view(view.LaidOutGridSize, slid(numbers(), tile));
        for (int column = 0; column < view.LaidOutGridSize; ++column)
            for (int row = 0; row < view.LaidOutGridSize; ++row)
                view.Board[column][row].Number = next.Board[column][row].Number;
    }
};

}  // namespace companion_test
