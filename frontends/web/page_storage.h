// The companion's areas on the page (companion/storage.h): folders of the
// module's memory file system, each file kept in the browser's storage as
// soon as it changes: records in local storage, the player's own pictures and
// the note beside a saved game with the game's folder in IndexedDB.
#pragma once

#include <string>
#include <string_view>

#include "companion/storage.h"
#include "frontends/web/web_host.h"

namespace tessera::web {

class PageStorage final : public tessera::companion::Storage {
public:
    explicit PageStorage(WebHost& host);
    std::string folder(tessera::companion::Area area) const override;
    void changed(tessera::companion::Area area, std::string_view name) override;

private:
    WebHost& host_;
    std::string game_folder_;  // the current directory, which the page keeps
};

}  // namespace tessera::web
