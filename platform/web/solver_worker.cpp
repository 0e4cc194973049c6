// tessera-solver.js and .wasm: the sliding-puzzle solver alone, for the
// page's worker (solver-worker.js), so that a hint is thought out beside the
// game and the page keeps its pace meanwhile.
#include <emscripten.h>

#include <exception>
#include <vector>

#include "solver/solver.h"

extern "C" {

// Solves the board of `count` cells (reading order, 0 for the gap) into
// `moves` (room for `capacity`): the number of tiles to slide, or -1 when the
// board is not one the solver takes, -2 when the moves do not fit.
EMSCRIPTEN_KEEPALIVE int solver_solve(const int* board, int count, int* moves, int capacity) {
    try {
        const std::vector<int> solution = tessera::solver::solve(std::vector<int>(board, board + count));
        if (static_cast<int>(solution.size()) > capacity) return -2;
        for (size_t i = 0; i < solution.size(); ++i) moves[i] = solution[i];
        return static_cast<int>(solution.size());
    } catch (const std::exception&) {
        return -1;
    }
}

}  // extern "C"
