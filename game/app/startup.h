// Start-up and shutdown, and the mouse.
#pragma once

#include <cstdint>
#include <string_view>

// The first command-line argument as the picture number: blanks, an optional
// sign, decimal digits or '$' and hexadecimal digits, nothing after; the low
// 8 bits of the value. Anything else is 0.
uint8_t Picture_Number_From_Argument(std::string_view argument);

// Every global of the game to its start value.
void Reset_Game_Globals();

void Init_Mouse();
void UnInit_Mouse();
