// One decoder a file format, each on a maintained library from Debian (BMP
// our own). None holds the picture whole: each reads the size the file
// declares, refuses a picture larger than MaxPixels or whose decoding would
// take more memory than it is given, then passes the picture on a row at a
// time, reduced while decoding where its library can (JPEG, WebP).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "companion/own_picture/convert.h"

namespace tessera::own_picture {

// Where a decoder puts the picture it decodes.
class PictureRows {
public:
    virtual ~PictureRows() = default;
    // Before any row: the size of the picture as the rows will come (stored,
    // so before its EXIF orientation is applied, and after any reduction
    // the decoder made), and that orientation (1 upright, up to 8).
    virtual void start(int width, int height, int orientation) = 0;
    // Pixels of stored row y, 4 bytes each (red, green, blue, alpha, not
    // premultiplied), at columns x_begin, x_begin + x_step and so on (an
    // interlaced pass gives every second, fourth or eighth); pixels never
    // given are transparent. Rows may come in any order and in parts, but
    // no pixel twice.
    virtual void row(int y, int x_begin, int x_step, std::span<const uint8_t> rgba) = 0;
};

// Enough columns of the 4:3 area for the screen's 320 to be averaged from:
// a conversion reduces a picture while decoding no further than this.
constexpr int ColumnsToAverage = 640;

struct DecodeLimits {
    // A decoder that can reduce while decoding does so as long as the
    // upright picture's largest centred 4:3 area keeps at least this many
    // columns (0: never).
    int enough_width = 0;
    // What the decoder and its library may allocate for their work.
    int64_t memory = 0;
};

// Why a picture whose decoding needs `needed` bytes is refused under
// `limits`, or empty when it is not.
std::string memory_refusal(int64_t needed, const DecodeLimits& limits);

// What a file's decoder is given: the memory a picture may take, less the
// file's bytes and what the conversion holds besides.
DecodeLimits limits_for(std::span<const uint8_t> file, int enough_width);

// The file's decoder, told by the file's first bytes. Like each decoder
// below, returns empty when the whole picture went to `out`, or the one line
// that says why it did not (then `out` may have had part of it).
std::string decode_picture(std::span<const uint8_t> file, const DecodeLimits& limits, PictureRows& out);
std::string decode_png(std::span<const uint8_t> file, const DecodeLimits& limits, PictureRows& out);   // libpng
std::string decode_jpeg(std::span<const uint8_t> file, const DecodeLimits& limits, PictureRows& out);  // libjpeg-turbo
std::string decode_webp(std::span<const uint8_t> file, const DecodeLimits& limits, PictureRows& out);  // libwebp
std::string decode_gif(std::span<const uint8_t> file, const DecodeLimits& limits, PictureRows& out);   // giflib
std::string decode_bmp(std::span<const uint8_t> file, const DecodeLimits& limits, PictureRows& out);

// The reduced size, no smaller than 1 x 1, at which a width x height picture
// (upright as `sideways` says) keeps `enough_width` columns in its 4:3 area;
// the picture's own size when it has no more than those.
struct Size {
    int width = 0, height = 0;
};
Size reduced_size(int width, int height, bool sideways, int enough_width);

}  // namespace tessera::own_picture
