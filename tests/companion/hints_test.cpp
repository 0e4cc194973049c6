// Hints: the solver runs beside the game and never holds it up; every hint,
// followed, leads to the solved board; a solution found once serves the
// boards along its way.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <unordered_map>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "companion/board.h"
#include "game/puzzle/shuffle.h"
#include "companion/hints.h"
#include "companion/solver_hints.h"
#include "solver/solver.h"
#include "view_fixture.h"

namespace {

using namespace tessera::companion;
using companion_test::slid;
using companion_test::solved_numbers;
using tessera::solver::Solution;

// The solver as the headless runner has it: tables in memory.
HintSolver::Solve in_memory_hints() {
    // Built on the first call and kept for the rest of the run, so every test that uses it shares
    // one solver and whatever it builds.
    static SolverBeside solver("", std::cerr);
    return solver.hints();
}


// The game's shuffle: a random walk of the gap that never undoes its last
// step, drawn from the program's own generator.
Numbers game_shuffle(int side, int steps, uint32_t& seed) {
    // The game's Random reads and advances the global RandomSeed; copying the caller's seed in and
    // out makes the walk depend only on that seed, and threads it from game to game so that
    // successive shuffles differ.
    auto random = [&](int n) {
        RandomSeed = seed;
        const int drawn = Random(static_cast<uint16_t>(n));
        seed = RandomSeed;
        return drawn;
    };
    Numbers board = solved_numbers(side);
    // The gap starts in the bottom-right corner; forbidden 0 rules out no direction on the first
    // step.
    int column = side - 1, row = side - 1, forbidden = 0;
    for (int step = 0; step < steps; ++step) {
        int choices[4], n = 0;
        // Directions move the gap as follows: 1 up, 2 down, 3 right, 4 left.
        for (int direction = 1; direction <= 4; ++direction) {
            const bool possible = (direction == 1 && row > 0) || (direction == 2 && row < side - 1) ||
                                  (direction == 3 && column < side - 1) || (direction == 4 && column > 0);
            // Every cell has at least two neighbours and one direction at most is forbidden, so n
            // is never 0 here.
            if (possible && direction != forbidden) choices[n++] = direction;
        }
        const int direction = choices[random(n)];
        const int next_column = column + (direction == 3) - (direction == 4);
        const int next_row = row + (direction == 2) - (direction == 1);
        // Row-major indexing; the neighbouring tile takes the gap's place.
        std::swap(board[size_t(row * side + column)], board[size_t(next_row * side + next_column)]);
        column = next_column, row = next_row;
        // The opposite of the step just taken is forbidden next, so the walk never undoes itself.
        forbidden = direction == 1 ? 2 : direction == 2 ? 1 : direction == 3 ? 4 : 3;
    }
    return board;
}

// Waits for the worker's answer; a worker that never answers fails the test
// instead of hanging it.
std::optional<HintAnswer> answer_of(HintSolver& solver) {
    // Roughly a minute of 1 ms polls before giving up.
    for (int i = 0; i < 60'000; ++i) {
        if (auto answer = solver.take_answer()) return answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the worker gave no answer";
    return std::nullopt;
}

TEST(HintSolver, ARequestReturnsWhileTheSolverThinks) {
    std::mutex mutex;
    std::condition_variable released_changed;
    bool released = false, started = false;
    // False selects the worker mode, in which the request returns before the answer; the solve
    // answers with the board's first number as its one move, so the test can tell whose answer
    // came.
    HintSolver solver(false, [&](const Numbers& board, const StopFlag&) {
        std::unique_lock lock(mutex);
        started = true;
        released_changed.notify_all();
        released_changed.wait(lock, [&] { return released; });
        return Solution{{board.front()}, true};
    });
    const Numbers board = slid(solved_numbers(3), 6);
    solver.request(board);  // returns with the solver still held
    {
        std::unique_lock lock(mutex);
        // Waiting for `started` ensures busy() and take_answer() are checked while the solve is
        // surely under way.
        released_changed.wait(lock, [&] { return started; });
    }
    EXPECT_TRUE(solver.busy());
    EXPECT_EQ(solver.take_answer(), std::nullopt);
    {
        std::lock_guard lock(mutex);
        // `released` is set under the lock, and the notify comes after unlocking.
        released = true;
    }
    released_changed.notify_all();
    const std::optional<HintAnswer> answer = answer_of(solver);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->board, board);
    EXPECT_EQ(answer->moves, Numbers{board.front()});
    EXPECT_FALSE(solver.busy());
}

TEST(HintSolver, OnlyTheNewestWaitingRequestIsWorkedOn) {
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    std::vector<Numbers> solved;
    HintSolver solver(false, [&](const Numbers& board, const StopFlag&) {
        std::unique_lock lock(mutex);
        solved.push_back(board);
        changed.notify_all();
        changed.wait(lock, [&] { return release; });
        return Solution{};
    });
    const Numbers a = slid(solved_numbers(3), 6), b = slid(solved_numbers(3), 8);
    const Numbers c = slid(slid(solved_numbers(3), 8), 5);
    solver.request(a);
    {
        std::unique_lock lock(mutex);
        // b is asked only once a is under way, so b waits behind a instead of replacing a before
        // the worker has taken it.
        changed.wait(lock, [&] { return !solved.empty(); });
    }
    solver.request(b);  // waits behind a...
    solver.request(c);  // ...and is replaced by c
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    // Poll until the worker falls idle, so that `solved` holds every board it took.
    for (int i = 0; i < 60'000 && solver.busy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::lock_guard lock(mutex);
    EXPECT_EQ(solved, (std::vector<Numbers>{a, c}));
}

// True selects waiting mode, so the answer is ready as soon as request() returns; the board was
// slid 6 then 5, and 5 then 6 undoes it.
TEST(HintSolver, WaitingModeAnswersBeforeTheRequestReturns) {
    HintSolver solver(true, in_memory_hints());
    const Numbers board = slid(slid(solved_numbers(3), 6), 5);
    solver.request(board);
    const std::optional<HintAnswer> answer = solver.take_answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->moves, (Numbers{5, 6}));
}

TEST(HintSolver, ASolverThatFailsGivesAReason) {
    // An exception from the solve becomes the answer's error text, with no moves.
    HintSolver solver(true, [](const Numbers&, const StopFlag&) -> std::optional<Solution> { throw std::invalid_argument("this board cannot be solved"); });
    solver.request({1, 2, 3, 4, 5, 6, 8, 7, 0});
    const std::optional<HintAnswer> answer = solver.take_answer();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->moves.empty());
    EXPECT_EQ(answer->error, "this board cannot be solved");
}

TEST(HintSolver, AnOwnerGoneStopsTheSearchAndWaitsForTheWorker) {
    // The search in hand is asked to stop, and the worker is joined: nothing
    // of it runs on once its owner is gone, and no answer comes late.
    std::atomic<bool> started{false}, stopped{false}, answered{false};
    {
        // The third argument is called when an answer is ready; leaving the block destroys the
        // solver while the solve is still spinning.
        HintSolver solver(
            false,
            [&](const Numbers& board, const StopFlag& stop) {
                started = true;
                while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                stopped = true;
                // This would be an answer if it were delivered; `answered` staying false shows
                // that it is not.
                return Solution{board, false};
            },
            [&] { answered = true; });
        solver.request(solved_numbers(3));
        for (int i = 0; i < 60'000 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(started);
    }
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(answered);
}

TEST(HintSolver, ANewerRequestAbandonsTheSearchInHand) {
    std::atomic<bool> started{false};
    std::atomic<int> abandoned{0};
    // Any board but the solved one is answered at once; the solved board spins until it is stopped
    // and then gives no solution.
    HintSolver solver(false, [&](const Numbers& board, const StopFlag& stop) -> std::optional<Solution> {
        if (board != solved_numbers(3)) return Solution{{board.front()}, true};
        started = true;
        while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++abandoned;
        return std::nullopt;
    });
    solver.request(solved_numbers(3));
    for (int i = 0; i < 60'000 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const Numbers board = slid(solved_numbers(3), 6);
    // Asked with the default, the newer board stops the solved-board search, which then counts one
    // abandonment.
    solver.request(board);
    const std::optional<HintAnswer> answer = answer_of(solver);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->board, board);
    EXPECT_EQ(abandoned, 1);
    // A request whose work the one in hand serves lets it finish first.
    started = false;
    solver.request(solved_numbers(3));
    for (int i = 0; i < 60'000 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // With false the search in hand keeps running; the 20 ms sleep gives the worker time in which
    // a wrongful stop would show.
    solver.request(board, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(abandoned, 1);
    EXPECT_TRUE(solver.busy());
    solver.abandon();  // drops the waiting request and stops the one in hand
    for (int i = 0; i < 60'000 && solver.busy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(abandoned, 2);
    // Neither the stopped search nor the dropped request leaves an answer behind.
    EXPECT_EQ(solver.take_answer(), std::nullopt);
    // abandon() drops what is asked without asking anything new.
    started = false;
    solver.request(solved_numbers(3));
    for (int i = 0; i < 60'000 && !started; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    solver.abandon();
    for (int i = 0; i < 60'000 && solver.busy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(abandoned, 3);
    EXPECT_EQ(solver.take_answer(), std::nullopt);
}

TEST(HintSolver, WithoutASolverTheAnswerSaysSo) {
    // Without a solve function the answer comes at once and says so.
    HintSolver solver(true);
    solver.request(slid(solved_numbers(3), 6));
    const std::optional<HintAnswer> answer = solver.take_answer();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->moves.empty());
    EXPECT_EQ(answer->error, "no solver is running");
}

TEST(HintSolver, AFrontEndWithoutThreadsPostsToItsOwnSolver) {
    std::vector<Numbers> posted;
    bool taken = true;
    // The fourth argument posts the board elsewhere and returns whether it was taken; while it is
    // taken, the solver stays busy until deliver() hands back the answer.
    HintSolver solver(false, {}, {}, [&](const Numbers& board) {
        posted.push_back(board);
        return taken;
    });
    const Numbers board = slid(slid(solved_numbers(3), 6), 5);
    solver.request(board);
    EXPECT_EQ(posted, std::vector<Numbers>{board});
    EXPECT_TRUE(solver.busy());
    EXPECT_EQ(solver.take_answer(), std::nullopt);
    solver.deliver(HintAnswer{board, {5, 6}, ""});
    EXPECT_FALSE(solver.busy());
    const std::optional<HintAnswer> answer = solver.take_answer();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->moves, (Numbers{5, 6}));

    // No solver outside after all: the page thinks only in its worker, so
    // the answer says there is none, and nothing is solved here.
    taken = false;
    // A refused post is answered at once with an error for the same board, and the solver is not
    // left busy.
    solver.request(board);
    EXPECT_FALSE(solver.busy());
    const std::optional<HintAnswer> here = solver.take_answer();
    ASSERT_TRUE(here);
    EXPECT_EQ(here->board, board);
    EXPECT_TRUE(here->moves.empty());
    EXPECT_FALSE(here->error.empty());
}

TEST(HintPlan, ServesTheBoardsAlongItsWayOnly) {
    const Numbers start = slid(slid(slid(solved_numbers(3), 6), 5), 2);
    HintPlan plan;
    EXPECT_EQ(plan.next_for(start), std::nullopt);
    // keep() takes the board the moves start from; next_for then gives the move due on each board
    // along the way.
    plan.keep(start, {2, 5, 6}, true);
    EXPECT_EQ(plan.next_for(start), 2);
    EXPECT_EQ(plan.next_for(slid(start, 2)), 5);
    EXPECT_EQ(plan.next_for(slid(slid(start, 2), 5)), 6);
    // 0 stands for the goal reached: nothing is left to slide.
    EXPECT_EQ(plan.next_for(solved_numbers(3)), 0);
    // Off the way: the player slid another tile.
    EXPECT_EQ(plan.next_for(slid(start, 3)), std::nullopt);
    plan.forget();
    EXPECT_EQ(plan.next_for(start), std::nullopt);
}

// Follows hint after hint from `board`, as a player would, through the
// companion's own pieces: each answer's first tile is slid, and the board
// after it is asked again.
int follow_hints(Numbers board, HintSolver& solver, HintPlan& plan) {
    // The plan is asked first, and the solver only when the board is off its way; the solver must
    // be in waiting mode, since the answer is taken right after request().
    int moves = 0;
    while (!tessera::solver::is_solved(board)) {
        std::optional<int> next = plan.next_for(board);
        if (!next) {
            solver.request(board);
            std::optional<HintAnswer> answer = solver.take_answer();
            if (!answer || !answer->error.empty()) {
                ADD_FAILURE() << "no hint";
                return -1;
            }
            // The plan is kept from the answer's own board, the one that was asked.
            plan.keep(answer->board, answer->moves, answer->shortest);
            next = answer->moves.front();
        }
        const Numbers before = board;
        if (!tessera::solver::slide(board, *next)) {
            ADD_FAILURE() << "hint " << *next << " is not beside the gap";
            return -1;
        }
        ++moves;
        // Now and then the player goes their own way for a move.
        if (moves % 7 == 3) {
            for (int tile : board)
                if (tile != 0 && tile != *next && tessera::solver::slide(board, tile)) {
                    ++moves;
                    break;
                }
        }
        // Anything past 1000 moves counts as looping.
        if (moves > 1000) {
            ADD_FAILURE() << "the hints go round in circles";
            return -1;
        }
    }
    return moves;
}

TEST(Hints, FollowedHintsSolveGameBoards) {
    HintSolver solver(true, in_memory_hints());
    HintPlan plan;
    // The seed restarts at 0 for the 4 x 4 games, so the 3 x 3 draws do not decide them.
    uint32_t seed = 0;
    for (int game = 0; game < 20; ++game) {
        const Numbers board = game_shuffle(3, 155, seed);
        EXPECT_GT(follow_hints(board, solver, plan), 0) << "3 x 3 game " << game;
    }
    seed = 0;
    for (int game = 0; game < 3; ++game) {
        const Numbers board = game_shuffle(4, 275, seed);
        EXPECT_GT(follow_hints(board, solver, plan), 0) << "4 x 4 game " << game;
    }
}

// Every 3 x 3 board's distance from the goal, by breadth-first search from
// it: a yardstick of the tests' own.
std::unordered_map<uint64_t, int> distances_3x3() {
    // Four bits a tile over nine tiles (0 to 8) give each board a distinct 36-bit key.
    auto key = [](const Numbers& board) {
        uint64_t k = 0;
        for (int tile : board) k = k << 4 | static_cast<uint64_t>(tile);
        return k;
    };
    std::unordered_map<uint64_t, int> distance;
    // Slides can be undone, so distance from the goal equals distance to it.
    std::deque<Numbers> queue{solved_numbers(3)};
    distance[key(queue.front())] = 0;
    while (!queue.empty()) {
        const Numbers board = queue.front();
        queue.pop_front();
        const int d = distance[key(board)];
        for (int tile = 1; tile <= 8; ++tile) {
            Numbers next = board;
            // emplace inserts only unseen boards, so each board keeps its first, breadth-first and
            // therefore least, distance and is queued once.
            if (tessera::solver::slide(next, tile) && distance.emplace(key(next), d + 1).second)
                queue.push_back(next);
        }
    }
    return distance;
}

TEST(Hints, AHintIsTheFirstMoveOfAShortestSolution) {
    const std::unordered_map<uint64_t, int> distance = distances_3x3();
    // 181440 is 9!/2, the half of all arrangements that can reach the goal.
    ASSERT_EQ(distance.size(), 181440u);
    auto key = [](const Numbers& board) {
        uint64_t k = 0;
        for (int tile : board) k = k << 4 | static_cast<uint64_t>(tile);
        return k;
    };
    HintSolver solver(true, in_memory_hints());
    uint32_t seed = 12345;
    for (int game = 0; game < 20; ++game) {
        const Numbers board = game_shuffle(3, 155, seed);
        solver.request(board);
        const std::optional<HintAnswer> answer = solver.take_answer();
        ASSERT_TRUE(answer && !answer->moves.empty());
        Numbers after = board;
        ASSERT_TRUE(tessera::solver::slide(after, answer->moves.front()));
        // A shortest answer's length equals the board's true distance, and its first move must
        // bring the board one step nearer.
        EXPECT_EQ(static_cast<int>(answer->moves.size()), distance.at(key(board))) << game;
        EXPECT_EQ(distance.at(key(after)), distance.at(key(board)) - 1) << game;
    }
}

}  // namespace
