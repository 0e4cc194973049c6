// WebP through libwebp. A still picture is decoded already reduced (libwebp
// averages as it decodes) as far as the framing still has enough pixels to
// average; of an animation, the first frame as the demuxer's animation
// decoder composes it on its canvas.
//
// What libwebp holds while it decodes is reckoned from the header and a
// picture refused before decoding when it passes the memory given: a
// lossless picture (or the see-through part of a lossy one) is held whole,
// its pixels being free to copy any earlier ones, and an animation's
// decoder keeps two canvases.
#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>
#include <vector>

#include "companion/own_picture/decoders.h"

namespace tessera::own_picture {
namespace {

constexpr int64_t FixedMemory = int64_t{256} << 10;
// A lossy picture's rows of samples as libwebp decodes and scales them.
constexpr int64_t LossyBytesPerColumn = 64;
// A lossless picture's pixels, and the see-through plane of a lossy one
// with its decoder's own copy.
constexpr int64_t LosslessBytesPerPixel = 4;
constexpr int64_t AlphaBytesPerPixel = 2;
// Two canvases of 4 bytes a pixel, and the first frame decoded on its own.
constexpr int64_t AnimationBytesPerPixel = 8 + LosslessBytesPerPixel;

struct AnimationCloser {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

std::string first_frame(std::span<const uint8_t> file, PictureRows& out) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return "the WebP decoder could not start";
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data{file.data(), file.size()};
    const std::unique_ptr<WebPAnimDecoder, AnimationCloser> decoder(WebPAnimDecoderNew(&data, &options));
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) return "the WebP animation is damaged or cut short";
    uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) return "the WebP animation is damaged or cut short";
    const int width = static_cast<int>(info.canvas_width), height = static_cast<int>(info.canvas_height);
    out.start(width, height, 1);
    const size_t row_bytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) out.row(y, 0, 1, std::span<const uint8_t>(canvas + y * row_bytes, row_bytes));
    return {};
}

}  // namespace

std::string decode_webp(std::span<const uint8_t> file, const DecodeLimits& limits, PictureRows& out) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return "the WebP decoder could not start";
    const VP8StatusCode status = WebPGetFeatures(file.data(), file.size(), &config.input);
    if (status == VP8_STATUS_NOT_ENOUGH_DATA) return "the WebP picture is cut short";
    if (status != VP8_STATUS_OK) return "the WebP picture does not read";
    const WebPBitstreamFeatures& features = config.input;
    // For an animation these are its canvas's: checked before the animation
    // decoder makes the canvas.
    if (std::string refusal = size_refusal(features.width, features.height); !refusal.empty()) return refusal;
    const int64_t pixels = int64_t{features.width} * features.height;
    if (features.has_animation) {
        if (std::string refusal = memory_refusal(AnimationBytesPerPixel * pixels + FixedMemory, limits);
            !refusal.empty())
            return refusal;
        return first_frame(file, out);
    }

    const Size size = reduced_size(features.width, features.height, false, limits.enough_width);
    int64_t needed = FixedMemory + int64_t{4} * size.width * size.height;
    if (features.format == 2)
        needed += LosslessBytesPerPixel * pixels;
    else
        needed += LossyBytesPerColumn * features.width + (features.has_alpha ? AlphaBytesPerPixel * pixels : 0);
    if (std::string refusal = memory_refusal(needed, limits); !refusal.empty()) return refusal;

    std::vector<uint8_t> rgba(static_cast<size_t>(size.width) * size.height * 4);
    config.options.use_threads = 0;
    if (size.width != features.width || size.height != features.height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = size.width;
        config.options.scaled_height = size.height;
    }
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = rgba.data();
    config.output.u.RGBA.stride = size.width * 4;
    config.output.u.RGBA.size = rgba.size();
    const VP8StatusCode decoded = WebPDecode(file.data(), file.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (decoded != VP8_STATUS_OK) return "the WebP picture is damaged or cut short";

    out.start(size.width, size.height, 1);
    const size_t row_bytes = static_cast<size_t>(size.width) * 4;
    for (int y = 0; y < size.height; ++y) out.row(y, 0, 1, std::span<const uint8_t>(&rgba[y * row_bytes], row_bytes));
    return {};
}

}  // namespace tessera::own_picture
