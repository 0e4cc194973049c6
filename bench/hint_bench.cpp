// The time from pressing H to the hint, as the window's companion has it:
// the tables are asked for when the game is dealt (a measure of the goal
// board, on the low-priority worker), the player looks at the board for a
// few seconds, then asks for a hint on the hint worker.
//
// usage: hint_bench SIDE FOLDER [SECONDS]
// FOLDER keeps the tables (empty it first for a cold start); SECONDS between
// the deal and the hint, 5 by default. Prints the milliseconds from the
// request to the answer; run it under /usr/bin/time -v for the peak memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "companion/hints.h"
#include "companion/solver_hints.h"
#include "solver/solver.h"

int main(int argc, char** argv) {
    using namespace tessera;
    if (argc < 3) {
        std::cerr << "usage: hint_bench SIDE FOLDER [SECONDS]\n";
        return 2;
    }
    const int side = std::atoi(argv[1]);
    const double wait_s = argc > 3 ? std::atof(argv[3]) : 5.0;
    if (side < 3 || side > 5) {
        std::cerr << "hint_bench: SIDE is 3, 4 or 5\n";
        return 2;
    }
    // A board far from the goal, the same every run.
    solver::Board board = solver::goal(side);
    std::mt19937 random(1);
    for (int moves = 0, last = 0; moves < 1000;) {
        const int tile = static_cast<int>(random() % static_cast<unsigned>(side * side - 1)) + 1;
        if (tile != last && solver::slide(board, tile)) last = tile, ++moves;
    }

    companion::SolverBeside solver(argv[2], std::cerr);
    companion::HintSolver measurer(false, solver.measures());
    companion::HintSolver hints(false, solver.hints());
    measurer.request(solver::goal(side));  // the deal
    std::this_thread::sleep_for(std::chrono::duration<double>(wait_s));

    const auto pressed = std::chrono::steady_clock::now();
    hints.request(board);
    std::optional<companion::HintAnswer> answer;
    while (!(answer = hints.take_answer())) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count();
    if (!answer->error.empty() || answer->moves.empty()) {
        std::cerr << "hint_bench: no hint: " << answer->error << '\n';
        return 1;
    }
    std::printf("%dx%d hint %.0f ms, first tile %d, %s way of %zu moves", side, side, ms, answer->moves.front(),
                answer->shortest ? "a shortest" : "a near-shortest", answer->moves.size());
    // As the player plays on, the tables are finished and kept for the next run.
    while (measurer.busy()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::printf(", all tables %.1f s after the deal\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count() + wait_s);
    return 0;
}
