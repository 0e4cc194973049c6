// The player's own pictures: each stands in for one of the game's pictures
// (1 Earth, 2 Rocks, 3 Grass) for this run and the next ones, until the
// player goes back to the built-in pictures. Kept in the storage's data area
// (the window's data folder), each written whole:
//   picture-N.pcx    the picture file, in the game's own format
//   picture-N.name   the name the player's file had, for the title
// A kept file that does not read as a picture is said in one line and left
// out; the built-in picture then shows.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "companion/storage.h"

namespace tessera::companion {

class OwnPictures {
public:
    // A storage without a data area keeps them for this run only. It
    // outlives this.
    OwnPictures(Storage& storage, std::ostream& errors);

    // What earlier runs kept.
    void load();
    // `pcx` stands in for picture `index` (1 to 3) from now on, named `name`.
    // False, with one line said, when it cannot be kept for the next runs
    // (it still stands in for this one).
    bool keep(int index, std::vector<uint8_t> pcx, std::string name);
    // Back to the built-in pictures, in this run and the next.
    void forget_all();

    // The picture file standing in for `index`, or null.
    const std::vector<uint8_t>* file_of(int index) const;
    // Its name, or empty.
    const std::string& name_of(int index) const;
    // Indexes changed since the last call: the game is to be told.
    std::vector<int> take_changes();
    // Whether any picture stands in for a built-in one.
    bool any() const;
private:
    std::string path_of(int index, const char* ending) const;
    bool kept() const { return !storage_.folder(Area::Data).empty(); }

    Storage& storage_;
    std::ostream& errors_;
    std::array<std::vector<uint8_t>, 4> files_;
    std::array<std::string, 4> names_;
    std::array<bool, 4> changed_{};
};

}  // namespace tessera::companion
