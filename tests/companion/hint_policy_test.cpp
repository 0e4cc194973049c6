// The hint policy: which board is thought out (the newest of a kind), in
// what order (hints first where one worker does both), what a search in
// hand does when a newer request comes, how a measure waits for its side's
// tables, each kind's budget, and what a side without tables answers.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "companion/hint_policy.h"
#include "solver/solver.h"
#include "view_fixture.h"

namespace {

using namespace tessera::companion;
using companion_test::slid;
using companion_test::solved_numbers;
using Ending = Thought::Ending;
using InHand = HintPolicy::InHand;

// Boards the cases ask about, by letter.
Numbers board_named(char name) {
    // 'a' and 'b' are the solved 3 x 3 board with one tile slid, 'c' with two; any other letter,
    // such as the 'g' of the goal-board case or the 0 of a bare step, names the solved board
    // itself.
    Numbers board = solved_numbers(3);
    switch (name) {
    case 'a': return slid(board, 6);
    case 'b': return slid(board, 8);
    case 'c': return slid(slid(board, 8), 5);
    default: return board;
    }
}

// One step of a case and what the policy should say to it.
struct Step {
    // Each op stands for one call on the policy in run(), and the step's other fields hold that
    // call's arguments or the result it should give.
    enum Op { Ask, Next, NextOf, Finish, Abandon, TablesCame, CannotCome, Busy } op = Ask;
    Kind kind = Kind::Hint;
    uint64_t id = 0;
    char board = 0;                // Ask: the board asked; Next: the board handed out, 0 for none
    bool yes = false;              // Ask, Abandon: the search in hand is to stop; Busy: busy
    // Passed as the third argument of ask(); only ask_keeping_in_hand() turns it off.
    bool abandon_in_hand = true;   // Ask
    Ending ending = Ending::Answered;
    std::vector<uint64_t> ids;     // Finish, CannotCome: the requests answered or failed
};

// `yes` serves as the expected return of ask(), abandon() and busy(), and is ignored by the other
// ops.
Step step_of(Step::Op op, Kind kind = Kind::Hint, char board = 0, bool yes = false) {
    Step step;
    step.op = op;
    step.kind = kind;
    step.board = board;
    step.yes = yes;
    return step;
}
// `stop_in_hand` is what ask() is expected to return: whether the search in hand must now be
// stopped.
Step ask(Kind kind, uint64_t id, char board, bool stop_in_hand = false) {
    Step step = step_of(Step::Ask, kind, board, stop_in_hand);
    step.id = id;
    return step;
}
// The request is asked with false as its third argument, so the search in hand is not to be
// stopped; here ask() is expected to return false.
Step ask_keeping_in_hand(Kind kind, uint64_t id, char board) {
    Step step = ask(kind, id, board);
    step.abandon_in_hand = false;
    return step;
}
// One worker for both kinds.
Step next(Kind kind, char board) { return step_of(Step::Next, kind, board); }
// Board 0 makes run() expect no work, and the step's kind is then not checked.
Step nothing_next() { return step_of(Step::Next); }
// A worker of the kind's own.
Step next_of(Kind kind, char board) { return step_of(Step::NextOf, kind, board); }
// The ids must come back from finish() in this order, the order in which they were asked.
Step finish(Kind kind, Ending ending, std::vector<uint64_t> ids) {
    Step step = step_of(Step::Finish, kind);
    step.ending = ending;
    step.ids = std::move(ids);
    return step;
}
Step abandon(Kind kind, bool stop_in_hand) { return step_of(Step::Abandon, kind, 0, stop_in_hand); }
Step tables_came() { return step_of(Step::TablesCame); }
Step cannot_come(std::vector<uint64_t> ids) {
    Step step = step_of(Step::CannotCome);
    step.ids = std::move(ids);
    return step;
}
Step busy(Kind kind, bool yes) { return step_of(Step::Busy, kind, 0, yes); }

struct Case {
    const char* name;
    InHand in_hand;
    std::vector<Step> steps;
};

constexpr Kind H = Kind::Hint;
constexpr Kind M = Kind::Measure;

std::vector<uint64_t> ids_of(const std::vector<Request>& requests) {
    std::vector<uint64_t> ids;
    for (const Request& request : requests) ids.push_back(request.id);
    return ids;
}

// Each case gets a fresh policy built in its own in-hand mode, and the nested traces name the case
// and its 1-based step in any failure.
void run(const Case& c) {
    SCOPED_TRACE(c.name);
    HintPolicy policy(c.in_hand);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        SCOPED_TRACE("step " + std::to_string(i + 1));
        switch (step.op) {
        case Step::Ask:
            // The Request is built from the step's id and named board, and ask()'s return is
            // checked against `yes`.
            EXPECT_EQ(policy.ask(step.kind, Request{step.id, board_named(step.board)}, step.abandon_in_hand),
                      step.yes);
            break;
        case Step::Next:
        case Step::NextOf: {
            // Next asks the one shared worker's next(), which picks the kind itself; NextOf asks
            // next(kind), as a worker of that kind's own would.
            const std::optional<Work> work = step.op == Step::Next ? policy.next() : policy.next(step.kind);
            if (step.board == 0) {
                EXPECT_EQ(work.has_value(), false);
                break;
            }
            // An ASSERT returns from run(), so a case whose expected work never comes skips its
            // remaining steps, and the loop below moves on to the next case.
            ASSERT_TRUE(work);
            EXPECT_EQ(work->kind, step.kind);
            EXPECT_EQ(work->board, board_named(step.board));
            break;
        }
        case Step::Finish:
            EXPECT_EQ(ids_of(policy.finish(step.kind, step.ending)), step.ids);
            break;
        case Step::Abandon:
            EXPECT_EQ(policy.abandon(step.kind), step.yes);
            break;
        case Step::TablesCame:
            policy.tables_came();
            break;
        case Step::CannotCome:
            EXPECT_EQ(ids_of(policy.tables_cannot_come()), step.ids);
            break;
        case Step::Busy:
            EXPECT_EQ(policy.busy(step.kind), step.yes);
            break;
        }
    }
}

// Trace of the fourth case: ask b returns true because a is in hand, next_of gives nothing until
// the stopped search reports Stopped (which answers no one), then b is handed out and its answer
// serves requests 1 and 2.
TEST(HintPolicy, ThinksOutTheNewestBoardInTheRulesOrder) {
    const Case cases[] = {
        {"the newest board of a kind is thought out, and its answer goes to every request waiting",
         InHand::RunsToItsEnd,
         {ask(H, 1, 'a'), ask(H, 2, 'b'), ask(H, 3, 'c'), next(H, 'c'), finish(H, Ending::Answered, {1, 2, 3}),
          nothing_next(), busy(H, false)}},
        {"one worker for both kinds: hints first, a measure only when no hint waits",
         InHand::RunsToItsEnd,
         {ask(M, 1, 'a'), ask(H, 2, 'b'), next(H, 'b'), ask(H, 3, 'c'), nothing_next(),
          finish(H, Ending::Answered, {2}), next(H, 'c'), finish(H, Ending::Answered, {3}), next(M, 'a'),
          finish(M, Ending::Answered, {1}), busy(M, false)}},
        {"where a search cannot be stopped, the one in hand runs to its end and is answered",
         InHand::RunsToItsEnd,
         {ask(H, 1, 'a'), next(H, 'a'), ask(H, 2, 'b'), finish(H, Ending::Answered, {1}), next(H, 'b'),
          finish(H, Ending::Answered, {2})}},
        {"where it can, a newer request stops the one in hand, whose requests take the newest answer",
         InHand::Stoppable,
         {ask(H, 1, 'a'), next_of(H, 'a'), ask(H, 2, 'b', true), next_of(H, 0), finish(H, Ending::Stopped, {}),
          next_of(H, 'b'), finish(H, Ending::Answered, {1, 2})}},
        {"a request the search in hand serves lets it run (the goal board making a side's tables)",
         InHand::Stoppable,
         {ask(M, 1, 'g'), next_of(M, 'g'), ask_keeping_in_hand(M, 2, 'a'), finish(M, Ending::Answered, {1}),
          next_of(M, 'a'), finish(M, Ending::Answered, {2})}},
        {"a worker for each kind: each runs beside the other, and a hint stops no measure",
         InHand::Stoppable,
         {ask(H, 1, 'a'), ask(M, 2, 'b'), next_of(M, 'b'), next_of(H, 'a'), nothing_next(), ask(H, 3, 'c', true),
          finish(M, Ending::Answered, {2}), finish(H, Ending::Stopped, {}), next_of(H, 'c'),
          finish(H, Ending::Answered, {1, 3})}},
        {"abandoning drops what waits and stops what is in hand",
         InHand::Stoppable,
         {ask(H, 1, 'a'), next_of(H, 'a'), ask(H, 2, 'b', true), abandon(H, true), busy(H, true),
          finish(H, Ending::Stopped, {}), next_of(H, 0), busy(H, false), abandon(H, false)}},
        {"an answer that comes although its search was stopped goes to no request",
         InHand::Stoppable,
         {ask(H, 1, 'a'), next_of(H, 'a'), abandon(H, true), finish(H, Ending::Answered, {}), busy(H, false)}},
    };
    // Cases share nothing, since run() builds the policy anew for each.
    for (const Case& c : cases) run(c);
}

// A TablesWanted ending parks the measure: busy(M) stays true while it is parked, yet the worker
// is free for hints until tables_came() releases it.
TEST(HintPolicy, AMeasureWaitsForItsSidesTables) {
    const Case cases[] = {
        {"parked until tables come, while hints go on; then thought out again",
         InHand::RunsToItsEnd,
         {ask(M, 1, 'a'), next(M, 'a'), finish(M, Ending::TablesWanted, {}), nothing_next(), busy(M, true),
          ask(H, 2, 'b'), next(H, 'b'), finish(H, Ending::Answered, {2}), nothing_next(), tables_came(),
          next(M, 'a'), finish(M, Ending::Answered, {1}), busy(M, false)}},
        {"tables that came while it was in hand may be the ones it lacked: it goes back at once",
         InHand::RunsToItsEnd,
         {ask(M, 1, 'a'), next(M, 'a'), tables_came(), finish(M, Ending::TablesWanted, {}), next(M, 'a'),
          finish(M, Ending::Answered, {1})}},
        {"the parked go before newer measures, and all take the newest board's answer",
         InHand::RunsToItsEnd,
         {ask(M, 1, 'a'), next(M, 'a'), finish(M, Ending::TablesWanted, {}), ask(M, 2, 'b'), next(M, 'b'),
          finish(M, Ending::TablesWanted, {}), ask(M, 3, 'c'), tables_came(), next(M, 'c'),
          finish(M, Ending::Answered, {1, 2, 3})}},
        {"when no tables will come, the parked measures are failed, and only they",
         InHand::RunsToItsEnd,
         {ask(M, 1, 'a'), next(M, 'a'), finish(M, Ending::TablesWanted, {}), ask(M, 2, 'b'), next(M, 'b'),
          finish(M, Ending::TablesWanted, {}), ask(M, 3, 'c'), cannot_come({1, 2}), busy(M, true), next(M, 'c'),
          finish(M, Ending::Answered, {3}), cannot_come({}), busy(M, false)}},
        {"abandoning the measures drops the parked too",
         InHand::Stoppable,
         {ask(M, 1, 'a'), next_of(M, 'a'), finish(M, Ending::TablesWanted, {}), abandon(M, false), busy(M, false),
          tables_came(), next_of(M, 0)}},
    };
    // In the fourth case cannot_come fails only the parked 1 and 2; request 3 was never thought
    // out, so it stays waiting and keeps busy(M) true until it is answered.
    for (const Case& c : cases) run(c);
}

// A failed request keeps the board it was asked with, in the order of parking, rather than the
// newest board, which is what an answer would serve.
TEST(HintPolicy, TheFailedMeasuresKeepTheirOwnBoards) {
    HintPolicy policy(InHand::RunsToItsEnd);
    policy.ask(M, Request{1, board_named('a')});
    ASSERT_TRUE(policy.next());
    policy.finish(M, Ending::TablesWanted);
    policy.ask(M, Request{2, board_named('b')});
    ASSERT_TRUE(policy.next());
    policy.finish(M, Ending::TablesWanted);
    const std::vector<Request> failed = policy.tables_cannot_come();
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[0].board, board_named('a'));
    EXPECT_EQ(failed[1].board, board_named('b'));
}

// Hints get the solver's hint budget at every side; measures are unlimited at sides 3 and 4 and
// get four times the hint budget at side 5.
TEST(HintPolicy, BudgetsPerKindAndSide) {
    const struct {
        Kind kind;
        int side;
        long long budget;
    } cases[] = {
        {H, 3, tessera::solver::kHintBudget},     {H, 4, tessera::solver::kHintBudget},
        {H, 5, tessera::solver::kHintBudget},     {M, 3, LLONG_MAX},
        {M, 4, LLONG_MAX},                         {M, 5, 4 * tessera::solver::kHintBudget},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HintPolicy::budget(c.kind, c.side), c.budget) << (c.kind == H ? "hint" : "measure") << " " << c.side;
}

// Tables as a case has them; notes what was asked of it.
class ScriptedTables final : public SideTables {
public:
    // Whatever is asked, obtain() gives back the one fixed Have, records each side and Need it was
    // asked for, and ignores the stop flag.
    explicit ScriptedTables(Have have) : have_(have) {}
    Have obtain(int side, tessera::solver::Need need, const tessera::solver::StopFlag*) override {
        asked.push_back({side, need});
        // Made here means made: the small sides' are built in memory at once.
        if (have_ == Have::Made) tessera::solver::prepare(side);
        return have_;
    }
    struct Asked {
        int side;
        tessera::solver::Need need;
        // The defaulted == lets EXPECT_EQ compare whole vectors of asks.
        bool operator==(const Asked&) const = default;
    };
    std::vector<Asked> asked;

private:
    Have have_;
};

// Whether `moves`, slid one after another from `board`, reach the goal.
bool solves(Numbers board, const std::vector<int>& moves) {
    for (int tile : moves)
        if (!tessera::solver::slide(board, tile)) return false;
    return tessera::solver::is_solved(board);
}

TEST(HintPolicy, WhatEachKindDoesWithTheTablesAtHandOrNot) {
    using Have = SideTables::Have;
    using tessera::solver::Need;
    // `three` is three slides away from solved, so its shortest way undoes them in reverse order;
    // `four` is the 4 x 4 board for the cases without tables.
    const Numbers three = slid(slid(slid(solved_numbers(3), 6), 5), 2);
    const Numbers four = slid(slid(slid(slid(solved_numbers(4), 12), 8), 7), 6);
    const struct {
        const char* name;
        Kind kind;
        Numbers board;
        Have have;
        Need need;           // asked of the tables
        Ending ending;
        bool shortest;       // when answered
    } cases[] = {
        {"a hint with the tables: shortest within its budget", H, three, Have::Made, Need::ToSearch,
         Ending::Answered, true},
        {"a measure with the tables, all of them", M, three, Have::Made, Need::All, Ending::Answered, true},
        {"a hint without the tables: answered at once, not known shortest", H, four, Have::NotAtHand, Need::ToSearch,
         Ending::Answered, false},
        {"a measure without the tables wants them", M, four, Have::NotAtHand, Need::All, Ending::TablesWanted,
         false},
        {"a hint stopped while the tables were made", H, four, Have::Stopped, Need::ToSearch, Ending::Stopped, false},
        {"a measure stopped likewise", M, four, Have::Stopped, Need::All, Ending::Stopped, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTables tables(c.have);
        // The stop flag passed is null, so nothing stops the search from outside.
        const Thought thought = HintPolicy::think(c.kind, c.board, tables, nullptr);
        // Every think makes exactly one obtain() call, for the board's side, with ToSearch for a
        // hint and All for a measure.
        EXPECT_EQ(tables.asked, (std::vector<ScriptedTables::Asked>{{tessera::solver::side_of(c.board), c.need}}));
        EXPECT_EQ(thought.ending, c.ending);
        EXPECT_EQ(thought.error, "");
        // Only an Answered thought carries a way worth checking.
        if (c.ending != Ending::Answered) continue;
        // Known shortest or not, the moves must reach the goal.
        EXPECT_TRUE(solves(c.board, thought.way.moves));
        EXPECT_EQ(thought.way.shortest, c.shortest);
        if (c.shortest) {
            EXPECT_EQ(thought.way.moves, (std::vector<int>{2, 5, 6}));
        }
    }
}

// The swapped 8 and 7 give an unsolvable board; the seven-number board and the board with two 7s
// have no fixed wording, so for them only a non-empty error is checked.
TEST(HintPolicy, ABoardThatIsNoneOrCannotBeSolvedIsAnsweredWithWhy) {
    const struct {
        Numbers board;
        const char* why;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 8, 7, 0}, "cannot be solved"},
        {{1, 2, 3, 4, 5, 6, 0}, ""},
        {{1, 2, 3, 4, 5, 6, 7, 7, 0}, ""},
    };
    for (Kind kind : {H, M}) {
        for (const auto& c : cases) {
            ScriptedTables tables(SideTables::Have::Made);
            const Thought thought = HintPolicy::think(kind, c.board, tables, nullptr);
            EXPECT_EQ(thought.ending, Ending::Answered);
            EXPECT_NE(thought.error, "");
            EXPECT_NE(thought.error.find(c.why), std::string::npos) << thought.error;
            EXPECT_TRUE(thought.way.moves.empty());
            // A bad board is refused before any tables are asked for, and it still ends Answered,
            // with the error and no moves.
            EXPECT_TRUE(tables.asked.empty()) << "no tables are made for it";
        }
    }
}

}  // namespace
