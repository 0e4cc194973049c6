/*
 * Derives the border colour from the frame's palette entry 0.
 */
#include "kit/core/letterbox_colour.h"

namespace kit::core {

uint32_t letterbox_colour(const kit::core::FrameView& frame) {
    if (frame.text_mode || !frame.dac) return 0;
    // Rounded widening: 42 gives 10741/63, so 170; 63 gives 255.
    auto widen = [](uint8_t component) { return static_cast<uint32_t>(((component & 63) * 255 + 31) / 63); };
    return widen(frame.dac[0]) << 16 | widen(frame.dac[1]) << 8 | widen(frame.dac[2]);
}

}  // namespace kit::core
