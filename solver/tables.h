// A side's pattern tables: which patterns, how they add up, their bytes and
// the one copy of them that every search of the process shares. Internal to
// the solver.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "solver/solver.h"

namespace tessera::solver::detail {

// The patterns of a side and the sums the heuristic takes the largest of.
struct Layout {
    int side = 0;
    // Each table's tiles.
    std::vector<std::vector<int>> patterns;
    // Each additive sum: the tables (indices into `patterns`) that share out
    // every tile once.
    std::vector<std::vector<int>> partitions;
    // Each partition is also looked up on the board reflected about its main
    // diagonal (the goal maps onto itself): another sum from the same tables.
    bool reflect = true;
};

// The layout the solver uses for `side` (3, 4 or 5).
const Layout& layout(int side);

// The stronger 4 x 4 layout, kept apart (see strong_table_name): one
// partition into eight and seven tiles, looked up on the board and its
// reflection.
const Layout& strong_layout();

// A side's tables in their serialised form: a text header naming the format,
// the layout, the size and a checksum of the entries, then the entries of
// each pattern in turn. The tables are read in place, so what is loaded from
// a cache is used as it is, without a copy.
struct Tables {
    Layout layout;
    std::string bytes;
    std::vector<const std::uint8_t*> table;  // each pattern's entries, inside `bytes`
    // A first partition's tables read the entries inside another's bytes;
    // when the making of those was stopped, they are kept here.
    std::unique_ptr<Tables> unfinished;
};

// Builds the tables of `layout`, one pattern after another so that only one
// build's working memory is in use at a time. Nothing when stopped first.
// Throws std::bad_alloc.
// `first_partition_made`, when given, is handed the first partition's tables
// (a Tables of that partition alone, whose entries are those of the tables
// being made: it must outlive them) as soon as they are made, while the rest
// are still being made, so that a search need not wait for them all: one
// partition's sum is a lower bound on its own.
// `progress`, when given, is told after each layer of each pattern's build
// (see BuildProgress): the pattern's index, the slides, the share reached.
using TablesProgress = std::function<void(std::size_t pattern, int slides, double reached)>;
std::unique_ptr<Tables> build_tables(const Layout& layout, const StopFlag* stop,
                                     const std::function<void(std::unique_ptr<Tables>)>& first_partition_made = {},
                                     const TablesProgress& progress = {});

// The bytes of the tables of `layout` with their header: what a store keeps.
std::size_t serialised_size(const Layout& layout);

// Tables from serialised bytes, checked against `layout`. On failure, nothing,
// and `error` says why in a few words (another format or layout, truncated,
// damaged).
std::unique_ptr<Tables> parse_tables(const Layout& layout, std::string bytes, std::string& error);

// The name the tables of `layout` are kept under, e.g. "tables-4x4.bin".
std::string table_file_name(int side);

// The tables of `layout` read from `store` (when it has good ones; bytes of
// no use are reported to it) or else built; `built` says which. Nothing when
// stopped first. Leaves saving to the caller.
std::unique_ptr<Tables> load_or_build(const Layout& layout, TableStore* store, const StopFlag* stop, bool& built,
                                      const std::function<void(std::unique_ptr<Tables>)>& first_partition_made = {});

// The process's tables for `side`: loaded from `store` when it has good ones,
// else built (and handed to `store`). Made once; made tables live until the
// process ends, so a search on any thread never meets them torn down. When
// another thread is making them, waits for it. Nothing when `stop` is
// requested before they are made.
// With Need::ToSearch, the first partition's tables will do while another
// thread is still making the rest.
const Tables* obtain_tables(int side, TableStore* store, const StopFlag* stop, Need need = Need::All);

// The process's tables for `side` if they are made; nothing otherwise, and
// `being_made` says whether another thread is making them now.
const Tables* tables_if_made(int side, bool& being_made);

// The tables for `side`, waiting for them or building them in memory.
inline const Tables& tables(int side) { return *obtain_tables(side, nullptr, nullptr); }

}  // namespace tessera::solver::detail
