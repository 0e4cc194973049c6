#include "companion/overlay.h"

#include <algorithm>
#include <cstring>

namespace tessera::companion {
namespace {

constexpr uint32_t PcxHeaderSize = 128;

uint16_t word_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void put(uint8_t* out, int x, int y, uint8_t colour) {
    if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) out[y * ScreenWidth + x] = colour;
}

void ring(uint8_t* out, int left, int top, int right, int bottom, uint8_t colour) {
    if (right < left || bottom < top) return;
    for (int x = left; x <= right; ++x) {
        put(out, x, top, colour);
        put(out, x, bottom, colour);
    }
    for (int y = top; y <= bottom; ++y) {
        put(out, left, y, colour);
        put(out, right, y, colour);
    }
}

}  // namespace

std::vector<uint8_t> decode_picture(const uint8_t* file, uint32_t size) {
    if (file == nullptr || size < PcxHeaderSize) return {};
    if (file[0] != 10 || file[2] != 1 || file[3] != 8 || file[65] != 1) return {};
    const int xmin = word_at(file + 4), ymin = word_at(file + 6);
    const int xmax = word_at(file + 8), ymax = word_at(file + 10);
    const int bytes_per_line = word_at(file + 66);
    if (xmax < xmin || ymax < ymin) return {};
    const int width = xmax - xmin + 1, height = ymax - ymin + 1;
    if (bytes_per_line < width) return {};

    std::vector<uint8_t> picture(size_t{ScreenWidth} * ScreenHeight, 0);
    const int64_t total = int64_t{bytes_per_line} * height;
    int64_t offset = 0;
    uint32_t at = PcxHeaderSize;
    while (offset < total) {
        if (at >= size) return {};
        uint8_t value = file[at++];
        int64_t length = 1;
        if ((value & 0xC0) == 0xC0) {
            length = value & 0x3F;
            if (at >= size) return {};
            value = file[at++];
        }
        for (int64_t end = std::min(total, offset + length); offset < end; ++offset) {
            const int line = static_cast<int>(offset / bytes_per_line);
            const int column = static_cast<int>(offset % bytes_per_line);
            // The padding at the end of each line is not part of the picture.
            if (column < width && column < ScreenWidth && line < ScreenHeight)
                picture[size_t(line) * ScreenWidth + size_t(column)] = value;
        }
    }
    return picture;
}

void draw_peek(const std::vector<uint8_t>& picture, uint8_t* out) {
    if (picture.size() == size_t{ScreenWidth} * ScreenHeight) std::memcpy(out, picture.data(), picture.size());
}

void draw_outline(const GameView& view, Cell cell, uint8_t bright, uint8_t dark, uint8_t* out) {
    const GameViewCell& at = view.Board[cell.column - 1][cell.row - 1];
    const int left = at.X, top = at.Y, right = at.X + view.TileWidth, bottom = at.Y + view.TileHeight;
    ring(out, left + 1, top + 1, right - 1, bottom - 1, bright);
    ring(out, left + 2, top + 2, right - 2, bottom - 2, bright);
    ring(out, left + 3, top + 3, right - 3, bottom - 3, dark);
}

}  // namespace tessera::companion
