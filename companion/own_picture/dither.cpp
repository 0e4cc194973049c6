#include "companion/own_picture/dither.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "companion/own_picture/nearest_colour.h"

namespace tessera::own_picture {
namespace {

// How far a pixel's colour may move, by the weighted distance of
// colours.h: two palette steps of green, enough to mix neighbouring entries
// of a photograph's palette, too little to reach an entry of another
// colour; and more where the palette lies farther from the pixel.
constexpr double MaxReach = 2 * Fine * 2;
constexpr double ReachFactor = 3;


}  // namespace

std::vector<uint8_t> dither(const FineImage& image, const Palette& palette, int strength,
                            const std::vector<bool>& usable) {
    std::vector<FineColour> entries;
    for (const Rgb6& c : palette) entries.push_back(fine_of(c));
    NearestColour nearest(entries, usable);
    // Nearest entries by the wanted colour at 6-bit precision, found once.
    std::vector<int16_t> found(1 << 18, -1);
    auto choose = [&](const FineColour& wanted) {
        const int r = fine_to_6bit(wanted.r), g = fine_to_6bit(wanted.g), b = fine_to_6bit(wanted.b);
        int16_t& slot = found[static_cast<size_t>(r << 12 | g << 6 | b)];
        if (slot < 0) slot = static_cast<int16_t>(nearest.find({r * Fine, g * Fine, b * Fine}));
        return slot;
    };

    std::vector<uint8_t> indices(ScreenPixels);
    // Errors (times 16) waiting for this row and the next, one slot of margin
    // each side.
    std::vector<std::array<int, 3>> here(ScreenWidth + 2), below(ScreenWidth + 2);
    for (int y = 0; y < ScreenHeight; ++y) {
        const bool leftwards = y % 2 == 1;
        const int ahead = leftwards ? -1 : 1;
        std::fill(below.begin(), below.end(), std::array<int, 3>{0, 0, 0});
        for (int step = 0; step < ScreenWidth; ++step) {
            const int x = leftwards ? ScreenWidth - 1 - step : step;
            const size_t slot = static_cast<size_t>(x + 1);
            const FineColour& source = image[static_cast<size_t>(y) * ScreenWidth + x];
            const std::array<int, 3>& carried = here[slot];
            // The pixel reaches only so far from its own colour: MaxReach,
            // and ReachFactor times as far as its own nearest entry lies.
            // The carried error moves it no farther, and an entry beyond is
            // not taken. Without a bound, a flat area whose colour lies
            // between two steps of the DAC gathers error until some far
            // entry is nearest, and is sprinkled with it; a colour between
            // two entries far apart still reaches both.
            const int own_index = choose(source);
            const double reach =
                MaxReach + ReachFactor * std::sqrt(weighted_distance(entries[static_cast<size_t>(own_index)], source));
            FineColour error{carried[0] >> 4, carried[1] >> 4, carried[2] >> 4};
            const double length = std::sqrt(weighted_distance(error, {}));
            if (length > reach) {
                const double scale = reach / length;
                error = {static_cast<int>(error.r * scale), static_cast<int>(error.g * scale),
                         static_cast<int>(error.b * scale)};
            }
            const int wanted[3] = {std::clamp(source.r + error.r, 0, FullFine),
                                   std::clamp(source.g + error.g, 0, FullFine),
                                   std::clamp(source.b + error.b, 0, FullFine)};
            int index = choose({wanted[0], wanted[1], wanted[2]});
            if (std::sqrt(weighted_distance(entries[static_cast<size_t>(index)], source)) > reach) index = own_index;
            indices[static_cast<size_t>(y) * ScreenWidth + x] = static_cast<uint8_t>(index);
            if (strength == 0) continue;
            const FineColour chosen = entries[static_cast<size_t>(index)];
            const int got[3] = {chosen.r, chosen.g, chosen.b};
            for (int c = 0; c < 3; ++c) {
                const int error = (wanted[c] - got[c]) * strength;
                here[slot + ahead][c] += error * 7 / 16;
                below[slot - ahead][c] += error * 3 / 16;
                below[slot][c] += error * 5 / 16;
                below[slot + ahead][c] += error * 1 / 16;
            }
        }
        std::swap(here, below);
    }
    return indices;
}

}  // namespace tessera::own_picture
