// The moves still to go: the length of a shortest way from the board on the
// screen to the solved one, shown live in the title when the player asks for
// it (M). It is the answer the companion's pondering already thinks out for
// the next hint (hints.h): the kept solution's moves from the board on
// its way, so that a player following it, or coming back to it, is told
// again without a search. A solution not known to be shortest (past the
// hint's budget, and every 5 x 5 board) makes the count an upper bound.
#pragma once

#include <optional>
#include <string>

#include "companion/hints.h"

namespace tessera::companion {

struct ToGo {
    int moves = 0;
    bool shortest = false;  // no way is shorter; else the true count may be lower
    bool operator==(const ToGo&) const = default;
};

// The moves to go from `board` along the kept solution; nothing when the
// board is not on its way (it is being thought out).
std::optional<ToGo> to_go_along(const HintPlan& plan, const Numbers& board);

// "12 to go", "12 or fewer to go"; while the count is being thought out,
// "… to go": the last count would be one off after a slide, and the part
// keeps its place in the title meanwhile.
std::string to_go_text(const std::optional<ToGo>& to_go);

}  // namespace tessera::companion
