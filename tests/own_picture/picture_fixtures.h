// Small pictures the tests make, and files of them in each format, written
// with the encoders of the decoders' own libraries (BMP by hand).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace own_picture_test {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A picture of width x height pixels, RGBA row after row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Picture(int w, int h, Rgba fill = {});
    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba c);
    void fill(int x1, int y1, int x2, int y2, Rgba c);  // x2, y2 excluded
};

using Bytes = std::vector<uint8_t>;

Bytes png_of(const Picture& picture);
// Baseline JPEG at quality 95, no chroma subsampling; with an EXIF block
// holding `orientation` (big- or little-endian TIFF) when it is not 0.
Bytes jpeg_of(const Picture& picture, int orientation = 0, bool big_endian_exif = false);
// Progressive JPEG at quality 95, no chroma subsampling.
Bytes progressive_jpeg_of(const Picture& picture);
Bytes webp_of(const Picture& picture);  // lossless
Bytes lossy_webp_of(const Picture& picture);  // quality 95
Bytes animated_webp_of(const std::vector<Picture>& frames);
// GIF of opaque pictures of at most 256 colours; one frame each.
Bytes gif_of(const std::vector<Picture>& frames);
Bytes bmp_of(const Picture& picture);  // 24 bits, bottom-up

// Small files whose headers claim width x height: the checksums mended, the
// pixels left as they are (far too few).
Bytes png_claiming(uint32_t width, uint32_t height);
Bytes jpeg_claiming(int width, int height, bool progressive = false);
Bytes gif_claiming(int width, int height);
Bytes bmp_claiming(int width, int height);
Bytes webp_claiming(int width, int height);  // lossless: at most 16384 x 16384

// A PNG of one grey, 8 bits a pixel, made without holding its pixels: a
// 10,000 x 10,000 one is about 100 KB.
Bytes grey_png_of(int width, int height, uint8_t grey);

}  // namespace own_picture_test
