// The picture file the game reads: ZSoft PCX version 5, 320 x 200, 8 bits in
// one plane, run-length encoded, the 256-colour palette after the marker 12
// at the very end.
#pragma once

#include <cstdint>
#include <vector>

#include "companion/own_picture/colours.h"

namespace tessera::own_picture {

// `indices` holds 320 x 200 palette indices, row after row. Runs never cross
// a scan line; the palette's 6-bit components are stored times 4, so a
// reader shifting right by 2 gets them back exactly.
std::vector<uint8_t> encode_pcx(const std::vector<uint8_t>& indices, const Palette& palette);

}  // namespace tessera::own_picture
