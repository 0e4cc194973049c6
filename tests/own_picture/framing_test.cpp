// The screen framing fed as decoders feed it: rows in any order, in parts,
// and stored turned as a JPEG's EXIF orientation says, give the screen of
// the whole upright picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "companion/own_picture/orientation.h"
#include "companion/own_picture/screen_framing.h"
#include "picture_fixtures.h"

namespace {

using namespace own_picture_test;
using tessera::own_picture::frame_for_screen;
using tessera::own_picture::ScreenFraming;
using tessera::own_picture::stored_pixel;
using tessera::own_picture::turns_sideways;

// Every pixel its own colour and opacity: any pixel misplaced, lost or
// counted twice shows.
Picture noise(int width, int height) {
    Picture p(width, height);
    std::mt19937 random(11);
    for (uint8_t& byte : p.rgba) byte = static_cast<uint8_t>(random() >> 24);
    return p;
}

// The picture as a camera turned `orientation` would store it.
Picture stored_for(const Picture& upright, int orientation) {
    const bool sideways = turns_sideways(orientation);
    Picture stored(sideways ? upright.height : upright.width, sideways ? upright.width : upright.height);
    for (int oy = 0; oy < upright.height; ++oy)
        for (int ox = 0; ox < upright.width; ++ox) {
            const auto [sx, sy] = stored_pixel(orientation, stored.width, stored.height, ox, oy);
            stored.set(sx, sy, upright.at(ox, oy));
        }
    return stored;
}

int largest_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int largest = 0;
    for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

std::vector<int> shuffled_rows(int height) {
    std::vector<int> rows(static_cast<size_t>(height));
    std::iota(rows.begin(), rows.end(), 0);
    std::shuffle(rows.begin(), rows.end(), std::mt19937(5));
    return rows;
}

// Shrunk both ways, wide, tall, enlarged, and odd sizes throughout, so that
// a 4:3 area off by a pixel when mirrored shows.
const std::pair<int, int> Sizes[] = {{643, 487}, {1001, 301}, {251, 703}, {97, 61}, {7, 3}};

TEST(ScreenFraming, RowsInAnyOrderGiveTheSameScreenAsTheWholePicture) {
    for (const auto& [width, height] : Sizes) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        const Picture picture = noise(width, height);
        ScreenFraming framing(width, height);
        const size_t row_bytes = static_cast<size_t>(width) * 4;
        for (int y : shuffled_rows(height))
            framing.add_row(y, 0, 1, std::span(&picture.rgba[y * row_bytes], row_bytes));
        EXPECT_EQ(framing.screen(), frame_for_screen(picture.rgba.data(), width, height));
    }
}

TEST(ScreenFraming, RowsInPartsAndTurnedPicturesGiveTheUprightScreen) {
    for (const auto& [width, height] : Sizes)
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(::testing::Message() << width << " x " << height << ", orientation " << orientation);
            const Picture upright = noise(width, height);
            const Picture stored = stored_for(upright, orientation);
            ScreenFraming framing(stored.width, stored.height, orientation);
            for (int y : shuffled_rows(stored.height)) {
                const uint8_t* row = &stored.rgba[static_cast<size_t>(y) * stored.width * 4];
                if (y % 2 == 0) {
                    // Two pieces side by side.
                    const int split = stored.width / 3;
                    framing.add_row(y, 0, 1, std::span(row, static_cast<size_t>(split) * 4));
                    framing.add_row(y, split, 1, std::span(row + split * 4, static_cast<size_t>(stored.width - split) * 4));
                } else {
                    // Every third pixel at a time, as an interlaced pass gives them.
                    for (int first = 0; first < std::min(3, stored.width); ++first) {
                        std::vector<uint8_t> pass;
                        for (int x = first; x < stored.width; x += 3) pass.insert(pass.end(), row + x * 4, row + x * 4 + 4);
                        framing.add_row(y, first, 3, pass);
                    }
                }
            }
            // Each part's sum across is rounded on its own, and a turned
            // picture is summed the other way first: a step or two of
            // rounding, no more.
            EXPECT_LE(largest_difference(framing.screen(), frame_for_screen(upright.rgba.data(), width, height)), 2);
        }
}

}  // namespace
