// tessera-solver.js and .wasm: the sliding-puzzle solver alone, for the
// page's workers (solver-worker.js), so that hints and measures are thought
// out beside the game and the page keeps its pace meanwhile. Two workers run
// it: the hint worker answers, and never builds the 4 x 4 or 5 x 5 tables
// (tens of seconds, and a build's memory is never given back); a short-lived
// builder builds them (solver_build) and the page hands them over. The
// worker's script offers a side's tables, kept in the browser's storage or
// handed over, before asking for that side (solver_table_room), and keeps
// what is built (Module.tableBuilt) or said of no use (Module.tableRejected).
#include <emscripten.h>

#include <climits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "solver/solver.h"

namespace {

// What the worker's script offered (read from the browser's storage or
// handed over), by name, until prepare() takes it; what prepare() builds goes
// back to the script at once.
class PageTableStore final : public tessera::solver::TableStore {
public:
    char* room(const std::string& name, std::size_t size) {
        std::string& bytes = offered_[name];
        bytes.assign(size, '\0');
        return bytes.data();
    }
    std::optional<std::string> load(const std::string& name) override;
    void save(const std::string& name, std::string_view bytes) override;
    void rejected(const std::string& name, const std::string& why) override;
    void forget() { offered_.clear(); }

    // Whether the tables under `name` are made in this worker.
    bool made(const std::string& name) const { return made_.count(name) > 0; }
    // Whether they are made or offered.
    bool holds(const std::string& name) const { return made(name) || offered_.count(name) > 0; }

    // Whether a build may follow offered tables that are of no use. When not,
    // the build prepare() starts then is stopped at once.
    void allow_building(bool allowed) {
        building_allowed_ = allowed;
        no_build_ = false;
    }
    const tessera::solver::StopFlag* no_build() const { return &no_build_; }

private:
    std::map<std::string, std::string> offered_;
    std::set<std::string> made_;
    bool building_allowed_ = true;
    tessera::solver::StopFlag no_build_{false};
};

EM_JS(void, page_table_built, (const char* name, const unsigned char* bytes, std::size_t size), {
    Module['tableBuilt'](UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});

EM_JS(void, page_table_rejected, (const char* name, const char* why), {
    Module['tableRejected'](UTF8ToString(name), UTF8ToString(why));
});

std::optional<std::string> PageTableStore::load(const std::string& name) {
    const auto kept = offered_.find(name);
    if (kept == offered_.end()) return std::nullopt;
    std::string bytes = std::move(kept->second);
    offered_.erase(kept);
    // Until rejected(): prepare() checks them at once.
    made_.insert(name);
    return bytes;
}

void PageTableStore::save(const std::string& name, std::string_view bytes) {
    made_.insert(name);
    page_table_built(name.c_str(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void PageTableStore::rejected(const std::string& name, const std::string& why) {
    made_.erase(name);
    if (!building_allowed_) no_build_ = true;
    page_table_rejected(name.c_str(), why.c_str());
}

PageTableStore& store() {
    static PageTableStore the_store;
    return the_store;
}

// Far more than any side's tables: larger kept bytes are not theirs.
constexpr int kMaxTableBytes = 64 << 20;

// Steps a 5 x 5 measure may take, as in the window (companion/solver_hints.cpp):
// a few hints' worth, for a way a little shorter than one hint's budget finds.
constexpr long long kMeasureBudget5 = 4 * tessera::solver::kHintBudget;

// What solver_measure returns when the side's tables are not at hand.
constexpr int kTablesWanted = -2;

// Why the last request had no answer (solver_error).
std::string& last_error() {
    static std::string error;
    return error;
}

// The answer's moves into `moves` (room for `capacity`) and whether they are
// known shortest into `shortest`: the number of moves, or -1 with
// last_error() saying why there is none.
int hand_over(const tessera::solver::Solution& way, int* moves, int capacity, int* shortest) {
    if (static_cast<long long>(way.moves.size()) > capacity) {
        last_error() = "the solution is too long";
        return -1;
    }
    for (std::size_t i = 0; i < way.moves.size(); ++i) moves[i] = way.moves[i];
    *shortest = way.shortest ? 1 : 0;
    return static_cast<int>(way.moves.size());
}

// Makes the tables a board of `side` needs from what is at hand, for the
// hint worker: 3 x 3's are built here (milliseconds); the larger are only
// read from what was offered, 4 x 4's first, which a 5 x 5 answer meanwhile
// uses. Whether all the side's tables are made.
bool tables_at_hand(int side) {
    store().allow_building(side == 3);
    if (side == 3) return tessera::solver::prepare(3, &store());
    for (int part = 4; part <= side; ++part) {
        for (const std::string& name : tessera::solver::table_names(part))
            if (!store().holds(name)) return false;
        // Offered bytes of no use stop the build that would follow.
        if (!tessera::solver::prepare(part, &store(), store().no_build())) return false;
    }
    return true;
}

// The module catches no exceptions (Emscripten's default): the board is
// checked here, so that the solver throws none but for want of memory, which
// ends the module and fails the worker's request.
int solve_or_say_why(const int* board, int count, bool measure, int* moves, int capacity, int* shortest) {
    const tessera::solver::Board cells(board, board + count);
    if (std::string why = tessera::solver::check_board(cells); !why.empty()) {
        last_error() = why;
        return -1;
    }
    if (!tessera::solver::is_solvable(cells)) {
        last_error() = "this board cannot be solved";
        return -1;
    }
    const int side = tessera::solver::side_of(cells);
    // Nothing stops a search here: the worker takes one request at a time.
    std::optional<tessera::solver::Solution> way;
    if (tables_at_hand(side)) {
        // A measure is shortest on the smaller sides, however long it takes.
        const long long budget = !measure ? tessera::solver::kHintBudget : side == 5 ? kMeasureBudget5 : LLONG_MAX;
        way = tessera::solver::solve_within(cells, budget);
    } else if (measure) {
        last_error() = "the tables are not at hand";
        return kTablesWanted;
    } else {
        way = tessera::solver::solve_meanwhile(cells);
    }
    if (!way) {
        last_error() = "the search was stopped";
        return -1;
    }
    return hand_over(*way, moves, capacity, shortest);
}

int answer(const int* board, int count, bool measure, int* moves, int capacity, int* shortest) {
    const int moves_count = solve_or_say_why(board, count, measure, moves, capacity, shortest);
    // Whatever prepare() did not take: tables made meanwhile need none.
    store().forget();
    return moves_count;
}

}  // namespace

extern "C" {

// The names of the kept tables a board of `side` needs, one a line, in the
// order they are asked for; empty for another side. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* solver_table_names(int side) {
    static std::string names;
    names.clear();
    if (side < 3 || side > 5) return names.c_str();
    for (const std::string& name : tessera::solver::table_names(side)) names += name + "\n";
    return names.c_str();
}

// Room for `size` bytes of the kept tables solver_table_names(side) lists at
// `index`, for the worker's script to fill before it asks for a board of
// that side. Null when there is no such name or the size is no tables'.
EMSCRIPTEN_KEEPALIVE char* solver_table_room(int side, int index, int size) {
    if (side < 3 || side > 5 || size < 0 || size > kMaxTableBytes) return nullptr;
    const std::vector<std::string> names = tessera::solver::table_names(side);
    if (index < 0 || index >= static_cast<int>(names.size())) return nullptr;
    return store().room(names[static_cast<std::size_t>(index)], static_cast<std::size_t>(size));
}

// Whether the tables solver_table_names(side) lists at `index` are made in
// this worker: they need not be offered again.
EMSCRIPTEN_KEEPALIVE int solver_table_made(int side, int index) {
    if (side < 3 || side > 5) return 0;
    const std::vector<std::string> names = tessera::solver::table_names(side);
    if (index < 0 || index >= static_cast<int>(names.size())) return 0;
    return store().made(names[static_cast<std::size_t>(index)]) ? 1 : 0;
}

// A hint for the board of `count` cells (reading order, 0 for the gap):
// the way within the hint's budget of search steps, its moves into `moves`
// (room for `capacity`), 1 into `shortest` when they are known shortest.
// When the 4 x 4 or 5 x 5 tables are not at hand (made, or offered before
// the call), the answer at once that needs none of them (solve_meanwhile).
// The number of moves, or -1 when there is none (solver_error says why).
EMSCRIPTEN_KEEPALIVE int solver_hint(const int* board, int count, int* moves, int capacity, int* shortest) {
    return answer(board, count, false, moves, capacity, shortest);
}

// The shortest way from the board on 3 x 3 and 4 x 4 (the best a few hints'
// budget finds on 5 x 5); the goal board makes only its side's tables. As
// solver_hint, but -2 when the 4 x 4 or 5 x 5 tables are not at hand: the
// measure waits for them.
EMSCRIPTEN_KEEPALIVE int solver_measure(const int* board, int count, int* moves, int capacity, int* shortest) {
    return answer(board, count, true, moves, capacity, shortest);
}

// The builder's one task: makes the tables of `side` (and, for 5 x 5,
// 4 x 4's first), reading those offered before the call when they are of
// use and building the rest, each handed to Module.tableBuilt as soon as it
// is made. 0 for another side.
EMSCRIPTEN_KEEPALIVE int solver_build(int side) {
    if (side < 3 || side > 5) return 0;
    store().allow_building(true);
    tessera::solver::prepare(side, &store());
    store().forget();
    return 1;
}

// Why the last hint or measure had no answer, in a few words.
EMSCRIPTEN_KEEPALIVE const char* solver_error() { return last_error().c_str(); }

}  // extern "C"
