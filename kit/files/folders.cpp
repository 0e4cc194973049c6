/*
 * Resolves the per-user folders by the XDG base directory rules, with the environment passed in as
 * a function so a caller can give its own variables. base_folder takes a variable's absolute
 * value, or the home folder joined to a default, and trims its trailing slashes. ours then adds
 * "tessera", and it stays empty when there is no base. pictures_folder reads user-dirs.dirs from
 * the config base itself, not from the tessera folder under it.
 */
#include "kit/files/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "kit/files/whole_file.h"

namespace tessera::files {
namespace {

// A base folder from its variable when that holds an absolute path (the
// rules say a relative one is to be ignored), else home + default.
std::string base_folder(const Environment& environment, const char* variable, const char* under_home) {
    const char* value = environment(variable);
    // An unset, empty or relative value all fail this test, so each of them falls to the home
    // default.
    std::string folder = value && value[0] == '/' ? std::string(value) : std::string();
    if (folder.empty()) {
        const std::string home = home_folder(environment);
        if (home.empty()) return {};
        folder = path_in(home, under_home);
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The program's own folder under a base folder, or nothing without one.
std::string ours(const std::string& base) { return base.empty() ? std::string() : path_in(base, "tessera"); }

}  // namespace

std::string path_in(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder gets no slash, so path_in("", "x") is "x". A folder already ending in '/'
    // gets none added, so "a/" and "x" give "a/x".
    if (!path.empty() && path.back() != '/') path += '/';
    return path.append(name);
}

std::string home_folder(const Environment& environment) {
    const char* home = environment("HOME");
    if (home && home[0] == '/') return home;
    // getpwuid_r writes the entry's strings into this buffer. When the call fails or finds no
    // entry, the result is empty.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

std::string config_folder(const Environment& environment) {
    return ours(base_folder(environment, "XDG_CONFIG_HOME", ".config"));
}

std::string data_folder(const Environment& environment) {
    return ours(base_folder(environment, "XDG_DATA_HOME", ".local/share"));
}

std::string state_folder(const Environment& environment) {
    return ours(base_folder(environment, "XDG_STATE_HOME", ".local/state"));
}

std::string cache_folder(const Environment& environment) {
    return ours(base_folder(environment, "XDG_CACHE_HOME", ".cache"));
}

const char* process_environment(const char* name) { return std::getenv(name); }

std::string pictures_folder(const Environment& environment, const std::string& fallback) {
    std::string home = home_folder(environment);
    const std::string config = base_folder(environment, "XDG_CONFIG_HOME", ".config");
    if (config.empty()) return fallback;
    // Read without waiting on it: anything but a small regular file is no list of folders.
    constexpr size_t LargestList = 64 * 1024;
    // read_file leaves the bytes empty when the file is missing, too large or unreadable, so the
    // loop sees no lines and the fallback is returned.
    std::istringstream dirs(tessera::files::read_file(config + "/user-dirs.dirs", LargestList).bytes);
    std::string found;
    // Lines of the form XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path.
    for (std::string line; std::getline(dirs, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // Only lines starting with the key count. A later matching line overwrites an earlier one,
        // so the last valid one wins.
        if (line.rfind(key, 0) != 0) continue;
        size_t end = line.find('"', key.size());
        if (end == std::string::npos) continue;
        std::string value = line.substr(key.size(), end - key.size());
        // "$HOME" is swapped only when it stands whole or before a slash: with home "/home/u",
        // "$HOME/Pictures" becomes "/home/u/Pictures", while "$HOMEX" stays and fails the '/'
        // test.
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            value = home + value.substr(5);
        if (value.empty() || value[0] != '/') continue;
        found = value;
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    std::string bare_home = home;
    while (bare_home.size() > 1 && bare_home.back() == '/') bare_home.pop_back();
    // Both sides are trimmed first, so "$HOME/" still counts as the home folder and gives the
    // fallback.
    if (found.empty() || found == bare_home) return fallback;
    return found;
}

}  // namespace tessera::files
