// Error diffusion of the screen picture onto a palette.
#pragma once

#include <cstdint>
#include <vector>

#include "companion/own_picture/colours.h"

namespace tessera::own_picture {

// Serpentine Floyd-Steinberg: each pixel takes the nearest usable palette
// entry, and `strength` sixteenths of its error go on to its neighbours
// (16: all of it, 0: plain nearest colour). The error a pixel takes on is
// bounded by how far the palette lies from its colour, so a flat area stays
// flat. `usable` marks the entries that
// may be chosen (all when empty). 320 x 200 palette indices.
std::vector<uint8_t> dither(const FineImage& image, const Palette& palette, int strength,
                            const std::vector<bool>& usable = {});

}  // namespace tessera::own_picture
