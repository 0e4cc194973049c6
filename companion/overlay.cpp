/*
 * Draws the companion's overlays into a 320 x 200 buffer of palette indices: either a decoded
 * picture copied over the whole buffer, or three nested rings just inside a board cell. Pixels are
 * written one at a time through put, which drops any that fall off the screen, so a ring near an
 * edge is clipped rather than refused.
 */
#include "companion/overlay.h"

#include "kit/host.h"

#include <algorithm>
#include <cstring>

namespace tessera::companion {
namespace {

void put(uint8_t* out, int x, int y, uint8_t colour) {
    if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight) out[y * ScreenWidth + x] = colour;
}

void ring(uint8_t* out, int left, int top, int right, int bottom, uint8_t colour) {
    // An inverted box draws nothing; a box one pixel wide or tall comes out as a single line.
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
    std::vector<uint8_t> picture(size_t{ScreenWidth} * ScreenHeight, 0);
    if (file == nullptr || !kit::core::pcx_pixels(file, size, picture.data(), ScreenWidth, ScreenHeight)) return {};
    return picture;
}

void draw_peek(const std::vector<uint8_t>& picture, uint8_t* out) {
    // A picture of any other size, such as the empty one a failed decode returns, leaves `out`
    // untouched.
    if (picture.size() == size_t{ScreenWidth} * ScreenHeight) std::memcpy(out, picture.data(), picture.size());
}

void draw_outline(const GameView& view, Cell cell, uint8_t bright, uint8_t dark, uint8_t* out) {
    // The board is indexed by column first, then row, both 1-based in `cell`.
    const GameViewCell& at = view.Board[cell.column - 1][cell.row - 1];
    const int left = at.X, top = at.Y, right = at.X + view.TileWidth, bottom = at.Y + view.TileHeight;
    ring(out, left + 1, top + 1, right - 1, bottom - 1, bright);
    ring(out, left + 2, top + 2, right - 2, bottom - 2, bright);
    ring(out, left + 3, top + 3, right - 3, bottom - 3, dark);
}

}  // namespace tessera::companion
