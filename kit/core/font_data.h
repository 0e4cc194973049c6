// The kit's three BIOS fonts, generated into font_data.cpp by
// tools/make_fonts.py. Indexed by code page 437 character code; each glyph is
// one byte per row, bit 7 the leftmost of its 8 pixels.
#pragma once

#include <cstdint>

namespace kit::core::fonts {

extern const uint8_t font8x8[256][8];
extern const uint8_t font8x14[256][14];
extern const uint8_t font8x16[256][16];

}  // namespace kit::core::fonts
