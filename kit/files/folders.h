// Where the desktop keeps things, by the XDG base directory rules: the
// game's files in $XDG_DATA_HOME/tessera, the window's settings in
// $XDG_CONFIG_HOME/tessera, screenshots in the user's pictures folder.
#pragma once

#include <functional>
#include <string>

namespace tessera::files {

// Returns a variable's value, or nullptr when it is not set.
using Environment = std::function<const char*(const char*)>;

// The home folder: $HOME, else the password database's.
std::string home_folder(const Environment& environment);
// $XDG_CONFIG_HOME/tessera (default ~/.config/tessera).
std::string config_folder(const Environment& environment);
// $XDG_DATA_HOME/tessera (default ~/.local/share/tessera).
std::string data_folder(const Environment& environment);
// The pictures folder that `xdg-user-dir PICTURES` names (XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs), when one is set and is not the home
// folder itself; else `fallback`.
std::string pictures_folder(const Environment& environment, const std::string& fallback);

}  // namespace tessera::files
