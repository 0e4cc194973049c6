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
    std::optional<Numbers> job;       // waiting for the worker
    bool working = false;             // the worker has a job in hand
    int posted = 0;                   // requests handed to the outside solver, not yet answered
    std::optional<HintAnswer> answer; // done, not yet taken
    uint64_t asked = 0, answered = 0; // requests made, and answered or dropped
    bool closing = false;             // the owner is going
    StopFlag abandon{false};          // the job in hand no longer matters
    std::thread worker;
};

HintSolver::HintSolver(bool wait, Solve solve, std::function<void()> answered, Post post)
    : state_(std::make_unique<State>()), wait_(wait), post_(std::move(post)) {
    state_->solve = std::move(solve);
    state_->answered_call = std::move(answered);
}

HintSolver::~HintSolver() {
    if (!state_->worker.joinable()) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->closing = true;
        state_->abandon = true;
    }
    state_->changed.notify_all();
    state_->worker.join();
}

void HintSolver::request(Numbers board, bool abandon_in_hand) {
    State& state = *state_;
    if (post_) {
        {
            std::lock_guard lock(state.mutex);
            ++state.asked;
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
    // A job still waiting is dropped for this one, and one in hand abandoned:
    // only the newest counts.
    if (state.job) ++state.answered;
    if (state.working && abandon_in_hand) state.abandon = true;
    state.job = std::move(board);
    const uint64_t ticket = ++state.asked;
    if (!state.worker.joinable()) state.worker = std::thread([this] { work(); });
    state.changed.notify_all();
    if (wait_) state.changed.wait(lock, [&] { return state.answered >= ticket; });
}

void HintSolver::abandon() {
    std::lock_guard lock(state_->mutex);
    if (state_->job) ++state_->answered;
    state_->job.reset();
    if (state_->working) state_->abandon = true;
    state_->changed.notify_all();
}

void HintSolver::deliver(HintAnswer answer) {
    std::lock_guard lock(state_->mutex);
    if (state_->posted > 0) --state_->posted;
    state_->answer = std::move(answer);
    ++state_->answered;
    state_->changed.notify_all();
}

std::optional<HintAnswer> HintSolver::take_answer() {
    std::lock_guard lock(state_->mutex);
    return std::exchange(state_->answer, std::nullopt);
}

bool HintSolver::busy() const {
    std::lock_guard lock(state_->mutex);
    return state_->job.has_value() || state_->working || state_->posted > 0;
}

void HintSolver::work() {
    State& state = *state_;
    std::unique_lock lock(state.mutex);
    for (;;) {
        state.changed.wait(lock, [&] { return state.closing || state.job.has_value(); });
        if (state.closing) return;
        HintAnswer answer;
        answer.board = std::move(*state.job);
        state.job.reset();
        state.working = true;
        state.abandon = false;
        lock.unlock();
        bool abandoned = false;
        try {
            if (std::optional<solver::Solution> way = state.solve(answer.board, state.abandon)) {
                answer.moves = std::move(way->moves);
                answer.shortest = way->shortest;
            } else {
                abandoned = true;
            }
        } catch (const std::exception& error) {
            answer.error = error.what();
        } catch (...) {
            answer.error = "the solver failed";
        }
        lock.lock();
        state.working = false;
        if (state.closing) return;
        // An abandoned search has no answer; its request is over all the same.
        if (!abandoned) state.answer = std::move(answer);
        ++state.answered;
        state.changed.notify_all();
        if (state.answered_call) {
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

std::optional<int> HintPlan::next_for(const Numbers& board) const {
    if (start_.empty() || board.size() != start_.size()) return std::nullopt;
    Numbers along = start_;
    for (size_t step = 0;; ++step) {
        if (along == board) return step < moves_.size() ? moves_[step] : 0;
        if (step == moves_.size() || !solver::slide(along, moves_[step])) return std::nullopt;
    }
}

}  // namespace tessera::companion
