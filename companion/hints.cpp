// The worker lives as long as there is work or an owner: it holds the shared
// state itself, so an owner that goes away never leaves it without one, and a
// worker still thinking when the program ends holds nothing the end needs.
#include "companion/hints.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "solver/solver.h"

namespace tessera::companion {

struct HintSolver::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    Solve solve;
    std::function<void()> answered_call;
    std::optional<Numbers> job;       // waiting for the worker
    bool working = false;             // the worker has a job in hand
    int posted = 0;                   // requests handed to the outside solver, not yet answered
    std::optional<HintAnswer> answer; // done, not yet taken
    uint64_t asked = 0, answered = 0; // requests made, and answered or dropped
    bool worker_running = false;
    bool stop = false;
};

HintSolver::HintSolver(bool wait, Solve solve, std::function<void()> answered, Post post)
    : shared_(std::make_shared<Shared>()), wait_(wait), post_(std::move(post)) {
    shared_->solve = solve ? std::move(solve) : Solve([](const Numbers& board) { return solver::solve(board); });
    shared_->answered_call = std::move(answered);
}

HintSolver::~HintSolver() {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->changed.notify_all();
}

void HintSolver::request(Numbers board) {
    if (post_) {
        {
            std::lock_guard lock(shared_->mutex);
            ++shared_->asked;
            ++shared_->posted;
        }
        if (post_(board)) return;
        // No solver outside: this thread solves it.
        HintAnswer answer;
        answer.board = std::move(board);
        try {
            answer.moves = shared_->solve(answer.board);
        } catch (const std::exception& error) {
            answer.error = error.what();
        }
        deliver(std::move(answer));
        return;
    }
    std::unique_lock lock(shared_->mutex);
    // A job still waiting is dropped for this one: only the newest counts.
    if (shared_->job) ++shared_->answered;
    shared_->job = std::move(board);
    const uint64_t ticket = ++shared_->asked;
    if (!shared_->worker_running) {
        shared_->worker_running = true;
        std::thread(work, shared_).detach();
    }
    shared_->changed.notify_all();
    if (wait_) shared_->changed.wait(lock, [&] { return shared_->answered >= ticket; });
}

void HintSolver::deliver(HintAnswer answer) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->posted > 0) --shared_->posted;
    shared_->answer = std::move(answer);
    ++shared_->answered;
    shared_->changed.notify_all();
}

std::optional<HintAnswer> HintSolver::take_answer() {
    std::lock_guard lock(shared_->mutex);
    return std::exchange(shared_->answer, std::nullopt);
}

bool HintSolver::busy() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->job.has_value() || shared_->working || shared_->posted > 0;
}

void HintSolver::work(std::shared_ptr<Shared> shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->changed.wait(lock, [&] { return shared->stop || shared->job.has_value(); });
        if (shared->stop) {
            shared->worker_running = false;
            return;
        }
        HintAnswer answer;
        answer.board = std::move(*shared->job);
        shared->job.reset();
        shared->working = true;
        lock.unlock();
        try {
            answer.moves = shared->solve(answer.board);
        } catch (const std::exception& error) {
            answer.error = error.what();
        } catch (...) {
            answer.error = "the solver failed";
        }
        lock.lock();
        shared->working = false;
        shared->answer = std::move(answer);
        ++shared->answered;
        shared->changed.notify_all();
        if (shared->answered_call) {
            lock.unlock();
            shared->answered_call();
            lock.lock();
        }
    }
}

void HintPlan::keep(Numbers board, Numbers moves) {
    start_ = std::move(board);
    moves_ = std::move(moves);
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
