#include "companion/own_picture/screen_framing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "companion/own_picture/colours.h"
#include "companion/own_picture/orientation.h"

namespace tessera::own_picture {
namespace {

constexpr int WeightBits = 14;
constexpr int WeightOne = 1 << WeightBits;
// Sharpening as the built-in photographs have it: half of the detail a 3 x 3
// blur removes is added back.
constexpr int SharpenEighths = 4;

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

// The largest centred 4:3 area of an upright width x height picture:
// left, top, width, height.
std::array<int, 4> four_three_area(int width, int height) {
    int crop_width = width, crop_height = height;
    if (int64_t{width} * 3 >= int64_t{height} * 4)
        crop_width = std::clamp(static_cast<int>(std::llround(height * 4.0 / 3.0)), 1, width);
    else
        crop_height = std::clamp(static_cast<int>(std::llround(width * 3.0 / 4.0)), 1, height);
    return {(width - crop_width) / 2, (height - crop_height) / 2, crop_width, crop_height};
}

}  // namespace

ScreenFraming::Taps ScreenFraming::taps_for(int source_offset, int source_length, int output_length) {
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

ScreenFraming::ScreenFraming(int width, int height, int orientation)
    : width_(width), height_(height), orientation_(orientation) {
    const bool sideways = turns_sideways(orientation);
    // The 4:3 area is the upright picture's; the sums are made in the stored
    // picture's rows, over the stored pixels that area shows, and the result
    // is turned at the end. Both scalings are symmetric, so turning first or
    // last gives the same screen.
    const auto [left, top, crop_width, crop_height] =
        four_three_area(sideways ? height : width, sideways ? width : height);
    const auto [x1, y1] = stored_pixel(orientation, width, height, left, top);
    const auto [x2, y2] = stored_pixel(orientation, width, height, left + crop_width - 1, top + crop_height - 1);
    out_width_ = sideways ? ScreenHeight : ScreenWidth;
    out_height_ = sideways ? ScreenWidth : ScreenHeight;
    across_ = taps_for(std::min(x1, x2), std::abs(x2 - x1) + 1, out_width_);
    down_ = taps_for(std::min(y1, y2), std::abs(y2 - y1) + 1, out_height_);
    totals_.assign(static_cast<size_t>(out_width_) * out_height_ * 3, 0);
    row_sums_.resize(static_cast<size_t>(out_width_) * 3);
}

void ScreenFraming::add_row(int y, int x_begin, int x_step, std::span<const uint8_t> rgba) {
    if (x_step > 1) {
        // Spread out with transparent pixels between, which add nothing.
        spread_.assign(static_cast<size_t>(width_) * 4, 0);
        for (size_t i = 0, x = static_cast<size_t>(x_begin); i + 4 <= rgba.size(); i += 4, x += size_t(x_step))
            std::memcpy(&spread_[x * 4], &rgba[i], 4);
        return add_row(y, 0, 1, spread_);
    }
    const int x_end = x_begin + static_cast<int>(rgba.size() / 4);
    // The screen rows this row is part of: their taps start at or before y
    // and, further up, end after it (both grow down the screen).
    const auto past = std::upper_bound(down_.first.begin(), down_.first.end(), y);
    int last_row = static_cast<int>(past - down_.first.begin()) - 1;
    if (last_row < 0 || down_.first[last_row] + down_.count[last_row] <= y) return;
    if (x_begin >= x_end) return;

    // Across first: 8 bits and 6 more, so that rounding waits for the
    // weights down.
    for (int x = 0; x < out_width_; ++x) {
        const int from = std::max(across_.first[x], x_begin);
        const int to = std::min(across_.first[x] + across_.count[x], x_end);
        int r = 0, g = 0, b = 0;
        if (from < to) {
            const uint8_t* p = rgba.data() + static_cast<size_t>(from - x_begin) * 4;
            const int* w = &across_.weights[across_.start[x] + (from - across_.first[x])];
            for (int k = 0; k < to - from; ++k, p += 4) {
                r += w[k] * on_black(p[0], p[3]);
                g += w[k] * on_black(p[1], p[3]);
                b += w[k] * on_black(p[2], p[3]);
            }
        }
        row_sums_[x * 3 + 0] = static_cast<uint16_t>((r + 128) >> 8);
        row_sums_[x * 3 + 1] = static_cast<uint16_t>((g + 128) >> 8);
        row_sums_[x * 3 + 2] = static_cast<uint16_t>((b + 128) >> 8);
    }
    for (int out = last_row; out >= 0 && down_.first[out] + down_.count[out] > y; --out) {
        const int w = down_.weights[down_.start[out] + (y - down_.first[out])];
        int* totals = &totals_[static_cast<size_t>(out) * out_width_ * 3];
        for (int i = 0; i < out_width_ * 3; ++i) totals[i] += w * row_sums_[i];
    }
}

std::vector<uint8_t> ScreenFraming::screen() const {
    constexpr int Shift = WeightBits + 6;
    std::vector<uint8_t> stored(totals_.size());
    for (size_t i = 0; i < totals_.size(); ++i)
        stored[i] = static_cast<uint8_t>(std::min(255, (totals_[i] + (1 << (Shift - 1))) >> Shift));
    if (orientation_ <= 1 || orientation_ > 8) return sharpened(stored);
    std::vector<uint8_t> upright(stored.size());
    for (int oy = 0; oy < ScreenHeight; ++oy)
        for (int ox = 0; ox < ScreenWidth; ++ox) {
            const auto [sx, sy] = stored_pixel(orientation_, out_width_, out_height_, ox, oy);
            std::memcpy(&upright[(static_cast<size_t>(oy) * ScreenWidth + ox) * 3],
                        &stored[(static_cast<size_t>(sy) * out_width_ + sx) * 3], 3);
        }
    return sharpened(upright);
}

std::vector<uint8_t> frame_for_screen(const uint8_t* rgba, int width, int height) {
    ScreenFraming framing(width, height);
    const size_t row_bytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) framing.add_row(y, 0, 1, std::span(rgba + y * row_bytes, row_bytes));
    return framing.screen();
}

}  // namespace tessera::own_picture
