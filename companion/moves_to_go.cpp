/*
 * Reads the moves left from the kept hint plan and words them for the title; a count not known to
 * be shortest is shown as an upper bound.
 */
#include "companion/moves_to_go.h"

namespace tessera::companion {

std::optional<ToGo> to_go_along(const HintPlan& plan, const Numbers& board) {
    const std::optional<int> left = plan.moves_left(board);
    if (!left) return std::nullopt;
    return ToGo{*left, plan.shortest()};
}

std::string to_go_text(const std::optional<ToGo>& to_go) {
    if (!to_go) return "\u2026 to go";
    return std::to_string(to_go->moves) + (to_go->shortest ? " to go" : " or fewer to go");
}

}  // namespace tessera::companion
