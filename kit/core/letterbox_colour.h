// The colour a front end shows around the picture when its window or page has
// another shape than the screen.
#pragma once

#include <cstdint>

#include "kit/host.h"

namespace kit::core {

// 0xRRGGBB: palette colour 0 as the hardware palette shows it (6-bit
// components widened by 255/63, rounded), as a monitor's border showed it;
// black in text mode, whose background is black.
uint32_t letterbox_colour(const kit::core::FrameView& frame);

}  // namespace kit::core
