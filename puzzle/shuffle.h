// The program's random generator and the shuffle of a new board.
#pragma once

#include <cstdint>

extern uint32_t RandomSeed;
// A number from 0 to n - 1; every call advances the generator.
uint16_t Random(uint16_t n);

void Shuffle_Board();
