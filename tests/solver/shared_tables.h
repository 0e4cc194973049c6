// The 4 x 4 and 5 x 5 tables for the solver's tests, read from the folder the
// test suite shares ($TESSERA_SOLVER_TEST_TABLES), so that only the first
// test process of a run builds them; in memory when it is not set.
#pragma once

#include <cstdlib>
#include <iostream>

#include "solver/table_cache.h"

namespace tessera::solver::testing {

inline void use_shared_tables(int side) {
    const char* folder = std::getenv("TESSERA_SOLVER_TEST_TABLES");
    prepare(side, folder ? folder : "", std::cerr);
}

}  // namespace tessera::solver::testing
