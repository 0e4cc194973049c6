// Error diffusion: a ramp on a coarse palette keeps its shades on average,
// where the nearest colour alone bands it.
#include <gtest/gtest.h>

#include "companion/own_picture/dither.h"

namespace {

using namespace tessera::own_picture;

TEST(Dither, ARampKeepsItsShadesOnAverage) {
    // Greys every 9 steps (0, 9, ..., 63), the rest of the palette black.
    Palette palette{};
    for (int i = 0; i < 8; ++i) palette[static_cast<size_t>(i)] = {uint8_t(i * 9), uint8_t(i * 9), uint8_t(i * 9)};
    FineImage ramp(ScreenPixels);
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
            const int level = x * FullFine / (ScreenWidth - 1);
            ramp[static_cast<size_t>(y) * ScreenWidth + x] = {level, level, level};
        }
    // The mean of each band of 16 columns, in palette steps, against the ramp's.
    auto worst_band_error = [&](int strength) {
        const std::vector<uint8_t> indices = dither(ramp, palette, strength);
        double worst = 0;
        for (int band = 0; band < ScreenWidth / 16; ++band) {
            double got = 0, want = 0;
            for (int y = 0; y < ScreenHeight; ++y)
                for (int x = band * 16; x < band * 16 + 16; ++x) {
                    got += palette[indices[static_cast<size_t>(y) * ScreenWidth + x]].r;
                    want += ramp[static_cast<size_t>(y) * ScreenWidth + x].r / double(Fine);
                }
            worst = std::max(worst, std::abs(got - want) / (16.0 * ScreenHeight));
        }
        return worst;
    };
    EXPECT_LT(worst_band_error(16), 0.5);
    EXPECT_GT(worst_band_error(0), 1.5);  // plain nearest colour: bands of up to half a grey's step
}

TEST(Dither, EntriesLeftOutAreNeverChosen) {
    Palette palette{};
    palette[1] = {63, 63, 63};
    palette[2] = {60, 60, 60};
    const FineImage white(ScreenPixels, FineColour{FullFine, FullFine, FullFine});
    std::vector<bool> usable(256, true);
    usable[1] = false;
    for (uint8_t index : dither(white, palette, 16, usable)) ASSERT_EQ(index, 2);
    for (uint8_t index : dither(white, palette, 16)) ASSERT_EQ(index, 1);
}

}  // namespace
