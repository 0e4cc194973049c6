// The player's own picture: a photograph of any size turned into a picture
// file the game shows as it shows its built-in ones (a 320 x 200 PCX of 256
// colours, below the 64 KiB the game's asset sizes allow), with the black,
// greys and white its menus, boxes and board lines look up at the very
// entries and values of the title's and the Earth's palettes.
//
// This half takes pixels already decoded (the web page decodes with the
// browser), so it needs no decoder library; convert_file.h reads files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "companion/own_picture/converted_picture.h"

namespace tessera::own_picture {

// Larger pictures are refused before any pixel is decoded.
constexpr int64_t MaxPixels = 100'000'000;

// Why a picture of this size is refused (no pixels, or more than MaxPixels),
// or empty when it is not: a front end may ask before it decodes a picture.
std::string size_refusal(int64_t width, int64_t height);

// `rgba` holds width x height pixels, 4 bytes each (red, green, blue, alpha,
// not premultiplied), row after row with no gaps. The largest centred 4:3
// area is scaled to the 4:3 screen (320 x 200, pixels 1.2 times as tall as
// wide), transparent parts come out black, and the colours are reduced to
// the palette with error diffusion. The same pixels always give the same
// bytes.
ConvertResult convert_picture_rgba(const uint8_t* rgba, int width, int height);

}  // namespace tessera::own_picture
