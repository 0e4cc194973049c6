// Each tile's home number (its place in the solved picture, in reading
// order: 1 to 8, 15 or 24) drawn small in the tile's top-left corner, for a
// picture with large even areas and for players who tell colours apart
// poorly. Drawn in the companion's layer over the game's 320 x 200 screen,
// so it scales with the window like everything else; the game's screen is
// never written.
#pragma once

#include <cstdint>

#include "game/app/game_view.h"
#include "companion/board.h"

namespace tessera::companion {

// The digits are 3 x 5 cells, each cell this many screen pixels square: a
// screen pixel alone is too small to read in a window at its smallest.
constexpr int NumberCell = 2;

// A rectangle of screen pixels, corners inclusive.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Box&) const = default;
};

// Where the label of `number` goes in `cell`: its digits and the backing
// around them, inside the tile and clear of a hint's outline.
Box number_label(const GameView& view, Cell cell, int number);

// Draws `number` (1 to 99) in `cell` on `out` (320 x 200 indices): digits in
// `bright` on a backing of `dark`, legible on any picture.
void draw_number(const GameView& view, Cell cell, int number, uint8_t bright, uint8_t dark, uint8_t* out);

// Every tile of the board on the screen labelled with its number (the gap
// none), in the view's white on its black.
void draw_tile_numbers(const GameView& view, uint8_t* out);

}  // namespace tessera::companion
