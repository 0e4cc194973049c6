// tessera-solver.js and .wasm: the solver and the hint policy
// (companion/hint_policy.h) for the page's workers (solver-worker.js), so
// that hints and measures are thought out beside the game and the page
// keeps its pace meanwhile. Two workers run it: the hint worker answers, and
// never builds the 4 x 4 or 5 x 5 tables (tens of seconds, and a build's
// memory is never given back); a short-lived builder builds them
// (worker_build) and the page hands them over.
//
// The worker's script only carries: requests in (worker_ask), the policy's
// next board out (worker_next), the kept tables' bytes in from the browser's
// storage or a handover (worker_tables_to_read, worker_table_read,
// worker_table_handed), and what this file tells out through Module.tell
// (answers, what became of the tables, the tables it lacks), Module.keep
// and Module.forget (the storage's writes).
#include <emscripten.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "companion/hint_policy.h"
#include "solver/solver.h"
#include "solver/table_store.h"

namespace {

using tessera::companion::HintPolicy;
using tessera::companion::Kind;
using tessera::companion::Request;
using tessera::companion::SideTables;
using tessera::companion::Thought;
using tessera::companion::Work;

EM_JS(void, tell_answer,
      (unsigned id, int measure, const int* board, int cells, const int* moves, int count, int shortest,
       const char* error),
      {
          const message = {
              id : id >>> 0,
              kind : measure ? 'measure' : 'hint',
              board : Array.from(HEAP32.subarray(board >> 2, (board >> 2) + cells)),
          };
          if (error) {
              message.error = UTF8ToString(error);
          } else {
              message.moves = Array.from(HEAP32.subarray(moves >> 2, (moves >> 2) + count));
              message.shortest = shortest !== 0;
          }
          Module['tell'](message);
      });

EM_JS(void, tell_tables, (const char* name, const char* event, const char* why), {
    const message = {kind : 'tables', name : UTF8ToString(name), event : UTF8ToString(event)};
    if (why) message.why = UTF8ToString(why);
    Module['tell'](message);
});

EM_JS(void, tell_wanted, (int side, const char* names), {
    Module['tell']({kind : 'wanted', side : side, names : UTF8ToString(names).split('\n').filter(Boolean)});
});

// Built tables: told (the builder hands a copy of the bytes over with it),
// then kept in the storage.
EM_JS(void, tables_built, (const char* name, const unsigned char* bytes, std::size_t size, int hand_over), {
    const named = UTF8ToString(name);
    const kept = HEAPU8.slice(bytes, bytes + size);
    if (hand_over) {
        const copy = kept.slice();
        Module['tell']({kind : 'tables', name : named, event : 'built', bytes : copy.buffer}, [copy.buffer]);
    } else {
        Module['tell']({kind : 'tables', name : named, event : 'built'});
    }
    Module['keep'](named, kept);
});

// Kept tables of no use: said on the console, told, and dropped from the
// storage, so that a failed write of the rebuilt ones leaves nothing to be
// refused again.
EM_JS(void, tables_rejected, (const char* name, const char* why, const char* line), {
    console.warn(UTF8ToString(line));
    Module['tell']({kind : 'tables', name : UTF8ToString(name), event : 'rejected', why : UTF8ToString(why)});
    Module['forget'](UTF8ToString(name));
});

// The tables' bytes the script gave (read from the browser's storage for the
// request in hand, or handed over by the builder), by name, until prepare()
// takes them; what prepare() builds goes to the script at once.
class PageTableStore final : public tessera::solver::TableStore {
public:
    enum class Whence { Read, Handed };

    // Room for `size` bytes of the tables `name`; null when none is needed:
    // they are made here, or handed over already (for a read).
    char* room(const std::string& name, std::size_t size, Whence whence) {
        if (made(name)) return nullptr;
        const auto given = given_.find(name);
        if (whence == Whence::Read && given != given_.end() && given->second.whence == Whence::Handed)
            return nullptr;
        Given& bytes = given_[name];
        bytes.whence = whence;
        bytes.bytes.assign(size, '\0');
        return bytes.bytes.data();
    }

    // The names a board of `side` needs that are neither made nor given:
    // before a request, what the script reads from the storage; after it,
    // what the builder is wanted for.
    std::vector<std::string> missing(int side) const {
        std::vector<std::string> names;
        if (side < 3 || side > 5) return names;
        for (const std::string& name : tessera::solver::table_names(side))
            if (!holds(name)) names.push_back(name);
        return names;
    }
    // Whether the tables `name` are made here, or their bytes given.
    bool holds(const std::string& name) const { return made(name) || given_.count(name) > 0; }

    // Tells what prepare() took and used of the bytes given; drops what was
    // read and not taken (read again when wanted). Handed-over bytes not
    // taken wait for the next request.
    void request_done() {
        for (const auto& [name, whence] : taken_)
            if (made(name) && !rejected_.count(name))
                tell_tables(name.c_str(), whence == Whence::Read ? "read" : "handed", nullptr);
        taken_.clear();
        rejected_.clear();
        std::erase_if(given_, [](const auto& given) { return given.second.whence == Whence::Read; });
    }

    std::optional<std::string> load(const std::string& name) override {
        const auto given = given_.find(name);
        if (given == given_.end()) return std::nullopt;
        std::string bytes = std::move(given->second.bytes);
        taken_.emplace_back(name, given->second.whence);
        given_.erase(given);
        // Until rejected(): prepare() checks them at once.
        made_.insert(name);
        return bytes;
    }

    void save(const std::string& name, std::string_view bytes) override {
        made_.insert(name);
        tables_built(name.c_str(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                     hand_over_ ? 1 : 0);
    }

    void rejected(const std::string& name, const std::string& why) override {
        made_.erase(name);
        rejected_.insert(name);
        if (!building_allowed_) no_build_ = true;
        const std::string line = "Tessera: the solver's tables " + name + " kept in this browser are of no use (" +
                                 why + "); building them again.";
        tables_rejected(name.c_str(), why.c_str(), line.c_str());
    }

    // Whether a build may follow offered tables that are of no use. When not,
    // the build prepare() starts then is stopped at once.
    void allow_building(bool allowed) {
        building_allowed_ = allowed;
        no_build_ = false;
    }
    const tessera::solver::StopFlag* no_build() const { return &no_build_; }
    // The builder hands what it builds over to the page, beside keeping it.
    void hand_over_what_is_built() { hand_over_ = true; }

private:
    struct Given {
        std::string bytes;
        Whence whence = Whence::Read;
    };

    bool made(const std::string& name) const { return made_.count(name) > 0; }

    std::map<std::string, Given> given_;
    std::set<std::string> made_;
    std::vector<std::pair<std::string, Whence>> taken_;  // by the request in hand
    std::set<std::string> rejected_;                     // likewise
    bool building_allowed_ = true;
    bool hand_over_ = false;
    tessera::solver::StopFlag no_build_{false};
};

PageTableStore& store() {
    static PageTableStore the_store;
    return the_store;
}

// The hint worker's tables: 3 x 3's are built here (milliseconds); the
// larger are only taken from what was read or handed over, 4 x 4's first,
// which a 5 x 5 answer meanwhile uses.
class HintWorkerTables final : public SideTables {
public:
    Have obtain(int side, tessera::solver::Need, const tessera::solver::StopFlag*) override {
        store().allow_building(side == 3);
        if (side == 3) return tessera::solver::prepare(3, &store()) ? Have::Made : Have::NotAtHand;
        for (int part = 4; part <= side; ++part) {
            for (const std::string& name : tessera::solver::table_names(part))
                if (!store().holds(name)) return Have::NotAtHand;
            // Given bytes of no use stop the build that would follow.
            if (!tessera::solver::prepare(part, &store(), store().no_build())) return Have::NotAtHand;
        }
        return Have::Made;
    }
};

// The page's worker takes its messages only between searches: one in hand
// runs to its end.
HintPolicy& policy() {
    static HintPolicy the_policy(HintPolicy::InHand::RunsToItsEnd);
    return the_policy;
}

std::optional<Work>& in_hand() {
    static std::optional<Work> work;
    return work;
}

std::string lines(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    return text;
}

void answer(const Request& request, const Work& work, const Thought& thought) {
    const char* error = thought.error.empty() ? nullptr : thought.error.c_str();
    tell_answer(static_cast<unsigned>(request.id), work.kind == Kind::Measure ? 1 : 0, work.board.data(),
                static_cast<int>(work.board.size()), thought.way.moves.data(),
                static_cast<int>(thought.way.moves.size()), thought.way.shortest ? 1 : 0, error);
}

}  // namespace

extern "C" {

// A request of the page: a hint (`measure` 0) or a measure for the board of
// `cells` numbers (reading order, 0 for the gap); `id` comes back with its
// answer.
EMSCRIPTEN_KEEPALIVE void worker_ask(int measure, unsigned id, const int* board, int cells) {
    policy().ask(measure ? Kind::Measure : Kind::Hint, Request{id, std::vector<int>(board, board + cells)});
}

// Takes the board the policy thinks out next: its side (0 for a board of
// no side), whose kept tables the script reads before worker_think; -1 when
// nothing is to be done now.
EMSCRIPTEN_KEEPALIVE int worker_next() {
    if (in_hand()) return -1;
    in_hand() = policy().next();
    return in_hand() ? tessera::solver::side_of(in_hand()->board) : -1;
}

// The names of the kept tables a board of `side` needs that are neither made
// here nor handed over, one a line: the script reads them from the storage.
// Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* worker_tables_to_read(int side) {
    static std::string names;
    names = lines(store().missing(side));
    return names.c_str();
}

// Room for `size` bytes of the tables `name` read from the storage, for the
// script to fill; null when they are not needed after all (made, or handed
// over meanwhile) or are not tables: `size` -1 says that what is kept is no
// bytes at all, and a size larger than any tables is not theirs either.
EMSCRIPTEN_KEEPALIVE char* worker_table_read(const char* name, int size) {
    if (size < 0 || static_cast<std::size_t>(size) > tessera::solver::kMaxTableBytes) {
        store().rejected(name, size < 0 ? "not bytes at all" : "far larger than any tables");
        return nullptr;
    }
    return store().room(name, static_cast<std::size_t>(size), PageTableStore::Whence::Read);
}

// Room for `size` bytes of the tables `name` the builder handed over; null
// when they are made here already (a 5 x 5 build makes 4 x 4's again when
// none are kept). Call worker_tables_came once they are in.
EMSCRIPTEN_KEEPALIVE char* worker_table_handed(const char* name, int size) {
    if (size < 0 || static_cast<std::size_t>(size) > tessera::solver::kMaxTableBytes) return nullptr;
    return store().room(name, static_cast<std::size_t>(size), PageTableStore::Whence::Handed);
}

// Tables were handed over: the measures waiting for them try again.
EMSCRIPTEN_KEEPALIVE void worker_tables_came() { policy().tables_came(); }

// No builder can make the tables: the measures waiting for them fail.
EMSCRIPTEN_KEEPALIVE void worker_tables_unbuilt() {
    Thought failed;
    failed.error = "the solver's tables could not be made";
    for (const Request& request : policy().tables_cannot_come())
        answer(request, Work{Kind::Measure, request.board}, failed);
}

// Thinks out the board worker_next took, with the tables read for it, and
// tells the answer to each request it serves, what became of the tables,
// and the tables the side lacks, for the builder.
EMSCRIPTEN_KEEPALIVE void worker_think() {
    if (!in_hand()) return;
    const Work work = *std::exchange(in_hand(), std::nullopt);
    HintWorkerTables tables;
    // Nothing stops a search here: the worker takes one request at a time.
    Thought thought = HintPolicy::think(work.kind, work.board, tables, nullptr);
    store().request_done();
    const int side = tessera::solver::side_of(work.board);
    if (side >= 4) {
        if (const std::vector<std::string> lacking = store().missing(side); !lacking.empty())
            tell_wanted(side, lines(lacking).c_str());
    }
    if (thought.ending == Thought::Ending::Stopped) {
        thought.ending = Thought::Ending::Answered;
        thought.error = "the search was stopped";
    }
    for (const Request& request : policy().finish(work.kind, thought.ending)) answer(request, work, thought);
}

// The builder's one task: makes the tables of `side` (and, for 5 x 5,
// 4 x 4's first), taking those read before the call when they are of use
// and building the rest, each handed over and kept as soon as it is made.
// 0 for another side.
EMSCRIPTEN_KEEPALIVE int worker_build(int side) {
    if (side < 3 || side > 5) return 0;
    store().hand_over_what_is_built();
    store().allow_building(true);
    tessera::solver::prepare(side, &store());
    store().request_done();
    return 1;
}

}  // extern "C"
