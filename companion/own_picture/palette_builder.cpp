#include "companion/own_picture/palette_builder.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "companion/own_picture/nearest_colour.h"

namespace tessera::own_picture {
namespace {

// Lloyd's iterations: up to 8, fewer for pictures of very many colours
// (noise, grain), whose palettes gain little from them, so that every
// picture takes about as long.
constexpr int MostIterations = 8;
constexpr int FewestIterations = 2;
constexpr size_t IterationWork = 200'000;  // cells times iterations

int cell_key(const FineColour& c) { return fine_to_6bit(c.r) << 12 | fine_to_6bit(c.g) << 6 | fine_to_6bit(c.b); }

int channel(const FineColour& c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }

// Rounded mean of sums over a total (both non-negative).
int rounded_mean(int64_t sum, int64_t total) { return static_cast<int>((sum * 2 / total + 1) >> 1); }

struct Box {
    size_t begin = 0, end = 0;  // a range of the cells' order
    int64_t score = 0;          // widest weighted spread times pixels: the next to split
    int axis = 0;
};

class MedianCut {
public:
    explicit MedianCut(const ColourCells& cells) : cells_(cells), order_(cells.colours.size()) {
        for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    }

    std::vector<FineColour> centres(int box_count) {
        std::vector<Box> boxes{scored(0, order_.size())};
        while (static_cast<int>(boxes.size()) < box_count) {
            // The first of the highest scores, as a stable choice.
            size_t best = 0;
            for (size_t i = 1; i < boxes.size(); ++i)
                if (boxes[i].score > boxes[best].score) best = i;
            if (boxes[best].score == 0) break;  // fewer distinct colours than boxes
            const Box box = boxes[best];
            const auto begin = order_.begin() + static_cast<std::ptrdiff_t>(box.begin);
            const auto end = order_.begin() + static_cast<std::ptrdiff_t>(box.end);
            sort_by_channel(begin, end, box.axis);
            // Cut at the pixel median: after the first cell that takes the
            // running count past half the box's pixels.
            int64_t total = 0;
            for (size_t i = box.begin; i < box.end; ++i) total += cells_.counts[order_[i]];
            int64_t running = 0;
            size_t cut = box.begin;
            while (cut < box.end && running <= total / 2) running += cells_.counts[order_[cut++]];
            cut = std::clamp(cut, box.begin + 1, box.end - 1);
            boxes[best] = scored(box.begin, cut);
            boxes.insert(boxes.begin() + static_cast<std::ptrdiff_t>(best) + 1, scored(cut, box.end));
        }
        std::vector<FineColour> means;
        for (const Box& box : boxes) {
            int64_t total = 0, sums[3] = {0, 0, 0};
            for (size_t i = box.begin; i < box.end; ++i) {
                const FineColour& c = cells_.colours[order_[i]];
                const int64_t n = cells_.counts[order_[i]];
                total += n;
                sums[0] += c.r * n, sums[1] += c.g * n, sums[2] += c.b * n;
            }
            means.push_back({rounded_mean(sums[0], total), rounded_mean(sums[1], total), rounded_mean(sums[2], total)});
        }
        return means;
    }

private:
    using Iterator = std::vector<size_t>::iterator;

    // A stable counting sort of the cells by one channel (FullFine + 1 values).
    void sort_by_channel(Iterator begin, Iterator end, int axis) {
        std::vector<size_t> starts(FullFine + 2, 0);
        for (auto i = begin; i != end; ++i) ++starts[static_cast<size_t>(channel(cells_.colours[*i], axis)) + 1];
        for (size_t v = 1; v < starts.size(); ++v) starts[v] += starts[v - 1];
        sorted_.resize(static_cast<size_t>(end - begin));
        for (auto i = begin; i != end; ++i)
            sorted_[starts[static_cast<size_t>(channel(cells_.colours[*i], axis))]++] = *i;
        std::copy(sorted_.begin(), sorted_.end(), begin);
    }

    Box scored(size_t begin, size_t end) const {
        Box box{begin, end, 0, 0};
        if (end - begin < 2) return box;
        std::array<int, 3> low{FullFine, FullFine, FullFine}, high{0, 0, 0};
        int64_t pixels = 0;
        for (size_t i = begin; i < end; ++i) {
            const FineColour& c = cells_.colours[order_[i]];
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], channel(c, a));
                high[a] = std::max(high[a], channel(c, a));
            }
            pixels += cells_.counts[order_[i]];
        }
        int64_t widest = -1;
        for (int a = 0; a < 3; ++a) {
            const int64_t spread = int64_t{high[a] - low[a]} * (high[a] - low[a]) * ChannelWeights[a];
            if (spread > widest) widest = spread, box.axis = a;
        }
        box.score = widest * pixels;
        return box;
    }

    const ColourCells& cells_;
    std::vector<size_t> order_;
    std::vector<size_t> sorted_;
};

// Lloyd's iterations over the free centres; the fixed colours take part in
// the assignment but never move, and a centre nobody chooses stays put.
void refine(const ColourCells& cells, std::vector<FineColour>& centres, const std::vector<FineColour>& fixed) {
    std::vector<FineColour> palette = fixed;
    palette.insert(palette.end(), centres.begin(), centres.end());
    const size_t first_free = fixed.size();
    const int iterations = static_cast<int>(
        std::clamp<size_t>(IterationWork / std::max<size_t>(cells.colours.size(), 1), FewestIterations, MostIterations));
    for (int iteration = 0; iteration < iterations; ++iteration) {
        std::vector<std::array<int64_t, 4>> sums(palette.size(), {0, 0, 0, 0});
        NearestColour nearest(palette);
        for (size_t i = 0; i < cells.colours.size(); ++i) {
            auto& s = sums[static_cast<size_t>(nearest.find(cells.colours[i]))];
            const int64_t n = cells.counts[i];
            s[0] += cells.colours[i].r * n, s[1] += cells.colours[i].g * n, s[2] += cells.colours[i].b * n, s[3] += n;
        }
        // Done when no centre moves as much as half a palette step: the
        // palette keeps 6-bit colours.
        bool moved = false;
        for (size_t k = first_free; k < palette.size(); ++k) {
            if (sums[k][3] == 0) continue;
            const FineColour centre{rounded_mean(sums[k][0], sums[k][3]), rounded_mean(sums[k][1], sums[k][3]),
                                    rounded_mean(sums[k][2], sums[k][3])};
            moved = moved || std::abs(centre.r - palette[k].r) >= Fine / 2 || std::abs(centre.g - palette[k].g) >= Fine / 2 ||
                    std::abs(centre.b - palette[k].b) >= Fine / 2;
            palette[k] = centre;
        }
        if (!moved) break;
    }
    centres.assign(palette.begin() + static_cast<std::ptrdiff_t>(first_free), palette.end());
}

}  // namespace

ColourCells colour_cells_of(const FineImage& image) {
    // Sums and counts by 6-bit colour; the cells come out in key order.
    constexpr int Keys = 1 << 18;
    std::vector<std::array<int64_t, 4>> sums(Keys, {0, 0, 0, 0});
    for (const FineColour& c : image) {
        auto& s = sums[static_cast<size_t>(cell_key(c))];
        s[0] += c.r, s[1] += c.g, s[2] += c.b, s[3] += 1;
    }
    ColourCells cells;
    for (const auto& s : sums) {
        if (s[3] == 0) continue;
        cells.colours.push_back({rounded_mean(s[0], s[3]), rounded_mean(s[1], s[3]), rounded_mean(s[2], s[3])});
        cells.counts.push_back(s[3]);
    }
    return cells;
}

std::vector<Rgb6> build_palette(const ColourCells& cells, int free_count, const std::vector<Rgb6>& fixed,
                                const std::vector<Rgb6>& forbidden) {
    if (cells.colours.empty() || free_count <= 0) return {};
    std::vector<FineColour> centres = MedianCut(cells).centres(free_count);
    std::vector<FineColour> fixed_fine;
    for (const Rgb6& c : fixed) fixed_fine.push_back(fine_of(c));
    refine(cells, centres, fixed_fine);

    std::vector<Rgb6> result;
    for (const FineColour& c : centres) {
        int rgb[3] = {fine_to_6bit(c.r), fine_to_6bit(c.g), fine_to_6bit(c.b)};
        auto as_rgb6 = [&] {
            return Rgb6{static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]), static_cast<uint8_t>(rgb[2])};
        };
        // A forbidden colour moves one step on its brightest channel, away
        // from the nearer end, until it is free.
        while (std::find(forbidden.begin(), forbidden.end(), as_rgb6()) != forbidden.end()) {
            const int a = static_cast<int>(std::max_element(rgb, rgb + 3) - rgb);
            rgb[a] += rgb[a] > 31 ? -1 : 1;
        }
        result.push_back(as_rgb6());
    }
    return result;
}

}  // namespace tessera::own_picture
