// Pattern databases by breadth-first search back from the goal.
//
// The search walks placements of the pattern's tiles together with the gap.
// Slides of non-pattern tiles cost nothing, so the gap roams freely over its
// whole region (the cells it reaches without passing a pattern tile): each
// (placement, region) is expanded once, and the search goes layer by layer
// in the number of pattern-tile slides (a 0-1 breadth-first search). The first
// layer that reaches a placement holds its distance, the least over all gap
// positions.
#include "solver/pattern_db.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <stdexcept>

namespace tessera::solver::detail {
namespace {

template <int N>
struct Geometry {
    static constexpr int R = N * N;
    std::uint32_t all = (R == 32 ? ~0u : (1u << R) - 1);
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
            grown |= from;
            if (grown == r) return r;
            r = grown;
        }
    }
};

template <int N>
std::vector<std::uint8_t> build(const std::vector<int>& tiles) {
    constexpr int R = N * N;
    const Geometry<N> geo;
    const int k = static_cast<int>(tiles.size());
    std::array<std::uint64_t, 8> mul{};
    mul[0] = 1;
    for (int i = 1; i <= k; ++i) mul[i] = mul[i - 1] * R;
    const std::uint64_t size = mul[k];
    // States (placement, gap cell) are numbered index * R + gap and must fit 32 bits.
    if (size * R > (std::uint64_t{1} << 32)) throw std::logic_error("pattern too large");

    // One word per placement: the gap cells already queued (low R bits) and,
    // above them, one more than the distance (0 while unknown). Keeping both in
    // one word costs one cache miss per successor, the build's main cost.
    constexpr int kDistShift = 25;
    static_assert(R <= kDistShift);
    std::vector<std::uint32_t> word(size, 0);

    // Queues the state unless seen: marks its whole region, so each
    // (placement, region) is queued and expanded once, and the first layer to
    // reach a placement sets its distance.
    auto queue = [&](std::uint32_t index, int gap, std::uint32_t occupied, std::uint32_t d,
                     std::vector<std::uint32_t>& into) {
        std::uint32_t& w = word[index];
        if ((w >> gap) & 1) return;
        w |= geo.region(1u << gap, geo.all & ~occupied);
        if ((w >> kDistShift) == 0) w |= (d + 1) << kDistShift;
        into.push_back(index * R + gap);
    };
    auto decode = [&](std::uint32_t index, std::array<int, 8>& pos) {
        std::uint32_t occupied = 0;
        for (int i = 0; i < k; ++i, index /= R) {  // R is a constant: no division instructions
            pos[i] = static_cast<int>(index % R);
            occupied |= 1u << pos[i];
        }
        return occupied;
    };

    std::vector<std::uint32_t> layer, next;
    {
        std::uint32_t goal = 0, occupied = 0;
        for (int i = 0; i < k; ++i) {
            goal += static_cast<std::uint32_t>((tiles[i] - 1) * mul[i]);
            occupied |= 1u << (tiles[i] - 1);
        }
        queue(goal, R - 1, occupied, 0, layer);
    }
    // Successors are made a batch at a time and their words prefetched, so
    // that the cache misses overlap instead of following one another.
    struct Successor {
        std::uint32_t index, occupied;
        int gap;
    };
    std::vector<Successor> batch;
    constexpr std::size_t kBatch = 64;
    for (std::uint32_t d = 1; !layer.empty(); ++d) {
        next.clear();
        for (std::size_t start = 0; start < layer.size(); start += kBatch) {
            batch.clear();
            const std::size_t stop = std::min(layer.size(), start + kBatch);
            for (std::size_t j = start; j < stop; ++j) {
                const std::uint32_t index = layer[j] / R;
                const int gap = static_cast<int>(layer[j] % R);
                std::array<int, 8> pos{};
                const std::uint32_t occupied = decode(index, pos);
                const std::uint32_t region = geo.region(1u << gap, geo.all & ~occupied);
                // Each pattern tile beside the region may slide into it, leaving the gap behind.
                for (int i = 0; i < k; ++i) {
                    const std::uint32_t from_bit = 1u << pos[i];
                    for (std::uint32_t m = geo.neighbours[pos[i]] & region; m; m &= m - 1) {
                        const int to = std::countr_zero(m);
                        const auto moved =
                            static_cast<std::uint32_t>(index + (to - pos[i]) * static_cast<std::int64_t>(mul[i]));
                        __builtin_prefetch(&word[moved]);
                        batch.push_back({moved, (occupied & ~from_bit) | (1u << to), pos[i]});
                    }
                }
            }
            for (const Successor& s : batch) queue(s.index, s.gap, s.occupied, d, next);
        }
        layer.swap(next);
    }

    std::vector<std::uint8_t> dist(size, 0xFF);  // 0xFF: two tiles on one cell
    for (std::uint64_t i = 0; i < size; ++i)
        if (word[i] >> kDistShift) dist[i] = static_cast<std::uint8_t>((word[i] >> kDistShift) - 1);
    return dist;
}

}  // namespace

std::vector<std::uint8_t> build_pattern_db(int side, const std::vector<int>& tiles) {
    if (tiles.empty() || tiles.size() > 7) throw std::logic_error("bad pattern");
    switch (side) {
    case 3: return build<3>(tiles);
    case 4: return build<4>(tiles);
    case 5: return build<5>(tiles);
    default: throw std::logic_error("bad side");
    }
}

}  // namespace tessera::solver::detail
