// Additive pattern databases, internal to the solver.
//
// A pattern is a set of tiles; its table gives, for every placement of those
// tiles, the fewest slides OF THOSE TILES that bring them home, whatever the
// other tiles do. Slides of other tiles are free, so tables of disjoint
// patterns add up to a lower bound on the whole solution.
#pragma once

#include <cstdint>
#include <vector>

namespace tessera::solver::detail {

// Index of a placement: sum over the pattern's k-th tile of its cell times
// (side*side)^k. Sparse (two tiles may share a cell), but a slide changes it
// by one product, so the search keeps it up to date in one addition.
std::vector<std::uint8_t> build_pattern_db(int side, const std::vector<int>& tiles);

}  // namespace tessera::solver::detail
