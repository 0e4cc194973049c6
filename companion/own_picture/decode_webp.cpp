// WebP through libwebp; of an animation, the first frame as the demuxer's
// animation decoder composes it on its canvas.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

#include "companion/own_picture/decoders.h"

namespace tessera::own_picture {
namespace {

struct AnimationCloser {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

DecodedPicture first_frame(std::span<const uint8_t> file) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return failed("the WebP decoder could not start");
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data{file.data(), file.size()};
    const std::unique_ptr<WebPAnimDecoder, AnimationCloser> decoder(WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info))
        return failed("the WebP animation is damaged or cut short");
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp))
        return failed("the WebP animation is damaged or cut short");
    DecodedPicture picture;
    picture.width = static_cast<int>(info.canvas_width);
    picture.height = static_cast<int>(info.canvas_height);
    picture.rgba.assign(canvas, canvas + static_cast<size_t>(picture.width) * picture.height * 4);
    return picture;
}

}  // namespace

DecodedPicture decode_webp(std::span<const uint8_t> file) {
    WebPBitstreamFeatures features;
    const VP8StatusCode status = WebPGetFeatures(file.data(), file.size(), &features);
    if (status == VP8_STATUS_NOT_ENOUGH_DATA) return failed("the WebP picture is cut short");
    if (status != VP8_STATUS_OK) return failed("the WebP picture does not read");
    // For an animation these are its canvas's: checked before the animation
    // decoder makes the canvas.
    if (std::string refusal = size_refusal(features.width, features.height); !refusal.empty()) return failed(refusal);
    if (features.has_animation) return first_frame(file);

    DecodedPicture picture;
    picture.width = features.width;
    picture.height = features.height;
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    if (WebPDecodeRGBAInto(file.data(), file.size(), picture.rgba.data(), picture.rgba.size(), picture.width * 4) ==
        nullptr)
        return failed("the WebP picture is damaged or cut short");
    return picture;
}

}  // namespace tessera::own_picture
