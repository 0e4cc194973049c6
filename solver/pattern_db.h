// Additive pattern databases, internal to the solver.
//
// A pattern is a set of tiles; its table gives, for every placement of those
// tiles, the fewest slides OF THOSE TILES that bring them home, whatever the
// other tiles do. Slides of other tiles are free, so tables of disjoint
// patterns add up to a lower bound on the whole solution.
//
// Compact on two counts:
// - Placements are ranked densely (Korf and Felner): the first tile's cell
//   is a digit of base `cells`, each next tile's cell is counted among the
//   cells its predecessors leave free, a digit of base one less. Six tiles of
//   4 x 4 take 16!/10! = 5.8 million entries where the plain cells x 16^k
//   index takes 16.8 million, most of them impossible placements.
// - An entry is half a byte: not the distance but its excess over the
//   pattern tiles' Manhattan distance, halved. Every slide of a pattern tile
//   moves it one step nearer or farther, so the two always have the same
//   parity; the search adds the Manhattan distance back, which it keeps up to
//   date anyway. The halved excess of a 4 x 4 six-tile pattern is at most
//   7 and of a 5 x 5 five-tile one at most 8, well inside the 0..15 of four
//   bits; a larger one would be stored as 15, still a lower bound.
//   Storing the distance modulo 3 (two bits) was rejected: it relies on
//   every slide changing an entry by at most one, which does not hold here,
//   where an entry is the least over all the gap's places.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include "solver/solver.h"

namespace tessera::solver::detail {

// Placements of k tiles on `cells` cells: cells! / (cells - k)!.
std::uint32_t placement_count(int cells, int k);

// Bytes of a table: two entries a byte.
inline std::size_t table_bytes(int cells, int k) { return (std::size_t{placement_count(cells, k)} + 1) / 2; }

// The dense rank of the placement `cell[0..k)` (all different) on `cells`
// cells. Counted by comparisons: a population count is a slow library call
// on processors without the instruction, the default target.
inline std::uint32_t rank_placement(const std::uint8_t* cell, int k, int cells) {
    std::uint32_t rank = 0;
    for (int i = 0; i < k; ++i) {
        int digit = cell[i];
        for (int j = 0; j < i; ++j) digit -= cell[j] < cell[i];
        rank = rank * static_cast<std::uint32_t>(cells - i) + static_cast<std::uint32_t>(digit);
    }
    return rank;
}

// The weight of each tile's digit in a rank: the product of the later digits' bases.
inline std::array<std::uint32_t, 8> rank_weights(int cells, int k) {
    std::array<std::uint32_t, 8> weight{};
    std::uint32_t w = 1;
    for (int i = k - 1; i >= 0; --i) {
        weight[i] = w;
        w *= static_cast<std::uint32_t>(cells - i);
    }
    return weight;
}

// The change in rank when a pattern tile slides from cell a to cell b beside
// it on a side x side board; `weight_at` holds, for each cell, the weight of
// the digit of the pattern tile on it (0 for a cell without one). The tile's
// own digit moves by b - a, less one for each earlier tile it passes; each
// later tile it passes gains or loses one. Earlier tiles have the larger
// weights, which tells them apart. Only a slide between rows passes cells.
template <int N>
inline std::int32_t rank_step(int a, int b, const std::uint32_t* weight_at) {
    const auto own = static_cast<std::int32_t>(weight_at[a]);
    std::int32_t step = (b - a) * own;
    if (b - a == N || a - b == N) {
        const int low = std::min(a, b);
        std::int32_t passed = 0;
        for (int j = 1; j < N; ++j) {
            const auto w = static_cast<std::int32_t>(weight_at[low + j]);
            passed += w > own ? -own : w;
        }
        step += b > a ? passed : -passed;
    }
    return step;
}

// Entry `rank` of a table: the halved excess over the Manhattan distance.
inline int table_entry(const std::uint8_t* table, std::uint32_t rank) {
    return (table[rank >> 1] >> ((rank & 1) * 4)) & 15;
}

// Told after each layer of a build: the slides so far and the share of the
// placements reached.
using BuildProgress = std::function<void(int slides, double reached)>;

// Fills `out` (table_bytes long) with the table of `tiles` on a side x side
// board, by breadth-first search back from the goal. Takes a few seconds
// for six tiles of 4 x 4 or five of 5 x 5, minutes for eight of 4 x 4.
// Working memory: a byte a placement for up to six tiles, two for more.
// Returns false, `out` unfinished, when `stop` was requested first. Throws
// std::bad_alloc.
bool build_pattern_db(int side, std::span<const int> tiles, std::span<std::uint8_t> out, const StopFlag* stop,
                      const BuildProgress& progress = {});

// Whether the table of `tiles` is the table of `source` seen in a mirror
// standing at the board's right edge: each tile of one is the mirror image of
// a tile of the other, and the gap's start (the goal's free cells that the
// bottom-right cell reaches) mirrors too. Slides mirror into slides, so the
// distances agree placement for placement.
bool mirrors(int side, std::span<const int> tiles, std::span<const int> source);

// Fills `out` with the table of `tiles` from the table `from` of `source`,
// which mirrors it (see mirrors): a fraction of a second where building
// takes seconds.
void mirror_pattern_db(int side, std::span<const int> tiles, std::span<const int> source,
                       std::span<const std::uint8_t> from, std::span<std::uint8_t> out);

}  // namespace tessera::solver::detail
