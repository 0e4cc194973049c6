// Moving tiles, and the win test.
#pragma once

#include <cstdint>

#include "puzzle/board.h"

constexpr uint8_t SlideAnimated = 1;
constexpr uint8_t SlideImmediate = 2;

void Swap_Tiles(TileCell& a, TileCell& b);
void Slide_Tile(uint16_t x, uint16_t y, uint8_t mode);
bool Puzzle_Solved();
