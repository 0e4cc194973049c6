// The time from pressing H to the hint, as the window's companion has it:
// the tables are asked for when the game is dealt (a measure of the goal
// board, on the low-priority worker), the dealt board is thought out half a
// second after the deal (the companion ponders a fresh deal), the player
// looks at the board for a few seconds, then asks for a hint; then slides a
// tile the hint did not name and asks again, which the solver must think out
// there and then.
//
// usage: hint_bench SIDE FOLDER [SECONDS]
// FOLDER keeps the tables (empty it first for a cold start); SECONDS between
// the deal and the hint, 5 by default. Prints the milliseconds from each
// request to its answer; run it under /usr/bin/time -v for the peak memory.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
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
    using Clock = std::chrono::steady_clock;
    const auto dealt = Clock::now();
    measurer.request(solver::goal(side));  // the deal
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    hints.request(board);  // pondered

    // H: the answer in hand, or the one being thought out.
    std::optional<companion::HintAnswer> answer;
    const auto ask = [&](bool asked_already) {
        if (!asked_already) hints.request(board);
        const auto pressed = Clock::now();
        while (!(answer = hints.take_answer()) && hints.busy()) std::this_thread::sleep_for(std::chrono::microseconds(200));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        if (!answer || !answer->error.empty() || answer->moves.empty()) {
            std::cerr << "hint_bench: no hint: " << (answer ? answer->error : "none") << '\n';
            std::exit(1);
        }
        return ms;
    };
    std::this_thread::sleep_for(std::chrono::duration<double>(wait_s) - (Clock::now() - dealt));
    // A pondered answer already taken would be the companion's plan: no wait at all.
    const double first_ms = ask(true);
    std::printf("%dx%d first hint %.0f ms, a %s way of %zu moves", side, side, first_ms,
                answer->shortest ? "shortest" : "near-shortest", answer->moves.size());

    // A slide off the hint's way: the next hint is thought out when asked.
    const int hinted = answer->moves.front();
    for (int tile = 1; tile < side * side; ++tile) {
        solver::Board moved = board;
        if (tile != hinted && solver::slide(moved, tile)) {
            board = moved;
            break;
        }
    }
    const double next_ms = ask(false);
    std::printf("; after a slide off it %.0f ms, %s", next_ms, answer->shortest ? "shortest" : "near-shortest");
    // As the player plays on, the tables are finished and kept for the next run.
    while (measurer.busy()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::printf("; all tables %.1f s after the deal\n", std::chrono::duration<double>(Clock::now() - dealt).count());
    return 0;
}
