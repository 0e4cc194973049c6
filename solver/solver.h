// Sliding-puzzle solver: standard C++ only, no part of the game or the kit.
//
// A board is side x side cells (side 3, 4 or 5) listed in reading order, each
// holding its tile's number, 0 for the gap. The goal is 1 2 3 ... side*side-1
// with the gap at the bottom right. A solution is the list of tile numbers to
// slide into the gap, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessera::solver {

using Board = std::vector<int>;

// Side for a board of this many cells: 3, 4 or 5; 0 for any other count.
int side_of(const Board& board);

// Empty when the board has a supported size and holds each of 0 .. n-1 once;
// otherwise a short reason, fit for a one-line message.
std::string check_board(const Board& board);

// A board read from text: side rows of side numbers separated by spaces or
// tabs, rows ending in a newline, blank lines allowed only at the end. On
// failure `board` is empty and `error` says why (one line).
struct Parsed {
    Board board;
    std::string error;
};
Parsed parse_board(std::string_view text);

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
// Shortest on 3 x 3 and 4 x 4. On 5 x 5, at most 1.5 times the shortest when
// the weighted search ends within its budget (so on all fifty published
// boards); a board that exhausts it (about one random board in twenty) is
// reduced instead, quickly but with no such bound: on average 1.35 times the
// shortest. Either way under a second once the tables are built.
// Throws std::invalid_argument for a board that fails check_board or cannot
// be solved. Thread-safe; the first call for a side builds that side's tables
// (a few seconds for 4 x 4 and for 5 x 5, which may also need 4 x 4's),
// later calls reuse them.
std::vector<int> solve(const Board& board);

// The first tile of solve(board) (of a shortest solution on 3 x 3 and 4 x 4):
// what a hint should slide next. 0 when the board is already solved. Same
// preconditions and exceptions as solve().
int next_move(const Board& board);

// Builds a side's tables now instead of on the first solve, e.g. on a worker
// thread at start-up (5 x 5 builds 4 x 4's too). Safe to call more than once
// and from several threads. Throws std::invalid_argument for another side.
void prepare(int side);

}  // namespace tessera::solver
