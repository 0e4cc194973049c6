// One decoder a file format, each on a maintained library from Debian. Each
// checks the size the file declares before it decodes a pixel, so neither a
// huge picture nor a small file that would unpack into one (a decompression
// bomb) takes more than MaxPixels x 4 bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "companion/own_picture/convert.h"
#include "companion/own_picture/decoded_picture.h"

namespace tessera::own_picture {

DecodedPicture decode_png(std::span<const uint8_t> file);              // libpng
DecodedPicture decode_jpeg(std::span<const uint8_t> file, int enough_width);  // libjpeg-turbo
DecodedPicture decode_webp(std::span<const uint8_t> file);             // libwebp
DecodedPicture decode_gif(std::span<const uint8_t> file);              // giflib
DecodedPicture decode_bmp(std::span<const uint8_t> file);              // stb_image

}  // namespace tessera::own_picture
