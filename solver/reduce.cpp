// Solving by reduction: the first row and column are placed a few tiles at a
// time, then the board one smaller finishes the rest. Each step is shortest
// for its own tiles and small enough to take milliseconds whatever the board,
// so reduction is the answer of last resort when a search runs out of budget.
// The last two tiles of a line go together: the corner cell is a dead end
// once its neighbour in the line is fixed. Placing the corner three first
// measured shorter than a row of three first (1.35 against 1.44 times the
// shortest on 5 x 5).
#include <array>
#include <cstdint>
#include <climits>
#include <functional>
#include <stdexcept>

#include "solver/internal.h"

namespace tessera::solver::detail {
namespace {

// Brings `tiles` (up to three) home by the fewest slides that leave the
// `fixed` cells alone: a breadth-first search over the cells of the gap and
// of those tiles, the other tiles being alike for this purpose.
template <int N>
void place(Board& b, const std::vector<int>& tiles, std::uint32_t fixed, std::vector<int>& moves) {
    constexpr int R = N * N;
    const int k = static_cast<int>(tiles.size());
    std::size_t size = R;
    for (int i = 0; i < k; ++i) size *= R;
    auto encode = [&](int gap, const std::array<int, 3>& pos) {
        std::size_t s = 0;
        for (int i = k - 1; i >= 0; --i) s = s * R + static_cast<std::size_t>(pos[i]);
        return static_cast<std::int32_t>(s * R + static_cast<std::size_t>(gap));
    };
    auto decode = [&](std::int32_t s, int& gap, std::array<int, 3>& pos) {
        gap = s % R;
        s /= R;
        for (int i = 0; i < k; ++i, s /= R) pos[i] = s % R;
    };
    auto home = [&](const std::array<int, 3>& pos) {
        for (int i = 0; i < k; ++i)
            if (pos[i] != tiles[i] - 1) return false;
        return true;
    };

    std::array<int, 3> pos{};
    int gap = 0;
    for (int c = 0; c < R; ++c) {
        if (b[c] == 0) gap = c;
        for (int i = 0; i < k; ++i)
            if (b[c] == tiles[i]) pos[i] = c;
    }
    if (home(pos)) return;
    std::vector<std::int32_t> parent(size, -1);
    std::vector<std::int32_t> queue{encode(gap, pos)};
    parent[queue[0]] = queue[0];
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::int32_t s = queue[head];
        decode(s, gap, pos);
        const int r = gap / N, c = gap % N;
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (const auto& step : steps) {
            const int nr = r + step[0], nc = c + step[1];
            if (nr < 0 || nr >= N || nc < 0 || nc >= N) continue;
            const int to = nr * N + nc;
            if ((fixed >> to) & 1) continue;
            std::array<int, 3> next = pos;
            for (int i = 0; i < k; ++i)
                if (next[i] == to) next[i] = gap;
            const std::int32_t t = encode(to, next);
            if (parent[t] >= 0) continue;
            parent[t] = s;
            if (!home(next)) {
                queue.push_back(t);
                continue;
            }
            // Found: the gap's cells from the start, replayed on the real board.
            std::vector<int> gaps;
            for (std::int32_t x = t; parent[x] != x; x = parent[x]) gaps.push_back(x % R);
            for (auto it = gaps.rbegin(); it != gaps.rend(); ++it) {
                const int tile = b[*it];
                slide(b, tile);
                moves.push_back(tile);
            }
            return;
        }
    }
    throw std::logic_error("tiles cannot be placed");
}

using Finish = std::function<std::optional<std::vector<int>>(const Board&)>;

// The first row and column, then `finish` on the rest renumbered as a board
// of its own.
template <int N>
std::optional<std::vector<int>> reduce_once(const Board& board, const Finish& finish) {
    constexpr int M = N - 1;
    Board b = board;
    std::vector<int> moves;
    std::uint32_t fixed = 0;
    // The corner three, the rest of the first row, the rest of the first column.
    std::vector<std::vector<int>> steps{{1, 2, N + 1}, {}, {}};
    for (int t = 3; t <= N; ++t) steps[1].push_back(t);
    for (int r = 2; r < N; ++r) steps[2].push_back(r * N + 1);
    for (const std::vector<int>& tiles : steps) {
        place<N>(b, tiles, fixed, moves);
        for (int t : tiles) fixed |= 1u << (t - 1);
    }
    Board rest(M * M);
    for (int r = 1; r < N; ++r)
        for (int c = 1; c < N; ++c) {
            const int t = b[r * N + c];
            rest[(r - 1) * M + (c - 1)] = t == 0 ? 0 : ((t - 1) / N - 1) * M + ((t - 1) % N - 1) + 1;
        }
    const std::optional<std::vector<int>> finished = finish(rest);
    if (!finished) return std::nullopt;
    for (int t : *finished) {
        const int cell = t - 1;
        moves.push_back((cell / M + 1) * N + (cell % M + 1) + 1);
    }
    return moves;
}

int mirror_cell(int cell, int side) { return (cell % side) * side + cell / side; }

// Row first on the board, and column first (row first on its mirror image);
// the shorter wins.
template <int N>
std::optional<std::vector<int>> reduce_both_ways(const Board& board, const Finish& finish) {
    std::optional<std::vector<int>> direct = reduce_once<N>(board, finish);
    if (!direct) return std::nullopt;
    Board mirrored(N * N);
    for (int c = 0; c < N * N; ++c)
        mirrored[mirror_cell(c, N)] = board[c] == 0 ? 0 : mirror_cell(board[c] - 1, N) + 1;
    std::optional<std::vector<int>> other = reduce_once<N>(mirrored, finish);
    if (!other || other->size() >= direct->size()) return direct;
    for (int& t : *other) t = mirror_cell(t - 1, N) + 1;
    return other;
}

std::optional<std::vector<int>> solve_3(const Board& board, Budget& budget) {
    // A 3 x 3 search takes a few thousand steps at most: never cut short but by a stop.
    Budget unbounded{LLONG_MAX, budget.stop};
    std::optional<std::vector<int>> moves = search(tables(3), board, 1, 1, unbounded);
    budget.stopped = budget.stopped || unbounded.stopped;
    return moves;
}

}  // namespace

std::optional<std::vector<int>> reduce(const Board& board, Budget& budget) {
    switch (side_of(board)) {
    case 4: return reduce_both_ways<4>(board, [&](const Board& rest) { return solve_3(rest, budget); });
    case 5: {
        // The two 4 x 4 rests share what is left of the budget.
        const long long each = std::max(0LL, budget.left / 2);
        return reduce_both_ways<5>(board, [&](const Board& rest) -> std::optional<std::vector<int>> {
            Budget part{each, budget.stop};
            std::optional<Solution> s = solve_small_within(rest, part);
            budget.left -= part.used;
            budget.used += part.used;
            budget.stopped = budget.stopped || part.stopped;
            if (!s) return std::nullopt;
            return std::move(s->moves);
        });
    }
    default: throw std::invalid_argument("reduction is for 4 x 4 and 5 x 5 boards");
    }
}

std::optional<std::vector<int>> reduce_to_3(const Board& board, const StopFlag* stop) {
    Budget unbounded{LLONG_MAX, stop};
    const Finish finish_3 = [&](const Board& rest) { return solve_3(rest, unbounded); };
    switch (side_of(board)) {
    case 4: return reduce_both_ways<4>(board, finish_3);
    case 5:
        return reduce_both_ways<5>(board, [&](const Board& rest) { return reduce_both_ways<4>(rest, finish_3); });
    default: throw std::invalid_argument("reduction is for 4 x 4 and 5 x 5 boards");
    }
}

std::vector<int> reduce_5(const Board& board) {
    return *reduce_both_ways<5>(board, [](const Board& rest) {
        Budget unbounded{LLONG_MAX, {}};
        return search(tables(4), rest, 1, 1, unbounded);
    });
}

}  // namespace tessera::solver::detail
