// Hints thought out in the program itself, by the solver of solver/: what the
// window and the headless runner give the companion (Options::solve). The
// page's main module leaves it out: its hints come from its worker.
#pragma once

#include <vector>

#include "companion/hints.h"

namespace tessera::companion {

std::vector<int> solve_for_hint(const std::vector<int>& board, const StopFlag& stop);

}  // namespace tessera::companion
