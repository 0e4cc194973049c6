// The player's own picture from any bytes, as a conversion decodes a file
// (PNG, JPEG, WebP, GIF or BMP, told by their first bytes): either the whole
// picture or one line saying why not, within the memory a picture may take
// (the decoders reckon it before decoding), and every row a decoder gives
// inside the size it said first, so the framing it feeds never reads or
// writes past a row. The framing and the palette fitting that follow take
// rows or a fixed-size picture, not bytes, and are left to the converter's
// own tests: with them each run is a hundred times slower.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "companion/own_picture/decoders.h"

namespace {

using namespace tessera::own_picture;

class CheckedRows : public PictureRows {
public:
    void start(int width, int height, int orientation) override {
        if (started_ || width <= 0 || height <= 0 || int64_t{width} * height > MaxPixels) std::abort();
        if (orientation < 1 || orientation > 8) std::abort();
        started_ = true;
        width_ = width, height_ = height;
    }
    void row(int y, int x_begin, int x_step, std::span<const uint8_t> rgba) override {
        if (!started_ || y < 0 || y >= height_ || x_begin < 0 || x_step < 1 || rgba.empty() || rgba.size() % 4 != 0)
            std::abort();
        const int64_t last = x_begin + int64_t{x_step} * static_cast<int64_t>(rgba.size() / 4 - 1);
        if (last >= width_) std::abort();
        // Every byte read, so that the address sanitizer sees any given
        // that the decoder did not fill.
        unsigned sum = 0;
        for (uint8_t byte : rgba) sum += byte;
        checksum_ += sum;
    }
    bool started() const { return started_; }

private:
    bool started_ = false;
    int width_ = 0, height_ = 0;
    unsigned checksum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> file(data, size);
    CheckedRows rows;
    const std::string error = decode_picture(file, limits_for(file, ColumnsToAverage), rows);
    if (error.find('\n') != std::string::npos) std::abort();
    if (error.empty() && !rows.started()) std::abort();
    return 0;
}
