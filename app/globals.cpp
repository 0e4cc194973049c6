#include "app/globals.h"

int16_t DisplayType = 0;
int16_t PaletteType = 0;
int16_t TextSize = 0;
uint8_t PictureIndex = 0;
bool GameStarted = false;
int16_t ScreenMaxX = 0;
int16_t ScreenMaxY = 0;

PString CurrentProc;
PString ErrorMessage;
