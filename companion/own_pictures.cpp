/*
 * Holds up to three replacement picture files with their names, indexed 1 to 3 in four-slot arrays
 * whose slot 0 stays unused. It mirrors them in the storage's data area when that area has a
 * folder. load takes what earlier runs wrote, keep checks and stores a new picture, and forget_all
 * clears them. Each flags the indexes whose picture changed, so take_changes can hand them to the
 * game once.
 */
#include "companion/own_pictures.h"

#include "kit/files/quoted.h"
#include "kit/files/whole_file.h"
#include "kit/host.h"

namespace tessera::companion {
namespace {

constexpr int FirstPicture = 1, LastPicture = 3;
// The game's picture files are below 64 KiB; a name is one line, of no more
// characters than a file's name has bytes (each at most four bytes, and the
// ellipsis after one cut).
constexpr size_t LargestPicture = 0xFFFF, LongestName = 255, LongestNameBytes = 4 * LongestName + 3;

bool picture_index(int index) { return index >= FirstPicture && index <= LastPicture; }

// A file the game can show: it decodes whole as its pictures do.
bool reads_as_picture(const std::vector<uint8_t>& pcx) {
    // A file passes only when it is non-empty, at most 0xFFFF bytes long and decodes whole into a
    // 320 x 200 buffer.
    std::vector<uint8_t> pixels(320 * 200);
    return !pcx.empty() && pcx.size() <= LargestPicture &&
           kit::core::pcx_pixels(pcx.data(), static_cast<uint32_t>(pcx.size()), pixels.data(), 320, 200);
}

// For example, index 2 with ".pcx" gives "picture-2.pcx".
std::string file_name(int index, const char* ending) { return "picture-" + std::to_string(index) + ending; }

}  // namespace

OwnPictures::OwnPictures(Storage& storage, std::ostream& errors) : storage_(storage), errors_(errors) {}

std::string OwnPictures::path_of(int index, const char* ending) const {
    return storage_.path(Area::Data, file_name(index, ending));
}

bool OwnPictures::any() const {
    for (int index = FirstPicture; index <= LastPicture; ++index)
        if (!files_[index].empty()) return true;
    return false;
}

void OwnPictures::load() {
    if (!kept()) return;
    for (int index = FirstPicture; index <= LastPicture; ++index) {
        // Reads at most LargestPicture bytes; a missing file just leaves the built-in picture.
        const files::ReadFile file = files::read_file(path_of(index, ".pcx"), LargestPicture);
        if (!file.found) continue;
        std::vector<uint8_t> pcx(file.bytes.begin(), file.bytes.end());
        if (!file.error.empty() || !reads_as_picture(pcx)) {
            errors_ << "tessera: the kept picture '" << tessera::files::quoted(path_of(index, ".pcx"))
                    << "' does not read as a picture; the built-in one shows" << std::endl;
            continue;
        }
        // A name that cannot be read leaves the name empty, but the picture is still kept.
        const files::ReadFile name = files::read_file(path_of(index, ".name"), LongestNameBytes);
        files_[index] = std::move(pcx);
        // Kept clean, unless another program or an older one wrote it.
        names_[index] = name.error.empty() ? files::shown_name(name.bytes, LongestName) : std::string();
        // Flagged so that the game is told of pictures loaded at start.
        changed_[index] = true;
    }
}

bool OwnPictures::keep(int index, std::vector<uint8_t> pcx, std::string name) {
    // A bad index or file returns false with nothing changed and nothing said.
    if (!picture_index(index) || !reads_as_picture(pcx)) return false;
    files_[index] = std::move(pcx);
    // The name is shown as it is kept: never a control character.
    names_[index] = files::shown_name(name, LongestName);
    changed_[index] = true;
    // The picture already stands in before any write, so a failing write below loses it only for
    // later runs.
    if (!kept()) return true;
    // Each step runs only after the one before it succeeded. The .pcx is written before the .name,
    // and storage is told of each file once it is replaced.
    std::string error = files::make_folders(storage_.folder(Area::Data));
    const std::vector<uint8_t>& file = files_[index];
    if (error.empty())
        error = files::replace_file(path_of(index, ".pcx"), std::string_view(reinterpret_cast<const char*>(file.data()),
                                                                            file.size()));
    if (error.empty()) storage_.changed(Area::Data, file_name(index, ".pcx"));
    if (error.empty()) error = files::replace_file(path_of(index, ".name"), names_[index]);
    if (error.empty()) storage_.changed(Area::Data, file_name(index, ".name"));
    if (error.empty()) return true;
    errors_ << "tessera: your picture is shown in this run only: " << tessera::files::quoted(error) << std::endl;
    return false;
}

void OwnPictures::forget_all() {
    for (int index = FirstPicture; index <= LastPicture; ++index) {
        // Only an index that had a picture counts as changed. The files are still removed for
        // every index, and storage is told even when a removal fails.
        if (!files_[index].empty()) changed_[index] = true;
        files_[index].clear();
        names_[index].clear();
        if (!kept()) continue;
        for (const char* ending : {".pcx", ".name"}) {
            if (const std::string error = files::remove_file(path_of(index, ending)); !error.empty())
                errors_ << "tessera: cannot remove '" << tessera::files::quoted(path_of(index, ending))
                        << "': " << error << std::endl;
            storage_.changed(Area::Data, file_name(index, ending));
        }
    }
}

const std::vector<uint8_t>* OwnPictures::file_of(int index) const {
    return picture_index(index) && !files_[index].empty() ? &files_[index] : nullptr;
}

const std::string& OwnPictures::name_of(int index) const {
    // A static empty string, so the returned reference stays valid for an index out of range.
    static const std::string none;
    return picture_index(index) ? names_[index] : none;
}

std::vector<int> OwnPictures::take_changes() {
    // Clears each flag it reports, so an index comes back only after it changes again.
    std::vector<int> changed;
    for (int index = FirstPicture; index <= LastPicture; ++index)
        if (changed_[index]) {
            changed.push_back(index);
            changed_[index] = false;
        }
    return changed;
}

}  // namespace tessera::companion
