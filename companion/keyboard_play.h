// Keyboard play: an arrow key slides the tile beside the gap in the arrow's
// direction (the tile moves: Up slides the tile below the gap up into it).
#pragma once

#include <cstdint>
#include <optional>

#include "game/app/game_view.h"
#include "companion/board.h"

namespace tessera::companion {

enum class Arrow { Up, Down, Left, Right };

// The arrow a key word types (the arrow keys, and the keypad's with Num Lock
// off), or nothing.
std::optional<Arrow> arrow_of(uint16_t key_word);

// The cell of the tile that `arrow` slides into the gap; nothing at an edge
// of the board (no tile on that side of the gap) or without a board.
std::optional<Cell> tile_for_arrow(const GameView& view, Arrow arrow);

}  // namespace tessera::companion
