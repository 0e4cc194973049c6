// The public ways to solve: outright, within a budget, and making the tables.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "solver/internal.h"

namespace tessera::solver {
namespace detail {
namespace {

void check_solvable(const Board& board) {
    if (std::string why = check_board(board); !why.empty()) throw std::invalid_argument(why);
    if (!is_solvable(board)) throw std::invalid_argument("this board cannot be solved");
}

// Runs `search` on a part of `budget` and charges what it used.
std::optional<std::vector<int>> search_part(const Tables& t, const Board& board, int kG, int kH, long long part,
                                            Budget& budget) {
    Budget share{std::min(part, budget.left), budget.stop};
    std::optional<std::vector<int>> moves = search(t, board, kG, kH, share);
    budget.left -= share.used;
    budget.used += share.used;
    budget.stopped = budget.stopped || share.stopped;
    return moves;
}

}  // namespace

bool five_on_their_way() {
    bool four_being_made = false, five_being_made = false;
    const bool four_made = tables_if_made(4, four_being_made) != nullptr;
    const bool five_made = tables_if_made(5, five_being_made) != nullptr;
    return !five_made && (five_being_made || (!four_made && four_being_made));
}

std::optional<std::vector<int>> weighted_5(const Board& board, long long budget) {
    Budget b{budget, nullptr};
    return search(tables(5), board, 2, 3, b);
}

std::optional<Solution> solve_small_within(const Board& board, Budget& budget) {
    const int side = side_of(board);
    if (is_solved(board)) return Solution{{}, true};
    const Tables* t = obtain_tables(side, nullptr, budget.stop, Need::ToSearch);
    if (!t) {
        budget.stopped = true;
        return std::nullopt;
    }
    if (side == 3) {
        Budget unbounded{LLONG_MAX, budget.stop};
        std::optional<std::vector<int>> moves = search(*t, board, 1, 1, unbounded);
        if (!moves) return std::nullopt;  // stopped
        return Solution{std::move(*moves), true};
    }
    if (auto moves = search_part(*t, board, 1, 1, budget.left - budget.left / 4, budget))
        return Solution{std::move(*moves), true};
    if (budget.stopped) return std::nullopt;
    if (auto moves = search_part(*t, board, 2, 3, budget.left, budget)) return Solution{std::move(*moves), false};
    if (budget.stopped) return std::nullopt;
    std::optional<std::vector<int>> moves = reduce(board, budget);
    if (!moves) return std::nullopt;
    return Solution{std::move(*moves), false};
}

// The stronger 4 x 4 tables once in use; never freed, like the others.
std::atomic<const Tables*> strong_tables{nullptr};
std::mutex strong_mutex;

}  // namespace detail

std::string strong_table_name() { return "tables-4x4-7-8.bin"; }

std::size_t strong_table_bytes() { return detail::serialised_size(detail::strong_layout()); }

bool use_strong_tables(TableStore& store) {
    std::lock_guard lock(detail::strong_mutex);
    if (detail::strong_tables.load()) return true;
    const std::string name = strong_table_name();
    std::optional<std::string> kept = store.load(name);
    if (!kept) return false;
    std::string why;
    std::unique_ptr<detail::Tables> t = detail::parse_tables(detail::strong_layout(), std::move(*kept), why);
    if (!t) {
        store.rejected(name, why);
        return false;
    }
    detail::strong_tables.store(t.release());
    return true;
}

bool build_strong_tables(TableStore& store, const std::function<void(const std::string&)>& progress,
                         const StopFlag* stop) {
    const detail::Layout& l = detail::strong_layout();
    std::unique_ptr<detail::Tables> t =
        detail::build_tables(l, stop, {}, [&](std::size_t pattern, int slides, double reached) {
            if (!progress) return;
            char line[160];
            std::snprintf(line, sizeof line, "table %zu of %zu (%zu tiles): %d slides, %.0f%% of its placements reached",
                          pattern + 1, l.patterns.size(), l.patterns[pattern].size(), slides, 100 * reached);
            progress(line);
        });
    if (!t) return false;
    store.save(strong_table_name(), t->bytes);
    std::lock_guard lock(detail::strong_mutex);
    if (!detail::strong_tables.load()) detail::strong_tables.store(t.release());
    return true;
}

bool solves_optimally(int side) { return side == 3 || side == 4; }

bool prepare(int side, TableStore* store, const StopFlag* stop, Need need) {
    if (side < 3 || side > 5) throw std::invalid_argument("a board's side is 3, 4 or 5");
    // 5 x 5 boards that the weighted search gives up on are finished as 4 x 4
    // ones, so those are made too, and first: while the 5 x 5 ones are made,
    // a hint is found by reduction with them.
    if (side == 5) {
        if (!detail::obtain_tables(4, store, stop, need)) return false;
        if (need == Need::ToSearch && detail::five_on_their_way()) return true;
    }
    return detail::obtain_tables(side, store, stop, need) != nullptr;
}

void prepare(int side) { prepare(side, nullptr, nullptr); }

std::vector<std::string> table_names(int side) {
    if (side < 3 || side > 5) throw std::invalid_argument("a board's side is 3, 4 or 5");
    if (side == 5) return {detail::table_file_name(4), detail::table_file_name(5)};
    return {detail::table_file_name(side)};
}

std::vector<int> solve(const Board& board) {
    detail::check_solvable(board);
    if (is_solved(board)) return {};
    const int side = side_of(board);
    detail::Budget unbounded{LLONG_MAX, nullptr};
    // However long it takes, on every core: the hardest 4 x 4 boards take minutes.
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (const detail::Tables* strong = detail::strong_tables.load(); strong && side == 4) {
        return *detail::search(*strong, board, 1, 1, unbounded, threads);
    }
    if (side < 5) return *detail::search(detail::tables(side), board, 1, 1, unbounded, threads);
    if (auto moves = detail::weighted_5(board, detail::kWeightedBudget)) return *moves;
    return detail::reduce_5(board);
}

int next_move(const Board& board) {
    const std::vector<int> moves = solve(board);
    return moves.empty() ? 0 : moves.front();
}

std::optional<Solution> solve_within(const Board& board, long long budget, const StopFlag* stop) {
    detail::check_solvable(board);
    detail::Budget b{budget, stop};
    if (side_of(board) < 5) return detail::solve_small_within(board, b);
    if (is_solved(board)) return Solution{{}, true};
    // While another thread still makes the 5 x 5 tables, reduction answers
    // at once with the 4 x 4 ones (made first: see prepare); otherwise three
    // quarters go to the weighted search, the rest to reduction's 4 x 4 searches.
    const detail::Tables* t = nullptr;
    if (!detail::five_on_their_way() && !(t = detail::obtain_tables(5, nullptr, stop))) return std::nullopt;
    if (t) {
        if (auto moves = detail::search_part(*t, board, 2, 3, budget - budget / 4, b))
            return Solution{std::move(*moves), false};
        if (b.stopped) return std::nullopt;
    }
    std::optional<std::vector<int>> moves = detail::reduce(board, b);
    if (!moves) return std::nullopt;
    return Solution{std::move(*moves), false};
}

std::optional<Solution> solve_meanwhile(const Board& board, const StopFlag* stop) {
    detail::check_solvable(board);
    // Its searches are too short to look at the flag before they end.
    if (stop_asked(stop)) return std::nullopt;
    if (is_solved(board)) return Solution{{}, true};
    const int side = side_of(board);
    if (side == 3) {
        detail::Budget unbounded{LLONG_MAX, stop};
        return detail::solve_small_within(board, unbounded);
    }
    std::optional<std::vector<int>> moves;
    bool four_being_made = false;
    if (side == 5 && detail::tables_if_made(4, four_being_made)) {
        // Each 4 x 4 rest is tried shortest first, then weighted, then reduced:
        // a quarter of a hint's budget keeps the answer within a fraction of
        // a second whatever the board.
        detail::Budget budget{kHintBudget / 4, stop};
        moves = detail::reduce(board, budget);
    } else {
        moves = detail::reduce_to_3(board, stop);
    }
    if (!moves) return std::nullopt;
    return Solution{std::move(*moves), false};
}

}  // namespace tessera::solver
