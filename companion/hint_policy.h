// The hint policy: which board the solver thinks out, in what order, with
// what budget, and what it does for a side whose tables are not at hand.
// One set of rules for every program: the window and the headless runner
// run it on their worker threads (hints.h, solver_hints.h); the page compiles
// it into its solver worker (frontends/web/solver_worker.cpp), whose script
// only carries requests, answers and the tables' bytes.
//
// Free of threads and of the kit (standard C++ and the solver): its owner
// guards it, carries the requests in and the answers out, and thinks where
// it likes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "solver/solver.h"

namespace tessera::companion {

using Numbers = std::vector<int>;  // a board in reading order, 0 for the gap

// A hint: the next moves from the board on the screen. A measure: the
// shortest way from a dealt board, for the title after a win; the goal board
// of a side readies that side's tables.
enum class Kind { Hint, Measure };

struct Request {
    uint64_t id = 0;  // the asker's own, to match the answer
    Numbers board;
};

// One search: the newest board of its kind.
struct Work {
    Kind kind = Kind::Hint;
    Numbers board;
};

// How a program comes by a side's tables.
class SideTables {
public:
    enum class Have {
        Made,       // made now or before: search with them
        NotAtHand,  // neither kept nor made, and this program does not make them
        Stopped,    // the stop came first
    };
    virtual ~SideTables() = default;
    virtual Have obtain(int side, solver::Need need, const solver::StopFlag* stop) = 0;
};

// What thinking out a board came to.
struct Thought {
    enum class Ending {
        Answered,      // `way`, or `error` when there is none
        Stopped,       // the stop came first: no answer
        TablesWanted,  // a measure whose side's tables are not at hand
    };
    Ending ending = Ending::Answered;
    solver::Solution way;
    std::string error;
};

class HintPolicy {
public:
    // Whether a search in hand can be stopped: a worker thread's can; the
    // page's worker takes its messages only between searches, so one in hand
    // runs to its end there.
    enum class InHand { Stoppable, RunsToItsEnd };
    explicit HintPolicy(InHand in_hand) : in_hand_(in_hand) {}

    // A request. Of the requests of a kind waiting together only the newest
    // board is thought out, and its answer goes to each of them: the
    // program shows only the newest answer, and waits for one to every
    // request. True when the search of that kind in hand no longer matters
    // and should be stopped: it is, unless `abandon_in_hand` is false (its
    // work serves this one too) or searches run to their end; its requests
    // then take the newest answer.
    bool ask(Kind kind, Request request, bool abandon_in_hand = true);
    // Drops every request of `kind`: their boards no longer matter. True
    // when the search in hand should be stopped.
    bool abandon(Kind kind);

    // What one worker doing both kinds thinks out next: hints first, a
    // measure only when no hint waits; nothing while a search is in hand.
    std::optional<Work> next();
    // What a worker of `kind`'s own thinks out next (the window gives
    // measures a thread of their own, at low priority).
    std::optional<Work> next(Kind kind);
    // The search of `kind` in hand came to `ending`: the requests its answer
    // goes to (none when it was stopped: they went to a newer board, or were
    // dropped). A measure that wants its side's tables waits apart until
    // tables_came(), or goes back to the queue at once when tables came
    // while it was in hand.
    std::vector<Request> finish(Kind kind, Thought::Ending ending);

    // Tables were handed over: the measures waiting for them try again,
    // before any that came since.
    void tables_came();
    // No tables will come: the measures waiting for them, to be failed.
    std::vector<Request> tables_cannot_come();

    // A request of `kind` is waiting, in hand or waiting for tables.
    bool busy(Kind kind) const;

    // Search steps the solver may take for `kind` on a board of `side`.
    static long long budget(Kind kind, int side);
    // Thinks out `board` with the side's tables from `tables`: within the
    // kind's budget when they are made; without them, a hint is answered at
    // once (near-shortest: solver::solve_meanwhile) and a measure, which is
    // to be shortest, wants them. A board that is no board, or cannot be
    // solved, is answered with an error. Throws only std::bad_alloc.
    static Thought think(Kind kind, const Numbers& board, SideTables& tables, const solver::StopFlag* stop);

private:
    // Requests answered together: the board is the newest of theirs.
    struct Group {
        Numbers board;
        std::vector<Request> requests;
    };
    struct Queue {
        std::optional<Group> waiting;
        std::optional<Group> in_hand;
        uint64_t tables_when_taken = 0;  // tables_came_ when the one in hand was taken
    };
    Queue& queue(Kind kind) { return kind == Kind::Hint ? hints_ : measures_; }
    const Queue& queue(Kind kind) const { return kind == Kind::Hint ? hints_ : measures_; }
    Work take(Kind kind);

    InHand in_hand_;
    Queue hints_, measures_;
    std::optional<Group> parked_;  // measures waiting for their side's tables
    uint64_t tables_came_ = 0;
};

}  // namespace tessera::companion
