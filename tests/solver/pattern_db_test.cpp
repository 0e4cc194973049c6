// The pattern tables: a lower bound on every 3 x 3 board (against the true
// distances, by breadth-first search), and more than the Manhattan distance
// where the pattern's tiles are in each other's way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "solver/internal.h"
#include "solver/pattern_db.h"
#include "solver/solver.h"
#include "solver/tables.h"
#include "tests/solver/three_by_three.h"

namespace {

using tessera::solver::Board;
namespace detail = tessera::solver::detail;

int mirror_cell(int cell, int side) { return (cell % side) * side + cell / side; }

int manhattan(const Board& b, int side) {
    int sum = 0;
    for (int c = 0; c < side * side; ++c)
        if (b[c] != 0) sum += std::abs(c / side - (b[c] - 1) / side) + std::abs(c % side - (b[c] - 1) % side);
    return sum;
}

// The heuristic worked out afresh from the tables, as the search defines it:
// the Manhattan distance plus twice the largest sum of entries, over every
// partition looked up on the board and on its mirror image.
int heuristic(const detail::Tables& t, const Board& board) {
    const int side = t.layout.side, cells = side * side;
    std::vector<Board> views{board};
    if (t.layout.reflect) {
        Board m(cells);
        for (int c = 0; c < cells; ++c) m[mirror_cell(c, side)] = board[c] == 0 ? 0 : mirror_cell(board[c] - 1, side) + 1;
        views.push_back(m);
    }
    int best = 0;
    for (const Board& view : views) {
        for (const std::vector<int>& partition : t.layout.partitions) {
            int sum = 0;
            for (int p : partition) {
                const std::vector<int>& tiles = t.layout.patterns[p];
                std::vector<std::uint8_t> cell;
                for (int tile : tiles) cell.push_back(static_cast<std::uint8_t>(std::find(view.begin(), view.end(), tile) - view.begin()));
                const std::uint32_t rank = detail::rank_placement(cell.data(), static_cast<int>(tiles.size()), cells);
                sum += detail::table_entry(t.table[p], rank);
            }
            best = std::max(best, sum);
        }
    }
    return manhattan(board, side) + 2 * best;
}

TEST(SolverTables, ThreeByThreeHeuristicNeverOverestimatesAnyBoard) {
    const tessera::solver::testing::ThreeByThree truth;
    const detail::Tables& t = detail::tables(3);
    int boards = 0, over = 0, above_manhattan = 0;
    for (int r = 0; r < truth.kBoards; ++r) {
        const int d = truth.distance_of_rank(r);
        if (d < 0) continue;
        ++boards;
        const Board b = truth.unrank(r);
        const int h = heuristic(t, b);
        if (h > d) {
            if (over++ < 5) ADD_FAILURE() << ::testing::PrintToString(b) << ": estimate " << h << ", distance " << d;
        }
        if (h > manhattan(b, 3)) ++above_manhattan;
    }
    EXPECT_EQ(boards, 181440);
    EXPECT_EQ(over, 0);
    // The tables see more than the Manhattan distance on a good share of boards.
    EXPECT_GT(above_manhattan, boards / 4);
    EXPECT_EQ(heuristic(t, tessera::solver::goal(3)), 0);
}

TEST(SolverTables, AnUnevenPartitionAndItsReflectionAreALowerBound) {
    // The stronger 4 x 4 tables' form on 3 x 3: one partition into patterns
    // of unequal sizes, looked up on the board and on its reflection. Never
    // above any board's distance, and a search with it finds shortest
    // solutions. (Not consistent: an entry is the least over the gap's
    // regions, so a slide that shuts the gap in may raise it by more than one.)
    const tessera::solver::testing::ThreeByThree truth;
    detail::Layout l;
    l.side = 3;
    l.patterns = {{1, 2, 3, 4, 5}, {6, 7, 8}};
    l.partitions = {{0, 1}};
    const auto t = detail::build_tables(l, nullptr);
    ASSERT_TRUE(t);
    int over = 0, above_manhattan = 0;
    for (int r = 0; r < truth.kBoards; ++r) {
        const int d = truth.distance_of_rank(r);
        if (d < 0) continue;
        const Board b = truth.unrank(r);
        const int h = heuristic(*t, b);
        if (h > d && over++ < 5) ADD_FAILURE() << ::testing::PrintToString(b) << ": estimate " << h << ", distance " << d;
        if (h > manhattan(b, 3)) ++above_manhattan;
    }
    EXPECT_EQ(over, 0);
    EXPECT_GT(above_manhattan, truth.kBoards / 8);
    std::mt19937 random(7);
    for (int i = 0; i < 50; ++i) {
        const int r = static_cast<int>(random() % truth.kBoards);
        if (truth.distance_of_rank(r) < 0) continue;
        detail::Budget unbounded{1LL << 40, nullptr};
        const auto moves = detail::search(*t, truth.unrank(r), 1, 1, unbounded);
        ASSERT_TRUE(moves);
        EXPECT_EQ(static_cast<int>(moves->size()), truth.distance_of_rank(r));
    }
}

TEST(SolverTables, StrongLayoutSharesOutEveryTileOnce) {
    // Eight and seven tiles, each once, looked up on the reflection too, so
    // that the search takes the larger of two sums; kept under a name of its
    // own, which no side's list of tables holds (hints never read them).
    const detail::Layout& l = detail::strong_layout();
    EXPECT_EQ(l.side, 4);
    EXPECT_TRUE(l.reflect);
    ASSERT_EQ(l.partitions.size(), 1u);
    std::vector<int> tiles;
    for (int p : l.partitions.front()) tiles.insert(tiles.end(), l.patterns[p].begin(), l.patterns[p].end());
    std::sort(tiles.begin(), tiles.end());
    std::vector<int> every(15);
    std::iota(every.begin(), every.end(), 1);
    EXPECT_EQ(tiles, every);
    EXPECT_EQ(l.patterns[0].size() + 1, 9u);
    // Half a byte an entry: 16!/8! + 16!/9! placements, and a short header.
    const std::size_t entries = std::size_t{518918400} + 57657600;
    EXPECT_GT(tessera::solver::strong_table_bytes(), entries / 2);
    EXPECT_LT(tessera::solver::strong_table_bytes(), entries / 2 + 1024);
    EXPECT_LE(tessera::solver::strong_table_bytes(), tessera::solver::kMaxStrongTableBytes);
    for (int side : {3, 4, 5})
        for (const std::string& name : tessera::solver::table_names(side)) EXPECT_NE(name, tessera::solver::strong_table_name());
}

TEST(SolverTables, EntriesSeeTilesInEachOthersWay) {
    // Tiles 1 and 2 swapped in their own row: one must leave the row and come
    // back, two slides more than their Manhattan distance; the pattern of the
    // top row sees it.
    const detail::Tables& t = detail::tables(3);
    const Board swapped{2, 1, 3, 4, 5, 6, 7, 8, 0};
    EXPECT_GE(heuristic(t, swapped), manhattan(swapped, 3) + 2);

    // Each table's goal placement is 0, and the rank is a one-to-one numbering.
    for (std::size_t p = 0; p < t.layout.patterns.size(); ++p) {
        const std::vector<int>& tiles = t.layout.patterns[p];
        std::vector<std::uint8_t> home;
        for (int tile : tiles) home.push_back(static_cast<std::uint8_t>(tile - 1));
        EXPECT_EQ(detail::table_entry(t.table[p], detail::rank_placement(home.data(), static_cast<int>(tiles.size()), 9)), 0);
    }
    std::vector<bool> seen(detail::placement_count(9, 3), false);
    for (std::uint8_t a = 0; a < 9; ++a)
        for (std::uint8_t b = 0; b < 9; ++b)
            for (std::uint8_t c = 0; c < 9; ++c) {
                if (a == b || b == c || a == c) continue;
                const std::uint8_t cell[] = {a, b, c};
                const std::uint32_t r = detail::rank_placement(cell, 3, 9);
                ASSERT_LT(r, seen.size());
                EXPECT_FALSE(seen[r]);
                seen[r] = true;
            }
}

TEST(SolverTables, AMirroredTableIsTheTableBuilt) {
    // The right column's top three tiles mirror the left column's: the table
    // made from the other's equals the one built outright.
    const std::vector<int> left{1, 5, 9}, right{4, 8, 12}, inner{2, 6, 10};
    ASSERT_TRUE(detail::mirrors(4, right, left));
    std::vector<std::uint8_t> from(detail::table_bytes(16, 3)), built(from.size()), derived(from.size());
    ASSERT_TRUE(detail::build_pattern_db(4, left, from, nullptr));
    ASSERT_TRUE(detail::build_pattern_db(4, right, built, nullptr));
    detail::mirror_pattern_db(4, right, left, from, derived);
    EXPECT_EQ(derived, built);
    // Not mirror images: another column, or a gap shut in at the goal on one
    // side (6 and 8 close the bottom-right corner of 3 x 3) but not the other.
    EXPECT_FALSE(detail::mirrors(4, inner, left));
    EXPECT_FALSE(detail::mirrors(3, std::vector<int>{4, 8}, std::vector<int>{6, 8}));
    // The 4 x 4 layout's two blocks of six are made one from the other.
    const detail::Layout& l = detail::layout(4);
    EXPECT_TRUE(detail::mirrors(4, l.patterns[1], l.patterns[0]));
}

TEST(SolverTables, ASearchMayStartOnTheFirstPartition) {
    // While the rest are made, the first partition's tables are handed out,
    // in place: a search with them alone is still shortest.
    std::unique_ptr<detail::Tables> first;
    int calls = 0;
    const auto made = detail::build_tables(detail::layout(4), nullptr, [&](std::unique_ptr<detail::Tables> part) {
        first = std::move(part);
        ++calls;
    });
    ASSERT_TRUE(made);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(first->layout.partitions, std::vector<std::vector<int>>{detail::layout(4).partitions.front()});
    for (int p : first->layout.partitions.front()) EXPECT_EQ(first->table[p], made->table[p]);
    // Korf's board 12 (45 slides), posed with the gap at the bottom right.
    const Board board{1, 3, 5, 6, 0, 13, 14, 9, 11, 4, 8, 12, 10, 7, 15, 2};
    detail::Budget unbounded{1LL << 40, nullptr};
    const auto moves = detail::search(*first, board, 1, 1, unbounded);
    ASSERT_TRUE(moves);
    EXPECT_EQ(moves->size(), 45u);
}

TEST(SolverTables, RankStepFollowsEverySlide) {
    // Every placement of three tiles on 4 x 4, every tile slid to every free
    // cell beside it: the stepped rank is the rank of the new placement.
    const std::array<std::uint32_t, 8> weight = detail::rank_weights(16, 3);
    int checked = 0;
    for (std::uint8_t a = 0; a < 16; ++a)
        for (std::uint8_t b = 0; b < 16; ++b)
            for (std::uint8_t c = 0; c < 16; ++c) {
                if (a == b || b == c || a == c) continue;
                std::uint8_t cell[] = {a, b, c};
                std::array<std::uint32_t, 16> weight_at{};
                for (int i = 0; i < 3; ++i) weight_at[cell[i]] = weight[i];
                const std::uint32_t rank = detail::rank_placement(cell, 3, 16);
                for (int i = 0; i < 3; ++i)
                    for (int to : {cell[i] - 4, cell[i] + 4, cell[i] % 4 ? cell[i] - 1 : -1, cell[i] % 4 != 3 ? cell[i] + 1 : -1}) {
                        if (to < 0 || to >= 16 || to == a || to == b || to == c) continue;
                        std::uint8_t moved[] = {a, b, c};
                        moved[i] = static_cast<std::uint8_t>(to);
                        const std::uint32_t stepped = rank + static_cast<std::uint32_t>(detail::rank_step<4>(cell[i], to, weight_at.data()));
                        ASSERT_EQ(stepped, detail::rank_placement(moved, 3, 16)) << int(a) << ' ' << int(b) << ' ' << int(c) << " tile " << i << " to " << to;
                        ++checked;
                    }
            }
    EXPECT_GT(checked, 0);
}

}  // namespace
