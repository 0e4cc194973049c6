// JPEG through libjpeg-turbo's TurboJPEG interface. A large photograph is
// decoded already reduced by a whole factor (the decoder scales inside its
// inverse transform), as far as the framing still has enough pixels to
// average: most of a 12-megapixel photograph's time saved. Turned upright as
// its EXIF orientation says, as browsers show it.
#include <turbojpeg.h>

#include <algorithm>
#include <memory>

#include "companion/own_picture/decoders.h"
#include "companion/own_picture/jpeg_markers.h"

namespace tessera::own_picture {
namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::string message_of(const Handle& handle) { return tjGetErrorStr2(handle.get()); }

// Width of the largest centred 4:3 area of a width x height picture.
int64_t crop_width(int64_t width, int64_t height) { return std::min(width, height * 4 / 3); }

// The strongest reduction that leaves the upright picture's 4:3 area at
// least `enough_width` wide; none when enough_width is 0.
tjscalingfactor reduction_for(int width, int height, bool sideways, int enough_width) {
    tjscalingfactor best{1, 1};
    if (enough_width <= 0) return best;
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    for (int i = 0; factors != nullptr && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num >= f.denom || f.num * best.denom >= best.num * f.denom) continue;  // not smaller than best
        const int64_t w = TJSCALED(width, f), h = TJSCALED(height, f);
        if (crop_width(sideways ? h : w, sideways ? w : h) >= enough_width) best = f;
    }
    return best;
}

}  // namespace

DecodedPicture decode_jpeg(std::span<const uint8_t> file, int enough_width) {
    const Handle handle(tjInitDecompress());
    if (!handle) return failed("the JPEG decoder could not start");
    int width = 0, height = 0, subsampling = 0, colour_space = 0;
    if (tjDecompressHeader3(handle.get(), file.data(), file.size(), &width, &height, &subsampling, &colour_space) != 0)
        return failed("the JPEG picture does not read (" + message_of(handle) + ")");
    if (width <= 0 || height <= 0) return failed("the JPEG picture does not read (no frame header)");
    if (std::string refusal = size_refusal(width, height); !refusal.empty()) return failed(refusal);

    const JpegMarkers markers = read_jpeg_markers(file);
    const tjscalingfactor factor = reduction_for(width, height, turns_sideways(markers.orientation), enough_width);
    DecodedPicture picture;
    picture.width = TJSCALED(width, factor);
    picture.height = TJSCALED(height, factor);
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    const bool cmyk = colour_space == TJCS_CMYK || colour_space == TJCS_YCCK;
    const int flags = TJFLAG_LIMITSCANS;  // a progressive file of endless scans is refused
    if (tjDecompress2(handle.get(), file.data(), file.size(), picture.rgba.data(), picture.width, 0, picture.height,
                      cmyk ? TJPF_CMYK : TJPF_RGBA, flags) != 0) {
        // A warning leaves a whole picture (browsers show those) unless the
        // data ran out before its end.
        const std::string why = message_of(handle);
        if (tjGetErrorCode(handle.get()) != TJERR_WARNING || why.find("Premature end") != std::string::npos)
            return failed("the JPEG picture is damaged or cut short (" + why + ")");
    }
    if (cmyk) {
        // Ink to light; Adobe's files hold the inks inverted.
        for (size_t i = 0; i < picture.rgba.size(); i += 4) {
            uint8_t* p = &picture.rgba[i];
            const int k = markers.adobe ? p[3] : 255 - p[3];
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((markers.adobe ? p[c] : 255 - p[c]) * k / 255);
            p[3] = 255;
        }
    }
    apply_orientation(picture, markers.orientation);
    return picture;
}

}  // namespace tessera::own_picture
