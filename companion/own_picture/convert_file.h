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

// All a picture may take while it is converted: the file's bytes, the
// decoder's work and the framing's. A picture whose decoding would take
// more is refused before it is decoded, whatever its header claims.
constexpr int64_t PictureMemory = int64_t{64} << 20;

// The file's picture, upright and whole, for tests and tools: it holds every
// pixel, which a conversion never does. A JPEG or WebP may come out smaller
// (a JPEG by a whole factor) as long as its largest centred 4:3 area keeps
// at least `enough_width` columns (0: never smaller).
DecodedPicture decode_picture_file(std::span<const uint8_t> file_bytes, int enough_width = 0);

// The file's picture framed for the screen as frame_for_screen frames
// pixels (320 x 200 RGB, 3 bytes a pixel), decoded a row at a time straight
// into the screen's sums, reduced while decoding where the format allows;
// or why there is none.
struct ScreenPicture {
    std::vector<uint8_t> rgb;
    std::string error;
};
ScreenPicture frame_picture_file(std::span<const uint8_t> file_bytes);

// As convert_picture_rgba would convert the file's decoded picture:
// frame_picture_file, then the colours reduced to the palette.
ConvertResult convert_picture_file(std::span<const uint8_t> file_bytes);

// The image file at `path`, read whole (never waited on: see
// kit/files), then converted; "no such file" when nothing is there.
ConvertResult convert_picture_path(const std::string& path);

}  // namespace tessera::own_picture
