// ZSoft PCX pictures: 8 bits a pixel in one plane, run-length encoded, with
// the 256-colour palette after the image data.
#include <cstring>

#include "kit/core/clock.h"
#include "kit/core/graphics.h"
#include "kit/core/internal.h"

namespace kit::core {
namespace {

constexpr uint32_t HeaderSize = 128;
constexpr uint32_t PaletteTrailer = 769;  // the marker byte and 768 palette bytes
constexpr uint8_t PaletteMarker = 12;

struct PcxHeader {
    int64_t width = 0, height = 0;
    int64_t bytes_per_line = 0;
};

uint16_t word_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int read_header(const uint8_t* image, uint32_t size, PcxHeader& header) {
    if (image == nullptr) return ErrArgument;
    if (size < HeaderSize) return ErrFormat;
    if (image[0] != 10 || image[1] != 5 || image[2] != 1 || image[3] != 8 || image[65] != 1) return ErrFormat;
    const int xmin = word_at(image + 4), ymin = word_at(image + 6);
    const int xmax = word_at(image + 8), ymax = word_at(image + 10);
    if (xmax < xmin || ymax < ymin) return ErrFormat;
    header.width = xmax - xmin + 1;
    header.height = ymax - ymin + 1;
    header.bytes_per_line = word_at(image + 66);
    // Each scan line holds at least the picture's width; the rest is padding.
    if (header.bytes_per_line < header.width) return ErrFormat;
    return Ok;
}

// Walks the run-length stream that holds `total` decoded bytes, handing each
// run to emit(offset, value, length). False when the data runs out first.
template <typename Emit>
bool walk_runs(const uint8_t* image, uint32_t size, uint64_t total, Emit&& emit) {
    uint64_t offset = 0;
    uint32_t pos = HeaderSize;
    while (offset < total) {
        if (pos >= size) return false;
        uint8_t byte = image[pos++];
        uint64_t length = 1;
        if ((byte & 0xC0) == 0xC0) {
            length = byte & 0x3F;
            if (pos >= size) return false;
            byte = image[pos++];
        }
        // A run may cross into the next scan line; one past the picture's end
        // is cut off.
        length = std::min(length, total - offset);
        emit(offset, byte, length);
        offset += length;
    }
    return true;
}

// Decodes the picture with its top-left at (x, y) of the surface, clipped.
// The whole stream is checked before the first pixel is written, so a
// picture that is refused leaves the surface as it was.
int decode_onto(const uint8_t* image, uint32_t size, const gfx::Surface& surface, int x, int y, PcxHeader& header) {
    if (int r = read_header(image, size, header); r != Ok) return r;
    const uint64_t total = static_cast<uint64_t>(header.bytes_per_line) * header.height;
    if (!walk_runs(image, size, total, [](uint64_t, uint8_t, uint64_t) {})) return ErrFormat;

    const gfx::Rect visible =
        gfx::Rect{x, y, x + header.width - 1, y + header.height - 1}.clipped(surface.width, surface.height);
    if (!visible.empty()) {
        // Runs come in order, so the scan line and column follow along.
        int64_t line = 0, column = 0;
        walk_runs(image, size, total, [&](uint64_t, uint8_t value, uint64_t length) {
            // Split the run at scan-line ends; keep what falls inside the
            // visible part of the picture.
            while (length > 0) {
                const int64_t in_line = std::min<int64_t>(static_cast<int64_t>(length), header.bytes_per_line - column);
                const int64_t sy = y + line;
                if (sy >= visible.y1 && sy <= visible.y2) {
                    const int64_t from = std::max<int64_t>(x + column, visible.x1);
                    const int64_t to = std::min<int64_t>(x + column + in_line - 1, visible.x2);
                    if (from <= to)
                        std::memset(surface.row(static_cast<int>(sy)) + from, value, static_cast<size_t>(to - from + 1));
                }
                column += in_line;
                length -= static_cast<uint64_t>(in_line);
                if (column == header.bytes_per_line) column = 0, ++line;
            }
        });
    }
    return Ok;
}

// The machine's decode: what it shows changes, and the work costs its time.
int decode(const uint8_t* image, uint32_t size, const gfx::Surface& surface, int x, int y) {
    PcxHeader header;
    if (int r = decode_onto(image, size, surface, x, y, header); r != Ok) return r;
    if (surface.is_screen) gfx::screen_changed(gfx::Rect{x, y, x + header.width - 1, y + header.height - 1});
    charge_pixels(header.width * header.height, PcxPixelNs);
    return Ok;
}

}  // namespace

bool pcx_pixels(const uint8_t* image, uint32_t size, uint8_t* out, int width, int height) {
    const gfx::Surface surface{out, width, height, width, false};
    PcxHeader header;
    return decode_onto(image, size, surface, 0, 0, header) == Ok;
}

}  // namespace kit::core

namespace kit {

int display_pcx(const uint8_t* image, uint32_t size, int x, int y, int page) {
    core::charge(core::CallNs);
    if (page != 0) return ErrArgument;
    core::gfx::Surface screen;
    if (int r = core::gfx::screen_surface(screen); r != Ok) return r;
    core::note_activity();
    return core::decode(image, size, screen, x, y);
}

int pcx_to_buffer(const uint8_t* image, uint32_t size, VirtualBuffer& buffer, int x, int y) {
    core::charge(core::CallNs);
    core::gfx::Surface target;
    if (!core::gfx::buffer_surface(buffer, target)) return ErrInvalidBuffer;
    core::note_activity();
    return core::decode(image, size, target, x, y);
}

int pcx_palette(int16_t display_type, const uint8_t* image, uint32_t size, uint8_t* palette) {
    core::charge(core::CallNs);
    if (display_type != DisplayVga320x200x256 || image == nullptr || palette == nullptr) return ErrArgument;
    // A header and the trailer at least, so the marker cannot be inside the header.
    if (size < core::HeaderSize + core::PaletteTrailer) return ErrFormat;
    if (image[1] != 5 || image[size - core::PaletteTrailer] != core::PaletteMarker) return ErrFormat;
    const uint8_t* source = image + size - (core::PaletteTrailer - 1);
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(source[i] >> 2);
    return Ok;
}

}  // namespace kit
