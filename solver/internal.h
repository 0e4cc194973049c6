// The solver's searches, open to its tests and benchmark.
#pragma once

#include <optional>
#include <vector>

#include "solver/solver.h"
#include "solver/tables.h"

namespace tessera::solver::detail {

// Boards a search may still expand, and the flag that abandons it. Shared
// by the searches one answer tries in turn, so that together they keep to it.
struct Budget {
    long long left = 0;
    const StopFlag* stop = nullptr;
    long long used = 0;  // boards expanded so far
    bool stopped = false;
};

// Iterative-deepening A* with the bound f = kG * g + kH * h: shortest
// solutions with kG = kH = 1, at most kH / kG times the shortest otherwise.
// Nothing when the budget ran out or the search was stopped first.
// With an unbounded budget (LLONG_MAX), `threads` share the work; the answer
// is the one a single thread finds. A bounded search runs on one, so that
// its steps, and so its answer, repeat.
std::optional<std::vector<int>> search(const Tables& tables, const Board& board, int kG, int kH, Budget& budget,
                                       int threads = 1);

// Boards the 5 x 5 weighted search may expand in solve() before it reduces
// the board instead.
inline constexpr long long kWeightedBudget = 6'000'000;

// Whether another thread is making the 5 x 5 tables, or the 4 x 4 ones that
// come first (see prepare): a 5 x 5 search meanwhile reduces the board with
// the 4 x 4 ones rather than wait or make them twice.
bool five_on_their_way();

// Weighted IDA* (f = g + 1.5 h) on 5 x 5: at most 1.5 times the shortest
// solution, or nothing when more than `budget` boards were expanded.
std::optional<std::vector<int>> weighted_5(const Board& board, long long budget);

// By reduction: the first row and column placed a few tiles at a time, then
// the board one smaller. Quick on every board, but longer than the searches'
// answers. On 5 x 5, the smaller board is solved by solve_4 within `budget`;
// on 4 x 4, the 3 x 3 rest is solved outright. Nothing when stopped.
std::optional<std::vector<int>> reduce(const Board& board, Budget& budget);

// 4 x 4 or 5 x 5 by reduction down to 3 x 3 (twice on 5 x 5), the 3 x 3 rest
// solved shortest: needs no tables but 3 x 3's. Nothing when stopped.
std::optional<std::vector<int>> reduce_to_3(const Board& board, const StopFlag* stop);

// 5 x 5 by reduction, the 4 x 4 rest solved shortest: the shorter of row
// first and column first.
std::vector<int> reduce_5(const Board& board);

// A 4 x 4 or 3 x 3 solution within the budget: shortest when the plain search
// ends within three quarters of it, else the weighted search's (at most 1.5
// times the shortest) within the rest, else by reduction. Nothing when stopped.
std::optional<Solution> solve_small_within(const Board& board, Budget& budget);

}  // namespace tessera::solver::detail
