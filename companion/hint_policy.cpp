#include "companion/hint_policy.h"

#include <climits>
#include <utility>

namespace tessera::companion {
namespace {

// Steps the 5 x 5 measure may take: a few hints' worth, for a way a little
// shorter than one hint's budget finds.
constexpr long long kMeasureBudget5 = 4 * solver::kHintBudget;

// Requests that came before `group`'s go before them; the newer board stays.
template <typename Group>
void join_before(std::optional<Group>& group, Group earlier) {
    if (!group) {
        group = std::move(earlier);
        return;
    }
    earlier.requests.insert(earlier.requests.end(), std::make_move_iterator(group->requests.begin()),
                            std::make_move_iterator(group->requests.end()));
    group->requests = std::move(earlier.requests);
}

// Requests that came after `group`'s go after them, with their newer board.
template <typename Group>
void join_after(std::optional<Group>& group, Group later) {
    if (!group) {
        group = std::move(later);
        return;
    }
    group->board = std::move(later.board);
    group->requests.insert(group->requests.end(), std::make_move_iterator(later.requests.begin()),
                           std::make_move_iterator(later.requests.end()));
}

}  // namespace

bool HintPolicy::ask(Kind kind, Request request, bool abandon_in_hand) {
    Queue& q = queue(kind);
    join_after(q.waiting, Group{request.board, {std::move(request)}});
    if (!q.in_hand || !abandon_in_hand || in_hand_ == InHand::RunsToItsEnd) return false;
    join_before(q.waiting, Group{{}, std::exchange(q.in_hand->requests, {})});
    return true;
}

bool HintPolicy::abandon(Kind kind) {
    Queue& q = queue(kind);
    q.waiting.reset();
    if (kind == Kind::Measure) parked_.reset();
    if (!q.in_hand) return false;
    q.in_hand->requests.clear();
    return in_hand_ == InHand::Stoppable;
}

Work HintPolicy::take(Kind kind) {
    Queue& q = queue(kind);
    q.in_hand = std::exchange(q.waiting, std::nullopt);
    q.tables_when_taken = tables_came_;
    return Work{kind, q.in_hand->board};
}

std::optional<Work> HintPolicy::next() {
    if (hints_.in_hand || measures_.in_hand) return std::nullopt;
    if (hints_.waiting) return take(Kind::Hint);
    if (measures_.waiting) return take(Kind::Measure);
    return std::nullopt;
}

std::optional<Work> HintPolicy::next(Kind kind) {
    const Queue& q = queue(kind);
    if (q.in_hand || !q.waiting) return std::nullopt;
    return take(kind);
}

std::vector<Request> HintPolicy::finish(Kind kind, Thought::Ending ending) {
    Queue& q = queue(kind);
    if (!q.in_hand) return {};
    Group done = std::move(*q.in_hand);
    q.in_hand.reset();
    switch (ending) {
    case Thought::Ending::Answered:
        return std::move(done.requests);
    case Thought::Ending::Stopped:
        return {};
    case Thought::Ending::TablesWanted:
        if (done.requests.empty()) return {};
        // Tables handed over meanwhile may be the ones it lacked.
        if (q.tables_when_taken != tables_came_) join_before(q.waiting, std::move(done));
        else join_after(parked_, std::move(done));
        return {};
    }
    return {};
}

void HintPolicy::tables_came() {
    ++tables_came_;
    if (parked_) join_before(measures_.waiting, *std::exchange(parked_, std::nullopt));
}

std::vector<Request> HintPolicy::tables_cannot_come() {
    if (!parked_) return {};
    return std::move(std::exchange(parked_, std::nullopt)->requests);
}

bool HintPolicy::busy(Kind kind) const {
    const Queue& q = queue(kind);
    return q.waiting || q.in_hand || (kind == Kind::Measure && parked_);
}

long long HintPolicy::budget(Kind kind, int side) {
    if (kind == Kind::Hint) return solver::kHintBudget;
    // Shortest on the smaller sides, however long it takes: a stop is its
    // only bound.
    return side == 5 ? kMeasureBudget5 : LLONG_MAX;
}

Thought HintPolicy::think(Kind kind, const Numbers& board, SideTables& tables, const solver::StopFlag* stop) {
    Thought thought;
    // Checked here, so that the solver throws nothing but for want of memory
    // (the page's worker catches no exceptions).
    if (std::string why = solver::check_board(board); !why.empty()) {
        thought.error = std::move(why);
        return thought;
    }
    if (!solver::is_solvable(board)) {
        thought.error = "this board cannot be solved";
        return thought;
    }
    const int side = solver::side_of(board);
    // A hint starts with the first of a side's tables while they are being
    // made rather than wait for all.
    const solver::Need need = kind == Kind::Hint ? solver::Need::ToSearch : solver::Need::All;
    std::optional<solver::Solution> way;
    switch (tables.obtain(side, need, stop)) {
    case SideTables::Have::Made:
        way = solver::solve_within(board, budget(kind, side), stop);
        break;
    case SideTables::Have::NotAtHand:
        if (kind == Kind::Measure) {
            thought.ending = Thought::Ending::TablesWanted;
            return thought;
        }
        way = solver::solve_meanwhile(board, stop);
        break;
    case SideTables::Have::Stopped:
        break;
    }
    if (way) thought.way = std::move(*way);
    else thought.ending = Thought::Ending::Stopped;
    return thought;
}

}  // namespace tessera::companion
