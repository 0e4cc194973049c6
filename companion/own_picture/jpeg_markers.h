// What a JPEG says about itself outside the compressed picture: its EXIF
// orientation and whether Adobe wrote it (whose CMYK is stored inverted).
#pragma once

#include <cstdint>
#include <span>

#include "companion/own_picture/convert_file.h"

namespace tessera::own_picture {

struct JpegMarkers {
    int orientation = 1;  // EXIF: 1 upright, up to 8; 1 when absent or unreadable
    bool adobe = false;
};

// Reads the markers before the first scan; never past the file's end.
JpegMarkers read_jpeg_markers(std::span<const uint8_t> jpeg);

// True when `orientation` turns the picture a quarter round (5 to 8), so
// that its width and height change places.
constexpr bool turns_sideways(int orientation) { return orientation >= 5 && orientation <= 8; }

// The picture turned upright as an EXIF `orientation` says.
void apply_orientation(DecodedPicture& picture, int orientation);

}  // namespace tessera::own_picture
