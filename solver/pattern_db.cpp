// Pattern databases by breadth-first search back from the goal.
//
// The search walks placements of the pattern's tiles together with the gap.
// Slides of non-pattern tiles cost nothing, so the gap roams freely over its
// whole region (the cells it reaches without passing a pattern tile): each
// (placement, region) is expanded once, and the search goes layer by layer
// in the number of pattern-tile slides (a 0-1 breadth-first search). The first
// layer that reaches a placement holds its distance, the least over all gap
// regions.
//
// Memory, gone when the table is made: the gap cells reached with each
// placement (2 bytes a placement on 4 x 4, 4 on 5 x 5) and the two layers in
// hand, packed (placement, gap) words: 20 MB for six tiles of 4 x 4, 34 MB for
// five of 5 x 5. The layers grow in chunks (a deque), never holding twice
// their size as a growing vector does: 16 MB less at the peak of a 4 x 4
// build, for 5% more time. Numbering a placement's regions instead would need a byte,
// but costs a search of the regions at every slide looked at: three times the
// time, since most placements have more than one region (the gap shut in a
// corner or a pocket).
#include "solver/pattern_db.h"

#include <algorithm>
#include <array>
#include <deque>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace tessera::solver::detail {
namespace {

template <int N>
struct Geometry {
    static constexpr int R = N * N;
    std::uint32_t all = (1u << R) - 1;
    std::uint32_t not_first_col = 0, not_last_col = 0;
    std::array<std::uint32_t, R> neighbours{};

    Geometry() {
        for (int c = 0; c < R; ++c) {
            if (c % N != 0) not_first_col |= 1u << c;
            if (c % N != N - 1) not_last_col |= 1u << c;
            std::uint32_t m = 0;
            if (c >= N) m |= 1u << (c - N);
            if (c + N < R) m |= 1u << (c + N);
            if (c % N != 0) m |= 1u << (c - 1);
            if (c % N != N - 1) m |= 1u << (c + 1);
            neighbours[c] = m;
        }
    }

    // Cells of `open` reachable from `from` by steps through `open`.
    std::uint32_t region(std::uint32_t from, std::uint32_t open) const {
        std::uint32_t r = from;
        for (;;) {
            std::uint32_t grown = r | (r << N) | (r >> N) | ((r & not_last_col) << 1) | ((r & not_first_col) >> 1);
            grown &= open;
            if (grown == r) return r;
            r = grown;
        }
    }
};

// A state in a layer: the gap's cell, then each pattern tile's, in one word.
template <int N>
struct Packing {
    static constexpr int kBits = N == 5 ? 5 : 4;
    static constexpr std::uint32_t kMask = (1u << kBits) - 1;
};

template <int N>
bool build(std::span<const int> tiles, std::span<std::uint8_t> out, const StopFlag* stop) {
    constexpr int R = N * N;
    using P = Packing<N>;
    static const Geometry<N> geo;
    const int k = static_cast<int>(tiles.size());
    if ((k + 1) * P::kBits > 32) throw std::logic_error("pattern too large");
    const std::uint32_t size = placement_count(R, k);

    std::array<std::uint8_t, 8> home{};
    for (int i = 0; i < k; ++i) home[i] = static_cast<std::uint8_t>(tiles[i] - 1);
    const std::array<std::uint32_t, 8> weight = rank_weights(R, k);
    auto cell_of = [](std::uint32_t word, int i) { return static_cast<int>((word >> (P::kBits * (i + 1))) & P::kMask); };
    auto manhattan = [&](std::uint32_t word) {
        int sum = 0;
        for (int i = 0; i < k; ++i) {
            const int c = cell_of(word, i);
            sum += std::abs(c / N - home[i] / N) + std::abs(c % N - home[i] % N);
        }
        return sum;
    };

    // The gap's cells already queued with each placement: a state's whole
    // region is marked when it is queued, so a slide that only brings the gap
    // elsewhere in a region already reached is told by one bit.
    using Cells = std::conditional_t<(R <= 16), std::uint16_t, std::uint32_t>;
    std::vector<Cells> reached(size, 0);
    std::fill(out.begin(), out.end(), 0);

    // Queues the state (`word`: the gap's cell, then each tile's) unless its
    // region was: the first layer to reach a placement sets its entry.
    auto queue = [&](std::uint32_t rank, std::uint32_t word, std::uint32_t open, int d,
                     std::deque<std::uint32_t>& into) {
        Cells& r = reached[rank];
        const int gap = static_cast<int>(word & P::kMask);
        if ((r >> gap) & 1) return;
        if (r == 0) {
            const int excess = std::min((d - manhattan(word)) / 2, 15);
            out[rank >> 1] |= static_cast<std::uint8_t>(excess << ((rank & 1) * 4));
        }
        r |= static_cast<Cells>(geo.region(1u << gap, open));
        into.push_back(word);
    };

    std::deque<std::uint32_t> layer, next;
    {
        std::uint32_t occupied = 0, word = R - 1;
        for (int i = 0; i < k; ++i) {
            occupied |= 1u << home[i];
            word |= std::uint32_t{home[i]} << (P::kBits * (i + 1));
        }
        queue(rank_placement(home.data(), k, R), word, geo.all & ~occupied, 0, layer);
    }
    // Successors are made a batch at a time and their entries prefetched, so
    // that the cache misses overlap instead of following one another.
    struct Successor {
        std::uint32_t rank, word, open;
    };
    std::vector<Successor> batch;
    constexpr std::size_t kBatch = 64;
    for (int d = 1; !layer.empty(); ++d) {
        next.clear();
        for (std::size_t start = 0; start < layer.size(); start += kBatch) {
            if ((start & 0x3FFF) == 0 && stop_asked(stop)) return false;
            batch.clear();
            const std::size_t stop_at = std::min(layer.size(), start + kBatch);
            for (std::size_t j = start; j < stop_at; ++j) {
                const std::uint32_t word = layer[j];
                const int gap = static_cast<int>(word & P::kMask);
                std::array<std::uint8_t, 8> cell{};
                std::array<std::uint32_t, R> weight_at{};
                std::uint32_t occupied = 0;
                for (int i = 0; i < k; ++i) {
                    cell[i] = static_cast<std::uint8_t>(cell_of(word, i));
                    weight_at[cell[i]] = weight[i];
                    occupied |= 1u << cell[i];
                }
                const std::uint32_t rank = rank_placement(cell.data(), k, R);
                const std::uint32_t open = geo.all & ~occupied;
                const std::uint32_t region = geo.region(1u << gap, open);
                // Each pattern tile beside the region may slide into it, leaving the gap behind.
                for (int i = 0; i < k; ++i) {
                    const int from = cell[i];
                    const int shift = P::kBits * (i + 1);
                    for (std::uint32_t m = geo.neighbours[from] & region; m; m &= m - 1) {
                        const int to = std::countr_zero(m);
                        Successor s;
                        s.rank = rank + static_cast<std::uint32_t>(rank_step<N>(from, to, weight_at.data()));
                        s.word = (word & ~P::kMask & ~(P::kMask << shift)) | (std::uint32_t(to) << shift) |
                                 static_cast<std::uint32_t>(from);
                        s.open = (open | (1u << from)) & ~(1u << to);
                        __builtin_prefetch(&reached[s.rank]);
                        batch.push_back(s);
                    }
                }
            }
            for (const Successor& s : batch) queue(s.rank, s.word, s.open, d, next);
        }
        layer.swap(next);
    }
    return true;
}

int mirror_cell(int cell, int side) { return cell / side * side + side - 1 - cell % side; }

// The cells the gap may be on at the goal of `tiles`: those the bottom-right
// cell reaches without crossing a tile.
std::uint32_t goal_gap_region(int side, std::span<const int> tiles) {
    const int cells = side * side;
    std::vector<bool> open(static_cast<std::size_t>(cells), true);
    for (int t : tiles) open[static_cast<std::size_t>(t - 1)] = false;
    std::uint32_t region = 1u << (cells - 1), grown = region;
    do {
        region = grown;
        for (int c = 0; c < cells; ++c) {
            if (!((region >> c) & 1)) continue;
            for (int to : {c - side, c + side, c % side ? c - 1 : -1, c % side != side - 1 ? c + 1 : -1})
                if (to >= 0 && to < cells && open[static_cast<std::size_t>(to)]) grown |= 1u << to;
        }
    } while (grown != region);
    return region;
}

}  // namespace

bool mirrors(int side, std::span<const int> tiles, std::span<const int> source) {
    if (tiles.size() != source.size()) return false;
    for (int t : tiles)
        if (std::find(source.begin(), source.end(), mirror_cell(t - 1, side) + 1) == source.end()) return false;
    std::uint32_t mirrored = 0;
    const std::uint32_t region = goal_gap_region(side, source);
    for (int c = 0; c < side * side; ++c)
        if ((region >> c) & 1) mirrored |= 1u << mirror_cell(c, side);
    return mirrored == goal_gap_region(side, tiles);
}

void mirror_pattern_db(int side, std::span<const int> tiles, std::span<const int> source,
                       std::span<const std::uint8_t> from, std::span<std::uint8_t> out) {
    const int cells = side * side, k = static_cast<int>(tiles.size());
    if (!mirrors(side, tiles, source)) throw std::logic_error("not a mirror image");
    // The place in `source` of each tile's mirror image.
    std::array<int, 8> partner{};
    for (int i = 0; i < k; ++i)
        partner[i] = static_cast<int>(std::find(source.begin(), source.end(), mirror_cell(tiles[i] - 1, side) + 1) -
                                      source.begin());
    const std::uint32_t size = placement_count(cells, k);
    if (from.size() != table_bytes(cells, k) || out.size() != table_bytes(cells, k))
        throw std::logic_error("bad table size");
    std::fill(out.begin(), out.end(), 0);
    // Every placement in rank order: an odometer of each tile's digit (its
    // cell among those its predecessors leave free).
    std::array<int, 8> digit{};
    std::array<std::uint8_t, 8> cell{}, mirrored{};
    for (std::uint32_t rank = 0; rank < size; ++rank) {
        std::uint32_t taken = 0;
        for (int i = 0; i < k; ++i) {
            int c = 0;
            for (int d = digit[i];; ++c)
                if (!((taken >> c) & 1) && d-- == 0) break;
            taken |= 1u << c;
            cell[i] = static_cast<std::uint8_t>(c);
            mirrored[partner[i]] = static_cast<std::uint8_t>(mirror_cell(c, side));
        }
        const int entry = table_entry(from.data(), rank_placement(mirrored.data(), k, cells));
        out[rank >> 1] |= static_cast<std::uint8_t>(entry << ((rank & 1) * 4));
        for (int i = k - 1; i >= 0; --i) {
            if (++digit[i] < cells - i) break;
            digit[i] = 0;
        }
    }
}

std::uint32_t placement_count(int cells, int k) {
    std::uint64_t n = 1;
    for (int i = 0; i < k; ++i) n *= static_cast<std::uint64_t>(cells - i);
    if (n > (std::uint64_t{1} << 31)) throw std::logic_error("pattern too large");
    return static_cast<std::uint32_t>(n);
}

bool build_pattern_db(int side, std::span<const int> tiles, std::span<std::uint8_t> out, const StopFlag* stop) {
    if (tiles.empty() || tiles.size() > 7) throw std::logic_error("bad pattern");
    if (out.size() != table_bytes(side * side, static_cast<int>(tiles.size()))) throw std::logic_error("bad table size");
    switch (side) {
    case 3: return build<3>(tiles, out, stop);
    case 4: return build<4>(tiles, out, stop);
    case 5: return build<5>(tiles, out, stop);
    default: throw std::logic_error("bad side");
    }
}

}  // namespace tessera::solver::detail
