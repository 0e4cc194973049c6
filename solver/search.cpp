// The search: iterative-deepening A* over whole boards, guided by additive
// pattern databases.
//
// Heuristic: the sum of the pattern tables over a partition of the tiles,
// and the same sum on the board reflected about its main diagonal (the goal
// maps onto itself, and the partition onto a different one); the larger of
// the two. Both sums follow each slide in O(1): one tile moves, so one index
// of each sum changes by one product.
//
// 3 x 3 and 4 x 4 are searched with the plain bound f = g + h, so solutions
// are shortest.
//
// 5 x 5: the bound is f = g + 1.5 h (weighted IDA*). Along a shortest path
// f stays within 1.5 times its length, so a solution is never more than 1.5
// times the shortest; on the fifty published boards the solutions average
// 1.15 times the shortest and take well under a second, where the unweighted
// search would take hours. But its time has a long tail: about one random
// board in twenty needs tens of millions of boards visited, some seconds.
// So the search has a budget, and a board that exhausts it is reduced
// instead: first row and column placed a few tiles at a time, then the 4 x 4
// solver. Reduction alone is quick on every board but longer (1.35 times
// the shortest on average on the published set), hence only the fallback.
// Weighted A* with a closed list was tried too: it visited a third as many
// boards, but ran slower, its table of seen boards missing the cache at
// every step, and had the same tail.
#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "solver/internal.h"
#include "solver/pattern_db.h"
#include "solver/solver.h"

namespace tessera::solver {
namespace detail {
namespace {

struct Tables {
    std::vector<std::vector<std::uint8_t>> dbs;  // one for each pattern
    std::array<int, 25> pattern_of{};            // tile -> its pattern
    std::array<int, 25> weight{};                // tile -> its factor in the pattern's index
};

// Partitions into patterns of neighbouring tiles (the goal has the gap at the
// bottom right). No partition is its own mirror image about the main
// diagonal, so the reflected sum groups the tiles differently and adds
// information.
const std::vector<std::vector<int>>& partition(int side) {
    static const std::vector<std::vector<int>> p3{{1, 2, 3, 4}, {5, 6, 7, 8}};
    // 6-6-3: the left column with 6 and 10; the lower right block with 14; the top row's rest.
    static const std::vector<std::vector<int>> p4{{1, 5, 6, 9, 10, 13}, {7, 8, 11, 12, 14, 15}, {2, 3, 4}};
    // 5-5-5-5-4: tables of 25^5 bytes each build in a fraction of a second;
    // six-tile ones would be twenty-five times the size and time. Of six
    // groupings tried, this one visited the fewest boards on the published set.
    static const std::vector<std::vector<int>> p5{
        {1, 2, 3, 4, 5}, {6, 7, 8, 11, 12}, {9, 10, 13, 14, 15}, {16, 17, 18, 21, 22}, {19, 20, 23, 24}};
    return side == 3 ? p3 : side == 4 ? p4 : p5;
}

// The tables are independent: built side by side on up to as many threads as
// the machine has cores, since the build waits on memory more than it counts.
Tables make_tables(int side) {
    const std::vector<std::vector<int>>& patterns = partition(side);
    Tables t;
    t.dbs.resize(patterns.size());
    const int cells = side * side;
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        int factor = 1;
        for (int tile : patterns[p]) {
            t.pattern_of[tile] = static_cast<int>(p);
            t.weight[tile] = factor;
            factor *= cells;
        }
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> failed(patterns.size());
    auto work = [&] {
        for (std::size_t p; (p = next++) < patterns.size();) {
            try {
                t.dbs[p] = build_pattern_db(side, patterns[p]);
            } catch (...) {  // out of memory: handed to the caller, not std::terminate
                failed[p] = std::current_exception();
            }
        }
    };
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t helpers = std::min(cores, patterns.size()) - 1;
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {  // no threads here (some web builds): this one does it all
            break;
        }
    }
    work();
    for (std::thread& thread : threads) thread.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
    return t;
}

const Tables& tables(int side) {
    static std::once_flag once[3];
    static Tables built[3];
    const int i = side - 3;
    std::call_once(once[i], [&] { built[i] = make_tables(side); });
    return built[i];
}

template <int N>
class Search {
public:
    static constexpr int R = N * N;

    // f = kG * g + kH * h: 1 and 1 for shortest solutions, 2 and 3 for g + 1.5 h.
    Search(const Tables& t, const Board& board, int kG, int kH) : t_(t), kG_(kG), kH_(kH) {
        for (int c = 0; c < R; ++c) {
            cells_[c] = static_cast<std::int8_t>(board[c]);
            if (board[c] == 0) gap_ = c;
            mirror_cell_[c] = (c % N) * N + c / N;
        }
        for (int c = 0; c < R; ++c) {
            n_neighbours_[c] = 0;
            auto add = [&](int to) { neighbours_[c][n_neighbours_[c]++] = to; };
            if (c >= N) add(c - N);
            if (c % N != 0) add(c - 1);
            if (c % N != N - 1) add(c + 1);
            if (c + N < R) add(c + N);
        }
        const int patterns = static_cast<int>(t_.dbs.size());
        index_.fill(0);
        mirror_index_.fill(0);
        for (int c = 0; c < R; ++c) {
            const int tile = cells_[c];
            if (tile == 0) continue;
            index_[t_.pattern_of[tile]] += c * t_.weight[tile];
            const int mt = mirror_tile(tile);
            mirror_index_[t_.pattern_of[mt]] += mirror_cell_[c] * t_.weight[mt];
        }
        sum_ = mirror_sum_ = 0;
        for (int p = 0; p < patterns; ++p) {
            value_[p] = t_.dbs[p][index_[p]];
            mirror_value_[p] = t_.dbs[p][mirror_index_[p]];
            sum_ += value_[p];
            mirror_sum_ += mirror_value_[p];
        }
    }

    // The solution, or nothing when more than `budget` boards were visited.
    std::optional<std::vector<int>> run(long long budget = LLONG_MAX) {
        const int h = std::max(sum_, mirror_sum_);
        if (h == 0) return std::vector<int>{};
        budget_ = budget;
        bound_ = kH_ * h;
        for (;;) {
            next_bound_ = INT_MAX;
            path_.clear();
            if (dfs(0, -1)) return path_;
            if (budget_ < 0) return std::nullopt;
            bound_ = next_bound_;
        }
    }

private:
    int mirror_tile(int tile) const { return mirror_cell_[tile - 1] + 1; }

    struct Child {
        int cell, f, h, value, mirror_value;
    };

    bool dfs(int g, int came_from) {
        if (--budget_ < 0) return false;
        // Children: every tile beside the gap but the one just slid, best first.
        std::array<Child, 4> kids;
        int n = 0;
        for (int k = 0; k < n_neighbours_[gap_]; ++k) {
            const int c = neighbours_[gap_][k];
            if (c == came_from) continue;
            const int tile = cells_[c];
            const int p = t_.pattern_of[tile];
            const int v = t_.dbs[p][index_[p] + (gap_ - c) * t_.weight[tile]];
            const int mt = mirror_tile(tile);
            const int mp = t_.pattern_of[mt];
            const int mv = t_.dbs[mp][mirror_index_[mp] + (mirror_cell_[gap_] - mirror_cell_[c]) * t_.weight[mt]];
            const int h = std::max(sum_ - value_[p] + v, mirror_sum_ - mirror_value_[mp] + mv);
            Child kid{c, kG_ * (g + 1) + kH_ * h, h, v, mv};
            int i = n++;
            while (i > 0 && kids[i - 1].f > kid.f) {
                kids[i] = kids[i - 1];
                --i;
            }
            kids[i] = kid;
        }
        for (int i = 0; i < n; ++i) {
            const Child& kid = kids[i];
            if (kid.f > bound_) {
                next_bound_ = std::min(next_bound_, kid.f);
                break;  // the rest are no better
            }
            const int from = gap_, c = kid.cell, tile = cells_[c];
            const int p = t_.pattern_of[tile], mt = mirror_tile(tile), mp = t_.pattern_of[mt];
            const int step = (from - c) * t_.weight[tile];
            const int mirror_step = (mirror_cell_[from] - mirror_cell_[c]) * t_.weight[mt];
            const int old_v = value_[p], old_mv = mirror_value_[mp];
            cells_[from] = static_cast<std::int8_t>(tile);
            cells_[c] = 0;
            gap_ = c;
            index_[p] += step;
            mirror_index_[mp] += mirror_step;
            value_[p] = kid.value;
            mirror_value_[mp] = kid.mirror_value;
            sum_ += kid.value - old_v;
            mirror_sum_ += kid.mirror_value - old_mv;
            path_.push_back(tile);

            if (kid.h == 0 || dfs(g + 1, from)) return true;
            if (budget_ < 0) return false;  // unwinds without undoing: the search is over

            path_.pop_back();
            sum_ -= kid.value - old_v;
            mirror_sum_ -= kid.mirror_value - old_mv;
            value_[p] = old_v;
            mirror_value_[mp] = old_mv;
            index_[p] -= step;
            mirror_index_[mp] -= mirror_step;
            gap_ = from;
            cells_[c] = static_cast<std::int8_t>(tile);
            cells_[from] = 0;
        }
        return false;
    }

    const Tables& t_;
    const int kG_, kH_;
    std::array<std::int8_t, R> cells_{};
    int gap_ = 0;
    std::array<int, R> mirror_cell_{};
    std::array<std::array<int, 4>, R> neighbours_{};
    std::array<int, R> n_neighbours_{};
    std::array<int, 8> index_{}, mirror_index_{}, value_{}, mirror_value_{};
    int sum_ = 0, mirror_sum_ = 0;
    int bound_ = 0, next_bound_ = 0;
    long long budget_ = 0;
    std::vector<int> path_;
};


// 5 x 5 by reduction: the first row and column are placed a few tiles at a
// time, then the 4 x 4 solver finishes the rest. Each step is shortest for
// its own tiles and small enough to take milliseconds whatever the board.
// The last two tiles of a line go together: the corner cell is a dead end
// once its neighbour in the line is fixed. Placing the corner three first
// measured shorter than a row of three first (1.35 against 1.44 times the
// shortest).

int mirror5(int cell) { return (cell % 5) * 5 + cell / 5; }

// Brings `tiles` (up to three) home by the fewest slides that leave the
// `fixed` cells alone: a breadth-first search over the cells of the gap and
// of those tiles, the other tiles being alike for this purpose.
void place(Board& b, const std::vector<int>& tiles, std::uint32_t fixed, std::vector<int>& moves) {
    constexpr int N = 5, R = 25;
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

std::vector<int> reduce_once(const Board& board) {
    Board b = board;
    std::vector<int> moves;
    std::uint32_t fixed = 0;
    const std::vector<std::vector<int>> steps{{1, 2, 6}, {3, 4, 5}, {11, 16, 21}};
    for (const std::vector<int>& tiles : steps) {
        place(b, tiles, fixed, moves);
        for (int t : tiles) fixed |= 1u << (t - 1);
    }
    // The bottom-right 4 x 4, renumbered as a board of its own.
    Board rest(16);
    for (int r = 1; r < 5; ++r)
        for (int c = 1; c < 5; ++c) {
            const int t = b[r * 5 + c];
            rest[(r - 1) * 4 + (c - 1)] = t == 0 ? 0 : ((t - 1) / 5 - 1) * 4 + ((t - 1) % 5 - 1) + 1;
        }
    const std::vector<int> finish = *Search<4>(tables(4), rest, 1, 1).run();
    for (int t : finish) {
        const int cell = t - 1;
        moves.push_back((cell / 4 + 1) * 5 + (cell % 4 + 1) + 1);
    }
    return moves;
}

}  // namespace

std::vector<int> reduce_5(const Board& board) {
    // Row first on the board, and column first (row first on its mirror image); the shorter wins.
    std::vector<int> direct = reduce_once(board);
    Board mirrored(25);
    for (int c = 0; c < 25; ++c) mirrored[mirror5(c)] = board[c] == 0 ? 0 : mirror5(board[c] - 1) + 1;
    std::vector<int> other = reduce_once(mirrored);
    if (other.size() >= direct.size()) return direct;
    for (int& t : other) t = mirror5(t - 1) + 1;
    return other;
}

std::optional<std::vector<int>> weighted_5(const Board& board, long long budget) {
    return Search<5>(tables(5), board, 2, 3).run(budget);
}

}  // namespace detail

bool solves_optimally(int side) { return side == 3 || side == 4; }

void prepare(int side) {
    if (side < 3 || side > 5) throw std::invalid_argument("a board's side is 3, 4 or 5");
    detail::tables(side);
    if (side == 5) detail::tables(4);  // for boards that are reduced
}

std::vector<int> solve(const Board& board) {
    if (std::string why = check_board(board); !why.empty()) throw std::invalid_argument(why);
    if (!is_solvable(board)) throw std::invalid_argument("this board cannot be solved");
    if (is_solved(board)) return {};
    const int side = side_of(board);
    const detail::Tables& t = detail::tables(side);
    switch (side) {
    case 3: return *detail::Search<3>(t, board, 1, 1).run();
    case 4: return *detail::Search<4>(t, board, 1, 1).run();
    default:
        if (auto moves = detail::weighted_5(board, detail::kWeightedBudget)) return *moves;
        return detail::reduce_5(board);
    }
}

int next_move(const Board& board) {
    const std::vector<int> moves = solve(board);
    return moves.empty() ? 0 : moves.front();
}

}  // namespace tessera::solver
