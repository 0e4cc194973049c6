// A picture's EXIF orientation: how the stored pixels are turned to be seen
// upright, as browsers show it.
#pragma once

#include <utility>

namespace tessera::own_picture {

// True when `orientation` turns the picture a quarter round (5 to 8), so
// that its width and height change places.
constexpr bool turns_sideways(int orientation) { return orientation >= 5 && orientation <= 8; }

// The stored pixel (x, y) that the upright picture shows at (ox, oy), for a
// stored picture of width x height; 1 or anything unknown leaves it in place.
constexpr std::pair<int, int> stored_pixel(int orientation, int width, int height, int ox, int oy) {
    switch (orientation) {
        case 2: return {width - 1 - ox, oy};                 // mirrored
        case 3: return {width - 1 - ox, height - 1 - oy};    // upside down
        case 4: return {ox, height - 1 - oy};                // mirrored upside down
        case 5: return {oy, ox};                             // mirrored on the diagonal
        case 6: return {oy, height - 1 - ox};                // a quarter turn clockwise
        case 7: return {width - 1 - oy, height - 1 - ox};    // mirrored on the other diagonal
        case 8: return {width - 1 - oy, ox};                 // a quarter turn anticlockwise
        default: return {ox, oy};
    }
}

}  // namespace tessera::own_picture
