// Hints thought out in the program itself, by the solver of solver/: what the
// window and the headless runner give the companion (Options::solve and
// Options::measure). The page's main module leaves it out: its hints come
// from its worker.
#pragma once

#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "companion/hint_policy.h"
#include "companion/hints.h"

namespace tessera::companion {

class SolverBeside {
public:
    // `folder`: where the solver's tables are kept from one run to the next
    // (solver/table_cache.h), so that only the first run builds them; empty
    // keeps them in memory only. What the folder has to say (a damaged file,
    // a folder that takes nothing) goes to `errors`, a line each.
    SolverBeside(std::string folder, std::ostream& errors);

    // A hint, as the policy thinks it out (HintPolicy::think): the next moves
    // within the hint's budget of search steps.
    std::optional<solver::Solution> hint(const Numbers& board, const StopFlag& stop);
    // The shortest way from `board` on 3 x 3 and 4 x 4 (the best found on
    // 5 x 5), thought out at low priority so that the game and the hints go
    // first. The goal board makes only its side's tables: what choosing a
    // difficulty asks for, so that the first hint of its games comes at once.
    std::optional<solver::Solution> measure(const Numbers& board, const StopFlag& stop);

    // For Options: hint() and measure() as the worker calls them.
    HintSolver::Solve hints();
    HintSolver::Solve measures();

private:
    // This program makes a side's tables whenever they are wanted: read from
    // the folder, or built and kept there.
    class FolderTables final : public SideTables {
    public:
        FolderTables(std::string folder, std::ostream& errors) : folder_(std::move(folder)), errors_(errors) {}
        Have obtain(int side, solver::Need need, const solver::StopFlag* stop) override;

    private:
        std::string folder_;
        std::ostream& errors_;
        std::mutex errors_mutex_;
    };

    std::optional<solver::Solution> think(Kind kind, const Numbers& board, const StopFlag& stop);

    FolderTables tables_;
};

}  // namespace tessera::companion
