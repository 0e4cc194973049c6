/*
 * Checks a picture's size before anything else, then frames its RGBA pixels to the screen and fits
 * them to the palette.
 */
#include "companion/own_picture/convert.h"

#include "companion/own_picture/palette_fit.h"
#include "companion/own_picture/screen_framing.h"

namespace tessera::own_picture {

std::string size_refusal(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0) return "the picture has no pixels";
    // Each side is tested alone first, so the product is only taken when both are at most 10^8 and
    // stays within 64 bits (at most 10^16).
    if (width > MaxPixels || height > MaxPixels || width * height > MaxPixels)
        return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels, more than the 100 megapixels a picture may have";
    return {};
}

ConvertResult convert_picture_rgba(const uint8_t* rgba, int width, int height) {
    if (std::string refusal = size_refusal(width, height); !refusal.empty()) return {{}, refusal};
    if (rgba == nullptr) return {{}, "the picture has no pixels"};
    return fit_picture(frame_for_screen(rgba, width, height));
}

}  // namespace tessera::own_picture
