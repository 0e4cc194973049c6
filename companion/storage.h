// Where the companion keeps its files from one run to the next: the one seam
// between what it keeps (records, the player's own pictures, the note beside
// a saved game) and where a front end keeps them. Every file is a whole file
// of one area, written through kit/files; a front end says where each area
// lives, and hears of each file changed, so that one whose areas live in
// storage of its own (the page's, in the browser) keeps it there too.
//
//   area    what                         window and runner (XDG)      page
//   State   records                      $XDG_STATE_HOME/tessera      local storage
//   Data    the player's own pictures    $XDG_DATA_HOME/tessera       IndexedDB
//   Game    the note beside a save       the game's folder            IndexedDB
//   Cache   the solver's tables          $XDG_CACHE_HOME/tessera      IndexedDB (the solver's worker)
#pragma once

#include <string>
#include <string_view>

namespace tessera::companion {

enum class Area { State, Data, Game, Cache };

class Storage {
public:
    virtual ~Storage() = default;
    // The folder an area's files live in; empty when that area is not kept
    // (its files last for this run only), but for the game's folder, which
    // empty is the folder the program was started in.
    virtual std::string folder(Area area) const = 0;
    // The whole path of `name` in `area`; empty when the area is not kept.
    virtual std::string path(Area area, std::string_view name) const;
    // `name` of `area` was written whole or removed.
    virtual void changed(Area area, std::string_view name) { (void)area, (void)name; }
};

// Areas in plain folders (empty: not kept), as the window and the runner keep
// them; the game's folder is the kit's.
class FolderStorage : public Storage {
public:
    FolderStorage(std::string state, std::string data, std::string cache);
    std::string folder(Area area) const override;

private:
    std::string state_, data_, cache_;
};

// Nothing kept: every file lasts for this run only.
class NoStorage final : public Storage {
public:
    std::string folder(Area area) const override;
};

}  // namespace tessera::companion
