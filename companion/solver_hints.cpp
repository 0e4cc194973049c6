#include "companion/solver_hints.h"

#include "solver/solver.h"

namespace tessera::companion {

std::vector<int> solve_for_hint(const std::vector<int>& board, const StopFlag&) { return solver::solve(board); }

}  // namespace tessera::companion
