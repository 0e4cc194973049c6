#include "companion/solver_hints.h"

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <sstream>

#include "solver/solver.h"
#include "solver/table_cache.h"

namespace tessera::companion {
namespace {

// Measuring a dealt board may take a core for a minute on the rare hard 4 x 4
// board: it runs on its own worker thread, which gives way to the game, the
// front end and the hints (a thread's nice value is its own on Linux).
void lower_this_threads_priority() {
    static thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
}

// Steps the 5 x 5 measure may take: a few hints' worth, for a way a little
// shorter than one hint's budget finds.
constexpr long long kMeasureBudget5 = 4 * solver::kHintBudget;

}  // namespace

SolverBeside::SolverBeside(std::string folder, std::ostream& errors) : folder_(std::move(folder)), errors_(errors) {}

bool SolverBeside::prepare(int side, const StopFlag& stop, solver::Need need) {
    std::ostringstream said;
    const bool made = solver::prepare(side, folder_, said, &stop, need);
    if (!said.str().empty()) {
        std::lock_guard lock(errors_mutex_);
        errors_ << said.str() << std::flush;
    }
    return made;
}

std::optional<solver::Solution> SolverBeside::hint(const Numbers& board, const StopFlag& stop) {
    // While the measuring worker still makes the tables, a hint starts with
    // the first of them rather than wait for all.
    if (const int side = solver::side_of(board); side != 0 && !prepare(side, stop, solver::Need::ToSearch))
        return std::nullopt;
    return solver::solve_within(board, solver::kHintBudget, &stop);
}

std::optional<solver::Solution> SolverBeside::measure(const Numbers& board, const StopFlag& stop) {
    lower_this_threads_priority();
    const int side = solver::side_of(board);
    if (side != 0 && !prepare(side, stop, solver::Need::All)) return std::nullopt;
    // Shortest on the smaller sides, however long: the budget is the flag.
    return solver::solve_within(board, side == 5 ? kMeasureBudget5 : LLONG_MAX, &stop);
}

HintSolver::Solve SolverBeside::hints() {
    return [this](const Numbers& board, const StopFlag& stop) { return hint(board, stop); };
}

HintSolver::Solve SolverBeside::measures() {
    return [this](const Numbers& board, const StopFlag& stop) { return measure(board, stop); };
}

}  // namespace tessera::companion
