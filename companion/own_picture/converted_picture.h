// What a conversion of the player's picture gives: the picture file, or why
// there is none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessera::own_picture {

// Either the picture file, or one line saying why there is none (lower case,
// no full stop, so a front end can put it after the file's name).
struct ConvertResult {
    std::vector<uint8_t> pcx;
    std::string error;
};

}  // namespace tessera::own_picture
