/*
 * The picture's name is the path after its last '/', or the whole path without one; the
 * companion's answer becomes the error.
 */
#include "frontends/common/own_picture_file.h"

#include "companion/own_picture/convert_file.h"

namespace tessera::frontends {

OwnPictureTaken take_own_picture_file(companion::CompanionHost& beside, const std::string& path) {
    OwnPictureTaken taken;
    const size_t slash = path.rfind('/');
    taken.name = slash == std::string::npos ? path : path.substr(slash + 1);
    taken.error = beside.own_picture(own_picture::convert_picture_path(path), taken.name);
    return taken;
}

}  // namespace tessera::frontends
