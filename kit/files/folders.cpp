#include "kit/files/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    if (value && value[0] == '/') return value;
    return home_folder(environment) + "/" + under_home;
}

}  // namespace

std::string home_folder(const Environment& environment) {
    const char* home = environment("HOME");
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
    // Read without waiting on it: anything but a small regular file is no list of folders.
    constexpr size_t LargestList = 64 * 1024;
    std::istringstream dirs(
        tessera::files::read_file(base_folder(environment, "XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs",
                                  LargestList)
            .bytes);
    std::string found;
    // Lines of the form XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path.
    for (std::string line; std::getline(dirs, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        if (line.rfind(key, 0) != 0) continue;
        size_t end = line.find('"', key.size());
        if (end == std::string::npos) continue;
        std::string value = line.substr(key.size(), end - key.size());
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            value = home + value.substr(5);
        if (value.empty() || value[0] != '/') continue;
        found = value;
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    std::string bare_home = home;
    while (bare_home.size() > 1 && bare_home.back() == '/') bare_home.pop_back();
    if (found.empty() || found == bare_home) return fallback;
    return found;
}

}  // namespace tessera::files
