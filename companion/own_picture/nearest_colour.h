// The palette entry nearest a colour, by the weighted distance of colours.h.
#pragma once

#include <cstdint>
#include <vector>

#include "companion/own_picture/colours.h"

namespace tessera::own_picture {

class NearestColour {
public:
    // Searches `entries`, less those `usable` marks false (when given).
    explicit NearestColour(const std::vector<FineColour>& entries, const std::vector<bool>& usable = {});
    // The nearest entry's index; the lowest index wins a tie.
    int find(const FineColour& colour);

private:
    // Colour space is cut into boxes of BoxSteps palette steps a side. Each
    // box, when first asked about, keeps the few entries that can be nearest
    // to some colour inside it: those no farther from the box than the
    // farthest corner of the box is from the entry nearest to that corner.
    static constexpr int BoxSteps = 8;
    static constexpr int BoxesASide = 64 / BoxSteps;
    const std::vector<int>& candidates(int box);

    std::vector<FineColour> entries_;
    std::vector<int> usable_;  // indices of the entries searched, in order
    // Each usable entry's weighted squared distance, channel by channel, to
    // the nearest and to the farthest point of each row of boxes.
    std::vector<int> near_, far_;
    std::vector<std::vector<int>> boxes_;
    std::vector<uint8_t> box_ready_;
};

}  // namespace tessera::own_picture
