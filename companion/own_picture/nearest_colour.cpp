#include "companion/own_picture/nearest_colour.h"

#include <algorithm>
#include <climits>

namespace tessera::own_picture {
namespace {

constexpr int BoxFine(int steps) { return steps * Fine; }

}  // namespace

NearestColour::NearestColour(const std::vector<FineColour>& entries, const std::vector<bool>& usable)
    : entries_(entries),
      boxes_(BoxesASide * BoxesASide * BoxesASide),
      box_ready_(BoxesASide * BoxesASide * BoxesASide, 0) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (usable.empty() || usable[i]) usable_.push_back(static_cast<int>(i));
    near_.resize(usable_.size() * 3 * BoxesASide);
    far_.resize(near_.size());
    for (size_t u = 0; u < usable_.size(); ++u) {
        const FineColour& e = entries_[static_cast<size_t>(usable_[u])];
        const int value[3] = {e.r, e.g, e.b};
        for (int k = 0; k < 3; ++k)
            for (int b = 0; b < BoxesASide; ++b) {
                const int low = b * BoxFine(BoxSteps);
                const int high = b == BoxesASide - 1 ? FullFine : low + BoxFine(BoxSteps) - 1;
                const int nearest = value[k] < low ? low - value[k] : value[k] > high ? value[k] - high : 0;
                const int farthest = std::max(value[k] - low, high - value[k]);
                const size_t at = (u * 3 + static_cast<size_t>(k)) * BoxesASide + static_cast<size_t>(b);
                near_[at] = nearest * nearest * ChannelWeights[static_cast<size_t>(k)];
                far_[at] = farthest * farthest * ChannelWeights[static_cast<size_t>(k)];
            }
    }
}

const std::vector<int>& NearestColour::candidates(int box) {
    std::vector<int>& list = boxes_[static_cast<size_t>(box)];
    if (box_ready_[static_cast<size_t>(box)]) return list;
    box_ready_[static_cast<size_t>(box)] = 1;
    const size_t index[3] = {static_cast<size_t>(box / (BoxesASide * BoxesASide)),
                             static_cast<size_t>(box / BoxesASide % BoxesASide), static_cast<size_t>(box % BoxesASide)};
    auto sum = [&](const std::vector<int>& table, size_t u) {
        const size_t row = u * 3 * BoxesASide;
        return table[row + index[0]] + table[row + BoxesASide + index[1]] + table[row + 2 * BoxesASide + index[2]];
    };
    int bound = INT_MAX;
    for (size_t u = 0; u < usable_.size(); ++u) bound = std::min(bound, sum(far_, u));
    for (size_t u = 0; u < usable_.size(); ++u)
        if (sum(near_, u) <= bound) list.push_back(usable_[u]);
    return list;
}

int NearestColour::find(const FineColour& colour) {
    auto box_of = [](int value) { return std::clamp(value / BoxFine(BoxSteps), 0, BoxesASide - 1); };
    const int box = (box_of(colour.r) * BoxesASide + box_of(colour.g)) * BoxesASide + box_of(colour.b);
    int best = -1;
    int best_distance = INT_MAX;
    // In index order, so the lowest index wins a tie.
    for (int i : candidates(box)) {
        const int d = weighted_distance(entries_[static_cast<size_t>(i)], colour);
        if (d < best_distance) best_distance = d, best = i;
    }
    return best;
}

}  // namespace tessera::own_picture
