// The screen picture reduced to the game's palette and written as its
// picture file, small enough for the game.
//
// The palette holds what the game's interface looks up, exactly as the
// title's and the Earth's do: black at entry 0, grey (25, 25, 25) at entry 2
// and white at entry 255, each the only entry of its colour, so the lookups
// of black, grey and white find 0, 2 and 255; and the bevels' neutral greys
// (17, 17, 17) and (33, 33, 33). The picture's own colours fill the rest,
// the most used first: the run-length code spends two bytes on every lone
// pixel of an index from 0xC0 up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "companion/own_picture/colours.h"
#include "companion/own_picture/converted_picture.h"

namespace tessera::own_picture {

constexpr Rgb6 InterfaceBlack{0, 0, 0};
constexpr Rgb6 InterfaceGrey{25, 25, 25};
constexpr Rgb6 InterfaceWhite{63, 63, 63};
constexpr int BlackEntry = 0;
constexpr int GreyEntry = 2;
constexpr int WhiteEntry = 255;
constexpr std::array<Rgb6, 2> BevelGreys{Rgb6{17, 17, 17}, Rgb6{33, 33, 33}};
// The game holds asset sizes in 16 bits: a picture file is smaller than this.
constexpr size_t PictureSizeLimit = 65536;

// The PCX file of `screen_rgb` (320 x 200, 3 bytes a pixel): the
// best-looking attempt that fits below PictureSizeLimit. Attempts loosen as
// the built-in pictures' do: fewer colours, 12 at a time down to 128, then
// weaker dithering; last, no dithering and white left to the interface, so
// that every pixel is one byte and the file always fits.
ConvertResult fit_picture(const std::vector<uint8_t>& screen_rgb);

}  // namespace tessera::own_picture
