// Where the programs keep things, by the XDG base directory rules: the one
// place these rules are written. The game's files and the player's own
// pictures in $XDG_DATA_HOME/tessera, the window's settings in
// $XDG_CONFIG_HOME/tessera, records in $XDG_STATE_HOME/tessera, the solver's
// tables in $XDG_CACHE_HOME/tessera, screenshots in the user's pictures
// folder. A variable that is unset, empty or not an absolute path is ignored,
// as the rules say; with no home folder either, a folder is empty (nothing is
// kept there).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tessera::files {

// Returns a variable's value, or nullptr when it is not set.
using Environment = std::function<const char*(const char*)>;

// The home folder: $HOME when it is an absolute path, else the password
// database's; empty when neither names one.
std::string home_folder(const Environment& environment);
// $XDG_CONFIG_HOME/tessera (default ~/.config/tessera).
std::string config_folder(const Environment& environment);
// $XDG_DATA_HOME/tessera (default ~/.local/share/tessera).
std::string data_folder(const Environment& environment);
// $XDG_STATE_HOME/tessera (default ~/.local/state/tessera).
std::string state_folder(const Environment& environment);
// $XDG_CACHE_HOME/tessera (default ~/.cache/tessera).
std::string cache_folder(const Environment& environment);
// The file `name` in `folder`, one slash between them: the one place a
// folder and a file's name are joined. An empty folder is the current
// directory, where the name stands alone.
std::string path_in(std::string_view folder, std::string_view name);
// The process's own environment.
const char* process_environment(const char* name);
// The pictures folder that `xdg-user-dir PICTURES` names (XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs), when one is set and is not the home
// folder itself; else `fallback`.
std::string pictures_folder(const Environment& environment, const std::string& fallback);

}  // namespace tessera::files
