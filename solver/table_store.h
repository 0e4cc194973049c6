// Where a side's tables are kept from one run to the next, so that only the
// first run builds them (seconds) and later ones read them (milliseconds):
// a folder (solver/table_cache.h) for the window, the headless runner and
// tessera-solve; the browser's storage for the page's solver worker, whose
// script moves the bytes between IndexedDB and the store. The solver checks
// the format, layout and checksum of whatever a store gives it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessera::solver {

// Called only on the thread that makes the tables; must not throw but
// std::bad_alloc.
class TableStore {
public:
    virtual ~TableStore() = default;
    // The bytes kept under `name`, or nothing.
    virtual std::optional<std::string> load(const std::string& name) = 0;
    // Keeps `bytes` under `name` for the next run.
    virtual void save(const std::string& name, std::string_view bytes) = 0;
    // The bytes kept under `name` were of no use (`why`: another format or
    // layout, truncated, damaged, not bytes at all); the tables are built
    // again. The store says so where its owner looks.
    virtual void rejected(const std::string& name, const std::string& why) = 0;
};

// Far more than any side's tables: larger kept bytes are not theirs.
inline constexpr std::size_t kMaxTableBytes = 64u << 20;
// The same for the stronger 4 x 4 tables (solver.h), which only a folder keeps.
inline constexpr std::size_t kMaxStrongTableBytes = 320u << 20;

// The names prepare(side, store) may ask `store` to load, in the order it
// asks: for a store that must fetch the bytes before the call (the page's
// worker reads them from the browser's storage, which answers later).
// Throws std::invalid_argument for a side other than 3, 4 or 5.
std::vector<std::string> table_names(int side);

}  // namespace tessera::solver
