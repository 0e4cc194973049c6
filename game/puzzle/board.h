// The board: a GridSize x GridSize square of cells over the picture.
#pragma once

#include <array>
#include <cstdint>

struct TileCell {
    uint16_t Number;  // the tile shown here, 1 .. GridSize^2 - 1, or 0 for the gap
    uint16_t X;       // top-left corner of the cell on the screen
    uint16_t Y;
};

// Indexed [column][row], each 1 to 5 (index 0 unused), stored column by
// column: the order of the cells in the session file.
using BoardCells = std::array<std::array<TileCell, 6>, 6>;
extern BoardCells Board;

extern uint8_t GridSize;     // tiles per side: 3, 4, 5
extern uint16_t TileWidth;
extern uint16_t TileHeight;
// Tiles per side of the board on the screen, as New_Board last laid it out
// (0 before any layout). GridSize follows the DIFFICULTY menu at once, but the
// board keeps its layout until the next New_Board: clicks and the win test go
// by this size.
extern uint8_t LaidOutGridSize;
// Slides the player made (the animated ones), counted since start-up: what
// tells a player's move from the shuffle's jumps and a layout. Never saved.
extern uint32_t PlayerSlides;

// Where a move goes.
enum Direction : uint8_t { DirUp = 1, DirDown = 2, DirRight = 3, DirLeft = 4 };

// No board laid out, 3 x 3 for the next one.
void Reset_Board();

void New_Board();
