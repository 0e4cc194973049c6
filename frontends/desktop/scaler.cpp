#include "frontends/desktop/scaler.h"

#include <algorithm>
#include <cstring>

namespace tessera::desktop {
namespace {

// Two rows of 0xAARRGGBB words mixed, `weight` 256ths of the first, as blend
// does a word: each byte on its own, so the loop runs on vector registers.
void blend_rows(const uint32_t* upper, const uint32_t* lower, uint32_t* out, size_t count, int weight) {
    const auto* a = reinterpret_cast<const uint8_t*>(upper);
    const auto* b = reinterpret_cast<const uint8_t*>(lower);
    auto* target = reinterpret_cast<uint8_t*>(out);
    const auto w = static_cast<uint16_t>(weight), v = static_cast<uint16_t>(256 - weight);
    for (size_t i = 0; i < count * 4; ++i)
        target[i] = static_cast<uint8_t>((a[i] * w + b[i] * v) >> 8);
}

}  // namespace

std::vector<Tap> area_taps(int source, int view) {
    std::vector<Tap> taps;
    if (source <= 0 || view <= 0) return taps;
    taps.resize(static_cast<size_t>(view));
    // View pixel o covers [o * source, (o + 1) * source) in units of
    // 1 / view of a frame pixel.
    for (int64_t o = 0; o < view; ++o) {
        int64_t from = o * source, to = from + source;
        int64_t first = from / view;
        int64_t edge = (first + 1) * view;
        Tap tap{static_cast<int>(first), 256};
        if (to > edge && first + 1 < source) {
            // Across an edge: the share left of it. A view pixel wider than a
            // frame pixel (a window smaller than the frame) takes its first two.
            tap.weight = static_cast<int>(((edge - from) * 256 * 2 + source) / (int64_t{source} * 2));
            if (tap.weight <= 0) tap = Tap{static_cast<int>(first + 1), 256};
        }
        taps[static_cast<size_t>(o)] = tap;
    }
    return taps;
}

void Scaler::configure(int width, int height, int view_w, int view_h) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    view_w_ = std::max(view_w, 0);
    view_h_ = std::max(view_h, 0);
    columns_ = area_taps(width_, view_w_);
    rows_ = area_taps(height_, view_h_);
    whole_columns_ = std::all_of(columns_.begin(), columns_.end(), [](const Tap& tap) { return tap.weight >= 256; });
}

void Scaler::reach(const std::vector<Tap>& taps, int first, int last, int& from, int& to) {
    from = -1;
    to = -2;
    for (int o = 0; o < static_cast<int>(taps.size()); ++o) {
        const Tap& tap = taps[static_cast<size_t>(o)];
        int tap_last = tap.first + (tap.weight < 256 ? 1 : 0);
        if (tap.first > last) break;
        if (tap_last < first) continue;
        if (from < 0) from = o;
        to = o;
    }
}

Rect Scaler::update(const uint32_t* frame, const Rect& changed, uint32_t* out, int out_pitch) {
    if (width_ == 0 || height_ == 0 || view_w_ == 0 || view_h_ == 0) return Rect{};
    const Rect box = clip_to(changed, width_, height_);
    if (box.w <= 0 || box.h <= 0) return Rect{};
    int x0, x1, y0, y1;
    reach(columns_, box.x, box.x + box.w - 1, x0, x1);
    reach(rows_, box.y, box.y + box.h - 1, y0, y1);
    if (x0 < 0 || y0 < 0) return Rect{};

    // A band of view rows at a time: the frame rows the band takes (a
    // blended view row takes two), scaled across for the view columns
    // reached, then each view row a copy or a blend of two of them. The
    // bands keep the frame rows in the cache, even for a whole frame.
    const size_t span = static_cast<size_t>(x1 - x0 + 1);
    const Tap* columns = columns_.data() + x0;
    for (int band = y0; band <= y1; band += BandRows) {
        const int band_end = std::min(band + BandRows - 1, y1);
        const int first = rows_[static_cast<size_t>(band)].first;
        const Tap& bottom = rows_[static_cast<size_t>(band_end)];
        const int last = bottom.first + (bottom.weight < 256 ? 1 : 0);
        wide_rows_.resize(static_cast<size_t>(last - first + 1) * span);
        for (int y = first; y <= last; ++y) {
            const uint32_t* row = frame + static_cast<size_t>(y) * width_;
            uint32_t* wide = wide_rows_.data() + static_cast<size_t>(y - first) * span;
            if (whole_columns_) {
                for (size_t x = 0; x < span; ++x) wide[x] = row[columns[x].first];
            } else {
                for (size_t x = 0; x < span; ++x) {
                    const Tap& tap = columns[x];
                    wide[x] =
                        tap.weight >= 256 ? row[tap.first] : blend(row[tap.first], row[tap.first + 1], tap.weight);
                }
            }
        }
        for (int y = band; y <= band_end; ++y) {
            const Tap& tap = rows_[static_cast<size_t>(y)];
            const uint32_t* upper = wide_rows_.data() + static_cast<size_t>(tap.first - first) * span;
            uint32_t* target = out + static_cast<size_t>(y) * out_pitch + x0;
            if (tap.weight >= 256)
                std::memcpy(target, upper, span * sizeof(uint32_t));
            else
                blend_rows(upper, upper + span, target, span, tap.weight);
        }
    }
    return Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace tessera::desktop
