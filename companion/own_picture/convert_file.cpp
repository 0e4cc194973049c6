/*
 * Reads a picture file, recognises its format by its leading bytes and hands it to a decoder that
 * pushes rows into a PictureRows sink. One sink adds rows straight into a ScreenFraming's sums for
 * conversion; the other keeps every pixel and then turns the picture upright by its orientation.
 * Decoders get as memory what is left of PictureMemory after the file's bytes and the conversion's
 * own share, and refusals are worded against the whole budget. The entry points chain: path is
 * read, file is framed, framed pixels are fitted to the palette.
 */
#include "companion/own_picture/convert_file.h"

#include <cstring>
#include <optional>

#include "companion/own_picture/decoders.h"
#include "companion/own_picture/orientation.h"
#include "companion/own_picture/palette_fit.h"
#include "companion/own_picture/screen_framing.h"
#include "kit/files/whole_file.h"

namespace tessera::own_picture {
namespace {

// False when the bytes end before the magic would, so a short file is never read past its end.
bool starts_with(std::span<const uint8_t> bytes, size_t at, const char* magic) {
    const size_t length = std::strlen(magic);
    return bytes.size() >= at + length && std::memcmp(bytes.data() + at, magic, length) == 0;
}

// What a conversion holds beside the file and the decoder: the framing's
// sums and the palette fitting's work, about 3 MiB, and some room.
constexpr int64_t ConversionOwnMemory = int64_t{4} << 20;

}  // namespace

DecodeLimits limits_for(std::span<const uint8_t> file, int enough_width) {
    // Example: a 10 MiB file leaves the decoder PictureMemory minus 14 MiB; the result may be zero
    // or negative, which decode_picture refuses.
    return {enough_width, PictureMemory - ConversionOwnMemory - static_cast<int64_t>(file.size())};
}

std::string decode_picture(std::span<const uint8_t> file, const DecodeLimits& limits, PictureRows& out) {
    if (file.empty()) return "the file is empty";
    // The file's bytes alone leave no memory for decoding.
    if (limits.memory <= 0) return memory_refusal(1, limits);
    // Known by their first bytes, whatever the file's name says.
    if (starts_with(file, 0, "\x89PNG\r\n\x1a\n")) return decode_png(file, limits, out);
    // The checks run in order and the first match wins; a RIFF file counts only when it is tagged
    // as WebP at offset 8.
    if (starts_with(file, 0, "\xFF\xD8\xFF")) return decode_jpeg(file, limits, out);
    if (starts_with(file, 0, "RIFF") && starts_with(file, 8, "WEBP")) return decode_webp(file, limits, out);
    if (starts_with(file, 0, "GIF87a") || starts_with(file, 0, "GIF89a")) return decode_gif(file, limits, out);
    if (starts_with(file, 0, "BM")) return decode_bmp(file, limits, out);
    // Any other leading bytes are refused without trying a decoder.
    return "the file is not a PNG, JPEG, WebP, GIF or BMP picture";
}

namespace {

// The rows straight into the screen's sums.
class RowsToScreen : public PictureRows {
public:
    // start must come before any row: framing_ is only built here, with the stored size and
    // orientation.
    void start(int width, int height, int orientation) override { framing_.emplace(width, height, orientation); }
    void row(int y, int x_begin, int x_step, std::span<const uint8_t> rgba) override {
        framing_->add_row(y, x_begin, x_step, rgba);
    }
    std::vector<uint8_t> screen() const { return framing_->screen(); }

private:
    std::optional<ScreenFraming> framing_;
};

// Every row kept, then the picture turned upright.
class WholePicture : public PictureRows {
public:
    void start(int width, int height, int orientation) override {
        picture_.width = width;
        picture_.height = height;
        // Zeroed so that any pixel no row reaches stays transparent black.
        picture_.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
        orientation_ = orientation;
    }
    void row(int y, int x_begin, int x_step, std::span<const uint8_t> rgba) override {
        // The row's pixels land x_step apart from x_begin in row y; for example x_begin 1 and
        // x_step 2 fill columns 1, 3, 5 and so on.
        uint8_t* to = &picture_.rgba[(static_cast<size_t>(y) * picture_.width + x_begin) * 4];
        for (size_t i = 0; i < rgba.size(); i += 4, to += size_t(x_step) * 4) std::memcpy(to, &rgba[i], 4);
    }
    DecodedPicture upright() && {
        // Orientation 1 is already upright, and values outside 1..8 are taken as upright too; the
        // picture is then moved out unchanged.
        if (orientation_ <= 1 || orientation_ > 8) return std::move(picture_);
        const int w = picture_.width, h = picture_.height;
        const bool sideways = turns_sideways(orientation_);
        DecodedPicture out;
        // Sideways orientations swap the sides: a picture stored 4000 x 3000 comes out 3000 x
        // 4000, with the same byte count.
        out.width = sideways ? h : w;
        out.height = sideways ? w : h;
        out.rgba.resize(picture_.rgba.size());
        for (int oy = 0; oy < out.height; ++oy)
            for (int ox = 0; ox < out.width; ++ox) {
                // Each output pixel is fetched from the stored pixel stored_pixel names, so every
                // output pixel is written once.
                const auto [sx, sy] = stored_pixel(orientation_, w, h, ox, oy);
                std::memcpy(&out.rgba[(static_cast<size_t>(oy) * out.width + ox) * 4],
                            &picture_.rgba[(static_cast<size_t>(sy) * w + sx) * 4], 4);
            }
        return out;
    }

private:
    DecodedPicture picture_;
    int orientation_ = 1;
};

}  // namespace

std::string memory_refusal(int64_t needed, const DecodeLimits& limits) {
    if (needed <= limits.memory) return {};
    // Said as the whole a picture may take: what the file and the
    // conversion hold besides counted in.
    const int64_t total = needed + PictureMemory - limits.memory;
    constexpr int64_t MiB = int64_t{1} << 20;
    return "the picture would take " + std::to_string((total + MiB - 1) / MiB) + " MiB to convert, more than the " +
           std::to_string(PictureMemory / MiB) + " MiB a picture may take";
}

Size reduced_size(int width, int height, bool sideways, int enough_width) {
    const int64_t upright_width = sideways ? height : width, upright_height = sideways ? width : height;
    // The largest centred 4:3 area of the upright picture is as wide as the picture, or as four
    // thirds of its height when that is narrower.
    const int64_t area_width = std::min(upright_width, upright_height * 4 / 3);
    // An enough_width of zero or less asks for no reduction.
    if (enough_width <= 0 || area_width <= enough_width) return {width, height};
    auto reduced = [&](int64_t length) {
        // Both stored sides shrink by enough_width / area_width, rounded up and never below 1.
        // Example: 4000 x 3000, enough 640: area 4000, result 640 x 480.
        return static_cast<int>(std::max<int64_t>(1, (length * enough_width + area_width - 1) / area_width));
    };
    return {reduced(width), reduced(height)};
}

DecodedPicture decode_picture_file(std::span<const uint8_t> file, int enough_width) {
    WholePicture whole;
    if (std::string error = decode_picture(file, limits_for(file, enough_width), whole); !error.empty())
        return failed(std::move(error));
    // Rows are kept whole during decoding and turned upright only once every row is in.
    return std::move(whole).upright();
}

ScreenPicture frame_picture_file(std::span<const uint8_t> file) {
    RowsToScreen screen;
    // ColumnsToAverage is passed as the enough width; orientation is handled by the framing, which
    // gets it in start.
    if (std::string error = decode_picture(file, limits_for(file, ColumnsToAverage), screen); !error.empty())
        return {{}, std::move(error)};
    return {screen.screen(), {}};
}

ConvertResult convert_picture_file(std::span<const uint8_t> file) {
    const ScreenPicture framed = frame_picture_file(file);
    if (!framed.error.empty()) return {{}, framed.error};
    return fit_picture(framed.rgb);
}

ConvertResult convert_picture_path(const std::string& path) {
    // A larger file is refused before it is read: its bytes alone would
    // leave nothing for decoding.
    constexpr size_t LargestImage = PictureMemory - ConversionOwnMemory;
    const files::ReadFile file = files::read_file(path, LargestImage);
    if (!file.found) return {{}, "no such file"};
    if (file.too_large)
        return {{}, "the file is larger than the " + std::to_string(LargestImage >> 20) + " MiB a picture file may be"};
    // A missing file is reported first, then an oversized one, then any other read error.
    if (!file.error.empty()) return {{}, file.error};
    // The span only views the read bytes as unsigned; they are not copied.
    return convert_picture_file(std::span(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size()));
}

}  // namespace tessera::own_picture
