// The program's random generator and the shuffle of a new board.
#pragma once

#include <cstdint>

extern uint32_t RandomSeed;
// A number from 0 to n - 1; every call advances the generator.
uint16_t Random(uint16_t n);

// The generator at 0, as in a fresh process: the walks of every run repeat.
void Reset_Random();

void Shuffle_Board();
