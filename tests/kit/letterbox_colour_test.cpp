// The colour of the bars around the picture.
#include "kit/core/letterbox_colour.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using kit::core::letterbox_colour;

// Only the first three DAC bytes, entry 0, count; each six-bit value v becomes v * 255 / 63
// rounded, and the three are packed as 0xRRGGBB.
TEST(LetterboxColour, IsPaletteColourZeroWidenedFromSixBits) {
    std::array<uint8_t, 768> dac{};
    dac[0] = 63, dac[1] = 32, dac[2] = 1;   // 255, 129.5 -> 130, 4.05 -> 4
    dac[3] = 10;                           // entry 1 does not count
    kit::core::FrameView frame;
    frame.dac = dac.data();
    EXPECT_EQ(letterbox_colour(frame), 0xFF8204u);
}

// Text mode gives 0 even though every palette entry here is 40.
TEST(LetterboxColour, IsBlackInTextMode) {
    std::array<uint8_t, 768> dac{};
    dac.fill(40);
    kit::core::FrameView frame;
    frame.dac = dac.data();
    frame.text_mode = true;
    EXPECT_EQ(letterbox_colour(frame), 0u);
}

}  // namespace
