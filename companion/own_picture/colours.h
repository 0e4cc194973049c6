// Colours as the colour reduction handles them. Palette entries are the
// DAC's 6-bit components; the picture is held in a finer scale, FINE units
// to one palette step, so error diffusion can carry what lies between steps.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tessera::own_picture {

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr int ScreenPixels = ScreenWidth * ScreenHeight;

constexpr int Fine = 16;
constexpr int FullFine = 63 * Fine;

// Squared-distance weights of red, green and blue: the eye tells greens apart
// best and reds least.
constexpr std::array<int, 3> ChannelWeights{2, 4, 3};

struct Rgb6 {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

struct FineColour {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const FineColour&, const FineColour&) = default;
};

using Palette = std::array<Rgb6, 256>;
// The 320 x 200 screen picture in the fine scale, row after row.
using FineImage = std::vector<FineColour>;

constexpr int to_fine(int value8) { return (value8 * FullFine + 127) / 255; }
constexpr int fine_to_6bit(int fine) {
    const int step = (fine + Fine / 2) / Fine;
    return step < 0 ? 0 : step > 63 ? 63 : step;
}
constexpr FineColour fine_of(Rgb6 c) { return {c.r * Fine, c.g * Fine, c.b * Fine}; }

constexpr int weighted_distance(const FineColour& a, const FineColour& b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr * ChannelWeights[0] + dg * dg * ChannelWeights[1] + db * db * ChannelWeights[2];
}

}  // namespace tessera::own_picture
