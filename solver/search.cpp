// The search: iterative-deepening A* over whole boards, guided by additive
// pattern databases.
//
// Heuristic: the largest of several sums, each the tiles' Manhattan distance
// plus twice the entries of a partition's tables (an entry is half a
// pattern's excess over its tiles' Manhattan distance). A partition is looked
// up on the board and on the board reflected about its main diagonal (the
// goal maps onto itself, and the partition onto a different one). Every
// value follows each slide in O(1): one tile moves, so in each sum one
// pattern's rank changes, by a step worked out from the cells the tile passes.
//
// 4 x 4 takes two partitions into 6-6-3: three blocks, the left two
// columns' top three rows, the right two columns' top three rows, and the
// bottom row; and the left column with 6 and 10, the lower right block with
// 14, the top row's rest. Either alone expands twice the boards of the two
// together on a hard search (on the 80-slide boards 579 million against 243
// million), for 6 MB more and a third more time a board. A third partition
// saved only a quarter more. Still, a few boards take minutes: the transposed
// goal (72 slides), whose tiles all stand where the diagonal mirrors them,
// starts at 48 under every grouping into six, six and three tried (seven), and
// at its Manhattan distance, 40, under the walking distance: its cost is the
// gap's long way round, which no sum of a few tiles' slides sees. Looking a
// partition up on the dual board (the inverse permutation), a known
// strengthening, is not a lower bound here unless the gap is home: where it
// is not, the reversed solution is no solution. So a search with no budget
// shares its passes among the machine's cores (run_on_threads), and
// tessera-solve may be given stronger tables, eight and seven tiles with the
// reflection (strong_layout), which see more of the gap's way round but take
// 288 MB even at half a byte an entry and minutes to build: never a hint's.
//
// 5 x 5 is searched with the bound f = g + 1.5 h (weighted IDA*): along a
// shortest path f stays within 1.5 times its length, so a solution is never
// more than 1.5 times the shortest; on the fifty published boards the
// solutions average 1.15 times the shortest and take well under a second,
// where the unweighted search would take hours. Weighted A* with a closed
// list was tried too: it expanded a third as many boards, but ran slower, its
// table of seen boards missing the cache at every step.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "solver/internal.h"
#include "solver/pattern_db.h"

namespace tessera::solver::detail {
namespace {

constexpr int kMaxLookups = 48;  // patterns in all sums

// A board some slides into a pass, for another thread to search on from.
struct Split {
    std::vector<int> path;  // the slides from the start
    int came_from = -1;     // the gap's cell before the last of them
    bool solved = false;    // the board is the goal
};

// N: the side; S: how many sums the heuristic takes the largest of.
template <int N, int S>
class Search {
public:
    static constexpr int R = N * N;

    // f = kG * g + kH * h: 1 and 1 for shortest solutions, 2 and 3 for g + 1.5 h.
    Search(const Tables& t, const Board& board, int kG, int kH, Budget& budget)
        : kG_(kG), kH_(kH), budget_(budget) {
        for (int c = 0; c < R; ++c) {
            cells_[c] = static_cast<std::int8_t>(board[c]);
            if (board[c] == 0) gap_ = c;
            n_neighbours_[c] = 0;
            auto add = [&](int to) { neighbours_[c][n_neighbours_[c]++] = static_cast<std::int8_t>(to); };
            if (c >= N) add(c - N);
            if (c % N != 0) add(c - 1);
            if (c % N != N - 1) add(c + 1);
            if (c + N < R) add(c + N);
        }
        for (int tile = 1; tile < R; ++tile)
            for (int c = 0; c < R; ++c)
                manhattan_[tile][c] = static_cast<std::int8_t>(std::abs(c / N - (tile - 1) / N) +
                                                                std::abs(c % N - (tile - 1) % N));
        manhattan_sum_ = 0;
        for (int c = 0; c < R; ++c)
            if (cells_[c] != 0) manhattan_sum_ += manhattan_[cells_[c]][c];

        const Layout& l = t.layout;
        auto mirror = [](int c) { return (c % N) * N + c / N; };
        int n_sums = 0;
        n_lookups_ = 0;
        for (int reflected = 0; reflected <= (l.reflect ? 1 : 0); ++reflected) {
            for (const std::vector<int>& partition : l.partitions) {
                if (n_sums == S) throw std::logic_error("too many sums");
                const int s = n_sums++;
                sum_[s] = 0;
                for (int c = 0; c < R; ++c) cell_in_[s][c] = static_cast<std::int8_t>(reflected ? mirror(c) : c);
                for (int p : partition) {
                    if (n_lookups_ == kMaxLookups) throw std::logic_error("too many lookups");
                    const int q = n_lookups_++;
                    Lookup& look = lookups_[q];
                    const std::vector<int>& tiles = l.patterns[static_cast<std::size_t>(p)];
                    look.table = t.table[static_cast<std::size_t>(p)];
                    const int k = static_cast<int>(tiles.size());
                    const std::array<std::uint32_t, 8> weight = rank_weights(R, k);
                    std::array<std::uint8_t, 8> cell{};
                    for (int i = 0; i < k; ++i) {
                        // On the reflected board the tile that plays pattern tile `tiles[i]`
                        // is its mirror image, standing on the mirror image of its cell.
                        const int pattern_tile = tiles[static_cast<std::size_t>(i)];
                        const int tile = reflected ? mirror(pattern_tile - 1) + 1 : pattern_tile;
                        int at = 0;
                        while (cells_[at] != tile) ++at;
                        cell[i] = static_cast<std::uint8_t>(cell_in_[s][at]);
                        look.weight_at[cell[i]] = weight[i];
                        lookup_of_[tile][s] = static_cast<std::uint8_t>(q);
                    }
                    look.rank = rank_placement(cell.data(), k, R);
                    look.value = table_entry(look.table, look.rank);
                    sum_[s] += look.value;
                }
            }
        }
        if (n_sums != S) throw std::logic_error("wrong number of sums");
    }

    std::optional<std::vector<int>> run() {
        if (solved()) return std::vector<int>{};
        bound_ = start_bound();
        for (;;) {
            if (search_bound(0, -1, bound_)) return path_;
            if (out_) return std::nullopt;
            bound_ = next_bound_;
        }
    }

    bool solved() const { return manhattan_sum_ == 0; }
    int start_bound() const { return kH_ * heuristic(sum_, manhattan_sum_); }

    // One pass with the bound `bound` from this board, reached in `g`
    // slides, the gap having come from `came_from` (-1 for none): true with
    // the way on in path(), or false with the least f past the bound in
    // next_bound() (and out() when the budget ran out or it was stopped).
    bool search_bound(int g, int came_from, int bound) {
        bound_ = bound;
        next_bound_ = INT_MAX;
        path_.clear();
        return dfs(g, came_from);
    }
    const std::vector<int>& path() const { return path_; }
    int next_bound() const { return next_bound_; }
    bool out() const { return out_; }

    // The pass with the bound `bound` stopped `depth` slides from this
    // board: each board reached there within the bound, and each goal
    // reached on the way, becomes a Split in `into`, in the order the pass
    // meets them. Their passes together are this board's pass.
    void split(int depth, int bound, std::vector<Split>& into) {
        split_at_ = depth;
        splits_ = &into;
        search_bound(0, -1, bound);
        splits_ = nullptr;
    }

private:
    struct Lookup {
        const std::uint8_t* table = nullptr;
        std::array<std::uint32_t, R> weight_at{};  // see rank_step
        std::uint32_t rank = 0;
        int value = 0;
    };

    // A slide's outcome: the board's new values, or the old ones to slide back with.
    struct Child {
        int cell, f, h, manhattan;
        std::array<std::uint32_t, S> rank;
        std::array<int, S> value;
    };

    int heuristic(const std::array<int, S>& sum, int manhattan) const {
        int best = 0;
        for (int s = 0; s < S; ++s) best = std::max(best, sum[s]);
        return manhattan + 2 * best;
    }

    // Counts an expansion; false when the budget is spent or the search was stopped.
    bool expand() {
        if (--budget_.left < 0) {
            out_ = true;
            return false;
        }
        if ((++budget_.used & 0xFFF) == 0 && stop_asked(budget_.stop)) {
            budget_.stopped = out_ = true;
            return false;
        }
        return true;
    }

    // Slides `tile` from `from` into the gap at `to`, with the values worked out in `kid`.
    void slide(int from, int to, int tile, const Child& kid) {
        for (int s = 0; s < S; ++s) {
            Lookup& look = lookups_[lookup_of_[tile][s]];
            const int a = cell_in_[s][from], b = cell_in_[s][to];
            look.weight_at[b] = look.weight_at[a];
            look.weight_at[a] = 0;
            look.rank = kid.rank[s];
            sum_[s] += kid.value[s] - look.value;
            look.value = kid.value[s];
        }
        cells_[to] = static_cast<std::int8_t>(tile);
        cells_[from] = 0;
        gap_ = from;
        manhattan_sum_ = kid.manhattan;
    }

    bool dfs(int g, int came_from) {
        if (splits_ && (g == split_at_ || solved())) {
            splits_->push_back(Split{path_, came_from, solved()});
            return false;
        }
        if (!expand()) return false;
        // Children: every tile beside the gap but the one just slid, best first.
        std::array<Child, 4> kids;
        std::array<int, 4> order;
        int n = 0;
        for (int k = 0; k < n_neighbours_[gap_]; ++k) {
            const int c = neighbours_[gap_][k];
            if (c == came_from) continue;
            const int tile = cells_[c];
            Child& kid = kids[n];
            kid.cell = c;
            kid.manhattan = manhattan_sum_ - manhattan_[tile][c] + manhattan_[tile][gap_];
            // Sum by sum, until one puts the child past the bound: most
            // children are, and the rest of their sums would change nothing
            // (a child past the bound is only kept for the next bound, which
            // the parity makes bound + 2 whatever the other sums say).
            int best = 0;
            kid.f = kG_ * (g + 1) + kH_ * kid.manhattan;
            for (int s = 0; s < S && kid.f <= bound_; ++s) {
                const Lookup& look = lookups_[lookup_of_[tile][s]];
                const std::uint32_t rank = look.rank + static_cast<std::uint32_t>(rank_step<N>(
                                                           cell_in_[s][c], cell_in_[s][gap_], look.weight_at.data()));
                const int value = table_entry(look.table, rank);
                kid.rank[s] = rank;
                kid.value[s] = value;
                best = std::max(best, sum_[s] + value - look.value);
                kid.f = kG_ * (g + 1) + kH_ * (kid.manhattan + 2 * best);
            }
            kid.h = kid.manhattan + 2 * best;
            int j = n++;
            while (j > 0 && kids[order[j - 1]].f > kid.f) {
                order[j] = order[j - 1];
                --j;
            }
            order[j] = n - 1;
        }
        for (int i = 0; i < n; ++i) {
            const Child& kid = kids[order[i]];
            if (kid.f > bound_) {
                next_bound_ = std::min(next_bound_, kid.f);
                break;  // the rest are no better
            }
            const int from = gap_, c = kid.cell, tile = cells_[c];
            Child back;
            back.manhattan = manhattan_sum_;
            for (int s = 0; s < S; ++s) {
                const Lookup& look = lookups_[lookup_of_[tile][s]];
                back.rank[s] = look.rank;
                back.value[s] = look.value;
            }
            slide(c, from, tile, kid);
            path_.push_back(tile);

            if ((kid.manhattan == 0 && !splits_) || dfs(g + 1, from)) return true;
            if (out_) return false;  // unwinds without undoing: the search is over

            path_.pop_back();
            slide(from, c, tile, back);
        }
        return false;
    }

    const int kG_, kH_;
    Budget& budget_;
    bool out_ = false;
    std::array<std::int8_t, R> cells_{};
    int gap_ = 0;
    std::array<std::array<std::int8_t, 4>, R> neighbours_{};
    std::array<int, R> n_neighbours_{};
    std::array<std::array<std::int8_t, R>, R> manhattan_{};  // [tile][cell]
    int manhattan_sum_ = 0;

    int n_lookups_ = 0;
    std::array<Lookup, kMaxLookups> lookups_{};
    std::array<int, S> sum_{};
    std::array<std::array<std::int8_t, R>, S> cell_in_{};     // a cell as the sum's board sees it
    std::array<std::array<std::uint8_t, S>, R> lookup_of_{};  // [tile][sum] -> its pattern's lookup

    int bound_ = 0, next_bound_ = 0;
    std::vector<int> path_;
    int split_at_ = -1;
    std::vector<Split>* splits_ = nullptr;  // while split() runs
};

// Threads share one pass at a time: the pass is split a few slides from the
// start into many small ones, taken in turn by whichever thread is free. Of
// the ways found in a pass, the one the single search would have found (the
// earliest split's) is the answer, so the answer does not depend on the
// number of threads nor on which finishes first.
template <int N, int S>
std::optional<std::vector<int>> run_on_threads(const Tables& t, const Board& board, int kG, int kH, Budget& budget,
                                               int threads) {
    // Deep enough for hundreds of splits on a long search, so that the
    // threads end a pass together; shallow enough to split in a moment.
    constexpr int kSplitDepth = 12;
    // Passes grow several times over from one bound to the next: one this
    // short is over before threads would pay for themselves, but the next
    // ones are not.
    constexpr long long kAloneSteps = 200'000;
    Search<N, S> start(t, board, kG, kH, budget);
    if (start.solved()) return std::vector<int>{};
    bool alone = true;
    for (int bound = start.start_bound();;) {
        if (alone) {
            const long long before = budget.used;
            if (start.search_bound(0, -1, bound)) return start.path();
            if (start.out()) return std::nullopt;
            alone = budget.used - before < kAloneSteps;
            bound = start.next_bound();
            continue;
        }
        std::vector<Split> splits;
        start.split(kSplitDepth, bound, splits);
        if (start.out()) return std::nullopt;
        int next_bound = start.next_bound();

        std::mutex mutex;
        std::atomic<std::size_t> taken{0};
        std::size_t found_in = splits.size();  // the earliest split with a way, under `mutex`
        std::vector<int> found;
        std::exception_ptr failed;
        const auto work = [&] {
            Budget mine{budget.left, budget.stop};
            int least_past = INT_MAX;
            try {
                for (std::size_t i; (i = taken++) < splits.size();) {
                    {
                        std::lock_guard lock(mutex);
                        if (i > found_in || failed) break;
                    }
                    const Split& split = splits[i];
                    std::vector<int> way = split.path;
                    if (!split.solved) {
                        Board b = board;
                        for (int tile : split.path) solver::slide(b, tile);
                        Search<N, S> part(t, b, kG, kH, mine);
                        if (!part.search_bound(static_cast<int>(split.path.size()), split.came_from, bound)) {
                            least_past = std::min(least_past, part.next_bound());
                            if (part.out()) break;
                            continue;
                        }
                        way.insert(way.end(), part.path().begin(), part.path().end());
                    }
                    std::lock_guard lock(mutex);
                    if (i < found_in) {
                        found_in = i;
                        found = std::move(way);
                    }
                }
            } catch (...) {
                std::lock_guard lock(mutex);
                if (!failed) failed = std::current_exception();
            }
            std::lock_guard lock(mutex);
            next_bound = std::min(next_bound, least_past);
            budget.used += mine.used;
            budget.stopped = budget.stopped || mine.stopped;
        };
        std::vector<std::thread> helpers;
        helpers.reserve(static_cast<std::size_t>(threads - 1));
        for (int i = 1; i < threads; ++i) {
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break;  // a machine short of threads: fewer share the pass
            }
        }
        work();
        for (std::thread& helper : helpers) helper.join();
        if (failed) std::rethrow_exception(failed);
        if (found_in < splits.size()) return found;
        if (budget.stopped) return std::nullopt;
        bound = next_bound;
    }
}

template <int N, int S>
std::optional<std::vector<int>> run(const Tables& t, const Board& board, int kG, int kH, Budget& budget, int threads) {
    if (threads > 1 && budget.left == LLONG_MAX) return run_on_threads<N, S>(t, board, kG, kH, budget, threads);
    return Search<N, S>(t, board, kG, kH, budget).run();
}

template <int N>
std::optional<std::vector<int>> search_side(const Tables& t, const Board& board, int kG, int kH, Budget& budget,
                                            int threads) {
    const Layout& l = t.layout;
    switch (l.partitions.size() * (l.reflect ? 2 : 1)) {
    case 1: return run<N, 1>(t, board, kG, kH, budget, threads);
    case 2: return run<N, 2>(t, board, kG, kH, budget, threads);
    case 4: return run<N, 4>(t, board, kG, kH, budget, threads);
    case 6: return run<N, 6>(t, board, kG, kH, budget, threads);
    default: throw std::logic_error("unsupported number of sums");
    }
}

}  // namespace

std::optional<std::vector<int>> search(const Tables& tables, const Board& board, int kG, int kH, Budget& budget,
                                       int threads) {
    if (side_of(board) != tables.layout.side) throw std::logic_error("tables of another side");
    switch (side_of(board)) {
    case 3: return search_side<3>(tables, board, kG, kH, budget, threads);
    case 4: return search_side<4>(tables, board, kG, kH, budget, threads);
    case 5: return search_side<5>(tables, board, kG, kH, budget, threads);
    default: throw std::invalid_argument("a board's side is 3, 4 or 5");
    }
}

}  // namespace tessera::solver::detail
