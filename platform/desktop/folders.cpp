/*
 * Finds the per-user folders of the desktop front end: a base folder comes from its variable when
 * that holds an absolute path, else from a default under the home folder. Every lookup goes
 * through the Environment callable passed in, so the caller decides where variables come from.
 * home_folder sits beneath the others, pictures_folder reads user-dirs.dirs from the config base,
 * and make_folders creates a path one component at a time.
 */
#include "platform/desktop/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace kit::desktop {
namespace {

// A base folder from its variable when that holds an absolute path (the
// rules say a relative one is to be ignored), else home + default.
std::string base_folder(const Environment& environment, const char* variable, const char* under_home) {
    const char* value = environment(variable);
    // An unset, empty or relative value falls through, e.g. XDG_CONFIG_HOME="cfg" gives home +
    // "/.config".
    if (value && value[0] == '/') return value;
    return home_folder(environment) + "/" + under_home;
}

}  // namespace

std::string home_folder(const Environment& environment) {
    const char* home = environment("HOME");
    // An empty HOME counts as unset; the password database entry for this user comes next, and "/"
    // when that lookup fails.
    if (home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

std::string config_folder(const Environment& environment) {
    return base_folder(environment, "XDG_CONFIG_HOME", ".config") + "/tessera";
}

std::string data_folder(const Environment& environment) {
    return base_folder(environment, "XDG_DATA_HOME", ".local/share") + "/tessera";
}

std::string pictures_folder(const Environment& environment, const std::string& fallback) {
    std::string home = home_folder(environment);
    std::ifstream dirs(base_folder(environment, "XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    std::string found;
    // Lines of the form XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path.
    for (std::string line; std::getline(dirs, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        if (line.rfind(key, 0) != 0) continue;
        size_t end = line.find('"', key.size());
        if (end == std::string::npos) continue;
        std::string value = line.substr(key.size(), end - key.size());
        // $HOME is replaced only as a whole word: "$HOMEDIR/x" stays as written and is then
        // skipped as not absolute.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            value = home + value.substr(5);
        if (value.empty() || value[0] != '/') continue;
        // Later lines replace earlier ones, so the last usable line wins.
        found = value;
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    std::string bare_home = home;
    while (bare_home.size() > 1 && bare_home.back() == '/') bare_home.pop_back();
    // The home folder itself counts as unset: "$HOME/" with home "/home/u" becomes "/home/u/", is
    // trimmed to "/home/u" and gives the fallback.
    if (found.empty() || found == bare_home) return fallback;
    return found;
}

bool make_folders(const std::string& path, std::string& error) {
    if (path.empty()) return true;
    // Starting past index 0 keeps a leading slash from making an empty first part; "/a/b" creates
    // "/a", then "/a/b".
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        // Parts that exist already are accepted; only parts created here get mode 0700.
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = part + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    struct stat info{};
    // EEXIST also comes from a file with that name, so the whole path is checked to be a folder.
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = path + ": not a folder";
        return false;
    }
    return true;
}

}  // namespace kit::desktop
