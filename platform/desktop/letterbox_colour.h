// The colour shown around the picture when the window's shape differs from
// the screen's.
#pragma once

#include <cstdint>

#include "platform/host.h"

namespace kit::desktop {

// 0xRRGGBB: palette colour 0 as the hardware palette shows it (6-bit
// components widened by 255/63, rounded), as a monitor's border showed it;
// black in text mode, whose background is black.
uint32_t letterbox_colour(const kit::core::FrameView& frame);

}  // namespace kit::desktop
