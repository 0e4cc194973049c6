#include "companion/own_picture/jpeg_markers.h"

#include <cstring>

namespace tessera::own_picture {
namespace {

constexpr uint16_t OrientationTag = 0x0112;
constexpr uint16_t ShortType = 3;

// The EXIF block's TIFF structure: byte order, then the first directory,
// whose orientation entry holds its value in place.
int orientation_in_tiff(std::span<const uint8_t> tiff) {
    if (tiff.size() < 8) return 1;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    auto u16 = [&](size_t at) -> uint32_t {
        return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
    };
    auto u32 = [&](size_t at) -> uint32_t {
        return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
    };
    if (u16(2) != 42) return 1;
    const size_t directory = u32(4);
    if (directory > tiff.size() || tiff.size() - directory < 2) return 1;
    const size_t entries = u16(directory);
    for (size_t i = 0; i < entries; ++i) {
        const size_t entry = directory + 2 + i * 12;
        if (entry + 12 > tiff.size()) break;
        if (u16(entry) != OrientationTag) continue;
        if (u16(entry + 2) != ShortType || u32(entry + 4) < 1) return 1;
        const uint32_t value = u16(entry + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

}  // namespace

JpegMarkers read_jpeg_markers(std::span<const uint8_t> jpeg) {
    JpegMarkers markers;
    size_t at = 2;  // past the start-of-image marker
    while (at + 4 <= jpeg.size()) {
        if (jpeg[at] != 0xFF) break;
        const uint8_t marker = jpeg[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) break;  // the first scan, or the end
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        const size_t length = static_cast<size_t>(jpeg[at + 2] << 8 | jpeg[at + 3]);
        if (length < 2 || at + 2 + length > jpeg.size()) break;
        const std::span<const uint8_t> data = jpeg.subspan(at + 4, length - 2);
        if (marker == 0xE1 && data.size() >= 6 && std::memcmp(data.data(), "Exif\0\0", 6) == 0)
            markers.orientation = orientation_in_tiff(data.subspan(6));
        if (marker == 0xEE && data.size() >= 5 && std::memcmp(data.data(), "Adobe", 5) == 0) markers.adobe = true;
        at += 2 + length;
    }
    return markers;
}

}  // namespace tessera::own_picture
