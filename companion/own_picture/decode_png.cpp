// PNG through libpng's simplified interface, which handles every colour type,
// bit depth, interlacing and gamma. Of an animated PNG this is the default
// image, the first frame: libpng passes over the animation's chunks.
#include <png.h>

#include <cstring>

#include "companion/own_picture/decoders.h"

namespace tessera::own_picture {

DecodedPicture decode_png(std::span<const uint8_t> file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        const std::string why = image.message;
        png_image_free(&image);
        return failed("the PNG picture does not read (" + why + ")");
    }
    if (std::string refusal = size_refusal(image.width, image.height); !refusal.empty()) {
        png_image_free(&image);
        return failed(refusal);
    }
    DecodedPicture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    image.format = PNG_FORMAT_RGBA;
    // 16-bit samples with nothing said of their gamma are sRGB, as browsers
    // and other viewers take them, not linear light as libpng would.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        const std::string why = image.message;
        png_image_free(&image);
        return failed("the PNG picture is damaged or cut short (" + why + ")");
    }
    return picture;
}

}  // namespace tessera::own_picture
