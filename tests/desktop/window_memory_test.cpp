// The window's place between runs: written and read back, and a damaged or
// unwritable file said in one line and otherwise ignored.
#include "platform/desktop/window_memory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using kit::desktop::load_window_place;
using kit::desktop::parse_window_place;
using kit::desktop::save_window_place;
using kit::desktop::window_place_text;
using kit::desktop::WindowPlace;

std::string fresh_folder(const std::string& name) {
    std::string folder = ::testing::TempDir() + "window_memory_" + name;
    std::remove((folder + "/tessera/window.conf").c_str());
    return folder;
}

TEST(WindowMemory, APlaceIsReadBackAsItWasWritten) {
    for (const WindowPlace& place : {WindowPlace{160, 152, 960, 720, false}, WindowPlace{-40, -10, 400, 300, true},
                                     WindowPlace{0, 0, 1, 1, false}}) {
        EXPECT_EQ(parse_window_place(window_place_text(place)), place);
    }
    // The folder is made on the way.
    std::string path = fresh_folder("round_trip") + "/tessera/window.conf";
    std::string problem;
    WindowPlace place{12, 34, 640, 480, true};
    ASSERT_TRUE(save_window_place(path, place, problem)) << problem;
    EXPECT_EQ(load_window_place(path, problem), place);
    EXPECT_TRUE(problem.empty()) << problem;
}

TEST(WindowMemory, NoFileIsNothingToSay) {
    std::string problem;
    EXPECT_FALSE(load_window_place(fresh_folder("none") + "/tessera/window.conf", problem));
    EXPECT_TRUE(problem.empty());
}

struct Damaged {
    const char* name;
    const char* text;
};

TEST(WindowMemory, ADamagedFileIsIgnoredWithOneLine) {
    const Damaged cases[] = {
        {"empty", ""},
        {"not ours", "garbage\n"},
        {"a key missing", "x=1\ny=2\nwidth=3\nheight=4\n"},
        {"a key twice", "x=1\nx=1\ny=2\nwidth=3\nheight=4\nfullscreen=0\n"},
        {"an unknown key", "x=1\ny=2\nwidth=3\nheight=4\nfullscreen=0\ncolour=5\n"},
        {"not a number", "x=one\ny=2\nwidth=3\nheight=4\nfullscreen=0\n"},
        {"a zero size", "x=1\ny=2\nwidth=0\nheight=4\nfullscreen=0\n"},
        {"a negative size", "x=1\ny=2\nwidth=-3\nheight=4\nfullscreen=0\n"},
        {"a huge size", "x=1\ny=2\nwidth=99999999999999999999\nheight=4\nfullscreen=0\n"},
        {"far away", "x=1\ny=40000\nwidth=3\nheight=4\nfullscreen=0\n"},
        {"full screen 2", "x=1\ny=2\nwidth=3\nheight=4\nfullscreen=2\n"},
        {"cut short", "x=1\ny=2\nwidth=3\nheight=4\nfullscr"},
        {"binary", "\x01\x02\xff\x00x=1"},
    };
    std::string path = fresh_folder("damaged") + "/window.conf";
    mkdir((fresh_folder("damaged")).c_str(), 0700);
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << std::string(c.text, std::char_traits<char>::length(c.text));
        }
        std::string problem;
        EXPECT_FALSE(load_window_place(path, problem));
        EXPECT_EQ(problem, "tessera: ignoring the damaged window settings in " + path);
    }
}

TEST(WindowMemory, AFolderThatCannotBeWrittenIsSaidInOneLine) {
    // The config folder's place is taken by a file.
    std::string blocker = fresh_folder("blocked");
    std::remove(blocker.c_str());
    { std::ofstream(blocker) << "a file, not a folder"; }
    std::string problem;
    WindowPlace place{1, 2, 300, 200, false};
    EXPECT_FALSE(save_window_place(blocker + "/tessera/window.conf", place, problem));
    EXPECT_EQ(problem.rfind("tessera: cannot keep the window's place in " + blocker + "/tessera/window.conf: ", 0), 0u)
        << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos);
    std::remove(blocker.c_str());
}

}  // namespace
