#include "companion/own_picture/screen_framing.h"

#include <algorithm>
#include <cmath>

#include "companion/own_picture/colours.h"

namespace tessera::own_picture {
namespace {

constexpr int WeightBits = 14;
constexpr int WeightOne = 1 << WeightBits;
// Sharpening as the built-in photographs have it: half of the detail a 3 x 3
// blur removes is added back.
constexpr int SharpenEighths = 4;

// Which source pixels make each output pixel along one axis, and how much
// each counts (the weights of one output pixel add up to WeightOne).
struct Taps {
    std::vector<int> first;    // first source pixel of each output pixel
    std::vector<int> start;    // where its weights begin in `weights`
    std::vector<int> count;
    std::vector<int> weights;
};

Taps taps_for(int source_offset, int source_length, int output_length) {
    Taps taps;
    const double scale = static_cast<double>(source_length) / output_length;
    std::vector<double> exact;
    for (int i = 0; i < output_length; ++i) {
        exact.clear();
        int first = 0;
        if (scale >= 1.0) {
            // Shrinking: the mean over the output pixel's whole span.
            const double low = i * scale, high = (i + 1) * scale;
            first = static_cast<int>(std::floor(low));
            const int last = std::min(source_length - 1, static_cast<int>(std::ceil(high)) - 1);
            for (int s = first; s <= last; ++s)
                exact.push_back((std::min(high, s + 1.0) - std::max(low, static_cast<double>(s))) / scale);
        } else {
            // Enlarging: straight between the two nearest source pixels.
            const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, source_length - 1.0);
            first = std::min(static_cast<int>(std::floor(centre)), source_length - 1);
            const double t = centre - first;
            exact.push_back(1.0 - t);
            if (first + 1 < source_length) exact.push_back(t);
        }
        // Whole weights that add up to exactly WeightOne: the largest takes
        // what rounding left over.
        int total = 0;
        size_t largest = 0;
        const size_t start = taps.weights.size();
        for (size_t k = 0; k < exact.size(); ++k) {
            const int w = static_cast<int>(std::lround(exact[k] * WeightOne));
            taps.weights.push_back(w);
            total += w;
            if (exact[k] > exact[largest]) largest = k;
        }
        taps.weights[start + largest] += WeightOne - total;
        taps.first.push_back(source_offset + first);
        taps.start.push_back(static_cast<int>(start));
        taps.count.push_back(static_cast<int>(exact.size()));
    }
    return taps;
}

// The colour on black: premultiplied by alpha.
inline int on_black(int value, int alpha) { return alpha == 255 ? value : (value * alpha + 127) / 255; }

std::vector<uint8_t> sharpened(const std::vector<uint8_t>& rgb) {
    auto at = [&](int x, int y, int c) {
        x = std::clamp(x, 0, ScreenWidth - 1);
        y = std::clamp(y, 0, ScreenHeight - 1);
        return static_cast<int>(rgb[(static_cast<size_t>(y) * ScreenWidth + x) * 3 + c]);
    };
    std::vector<uint8_t> out(rgb.size());
    for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                // 3 x 3 binomial blur, edges repeated.
                const int blur = (at(x - 1, y - 1, c) + 2 * at(x, y - 1, c) + at(x + 1, y - 1, c) +
                                  2 * at(x - 1, y, c) + 4 * at(x, y, c) + 2 * at(x + 1, y, c) +
                                  at(x - 1, y + 1, c) + 2 * at(x, y + 1, c) + at(x + 1, y + 1, c) + 8) >>
                                 4;
                const int value = at(x, y, c);
                const int detail = value - blur;
                out[(static_cast<size_t>(y) * ScreenWidth + x) * 3 + c] =
                    static_cast<uint8_t>(std::clamp(value + ((detail * SharpenEighths + 4) >> 3), 0, 255));
            }
    return out;
}

}  // namespace

std::vector<uint8_t> frame_for_screen(const uint8_t* rgba, int width, int height) {
    // The largest 4:3 area, in the middle.
    int crop_width = width, crop_height = height;
    if (int64_t{width} * 3 >= int64_t{height} * 4)
        crop_width = std::clamp(static_cast<int>(std::llround(height * 4.0 / 3.0)), 1, width);
    else
        crop_height = std::clamp(static_cast<int>(std::llround(width * 3.0 / 4.0)), 1, height);
    const int left = (width - crop_width) / 2, top = (height - crop_height) / 2;

    const Taps across = taps_for(left, crop_width, ScreenWidth);
    const Taps down = taps_for(top, crop_height, ScreenHeight);

    // Across first, for each source row that any screen row reads: 8 bits
    // and 6 more, so that rounding waits for the second pass.
    const int row_first = down.first.front();
    const int row_last = down.first.back() + down.count.back() - 1;
    std::vector<uint16_t> rows(static_cast<size_t>(row_last - row_first + 1) * ScreenWidth * 3);
    for (int y = row_first; y <= row_last; ++y) {
        const uint8_t* source = rgba + static_cast<size_t>(y) * width * 4;
        uint16_t* out = &rows[static_cast<size_t>(y - row_first) * ScreenWidth * 3];
        for (int x = 0; x < ScreenWidth; ++x) {
            int r = 0, g = 0, b = 0;
            const uint8_t* p = source + static_cast<size_t>(across.first[x]) * 4;
            const int* w = &across.weights[across.start[x]];
            for (int k = 0; k < across.count[x]; ++k, p += 4) {
                r += w[k] * on_black(p[0], p[3]);
                g += w[k] * on_black(p[1], p[3]);
                b += w[k] * on_black(p[2], p[3]);
            }
            out[x * 3 + 0] = static_cast<uint16_t>((r + 128) >> 8);
            out[x * 3 + 1] = static_cast<uint16_t>((g + 128) >> 8);
            out[x * 3 + 2] = static_cast<uint16_t>((b + 128) >> 8);
        }
    }

    std::vector<uint8_t> screen(static_cast<size_t>(ScreenPixels) * 3);
    constexpr int Shift = WeightBits + 6;
    std::vector<int> totals(ScreenWidth * 3);
    for (int y = 0; y < ScreenHeight; ++y) {
        std::fill(totals.begin(), totals.end(), 1 << (Shift - 1));
        for (int k = 0; k < down.count[y]; ++k) {
            const int w = down.weights[down.start[y] + k];
            const uint16_t* row = &rows[static_cast<size_t>(down.first[y] + k - row_first) * ScreenWidth * 3];
            for (int i = 0; i < ScreenWidth * 3; ++i) totals[i] += w * row[i];
        }
        for (int i = 0; i < ScreenWidth * 3; ++i)
            screen[static_cast<size_t>(y) * ScreenWidth * 3 + i] = static_cast<uint8_t>(std::min(255, totals[i] >> Shift));
    }
    return sharpened(screen);
}

}  // namespace tessera::own_picture
