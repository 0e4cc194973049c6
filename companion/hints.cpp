/*
 * Answers hint or measure requests for one kind, either on a worker thread of its own or through
 * `post_` to a solver outside. request() hands boards to a HintPolicy under the mutex and starts
 * the worker on first use. work() takes the policy's next board, solves it with the lock released,
 * and keeps the answer until take_answer(). The `posted` path skips the policy entirely and is
 * settled only through deliver().
 */
#include "companion/hints.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "solver/solver.h"

namespace tessera::companion {

struct HintSolver::State {
    std::mutex mutex;
    std::condition_variable changed;
    Solve solve;
    std::function<void()> answered_call;
    // Which board the worker thinks out next; a search in hand can be stopped.
    HintPolicy policy{HintPolicy::InHand::Stoppable};
    uint64_t asked = 0;               // requests made
    // Raised by request() on the post path and lowered by deliver(), never below zero.
    int posted = 0;                   // requests handed to the outside solver, not yet answered
    std::optional<HintAnswer> answer; // done, not yet taken
    bool closing = false;             // the owner is going
    StopFlag stop{false};             // the search in hand no longer matters
    std::thread worker;
};

HintSolver::HintSolver(bool wait, Solve solve, std::function<void()> answered, Post post, Kind kind)
    : state_(std::make_unique<State>()), wait_(wait), post_(std::move(post)), kind_(kind) {
    state_->solve = std::move(solve);
    state_->answered_call = std::move(answered);
}

// Setting `stop` ends a search in hand early, and `closing` lets the wait in work() end. The
// thread is joined before State goes.
HintSolver::~HintSolver() {
    if (!state_->worker.joinable()) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->closing = true;
        state_->stop = true;
    }
    state_->changed.notify_all();
    state_->worker.join();
}

void HintSolver::request(Numbers board, bool abandon_in_hand) {
    State& state = *state_;
    if (post_) {
        {
            std::lock_guard lock(state.mutex);
            ++state.posted;
        }
        if (post_(board)) return;
        // The page thinks only in its worker: without one there is no hint.
        deliver(HintAnswer{std::move(board), {}, "no solver is running"});
        return;
    }
    if (!state.solve) {
        deliver(HintAnswer{std::move(board), {}, "no solver is running"});
        return;
    }
    std::unique_lock lock(state.mutex);
    // A stop set here lets the search in hand return no solution, so its requests go to the newer
    // board.
    if (state.policy.ask(kind_, Request{++state.asked, std::move(board)}, abandon_in_hand)) state.stop = true;
    if (!state.worker.joinable()) state.worker = std::thread([this] { work(); });
    state.changed.notify_all();
    // Requests are answered one at a time here: nothing else is asked of
    // this kind until this one is over.
    if (wait_) state.changed.wait(lock, [&] { return !state.policy.busy(kind_); });
}

void HintSolver::abandon() {
    std::lock_guard lock(state_->mutex);
    if (state_->policy.abandon(kind_)) state_->stop = true;
    state_->changed.notify_all();
}

void HintSolver::deliver(HintAnswer answer) {
    std::lock_guard lock(state_->mutex);
    if (state_->posted > 0) --state_->posted;
    // An answer not yet taken is replaced: only the newest is kept.
    state_->answer = std::move(answer);
    state_->changed.notify_all();
}

std::optional<HintAnswer> HintSolver::take_answer() {
    std::lock_guard lock(state_->mutex);
    return std::exchange(state_->answer, std::nullopt);
}

bool HintSolver::busy() const {
    std::lock_guard lock(state_->mutex);
    return state_->policy.busy(kind_) || state_->posted > 0;
}

void HintSolver::work() {
    State& state = *state_;
    std::unique_lock lock(state.mutex);
    for (;;) {
        std::optional<Work> work;
        // The predicate takes the work while the lock is held; next() gives nothing while a search
        // of this kind is in hand.
        state.changed.wait(lock, [&] { return state.closing || (work = state.policy.next(kind_)); });
        if (state.closing) return;
        // A stop left over from an earlier search would halt this one at once. A stop that ask()
        // sets after this point does apply to it.
        state.stop = false;
        lock.unlock();
        HintAnswer answer;
        answer.board = std::move(work->board);
        bool stopped = false;
        try {
            if (std::optional<solver::Solution> way = state.solve(answer.board, state.stop)) {
                answer.moves = std::move(way->moves);
                answer.shortest = way->shortest;
            } else {
                stopped = true;
            }
        } catch (const std::exception& error) {
            answer.error = error.what();
        } catch (...) {
            answer.error = "the solver failed";
        }
        lock.lock();
        if (state.closing) return;
        // The requests returned by finish() are not used: one answer stands for all of them.
        state.policy.finish(kind_, stopped ? Thought::Ending::Stopped : Thought::Ending::Answered);
        // A stopped search has no answer; its requests are over all the same.
        if (!stopped) state.answer = std::move(answer);
        state.changed.notify_all();
        if (state.answered_call) {
            // The callback runs unlocked, so it can call take_answer() or request() without
            // blocking on the mutex.
            lock.unlock();
            state.answered_call();
            lock.lock();
        }
    }
}

void HintPlan::keep(Numbers board, Numbers moves, bool shortest) {
    start_ = std::move(board);
    moves_ = std::move(moves);
    shortest_ = shortest;
}

void HintPlan::forget() {
    start_.clear();
    moves_.clear();
}

// Replays the plan's moves from its start until the board matches, and returns how many were slid.
// For moves {3,7}, the start with 3 slid gives 1. It gives nothing when no plan is kept, the sizes
// differ, a slide fails or the moves run out.
std::optional<size_t> HintPlan::step_of(const Numbers& board) const {
    if (start_.empty() || board.size() != start_.size()) return std::nullopt;
    Numbers along = start_;
    for (size_t step = 0;; ++step) {
        if (along == board) return step;
        if (step == moves_.size() || !solver::slide(along, moves_[step])) return std::nullopt;
    }
}

std::optional<int> HintPlan::next_for(const Numbers& board) const {
    const std::optional<size_t> step = step_of(board);
    if (!step) return std::nullopt;
    // 0 means the board is already at the plan's end.
    return *step < moves_.size() ? moves_[*step] : 0;
}

std::optional<int> HintPlan::moves_left(const Numbers& board) const {
    const std::optional<size_t> step = step_of(board);
    if (!step) return std::nullopt;
    return static_cast<int>(moves_.size() - *step);
}

}  // namespace tessera::companion
