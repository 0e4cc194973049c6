// tessera-solver.js and .wasm: the sliding-puzzle solver alone, for the
// page's worker (solver-worker.js), so that hints and measures are thought
// out beside the game and the page keeps its pace meanwhile. The worker's
// script keeps the solver's tables in the browser's storage: it reads a
// side's kept tables before asking for that side (solver_table_room), and
// keeps what is built (Module.tableBuilt) or said of no use
// (Module.tableRejected).
#include <emscripten.h>

#include <climits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "solver/solver.h"

namespace {

// What the worker's script read from the browser's storage, by name, until
// prepare() takes it; what prepare() builds goes back to the script at once.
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

private:
    std::map<std::string, std::string> offered_;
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
    return bytes;
}

void PageTableStore::save(const std::string& name, std::string_view bytes) {
    page_table_built(name.c_str(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

void PageTableStore::rejected(const std::string& name, const std::string& why) {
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
    tessera::solver::prepare(side, &store());
    // A measure is shortest on the smaller sides, however long it takes.
    const long long budget = !measure ? tessera::solver::kHintBudget : side == 5 ? kMeasureBudget5 : LLONG_MAX;
    // Nothing stops a search here: the worker takes one request at a time.
    const std::optional<tessera::solver::Solution> way = tessera::solver::solve_within(cells, budget);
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

// A hint for the board of `count` cells (reading order, 0 for the gap):
// the way within the hint's budget of search steps, its moves into `moves`
// (room for `capacity`), 1 into `shortest` when they are known shortest.
// The number of moves, or -1 when there is none (solver_error says why).
EMSCRIPTEN_KEEPALIVE int solver_hint(const int* board, int count, int* moves, int capacity, int* shortest) {
    return answer(board, count, false, moves, capacity, shortest);
}

// The shortest way from the board on 3 x 3 and 4 x 4 (the best a few hints'
// budget finds on 5 x 5); the goal board makes only its side's tables. As
// solver_hint.
EMSCRIPTEN_KEEPALIVE int solver_measure(const int* board, int count, int* moves, int capacity, int* shortest) {
    return answer(board, count, true, moves, capacity, shortest);
}

// Why the last hint or measure had no answer, in a few words.
EMSCRIPTEN_KEEPALIVE const char* solver_error() { return last_error().c_str(); }

}  // extern "C"
