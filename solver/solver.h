// Sliding-puzzle solver: standard C++ only, no part of the game or the kit.
//
// A board is side x side cells (side 3, 4 or 5) listed in reading order, each
// holding its tile's number, 0 for the gap. The goal is 1 2 3 ... side*side-1
// with the gap at the bottom right. A solution is the list of tile numbers to
// slide into the gap, in order.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solver/table_store.h"

namespace tessera::solver {

using Board = std::vector<int>;

// Set, from any thread, to make a search or a table build give up: they look
// at it every few thousand steps. A flag rather than std::stop_token, which
// the page's C++ library lacks.
using StopFlag = std::atomic<bool>;
inline bool stop_asked(const StopFlag* stop) { return stop && stop->load(std::memory_order_relaxed); }

// Side for a board of this many cells: 3, 4 or 5; 0 for any other count.
int side_of(const Board& board);

// Empty when the board has a supported size and holds each of 0 .. n-1 once;
// otherwise a short reason, fit for a one-line message.
std::string check_board(const Board& board);

// A board read from text: side rows of side numbers separated by spaces or
// tabs, rows ending in a newline, blank lines allowed only at the end. On
// failure `board` is empty and `error` says why (one line; lines are counted
// from `first_line`, for a board that is part of a longer text).
struct Parsed {
    Board board;
    std::string error;
};
Parsed parse_board(std::string_view text, int first_line = 1);

// Longest text parse_board accepts; a board never needs this much.
inline constexpr std::size_t kMaxBoardText = 64 * 1024;

// Whether the goal can be reached: the permutation's parity must match the
// gap's row distance from the bottom on even sides, be even on odd sides.
// The board must pass check_board.
bool is_solvable(const Board& board);

bool is_solved(const Board& board);
// The solved board of `side` x `side`: 1 2 3 ... with the gap last.
Board goal(int side);

// Slides `tile` into the gap when they are side by side; otherwise returns
// false and leaves the board alone.
bool slide(Board& board, int tile);

// Whether solve() returns shortest solutions for this side (3 and 4).
bool solves_optimally(int side);

// Tiles to slide, in order, from `board` to the goal; empty when solved.
// Shortest on 3 x 3 and 4 x 4, however long that takes: most 4 x 4 boards
// take milliseconds, the farthest from the goal a minute or more, shared
// among every core (the answer is the same on any number). On 5 x 5, at most 1.5 times the shortest when the
// weighted search ends within its budget (so on all fifty published boards);
// a board that exhausts it (about one random board in twenty) is reduced
// instead, quickly but with no such bound: on average 1.35 times the
// shortest. Throws std::invalid_argument for a board that fails check_board
// or cannot be solved. Thread-safe; a side's tables are made on first need
// (see prepare) and kept until the process ends.
std::vector<int> solve(const Board& board);

// The first tile of solve(board) (of a shortest solution on 3 x 3 and 4 x 4):
// what a hint should slide next. 0 when the board is already solved. Same
// preconditions and exceptions as solve().
int next_move(const Board& board);

// A solution and whether it is known to be shortest.
struct Solution {
    std::vector<int> moves;
    bool shortest = false;
};

// Search steps (boards expanded) worth about a second of one core here.
inline constexpr long long kHintBudget = 12'000'000;

// solve() with a bound on the work, for hints: the same steps always give the
// same answer, whatever the machine's load. On 3 x 3 always shortest. On
// 4 x 4 shortest when the search ends within three quarters of the budget,
// else the best a weighted search finds in the rest (at most 1.5 times the
// shortest), else, past it, by placing the first row and column. On 5 x 5
// the weighted search (at most 1.5 times the shortest) within the budget,
// else by reduction. Never shortest = true unless proven.
// Nothing when `stop` was requested before the answer: the search is
// abandoned within a few thousand steps. Waits for, or makes, the side's
// tables first (stoppable too). Same exceptions as solve().
std::optional<Solution> solve_within(const Board& board, long long budget, const StopFlag* stop = nullptr);

// Makes a side's tables now instead of on the first solve, e.g. on a worker
// thread at start-up (5 x 5 makes 4 x 4's too): read from `store`
// (table_store.h) when it holds good ones (milliseconds), else built (a few
// seconds) and handed to it; `store` may be null. Tables once made live until the process ends.
// Safe from several threads at once: one makes, the others wait. Returns
// false when `stop` was requested before the tables were made (nothing is
// kept half-made; a later call starts again). Throws std::invalid_argument
// for another side, std::bad_alloc.
// With Need::ToSearch, returns as soon as there is enough to search with:
// while another thread makes the tables, the first of the side's sums is made
// in less than half the time, and a search may start with it (a hint then
// searches longer, but need not wait); on 5 x 5, the 4 x 4 tables are enough
// (solve_within reduces the board meanwhile).
enum class Need { All, ToSearch };
bool prepare(int side, TableStore* store, const StopFlag* stop = nullptr, Need need = Need::All);
void prepare(int side);

// An answer at once while the side's tables are made elsewhere (the page's
// other worker): 3 x 3 shortest; 4 x 4 reduced to 3 x 3; 5 x 5 reduced with
// the 4 x 4 tables when this process has made them (a short budget of
// search steps for each 4 x 4 rest), else reduced twice, down to 3 x 3.
// Never makes 4 x 4 or 5 x 5 tables; shortest only on 3 x 3 or a solved
// board. Nothing when `stop` was requested before the answer. Same
// exceptions as solve().
std::optional<Solution> solve_meanwhile(const Board& board, const StopFlag* stop = nullptr);

// Stronger 4 x 4 tables, for tessera-solve alone: one partition into eight
// and seven tiles, looked up on the board and its reflection. With them
// solve() finds the hardest 4 x 4 boards in seconds where the usual tables
// take minutes, but they take 288 MB on disk and in memory and minutes of
// one core to build (about 1.4 GB while they are built), so they are built
// only when asked for and used only where a store holds them; hints keep the
// usual tables, their budget and their memory.
std::string strong_table_name();
// The size of the stronger tables' bytes, as kept.
std::size_t strong_table_bytes();

// Reads the stronger tables from `store`; from then on solve() uses them for
// 4 x 4 boards. False when the store has none, or none of use (said to the
// store's rejected). Once in use they live until the process ends.
bool use_strong_tables(TableStore& store);

// Builds the stronger tables, hands them to `store` and uses them. Told
// after each layer of each table's build: `progress` gets a short line
// (which table, the slides so far, the share of its placements reached).
// False, nothing kept, when `stop` was requested first. Throws
// std::bad_alloc.
bool build_strong_tables(TableStore& store, const std::function<void(const std::string&)>& progress,
                         const StopFlag* stop = nullptr);

}  // namespace tessera::solver
