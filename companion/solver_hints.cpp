#include "companion/solver_hints.h"

#include <sys/resource.h>
#include <unistd.h>

#include <sstream>
#include <stdexcept>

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

}  // namespace

SolverBeside::SolverBeside(std::string folder, std::ostream& errors) : tables_(std::move(folder), errors) {}

SideTables::Have SolverBeside::FolderTables::obtain(int side, solver::Need need, const solver::StopFlag* stop) {
    std::ostringstream said;
    const bool made = solver::prepare(side, folder_, said, stop, need);
    if (!said.str().empty()) {
        std::lock_guard lock(errors_mutex_);
        errors_ << said.str() << std::flush;
    }
    return made ? Have::Made : Have::Stopped;
}

std::optional<solver::Solution> SolverBeside::think(Kind kind, const Numbers& board, const StopFlag& stop) {
    Thought thought = HintPolicy::think(kind, board, tables_, &stop);
    switch (thought.ending) {
    case Thought::Ending::Answered:
        if (!thought.error.empty()) throw std::invalid_argument(thought.error);
        return std::move(thought.way);
    case Thought::Ending::Stopped:
        return std::nullopt;
    case Thought::Ending::TablesWanted:
        break;
    }
    // The folder's tables are always made when wanted.
    throw std::logic_error("the solver's tables are not at hand");
}

std::optional<solver::Solution> SolverBeside::hint(const Numbers& board, const StopFlag& stop) {
    return think(Kind::Hint, board, stop);
}

std::optional<solver::Solution> SolverBeside::measure(const Numbers& board, const StopFlag& stop) {
    lower_this_threads_priority();
    return think(Kind::Measure, board, stop);
}

HintSolver::Solve SolverBeside::hints() {
    return [this](const Numbers& board, const StopFlag& stop) { return hint(board, stop); };
}

HintSolver::Solve SolverBeside::measures() {
    return [this](const Numbers& board, const StopFlag& stop) { return measure(board, stop); };
}

}  // namespace tessera::companion
