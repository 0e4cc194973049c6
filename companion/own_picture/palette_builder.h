// The picture's own colours: median cut for a start, then Lloyd's
// iterations (k-means) with the interface's fixed colours taking part but
// never moving. Integer arithmetic and stable orders throughout, so the same
// picture gives the same palette on every machine.
#pragma once

#include <cstdint>
#include <vector>

#include "companion/own_picture/colours.h"

namespace tessera::own_picture {

// The picture's distinct colours at the palette's 6-bit precision, each the
// exact mean of the pixels it stands for, with their pixel counts.
struct ColourCells {
    std::vector<FineColour> colours;
    std::vector<int64_t> counts;
};

ColourCells colour_cells_of(const FineImage& image);

// Up to `free_count` 6-bit colours that best serve the picture next to
// `fixed` (fewer when the picture has fewer colours); none equals a
// `forbidden` colour.
std::vector<Rgb6> build_palette(const ColourCells& cells, int free_count, const std::vector<Rgb6>& fixed,
                                const std::vector<Rgb6>& forbidden);

}  // namespace tessera::own_picture
