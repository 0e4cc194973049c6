// Solutions: replayed to the goal, shortest where promised (3 x 3 against a
// breadth-first table of every board, 4 x 4 against published optima),
// within 1.5 times the shortest on 5 x 5. One test for each side, so each
// side's tables are built once per test process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>
#include <cstdint>
#include <array>
#include <numeric>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "solver/internal.h"
#include "solver/solver.h"
#include "tests/solver/shared_tables.h"
#include "tests/solver/three_by_three.h"

namespace {

using tessera::solver::Board;
namespace solver = tessera::solver;
using tessera::solver::goal;
using tessera::solver::testing::ThreeByThree;

// Replays the tiles; the board must end solved with every slide legal.
::testing::AssertionResult solves(Board board, const std::vector<int>& moves) {
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (!solver::slide(board, moves[i]))
            return ::testing::AssertionFailure() << "slide " << i << " (tile " << moves[i] << ") is not legal";
    if (!solver::is_solved(board)) return ::testing::AssertionFailure() << "the board does not end solved";
    return ::testing::AssertionSuccess();
}

Board random_walk(int side, int steps, std::mt19937& rng) {
    Board b = goal(side);
    for (int s = 0, last = 0; s < steps;) {
        const int tile = static_cast<int>(rng() % (side * side - 1)) + 1;
        if (tile != last && solver::slide(b, tile)) last = tile, ++s;
    }
    return b;
}

// A line of the published files: number, optimal length, cells with the goal
// gap at the top left. A half turn with t renumbered cells - t puts the gap at
// the bottom right without changing lengths.
struct Published {
    int optimum;
    Board board;
};
Published pose(const std::string& line, int side) {
    std::istringstream in(line);
    int number = 0;
    Published p;
    in >> number >> p.optimum;
    const int cells = side * side;
    p.board.assign(cells, -1);
    for (int i = 0; i < cells; ++i) {
        int t = -1;
        in >> t;
        p.board[cells - 1 - i] = t == 0 ? 0 : cells - t;
    }
    return p;
}

TEST(SolverSolve, SolvedBoardsNeedNoSlides) {
    for (int side : {3, 4, 5}) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(solver::solve(goal(side)).empty());
        EXPECT_EQ(solver::next_move(goal(side)), 0);
    }
}

TEST(SolverSolve, RefusesMalformedAndUnsolvableBoards) {
    const std::vector<Board> boards = {
        {},
        {1, 2, 3, 4, 5, 6, 7, 0},
        {1, 2, 3, 4, 5, 6, 7, 7, 0},
        {1, 2, 3, 4, 5, 6, 8, 7, 0},                                      // unsolvable
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 14, 0},           // unsolvable
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 12, 13, 14, 15},           // unsolvable
    };
    for (std::size_t i = 0; i < boards.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(solver::solve(boards[i]), std::invalid_argument);
        EXPECT_THROW(solver::next_move(boards[i]), std::invalid_argument);
    }
}

TEST(SolverSolve, ThreeByThreeIsShortestOnEveryKindOfBoard) {
    const ThreeByThree table;
    ASSERT_EQ(table.reachable(), 181440u);  // half of 9!

    // Solvability agrees with reachability on all 9! boards.
    Board b = goal(3);
    std::sort(b.begin(), b.end());
    int mismatches = 0;
    do {
        if (solver::is_solvable(b) != (table.distance(b) >= 0)) ++mismatches;
    } while (std::next_permutation(b.begin(), b.end()));
    EXPECT_EQ(mismatches, 0);

    // Random boards, and the two farthest from the goal.
    std::mt19937 rng(1234);
    std::vector<Board> boards = {{8, 6, 7, 2, 5, 4, 3, 0, 1}, {6, 4, 7, 8, 5, 0, 3, 2, 1}};
    while (boards.size() < 100) {
        Board r = goal(3);
        std::shuffle(r.begin(), r.end(), rng);
        if (solver::is_solvable(r)) boards.push_back(r);
    }
    for (const Board& board : boards) {
        SCOPED_TRACE(::testing::PrintToString(board));
        const int d = table.distance(board);
        const std::vector<int> moves = solver::solve(board);
        EXPECT_EQ(static_cast<int>(moves.size()), d);
        EXPECT_TRUE(solves(board, moves));
        // The hint is the first slide of a shortest solution.
        Board after = board;
        ASSERT_TRUE(solver::slide(after, solver::next_move(board)));
        EXPECT_EQ(table.distance(after), d - 1);
    }
    EXPECT_EQ(table.distance(boards[0]), 31);
}

TEST(SolverSolve, FourByFourShortestOnPublishedBoardsAndFinishesReducedFiveByFive) {
    // Quick boards of korf100.txt, with their published optimal lengths.
    const std::vector<std::string> lines = {
        "55 41 13 8 14 3 9 1 0 7 15 5 4 10 12 2 6 11",
        "16 42 1 3 2 5 10 9 15 6 8 14 13 11 12 4 7 0",
        "79 42 0 1 9 7 11 13 5 3 14 12 4 2 8 6 10 15",
        "85 44 4 7 13 10 1 2 9 6 12 8 14 5 3 0 11 15",
        "12 45 14 1 9 6 4 8 12 5 7 2 3 0 10 11 13 15",
    };
    std::vector<Published> set;
    for (const std::string& line : lines) set.push_back(pose(line, 4));
    tessera::solver::testing::use_shared_tables(4);

    // The first two solved at once: the tables are built once, shared safely.
    std::vector<int> first, second;
    std::thread other([&] { second = solver::solve(set[1].board); });
    first = solver::solve(set[0].board);
    other.join();
    EXPECT_EQ(static_cast<int>(first.size()), set[0].optimum);
    EXPECT_EQ(static_cast<int>(second.size()), set[1].optimum);
    EXPECT_TRUE(solves(set[0].board, first));
    EXPECT_TRUE(solves(set[1].board, second));

    for (std::size_t i = 2; i < set.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const std::vector<int> moves = solver::solve(set[i].board);
        EXPECT_EQ(static_cast<int>(moves.size()), set[i].optimum);
        EXPECT_TRUE(solves(set[i].board, moves));
    }

    // After the hint's slide, the shortest solution is one slide shorter.
    Board after = set[0].board;
    ASSERT_TRUE(solver::slide(after, solver::next_move(set[0].board)));
    EXPECT_EQ(static_cast<int>(solver::solve(after).size()), set[0].optimum - 1);

    // Boards a few slides from the goal: never longer than the walk, same parity.
    std::mt19937 rng(99);
    for (int steps : {1, 2, 5, 12, 25}) {
        const Board board = random_walk(4, steps, rng);
        SCOPED_TRACE(::testing::PrintToString(board));
        const std::vector<int> moves = solver::solve(board);
        EXPECT_LE(static_cast<int>(moves.size()), steps);
        EXPECT_EQ(moves.size() % 2, static_cast<std::size_t>(steps % 2));
        EXPECT_TRUE(solves(board, moves));
    }

    // The 5 x 5 fallback for boards the weighted search gives up on needs
    // only these tables, and must solve any board, whichever of its two
    // orders wins; tested here so that the tables are built once.
    {
        std::vector<Board> boards = {
            pose("2 96 16 5 1 12 6 24 17 9 2 22 4 10 13 18 19 20 0 23 7 21 15 11 8 3 14", 5).board,
            // Only the bottom-right 4 x 4 out of place; only the first column out of place.
            {1, 2, 3, 4, 5, 6, 8, 7, 10, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 0, 24},
            {6, 2, 3, 4, 5, 11, 7, 8, 9, 10, 1, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 0},
        };
        std::mt19937 shuffle_rng(11);
        while (boards.size() < 6) {
            Board r = goal(5);
            std::shuffle(r.begin(), r.end(), shuffle_rng);
            if (solver::is_solvable(r)) boards.push_back(r);
        }
        for (const Board& board : boards) {
            SCOPED_TRACE(::testing::PrintToString(board));
            ASSERT_TRUE(solver::is_solvable(board));
            const std::vector<int> moves = solver::detail::reduce_5(board);
            EXPECT_TRUE(solves(board, moves));
        }
    }
}

TEST(SolverSolve, ThreadsShareASearchAndFindWhatOneFinds) {
    // Sixty slides, 2.7 million boards: its last passes are long enough to
    // be shared. However many threads share them, the way found is the one a
    // single thread finds (the earliest in the single search's order), so
    // answers never depend on the machine.
    const Board board{14, 15, 10, 8, 5, 13, 9, 0, 1, 6, 7, 12, 2, 3, 11, 4};
    tessera::solver::testing::use_shared_tables(4);
    const solver::detail::Tables& tables = solver::detail::tables(4);
    solver::detail::Budget alone_budget{LLONG_MAX};
    const std::optional<std::vector<int>> alone = solver::detail::search(tables, board, 1, 1, alone_budget, 1);
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->size(), 60u);
    EXPECT_TRUE(solves(board, *alone));
    for (int threads : {2, 5}) {
        SCOPED_TRACE(threads);
        solver::detail::Budget budget{LLONG_MAX};
        EXPECT_EQ(solver::detail::search(tables, board, 1, 1, budget, threads), alone);
    }
    // A stop ends a shared search too: one of the boards farthest from the
    // goal, a minute's search, stopped when its passes are being shared.
    const Board far{0, 12, 9, 13, 15, 11, 10, 14, 3, 7, 5, 6, 4, 8, 2, 1};
    solver::StopFlag stop{false};
    std::optional<std::vector<int>> answer{std::vector<int>{}};
    solver::detail::Budget stopping{LLONG_MAX, &stop};
    std::thread searching([&] { answer = solver::detail::search(tables, far, 1, 1, stopping, 2); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
    searching.join();
    EXPECT_FALSE(answer);
    EXPECT_TRUE(stopping.stopped);
}

TEST(SolverSolve, FiveByFiveSolutionsWithinOneAndAHalfOfShortest) {
    // Quick boards of korf-felner50.txt, with their published optimal lengths.
    const std::vector<std::string> lines = {
        "2 96 16 5 1 12 6 24 17 9 2 22 4 10 13 18 19 20 0 23 7 21 15 11 8 3 14",
        "3 97 6 0 24 14 8 5 21 19 9 17 16 20 10 13 2 15 11 22 1 3 7 23 4 18 12",
        "5 100 17 1 20 9 16 2 22 19 14 5 15 21 0 3 24 23 18 13 12 7 10 8 6 4 11",
    };
    tessera::solver::testing::use_shared_tables(5);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        const Published p = pose(line, 5);
        const std::vector<int> moves = solver::solve(p.board);
        EXPECT_LE(moves.size() * 2, static_cast<std::size_t>(p.optimum * 3));
        EXPECT_EQ(moves.size() % 2, static_cast<std::size_t>(p.optimum % 2));
        EXPECT_TRUE(solves(p.board, moves));
        EXPECT_EQ(solver::next_move(p.board), moves.front());
        // A search over its budget gives up rather than run on.
        EXPECT_FALSE(solver::detail::weighted_5(p.board, 1000).has_value());
    }
    std::mt19937 rng(7);
    for (int steps : {1, 3, 8, 20}) {
        const Board board = random_walk(5, steps, rng);
        SCOPED_TRACE(::testing::PrintToString(board));
        const std::vector<int> moves = solver::solve(board);
        EXPECT_LE(moves.size() * 2, static_cast<std::size_t>(steps * 3));
        EXPECT_EQ(moves.size() % 2, static_cast<std::size_t>(steps % 2));
        EXPECT_TRUE(solves(board, moves));
    }
}

// Hints: within a budget of steps, shortest when the search ends in time,
// near-shortest (and said so) when it does not, nothing once stopped.
TEST(SolverSolveWithin, ShortestInBudgetNearShortestPastItAndAlwaysTheSame) {
    using tessera::solver::solve_within;
    // 3 x 3: shortest whatever the budget.
    const Board hardest3{8, 6, 7, 2, 5, 4, 3, 0, 1};
    for (long long budget : {0LL, 10LL, tessera::solver::kHintBudget}) {
        const auto s = solve_within(hardest3, budget);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->shortest);
        EXPECT_EQ(s->moves.size(), 31u);
        EXPECT_TRUE(solves(hardest3, s->moves));
    }
    // Solved boards: nothing to slide, and that is shortest.
    for (int side : {3, 4, 5}) {
        const auto s = solve_within(goal(side), 0);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->shortest);
        EXPECT_TRUE(s->moves.empty());
    }

    tessera::solver::testing::use_shared_tables(4);
    const Published korf = pose("12 45 14 1 9 6 4 8 12 5 7 2 3 0 10 11 13 15", 4);
    const auto in_budget = solve_within(korf.board, tessera::solver::kHintBudget);
    ASSERT_TRUE(in_budget);
    EXPECT_TRUE(in_budget->shortest);
    EXPECT_EQ(static_cast<int>(in_budget->moves.size()), korf.optimum);
    EXPECT_TRUE(solves(korf.board, in_budget->moves));
    // Budgets too small for the shortest of one of the longest boards (a
    // million steps): the weighted search's answer (at most 1.5 times the
    // shortest), then reduction's; never called shortest, and the same steps
    // give the same answer.
    const Published far = pose("60 66 11 14 13 1 2 3 12 4 15 7 9 5 10 6 8 0", 4);
    for (long long budget : {200'000LL, 100LL, 0LL}) {
        SCOPED_TRACE(budget);
        const auto a = solve_within(far.board, budget), b = solve_within(far.board, budget);
        ASSERT_TRUE(a && b);
        EXPECT_FALSE(a->shortest);
        EXPECT_TRUE(solves(far.board, a->moves));
        EXPECT_EQ(a->moves, b->moves);
        EXPECT_EQ(a->moves.size() % 2, static_cast<std::size_t>(far.optimum % 2));
        if (budget == 200'000) {
            EXPECT_LE(a->moves.size() * 2, static_cast<std::size_t>(far.optimum * 3));
        }
    }
    EXPECT_THROW(solve_within({1, 2, 3, 4, 5, 6, 8, 7, 0}, 100), std::invalid_argument);
}

TEST(SolverSolveWithin, StopAbandonsTheSearch) {
    using tessera::solver::solve_within;
    tessera::solver::testing::use_shared_tables(4);
    // One of the boards farthest from the goal: minutes of search.
    const Board far{0, 12, 9, 13, 15, 11, 10, 14, 3, 7, 5, 6, 4, 8, 2, 1};
    const tessera::solver::StopFlag before{true};
    EXPECT_FALSE(solve_within(far, 1LL << 40, &before));

    tessera::solver::StopFlag later{false};
    std::optional<tessera::solver::Solution> answer{tessera::solver::Solution{}};
    std::thread searching([&] { answer = solve_within(far, 1LL << 40, &later); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    later = true;
    searching.join();  // would run for minutes without the stop
    EXPECT_FALSE(answer);
}

TEST(SolverSolveWithin, FiveByFiveWithinOneAndAHalf) {
    tessera::solver::testing::use_shared_tables(5);
    const Published p = pose("2 96 16 5 1 12 6 24 17 9 2 22 4 10 13 18 19 20 0 23 7 21 15 11 8 3 14", 5);
    const auto s = tessera::solver::solve_within(p.board, tessera::solver::kHintBudget);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->shortest);
    EXPECT_LE(s->moves.size() * 2, static_cast<std::size_t>(p.optimum * 3));
    EXPECT_TRUE(solves(p.board, s->moves));
    // Past the budget: reduction's answer, still a solution.
    const auto small = tessera::solver::solve_within(p.board, 1000);
    ASSERT_TRUE(small);
    EXPECT_FALSE(small->shortest);
    EXPECT_TRUE(solves(p.board, small->moves));
}

}  // namespace

namespace {

// Whether this process has made the side's tables. Each test runs in a
// process of its own under ctest; run together, an earlier test may have
// made them, and then a test cannot tell whether it made them itself.
bool made(int side) {
    bool being_made = false;
    return tessera::solver::detail::tables_if_made(side, being_made) != nullptr;
}

TEST(SolverSolveMeanwhile, SolvesEverySideWithoutTheLargerTables) {
    using tessera::solver::solve_meanwhile;
    const bool four_before = made(4), five_before = made(5);
    const Board hardest3{8, 6, 7, 2, 5, 4, 3, 0, 1};
    const auto three = solve_meanwhile(hardest3);
    ASSERT_TRUE(three);
    EXPECT_TRUE(three->shortest);
    EXPECT_EQ(three->moves.size(), 31u);

    std::mt19937 rng(7);
    std::vector<Board> boards{pose("60 66 11 14 13 1 2 3 12 4 15 7 9 5 10 6 8 0", 4).board,
                              pose("2 96 16 5 1 12 6 24 17 9 2 22 4 10 13 18 19 20 0 23 7 21 15 11 8 3 14", 5).board,
                              random_walk(4, 200, rng), random_walk(5, 400, rng), random_walk(5, 3, rng)};
    for (const Board& board : boards) {
        SCOPED_TRACE(::testing::PrintToString(board));
        const auto s = solve_meanwhile(board);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->shortest);
        EXPECT_TRUE(solves(board, s->moves));
    }
    for (int side : {3, 4, 5}) {
        const auto s = solve_meanwhile(goal(side));
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->shortest);
        EXPECT_TRUE(s->moves.empty());
    }
    const tessera::solver::StopFlag stop{true};
    EXPECT_FALSE(solve_meanwhile(boards[1], &stop));
    EXPECT_THROW(solve_meanwhile({1, 2, 3, 4, 5, 6, 8, 7, 0}), std::invalid_argument);
    EXPECT_THROW(solve_meanwhile({1, 2, 3}), std::invalid_argument);
    if (!four_before) {
        EXPECT_FALSE(made(4)) << "no 4 x 4 tables were made";
    }
    if (!five_before) {
        EXPECT_FALSE(made(5)) << "no 5 x 5 tables were made";
    }
}

TEST(SolverSolveMeanwhile, FiveByFiveUsesTheFourByFourTablesOnceMade) {
    using tessera::solver::solve_meanwhile;
    const bool five_before = made(5);
    const Board board = pose("2 96 16 5 1 12 6 24 17 9 2 22 4 10 13 18 19 20 0 23 7 21 15 11 8 3 14", 5).board;
    tessera::solver::testing::use_shared_tables(4);
    const auto s = solve_meanwhile(board);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->shortest);
    EXPECT_TRUE(solves(board, s->moves));
    // The 4 x 4 rest solved by search rather than reduced again: shorter.
    const auto twice = tessera::solver::detail::reduce_to_3(board, nullptr);
    ASSERT_TRUE(twice);
    EXPECT_LT(s->moves.size(), twice->size());
    if (!five_before) {
        EXPECT_FALSE(made(5)) << "no 5 x 5 tables were made";
    }
}

}  // namespace
