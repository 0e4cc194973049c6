// The player's own picture from an image file (TESSERA_PICTURE, a file
// dropped on the window, the runner's --own-picture), for the front ends
// that read files themselves; the page decodes with the browser instead.
#pragma once

#include <string>

#include "companion/companion_host.h"

namespace tessera::frontends {

struct OwnPictureTaken {
    std::string name;   // the file's name without its folder, as the title shows it
    std::string error;  // why it is not used (lower case, no full stop), or empty
};

// Reads and converts the file at `path` and gives it to the companion, which
// shows it in place of the picture chosen now.
OwnPictureTaken take_own_picture_file(companion::CompanionHost& beside, const std::string& path);

}  // namespace tessera::frontends
