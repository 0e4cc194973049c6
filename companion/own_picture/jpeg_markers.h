// What a JPEG says about itself outside the compressed picture: its EXIF
// orientation and whether Adobe wrote it (whose CMYK is stored inverted).
#pragma once

#include <cstdint>
#include <span>

#include "companion/own_picture/orientation.h"

namespace tessera::own_picture {

struct JpegMarkers {
    int orientation = 1;  // EXIF: 1 upright, up to 8; 1 when absent or unreadable
    bool adobe = false;
};

// Reads the markers before the first scan; never past the file's end.
JpegMarkers read_jpeg_markers(std::span<const uint8_t> jpeg);

}  // namespace tessera::own_picture
