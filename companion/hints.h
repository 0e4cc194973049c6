// Hints: the solver runs on a worker thread beside the game, so the game
// and its window keep their pace while it thinks; the answer is picked up by
// the game's thread at its next look.
//
// What a hint promises: following hint after hint solves the board. A hint
// has a budget of search steps (about a second here; steps, not time, so a
// scripted run repeats exactly): within it, on 3 x 3 and 4 x 4 boards, the
// next move of a shortest solution; past it, or on 5 x 5, of a near-shortest
// one (at most 1.5 times the shortest when the weighted search ends in time),
// and the answer says which. A solution found once is kept: while the player
// follows it, the next hints come at once, without asking the solver again.
//
// A second worker, at low priority, measures the shortest way from a dealt
// board, for the title after a win. Which board each thinks out is the hint
// policy's (hint_policy.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "companion/hint_policy.h"
#include "solver/solver.h"

namespace tessera::companion {

struct HintAnswer {
    Numbers board;        // the board asked about
    Numbers moves;        // tiles to slide, in order, to the goal; empty when solved or failed
    std::string error;    // why there is no answer, or empty
    bool shortest = false;  // `moves` is known to be a shortest way
};

// The worker is joined when its owner goes: a search in hand is asked to
// stop (the solver looks at the flag where it spends its time), so nothing of
// it outlives the companion, and a window that closes waits for no answer.
// A newer request abandons the search in hand the same way.
using StopFlag = solver::StopFlag;

class HintSolver {
public:
    // Nothing when `stop` was set before the answer was found.
    using Solve = std::function<std::optional<solver::Solution>(const Numbers&, const StopFlag& stop)>;
    // Hands a request to a solver outside the program: true when it took it
    // (the answer comes through deliver()), false when there is none (the
    // answer then says so).
    using Post = std::function<bool(const Numbers&)>;

    // `wait`: each request is answered before request() returns (the worker
    // still does the work), so that a scripted run repeats exactly.
    // `solve` is the solver (solver_hints.h, or a test's own); it may throw.
    // Without it or `post`, every answer says there is no solver.
    // `answered` is called on the worker's thread each time an answer is
    // ready, so that a front end waiting for input can wake up and take it;
    // never once the owner is gone. `post` set: no thread is ever started
    // (see Post). `kind`: what its requests are in the policy's queue.
    explicit HintSolver(bool wait, Solve solve = {}, std::function<void()> answered = {}, Post post = {},
                        Kind kind = Kind::Hint);
    ~HintSolver();
    HintSolver(const HintSolver&) = delete;
    HintSolver& operator=(const HintSolver&) = delete;

    // Asks for a solution of `board`; a request still waiting for the worker
    // is replaced by this one, and one in hand is abandoned unless
    // `abandon_in_hand` is false (its work serves this one too): the
    // policy's rules (HintPolicy::ask).
    void request(Numbers board, bool abandon_in_hand = true);
    // Abandons every request: their boards no longer matter.
    void abandon();
    // The newest answer not yet taken.
    std::optional<HintAnswer> take_answer();
    // An answer of the outside solver (see Post).
    void deliver(HintAnswer answer);
    // A request is waiting or being worked on.
    bool busy() const;

private:
    void work();

    struct State;
    std::unique_ptr<State> state_;
    bool wait_;
    Post post_;
    Kind kind_;
};

// A solution kept for the boards along its way.
class HintPlan {
public:
    void keep(Numbers board, Numbers moves, bool shortest);
    bool shortest() const { return shortest_; }
    void forget();
    // The next tile to slide from `board` when it lies on the kept
    // solution's way; 0 when that way has reached the goal.
    std::optional<int> next_for(const Numbers& board) const;
    // The moves left on that way from `board`, when it lies on it.
    std::optional<int> moves_left(const Numbers& board) const;

private:
    // How far along the kept way `board` lies, when it does.
    std::optional<size_t> step_of(const Numbers& board) const;

    Numbers start_;
    Numbers moves_;
    bool shortest_ = false;
};

}  // namespace tessera::companion
