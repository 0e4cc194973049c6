// The player's own picture from a file's bytes: PNG, JPEG (turned upright as
// its EXIF orientation says), WebP, GIF or BMP; of an animation, the first
// frame. Needs the decoder libraries, so it is not in the web build, whose
// page decodes with the browser and calls convert_picture_rgba.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "companion/own_picture/convert.h"
#include "companion/own_picture/decoded_picture.h"

namespace tessera::own_picture {

// Decodes the file whole. A JPEG may come out smaller, by a whole factor, as
// long as its largest centred 4:3 area keeps at least `enough_width` columns
// (0: never smaller); that is most of a large JPEG's decoding time saved.
DecodedPicture decode_picture_file(std::span<const uint8_t> file_bytes, int enough_width = 0);

// decode_picture_file then convert_picture_rgba.
ConvertResult convert_picture_file(std::span<const uint8_t> file_bytes);

// The image file at `path`, read whole (never waited on: see
// kit/files), then converted; "no such file" when nothing is there.
ConvertResult convert_picture_path(const std::string& path);

}  // namespace tessera::own_picture
