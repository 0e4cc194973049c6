// Boards: reading from text, checks, solvability and single slides.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "solver/solver.h"

namespace tessera::solver {

// Gives the side for 9, 16 or 25 cells and 0 for any other count, which check_board and slide take
// as "not a board".
int side_of(const Board& board) {
    switch (board.size()) {
    case 9: return 3;
    case 16: return 4;
    case 25: return 5;
    default: return 0;
    }
}

// Returns the first fault found, or an empty string when the cells hold each number from 0 to
// cells-1 exactly once. With as many values as cells and no repeats, every number, the gap
// included, is present.
std::string check_board(const Board& board) {
    const int side = side_of(board);
    if (side == 0)
        return "a board has 9, 16 or 25 cells, not " + std::to_string(board.size());
    const int cells = side * side;
    std::vector<bool> seen(cells, false);
    for (int v : board) {
        if (v < 0 || v >= cells)
            return "number " + std::to_string(v) + " is out of range 0.." + std::to_string(cells - 1);
        if (seen[v]) return "number " + std::to_string(v) + " appears twice";
        seen[v] = true;
    }
    return {};
}

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

Parsed fail(std::string why) { return Parsed{{}, std::move(why)}; }

}  // namespace

Parsed parse_board(std::string_view text, int first_line) {
    // The size limit is checked before any scanning, so oversized text costs nothing.
    if (text.size() > kMaxBoardText) return fail("input too large");
    std::vector<std::vector<std::string_view>> rows;
    int blank_line = 0;  // the first blank line: only blank lines may follow it
    std::size_t at = 0;
    // Starts one below first_line because each pass increments it before the line is read.
    int line_no = first_line - 1;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        // After a last line with no newline, this steps one past the end, which ends the loop; a
        // trailing newline adds no extra empty line.
        at = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // text from Windows

        std::vector<std::string_view> row;
        std::size_t i = 0;
        while (i < line.size()) {
            if (is_blank(line[i])) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < line.size() && !is_blank(line[j])) ++j;
            std::string_view word = line.substr(i, j - i);
            i = j;
            // Only digits are allowed, so a minus sign is rejected here and negative numbers never
            // come from text.
            for (char c : word)
                if (c < '0' || c > '9')
                    return fail("line " + std::to_string(line_no) + ": '" + std::string(word.substr(0, 20)) +
                                "' is not a number");
            row.push_back(word);
        }
        if (row.empty()) {
            // Blank lines before the board also set blank_line, so any row after them fails:
            // leading blank lines are errors too.
            if (blank_line == 0) blank_line = line_no;
            continue;
        }
        if (blank_line)
            return fail("line " + std::to_string(blank_line) + " is blank: blank lines may only follow the board");
        rows.push_back(std::move(row));
    }
    if (rows.empty()) return fail("empty input: expected 3, 4 or 5 rows of numbers");
    const std::size_t side = rows.size();
    if (side < 3 || side > 5) return fail("expected 3, 4 or 5 rows, got " + std::to_string(side));
    const int cells = static_cast<int>(side * side);
    Board board;
    for (std::size_t r = 0; r < side; ++r) {
        if (rows[r].size() != side)
            return fail("row " + std::to_string(r + 1) + " has " + std::to_string(rows[r].size()) +
                        " numbers, expected " + std::to_string(side) + " (one for each row)");
        for (std::string_view word : rows[r]) {
            int value = 0;
            // Example on 3 x 3 (cells 9) with "123": the value goes 1, then min(12, 9) = 9, then
            // stays 9, and 9 >= 9 is reported as out of range.
            for (char c : word) value = std::min(value * 10 + (c - '0'), cells);  // saturates: no overflow
            if (value >= cells)
                return fail("number " + std::string(word.substr(0, 20)) + " is out of range 0.." +
                            std::to_string(cells - 1));
            board.push_back(value);
        }
    }
    // Ranges are already checked; this catches numbers that appear twice.
    if (std::string why = check_board(board); !why.empty()) return fail(why);
    return Parsed{std::move(board), {}};
}

// Expects a board that passes check_board: the gap search below assumes a 0 is present.
bool is_solvable(const Board& board) {
    const int side = side_of(board);
    int inversions = 0;
    for (std::size_t i = 0; i < board.size(); ++i)
        for (std::size_t j = i + 1; j < board.size(); ++j)
            if (board[i] != 0 && board[j] != 0 && board[i] > board[j]) ++inversions;
    // On an odd side a vertical slide passes an even number of tiles, so parity never changes, and
    // the goal has 0 inversions.
    if (side % 2 == 1) return inversions % 2 == 0;
    // On an even side a vertical slide passes side-1 tiles (an odd number),
    // flipping the parity while moving the gap one row: the sum is invariant.
    int gap = 0;
    while (board[gap] != 0) ++gap;
    // Example on 4 x 4: the goal has 0 inversions and its gap is 0 rows from the bottom, so it is
    // solvable; swapping 14 and 15 adds one inversion, making it unsolvable.
    const int rows_from_bottom = side - 1 - gap / side;
    return (inversions + rows_from_bottom) % 2 == 0;
}

Board goal(int side) {
    Board board(static_cast<std::size_t>(side * side));
    // Tiles 1 to cells-1 in reading order, with the gap in the last cell.
    for (int i = 0; i + 1 < side * side; ++i) board[i] = i + 1;
    board.back() = 0;
    return board;
}

bool is_solved(const Board& board) {
    const int cells = static_cast<int>(board.size());
    // An empty board is never solved, and the gap must be last before the tiles are checked.
    if (cells == 0 || board[cells - 1] != 0) return false;
    for (int i = 0; i + 1 < cells; ++i)
        if (board[i] != i + 1) return false;
    return true;
}

bool slide(Board& board, int tile) {
    const int side = side_of(board);
    // Tile 0 is the gap itself, so it is never slid; a failed slide leaves the board unchanged.
    if (side == 0 || tile <= 0) return false;
    int gap = -1, at = -1;
    for (int i = 0; i < static_cast<int>(board.size()); ++i) {
        if (board[i] == 0) gap = i;
        if (board[i] == tile) at = i;
    }
    if (gap < 0 || at < 0) return false;
    // Uses row and column rather than index difference, so on 3 x 3 cells 2 and 3 (index
    // difference 1) give dr 1 and dc 2, a sum of 3, and are rejected as not adjacent.
    const int dr = std::abs(gap / side - at / side), dc = std::abs(gap % side - at % side);
    if (dr + dc != 1) return false;
    board[gap] = tile;
    board[at] = 0;
    return true;
}

}  // namespace tessera::solver
