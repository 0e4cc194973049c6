#include "companion/storage.h"

#include <utility>

#include "kit/files/folders.h"
#include "kit/host.h"

namespace tessera::companion {

std::string Storage::path(Area area, std::string_view name) const {
    const std::string base = folder(area);
    // The game's folder is always there: empty, it is the one the program
    // was started in.
    if (base.empty() && area != Area::Game) return {};
    return files::path_in(base, name);
}

FolderStorage::FolderStorage(std::string state, std::string data, std::string cache)
    : state_(std::move(state)), data_(std::move(data)), cache_(std::move(cache)) {}

std::string FolderStorage::folder(Area area) const {
    switch (area) {
    case Area::State:
        return state_;
    case Area::Data:
        return data_;
    case Area::Game:
        return kit::core::settings().game_folder;
    case Area::Cache:
        return cache_;
    }
    return {};
}

std::string NoStorage::folder(Area area) const {
    return area == Area::Game ? kit::core::settings().game_folder : std::string();
}

}  // namespace tessera::companion
