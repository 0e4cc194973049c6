// The pictures, sounds and text built into the program. The build generates
// the tables from the files in assets/; sizes are the files' exact sizes.
#pragma once

#include <array>
#include <cstdint>

struct AssetRef {
    const uint8_t* Address;
    uint16_t Size;
};

// Indexed by PictureIndex: 0 title, 1 Earth, 2 Rocks, 3 Grass.
extern const std::array<AssetRef, 4> PictureTable;
// Indexed by sound code 1 to 7; entry 0 is empty.
extern const std::array<AssetRef, 8> SoundTable;
// Printable characters, read by position; no terminator.
extern const AssetRef VictoryText;
