// The XDG folders the programs keep their files in.
#include "kit/files/folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>

namespace {

using namespace tessera::files;

// Builds an Environment from a map. The map is captured by value, so the pointers it hands out
// live as long as the returned lookup, and a name not in the map answers null.
Environment with(const std::map<std::string, std::string>& variables) {
    return [variables](const char* name) -> const char* {
        auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

// The variables set, and the four folders expected from them.
struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    const char* config;
    const char* data;
    const char* state;
    const char* cache;
};

// An absolute XDG variable gives its own folder plus /tessera; otherwise HOME gives .config,
// .local/share, .local/state or .cache beneath it. A trailing slash, on HOME or on a variable, is
// not doubled: "/d/" gives "/d/tessera".
TEST(Folders, BaseFoldersFollowTheVariablesOrTheHomeFolder) {
    const Case cases[] = {
        {"defaults", {{"HOME", "/home/player"}}, "/home/player/.config/tessera", "/home/player/.local/share/tessera",
         "/home/player/.local/state/tessera", "/home/player/.cache/tessera"},
        {"home with a slash", {{"HOME", "/h/"}}, "/h/.config/tessera", "/h/.local/share/tessera",
         "/h/.local/state/tessera", "/h/.cache/tessera"},
        {"set",
         {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_DATA_HOME", "/d/"}, {"XDG_STATE_HOME", "/s"},
          {"XDG_CACHE_HOME", "/k"}},
         "/c/tessera", "/d/tessera", "/s/tessera", "/k/tessera"},
        // A relative or empty path is to be ignored by the rules.
        {"relative",
         {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "c"}, {"XDG_DATA_HOME", ""}, {"XDG_STATE_HOME", "state"},
          {"XDG_CACHE_HOME", ""}},
         "/h/.config/tessera", "/h/.local/share/tessera", "/h/.local/state/tessera", "/h/.cache/tessera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(config_folder(with(c.variables)), c.config);
        EXPECT_EQ(data_folder(with(c.variables)), c.data);
        EXPECT_EQ(state_folder(with(c.variables)), c.state);
        EXPECT_EQ(cache_folder(with(c.variables)), c.cache);
    }
}

// With HOME relative or empty, the answer is the same as with no HOME at all; the test reads that
// answer rather than fixing it.
TEST(Folders, AHomeThatIsNoAbsolutePathIsTheAccountsOwn) {
    // Never a folder relative to wherever the program was started.
    const std::string account = home_folder(with({}));
    EXPECT_EQ(home_folder(with({{"HOME", "h"}})), account);
    EXPECT_EQ(home_folder(with({{"HOME", ""}})), account);
    // The cache folder is built from that answer the way the defaults build it, with a slash added
    // only if needed. An empty answer gives an empty folder, so no path falls back to the current
    // directory.
    const std::string expected = account.empty() ? "" : account + (account.back() == '/' ? "" : "/") + ".cache/tessera";
    EXPECT_EQ(cache_folder(with({{"HOME", "h"}})), expected);
    EXPECT_EQ(home_folder(with({{"HOME", "/h"}})), "/h");
}

// The pictures folder comes from user-dirs.dirs in the config folder: $HOME is replaced with HOME
// and a trailing slash dropped. No file, no XDG_PICTURES_DIR line, a relative path, or the home
// folder itself gives the fallback.
TEST(Folders, PicturesFolderIsTheUsersOrTheFallback) {
    std::string config = ::testing::TempDir() + "folders_config";
    mkdir(config.c_str(), 0700);
    struct Dirs {
        const char* name;
        const char* file;  // user-dirs.dirs, or null for none
        const char* expected;
    };
    const Dirs cases[] = {
        {"no file", nullptr, "/fallback"},
        {"under home", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/h/Pictures"},
        {"absolute", "XDG_PICTURES_DIR=\"/srv/pictures/\"\n", "/srv/pictures"},
        {"the home folder itself", "XDG_PICTURES_DIR=\"$HOME/\"\n", "/fallback"},
        {"not set", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/fallback"},
        {"relative", "XDG_PICTURES_DIR=\"Pictures\"\n", "/fallback"},
    };
    for (const Dirs& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case, so "no file" sees none left by the case before or by an
        // earlier run.
        std::remove((config + "/user-dirs.dirs").c_str());
        // The temporary stream closes at the end of this statement, so the file is whole before it
        // is read.
        if (c.file) std::ofstream(config + "/user-dirs.dirs") << c.file;
        EXPECT_EQ(pictures_folder(with({{"HOME", "/h"}, {"XDG_CONFIG_HOME", config}}), "/fallback"), c.expected);
    }
}

// The one join of a folder and a file's name: one slash between them, none
// added to a folder that ends in one, and the name alone for the current
// directory.
TEST(Folders, AFileInAFolderIsJoinedWithOneSlash) {
    const struct {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"/data/tessera", "qorsave.dat", "/data/tessera/qorsave.dat"},
        {"/data/tessera/", "qorsave.dat", "/data/tessera/qorsave.dat"},
        {"relative", "a.pcx", "relative/a.pcx"},
        {"/", "x", "/x"},
        {"", "qorsave.dat", "qorsave.dat"},
    };
    // An empty folder gives the name alone, and "/" gives "/x", not "//x".
    for (const auto& c : cases) EXPECT_EQ(path_in(c.folder, c.name), c.path) << c.folder;
}

}  // namespace
