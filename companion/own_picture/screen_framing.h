// From a picture of any size to the screen's 320 x 200, framed and scaled as
// the built-in photographs are.
#pragma once

#include <cstdint>
#include <vector>

namespace tessera::own_picture {

// The largest centred 4:3 area of `rgba` (width x height, 4 bytes a pixel,
// not premultiplied), scaled to 320 x 200: the screen's pixels are 1.2 times
// as tall as wide, so the picture keeps its shape on the 4:3 display.
// Shrinking averages each screen pixel's whole area; enlarging interpolates.
// Transparent parts come out black (the screen behind the picture), and the
// result is sharpened a little, as the built-in photographs are. 320 x 200
// RGB, 3 bytes a pixel, row after row.
std::vector<uint8_t> frame_for_screen(const uint8_t* rgba, int width, int height);

}  // namespace tessera::own_picture
