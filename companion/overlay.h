// What the companion shows above the game's screen, drawn by the front end
// into its own copy of the frame (as the mouse cursor is): the whole picture
// while the player peeks, the tiles' numbers (tile_numbers.h) and the outline
// of a hinted tile. The game's screen is never written.
#pragma once

#include <cstdint>
#include <vector>

#include "game/app/game_view.h"
#include "companion/board.h"

namespace tessera::companion {

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;

// A picture file (PCX, 8 bits a pixel, run-length encoded) as 320 x 200
// palette indices from the screen's top-left corner, as the game shows it;
// pixels it does not cover stay 0. Empty when the file does not read as one.
std::vector<uint8_t> decode_picture(const uint8_t* file, uint32_t size);

// Copies `screen` (320 x 200 indices) to `out` with the picture over it.
void draw_peek(const std::vector<uint8_t>& picture, uint8_t* out);

// Outlines the cell on `out` (320 x 200 indices) just inside its border: two
// rings in `bright`, one inside them in `dark`, visible on any picture.
void draw_outline(const GameView& view, Cell cell, uint8_t bright, uint8_t dark, uint8_t* out);

}  // namespace tessera::companion
