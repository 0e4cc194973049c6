// Pictures on the screen and everything about the palette.
#pragma once

#include <array>
#include <cstdint>

#include "media/assets.h"

// The palette of the picture on screen: 256 entries of 6-bit red, green, blue.
extern std::array<uint8_t, 768> PaletteBuffer;
// Entries nearest to black, grey (25, 25, 25) and white in the kit's palette.
extern int16_t BlackIndex;
extern int16_t GreyIndex;
extern int16_t WhiteIndex;

// No palette yet, the exact entries of black, grey and white in the title
// palette until a palette is loaded and looked up, and the built-in pictures.
void Reset_Picture_Globals();

// The picture file of a picture index as the game shows it: the one built
// into the program, or the replacement a front end handed over for it (the
// player's own picture). Null with size 0 for an index with no picture.
AssetRef Picture_Asset(uint8_t index);
// A replacement for picture `index` (1 to 3); null puts the built-in one back.
// The bytes must stay valid until replaced again.
void Replace_Picture_Asset(uint8_t index, const uint8_t* file, uint16_t size);

void Set_Palette_To_Black();
void Set_Palette_From_Black();
void Fade_Palette_From_Black(int16_t step);
// Graphics mode and the title behind a black palette. The mouse is started
// in between, once the display is up; the caller passes its starter, since
// the mouse belongs to the program's frame, not to the pictures.
void Init_Display(void (*init_mouse)());
void Show_Picture();
