// Flat, raised and sunken boxes, buttons with centred captions, and text.
#pragma once

#include <cstdint>

#include "shared/pstring.h"

// A colour as 6-bit red, green, blue, looked up in the current palette at
// every drawing.
struct BoxColour {
    uint8_t Red, Green, Blue;
};

inline constexpr BoxColour DefaultBoxColour{25, 25, 25};
inline constexpr BoxColour CaptionBlack{0, 0, 0};
inline constexpr BoxColour CaptionWhite{63, 63, 63};

void Draw_Text(int16_t x, int16_t y, const PString& text, int16_t colour);
void DrawBox_Solid(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const BoxColour& c);
void DrawBox_Out(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const BoxColour& c);
void DrawBox_In(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const BoxColour& c);
void DrawButton_Out(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const PString& caption, const BoxColour& c);
void DrawButton_In(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const PString& caption, const BoxColour& c);
