#include "frontends/web/page_storage.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "frontends/web/page_contract.h"

namespace tessera::web {

using tessera::companion::Area;

PageStorage::PageStorage(WebHost& host) : host_(host) {
    char folder[PATH_MAX] = {};
    if (::getcwd(folder, sizeof folder)) game_folder_ = folder;
}

std::string PageStorage::folder(Area area) const {
    switch (area) {
    case Area::State:
        return RecordsFolder;
    // The player's pictures live with the game's files, whose folder the
    // page keeps; without one they last for this run only.
    case Area::Data:
    case Area::Game:
        return game_folder_;
    // The solver's tables are its worker's, which keeps them itself.
    case Area::Cache:
        return {};
    }
    return {};
}

void PageStorage::changed(Area area, std::string_view name) {
    if (area == Area::State) {
        web_keep_records(RecordsFolder);
        return;
    }
    if (area == Area::Cache) return;
    struct stat info {};
    const std::string path = Storage::path(area, name);
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        host_.file_written(name);
    else
        host_.file_removed(name);
}

}  // namespace tessera::web
