// BMP through stb_image (compiled for BMP alone, stb_image_bmp.c): 1, 4, 8,
// 16, 24 and 32 bits a pixel, with or without bit fields; not RLE.
#define STBI_NO_STDIO
#include <stb_image.h>

#include <cstdlib>
#include <memory>

#include "companion/own_picture/decoders.h"

namespace tessera::own_picture {
namespace {

uint32_t le32(std::span<const uint8_t> file, size_t at) {
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<uint32_t>(file[at + 3]) << 24;
}

// stb_image reads past a BMP's end as zeros, so an uncompressed BMP must be
// seen to hold all its rows first.
bool cut_short(std::span<const uint8_t> file, int width, int height) {
    constexpr size_t InfoHeaderEnd = 54;
    if (file.size() < InfoHeaderEnd || le32(file, 14) < 40) return false;  // older headers: as stb reads them
    const uint32_t compression = le32(file, 30);
    if (compression != 0 && compression != 3) return false;  // none, or bit fields
    const uint64_t bits = file[28] | file[29] << 8;
    const uint64_t row = (uint64_t(width) * bits + 31) / 32 * 4;
    return uint64_t{le32(file, 10)} + row * uint64_t(height) > file.size();
}

std::string reason() {
    const char* why = stbi_failure_reason();
    return why != nullptr ? why : "unknown error";
}

}  // namespace

DecodedPicture decode_bmp(std::span<const uint8_t> file) {
    if (file.size() > static_cast<size_t>(INT32_MAX)) return failed("the BMP file is too large");
    const auto* data = reinterpret_cast<const stbi_uc*>(file.data());
    const int length = static_cast<int>(file.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels))
        return failed("the BMP picture does not read (" + reason() + ")");
    if (std::string refusal = size_refusal(width, height); !refusal.empty()) return failed(refusal);
    if (cut_short(file, width, height)) return failed("the BMP picture is cut short");
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(data, length, &width, &height, &channels, 4), &stbi_image_free);
    if (!pixels) return failed("the BMP picture is damaged or cut short (" + reason() + ")");
    DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 4);
    return picture;
}

}  // namespace tessera::own_picture
