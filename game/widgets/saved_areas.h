// Boxes drawn over the picture with the screen under them saved, and put back.
#pragma once

#include <cstdint>

#include "kit/kit.h"
#include "widgets/boxes.h"

// No memory kind has room for a buffer.
constexpr int NoMemoryKindFits = -26;

int Get_MemAvail_Type(int16_t display_type, int16_t width, int16_t height, kit::MemoryKind& kind);
int Make_Virtual_Buffer(int16_t display_type, int16_t width, int16_t height, kit::VirtualBuffer& buffer);
void Draw_Box_ND(int16_t x1, int16_t y1, int16_t x2, int16_t y2, kit::VirtualBuffer& buffer, const BoxColour& c);
void UnDrawBox_ND(int16_t x, int16_t y, kit::VirtualBuffer& buffer);
