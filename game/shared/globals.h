// The globals the start-up sequence gives their start values, shared by every
// part of the game. They live in static storage for the whole run.
#pragma once

#include <cstdint>

#include "shared/pstring.h"

extern int16_t DisplayType;   // 8: "VGA 320x200x256"
extern int16_t PaletteType;   // 5: 256 entries of 6-bit components
extern int16_t TextSize;      // 3: the 8 x 8 font of captions
extern uint8_t PictureIndex;  // 0 title, 1 Earth, 2 Rocks, 3 Grass
extern bool GameStarted;      // a board has been laid out and is in play
// The DIFFICULTY menu's choice, 1 Easy, 2 Hard, 3 Mind Boggling: the menu
// shows its mark, the board takes its size at the next layout.
extern uint8_t Difficulty;
extern int16_t ScreenMaxX;    // 319
extern int16_t ScreenMaxY;    // 199

// The diagnostic trail: the label of the last instrumented routine entered,
// and the last error message stored. The program itself never reads them.
extern PString CurrentProc;
extern PString ErrorMessage;

// Every global above to its start value: the display of the game, picture 1,
// Easy, no game, no diagnostics. Each game folder has one such reset for its
// own globals; the start-up runs them all, and so do the tests' machines.
void Reset_Shared_Globals();
