// The solver's two ways with 5 x 5 boards, open to its tests and benchmark.
#pragma once

#include <optional>
#include <vector>

#include "solver/solver.h"

namespace tessera::solver::detail {

// Boards the weighted search may visit before solve() gives up on it and
// reduces the board instead.
inline constexpr long long kWeightedBudget = 6'000'000;

// Weighted IDA* (f = g + 1.5 h): at most 1.5 times the shortest solution, or
// nothing when more than `budget` boards were visited.
std::optional<std::vector<int>> weighted_5(const Board& board, long long budget);

// First row and column a few tiles at a time, then the 4 x 4 solver; the
// shorter of row first and column first. Quick on every board.
std::vector<int> reduce_5(const Board& board);

}  // namespace tessera::solver::detail
