/*
 * Maps a key word to an arrow, then an arrow to the cell of the tile it would slide, found from
 * where the gap lies in the game's view; cells count from 1 by column and row.
 */
#include "companion/keyboard_play.h"

namespace tessera::companion {

std::optional<Arrow> arrow_of(uint16_t key_word) {
    switch (key_word) {
    case 0x4800: return Arrow::Up;
    case 0x5000: return Arrow::Down;
    case 0x4B00: return Arrow::Left;
    case 0x4D00: return Arrow::Right;
    default: return std::nullopt;
    }
}

std::optional<Cell> tile_for_arrow(const GameView& view, Arrow arrow) {
    const int side = board_side(view);
    const std::optional<Cell> gap = cell_of(view, 0);
    if (side == 0 || !gap) return std::nullopt;
    // The tile comes from the side opposite to where it goes.
    Cell tile = *gap;
    switch (arrow) {
    case Arrow::Up: ++tile.row; break;
    case Arrow::Down: --tile.row; break;
    case Arrow::Left: ++tile.column; break;
    case Arrow::Right: --tile.column; break;
    }
    // A cell outside 1..side means the gap lies on that edge of the board, so no tile comes from
    // there.
    if (tile.column < 1 || tile.column > side || tile.row < 1 || tile.row > side) return std::nullopt;
    return tile;
}

}  // namespace tessera::companion
