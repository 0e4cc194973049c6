#include "companion/own_picture/convert_file.h"

#include <cstring>

#include "companion/own_picture/decoders.h"
#include "kit/files/whole_file.h"

namespace tessera::own_picture {
namespace {

bool starts_with(std::span<const uint8_t> bytes, size_t at, const char* magic) {
    const size_t length = std::strlen(magic);
    return bytes.size() >= at + length && std::memcmp(bytes.data() + at, magic, length) == 0;
}

// Enough columns of the 4:3 area for the screen's 320 to be averaged from:
// a JPEG is decoded no smaller than this.
constexpr int ColumnsToAverage = 640;

}  // namespace

DecodedPicture decode_picture_file(std::span<const uint8_t> file, int enough_width) {
    if (file.empty()) return failed("the file is empty");
    // Known by their first bytes, whatever the file's name says.
    if (starts_with(file, 0, "\x89PNG\r\n\x1a\n")) return decode_png(file);
    if (starts_with(file, 0, "\xFF\xD8\xFF")) return decode_jpeg(file, enough_width);
    if (starts_with(file, 0, "RIFF") && starts_with(file, 8, "WEBP")) return decode_webp(file);
    if (starts_with(file, 0, "GIF87a") || starts_with(file, 0, "GIF89a")) return decode_gif(file);
    if (starts_with(file, 0, "BM")) return decode_bmp(file);
    return failed("the file is not a PNG, JPEG, WebP, GIF or BMP picture");
}

ConvertResult convert_picture_file(std::span<const uint8_t> file) {
    const DecodedPicture picture = decode_picture_file(file, ColumnsToAverage);
    if (!picture.error.empty()) return {{}, picture.error};
    return convert_picture_rgba(picture.rgba.data(), picture.width, picture.height);
}

ConvertResult convert_picture_path(const std::string& path) {
    // Far beyond any photograph; a larger file is refused before it is read.
    constexpr size_t LargestImage = size_t{256} << 20;
    const files::ReadFile file = files::read_file(path, LargestImage);
    if (!file.found) return {{}, "no such file"};
    if (!file.error.empty()) return {{}, file.error};
    return convert_picture_file(std::span(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size()));
}

}  // namespace tessera::own_picture
