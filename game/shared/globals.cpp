/*
 * Storage for the shared globals: zero, false or empty until Reset_Shared_Globals gives them the
 * game's start values.
 */
#include "shared/globals.h"

#include "kit/kit.h"

int16_t DisplayType = 0;
int16_t PaletteType = 0;
int16_t TextSize = 0;
uint8_t PictureIndex = 0;
bool GameStarted = false;
uint8_t Difficulty = 0;
int16_t ScreenMaxX = 0;
int16_t ScreenMaxY = 0;

PString CurrentProc;
PString ErrorMessage;

void Reset_Shared_Globals() {
    DisplayType = kit::DisplayVga320x200x256;
    PaletteType = kit::PaletteVga256;
    TextSize = kit::Font8x8;
    PictureIndex = 1;
    GameStarted = false;
    Difficulty = 1;
    // The last pixel column and row of the 320 x 200 display, one less than its width and height.
    ScreenMaxX = 319;
    ScreenMaxY = 199;
    CurrentProc = PString();
    ErrorMessage = PString();
}
