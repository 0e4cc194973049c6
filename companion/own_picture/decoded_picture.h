// A picture file's pixels as a decoder gives them, or why it gives none.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessera::own_picture {

// A picture decoded to RGBA (not premultiplied), row after row.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::string error;  // set, and nothing else, when the file does not read
};

inline DecodedPicture failed(std::string error) {
    DecodedPicture picture;
    picture.error = std::move(error);
    return picture;
}

}  // namespace tessera::own_picture
