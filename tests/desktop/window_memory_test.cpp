// The window's place between runs: written and read back, and a damaged or
// unwritable file said in one line and otherwise ignored.
#include "frontends/desktop/window_memory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using tessera::desktop::DisplayArea;
using tessera::desktop::fit_scale_to_displays;
using tessera::desktop::fit_to_displays;
using tessera::desktop::load_window_place;
using tessera::desktop::parse_window_place;
using tessera::desktop::save_window_place;
using tessera::desktop::window_place_text;
using tessera::desktop::WindowPlace;

// Gives a path under the test framework's temporary folder, with any window.conf left in its
// tessera subfolder by an earlier run removed. The folder itself is neither made nor emptied.
std::string fresh_folder(const std::string& name) {
    std::string folder = ::testing::TempDir() + "window_memory_" + name;
    std::remove((folder + "/tessera/window.conf").c_str());
    return folder;
}

TEST(WindowMemory, APlaceIsReadBackAsItWasWritten) {
    // Text round trips first: a negative position, full screen, and the smallest size of 1 x 1
    // each come back equal.
    for (const WindowPlace& place : {WindowPlace{160, 152, 960, 720, false}, WindowPlace{-40, -10, 400, 300, true},
                                     WindowPlace{0, 0, 1, 1, false}}) {
        EXPECT_EQ(parse_window_place(window_place_text(place)), place);
    }
    // The folder is made on the way.
    std::string path = fresh_folder("round_trip") + "/tessera/window.conf";
    std::string problem;
    WindowPlace place{12, 34, 640, 480, true};
    ASSERT_TRUE(save_window_place(path, place, problem)) << problem;
    // load_window_place hands back a value that compares with a WindowPlace and tests false when
    // there is none.
    EXPECT_EQ(load_window_place(path, problem), place);
    EXPECT_TRUE(problem.empty()) << problem;
}

// A missing file gives no place and an empty message, unlike a damaged one.
TEST(WindowMemory, NoFileIsNothingToSay) {
    std::string problem;
    EXPECT_FALSE(load_window_place(fresh_folder("none") + "/tessera/window.conf", problem));
    EXPECT_TRUE(problem.empty());
}

struct Damaged {
    const char* name;
    const char* text;
};

// Every damaged text gives no place and exactly one line naming the file: a missing, repeated or
// unknown key, a value that is not a number, a size that is zero, negative or 20 digits long,
// y=40000, fullscreen=2, a last line cut off, or bytes that are no text.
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
    // This file sits straight in the folder, not in its tessera subfolder, so fresh_folder does
    // not remove it; each case's truncating write replaces what was there.
    std::string path = fresh_folder("damaged") + "/window.conf";
    // The result is not checked, since the folder may be left from an earlier run.
    mkdir((fresh_folder("damaged")).c_str(), 0700);
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            // The length is counted up to the first NUL, so the binary case writes only the three
            // bytes before it.
            out << std::string(c.text, std::char_traits<char>::length(c.text));
        }
        std::string problem;
        // problem is made anew for each case, so the comparison sees this load's line alone.
        EXPECT_FALSE(load_window_place(path, problem));
        EXPECT_EQ(problem, "tessera: ignoring the damaged window settings in " + path);
    }
}

// A regular file where the folder should be makes saving fail. The line must start with the fixed
// text naming the path, may end in any reason after the colon, and must hold no newline.
TEST(WindowMemory, AFolderThatCannotBeWrittenIsSaidInOneLine) {
    // The config folder's place is taken by a file.
    std::string blocker = fresh_folder("blocked");
    std::remove(blocker.c_str());
    { std::ofstream(blocker) << "a file, not a folder"; }
    std::string problem;
    WindowPlace place{1, 2, 300, 200, false};
    EXPECT_FALSE(save_window_place(blocker + "/tessera/window.conf", place, problem));
    // rfind from position 0 is 0 only when problem begins with that text.
    EXPECT_EQ(problem.rfind("tessera: cannot keep the window's place in " + blocker + "/tessera/window.conf: ", 0), 0u)
        << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos);
    std::remove(blocker.c_str());
}

struct Fit {
    const char* name;
    WindowPlace remembered;
    WindowPlace opened;
};

// With one 1280 x 1024 display, a side too large shrinks to the display's, then the place moves
// just far enough to lie within it: at 1200, 900 a 400 x 300 window moves to 1280 - 400 = 880 and
// 1024 - 300 = 724. A place on no display keeps its position, though its size is still cut to the
// display's.
TEST(WindowMemory, APlaceIsFitToTheDisplayItIsOn) {
    const std::vector<DisplayArea> one{{0, 0, 1280, 1024}};
    const Fit on_one[] = {
        {"inside", {30, 40, 800, 500, false}, {30, 40, 800, 500, false}},
        {"the whole display", {0, 0, 1280, 1024, true}, {0, 0, 1280, 1024, true}},
        {"larger than the display", {0, 0, 20000, 20000, false}, {0, 0, 1280, 1024, false}},
        {"one side too large", {100, 100, 16384, 600, false}, {0, 100, 1280, 600, false}},
        {"partly off the far corner", {1200, 900, 400, 300, false}, {880, 724, 400, 300, false}},
        {"partly off the near corner", {-50, -20, 400, 300, false}, {0, 0, 400, 300, false}},
        {"on no display", {5000, 5000, 400, 300, false}, {5000, 5000, 400, 300, false}},
        {"on no display, too large", {-9000, 0, 3000, 2000, false}, {-9000, 0, 1280, 1024, false}},
    };
    for (const Fit& c : on_one) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit_to_displays(c.remembered, one), c.opened);
    }

    // A second display to the right, larger, below a panel 30 high.
    const std::vector<DisplayArea> two{{0, 0, 1280, 1024}, {1280, 30, 1920, 1050}};
    // The window is fit to the display it lies mostly on: 2500 x 1200 is cut to the second
    // display's whole area, and a window 1300 wide from x -100 is cut to the first's 1280 at x 0,
    // keeping y 10.
    const Fit on_two[] = {
        {"mostly on the second", {1500, 100, 1600, 900, false}, {1500, 100, 1600, 900, false}},
        {"too large for the second", {1300, 0, 2500, 1200, false}, {1280, 30, 1920, 1050, false}},
        {"over both, mostly the first", {-100, 10, 1300, 800, false}, {0, 10, 1280, 800, false}},
    };
    for (const Fit& c : on_two) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit_to_displays(c.remembered, two), c.opened);
    }

    // Nothing known of the displays: the place as it was.
    EXPECT_EQ(fit_to_displays(WindowPlace{0, 0, 20000, 20000, false}, {}), (WindowPlace{0, 0, 20000, 20000, false}));
}

// The scale opens at the largest whose window fits the first display, a scale giving 320 x 240
// times it at 4:3 and 320 x 200 at square pixels. On 1280 x 1024, 4 gives 1280 x 960 and fits,
// while 5 gives 1600 x 1200 and does not; a panel leaving 954 high refuses 4's 960 and gives 3.
// Scale 1 is the floor even when it does not fit, and with no displays known the scale stands and
// nothing is said.
TEST(WindowMemory, AScaleLargerThanTheFirstDisplayOpensAtTheLargestThatFits) {
    using tessera::desktop::MonitorAspect;
    using tessera::desktop::SquarePixelAspect;
    const std::vector<DisplayArea> screen{{0, 0, 1280, 1024}};
    struct Case {
        const char* name;
        int scale;
        tessera::desktop::Aspect aspect;
        std::vector<DisplayArea> displays;
        int opened;
        std::string said;
    };
    const Case cases[] = {
        {"fits", 3, MonitorAspect, screen, 3, ""},
        {"fits exactly", 4, MonitorAspect, screen, 4, ""},
        {"the largest asked", 16, MonitorAspect, screen, 4,
         "tessera: the window size 5120 x 3840 of TESSERA_SCALE=16 is larger than the display; "
         "opening it at 1280 x 960 (TESSERA_SCALE=4)"},
        {"square pixels", 16, SquarePixelAspect, screen, 4,
         "tessera: the window size 5120 x 3200 of TESSERA_SCALE=16 is larger than the display; "
         "opening it at 1280 x 800 (TESSERA_SCALE=4)"},
        {"one too many", 5, MonitorAspect, screen, 4,
         "tessera: the window size 1600 x 1200 of TESSERA_SCALE=5 is larger than the display; "
         "opening it at 1280 x 960 (TESSERA_SCALE=4)"},
        // Only the first display counts: a window with no place opens there.
        {"a larger second display", 8, MonitorAspect, {{0, 0, 1280, 1024}, {1280, 0, 3840, 2160}}, 4,
         "tessera: the window size 2560 x 1920 of TESSERA_SCALE=8 is larger than the display; "
         "opening it at 1280 x 960 (TESSERA_SCALE=4)"},
        {"a panel takes some height", 4, MonitorAspect, {{0, 70, 1280, 954}}, 3,
         "tessera: the window size 1280 x 960 of TESSERA_SCALE=4 is larger than the display; "
         "opening it at 960 x 720 (TESSERA_SCALE=3)"},
        // Smaller than the screen itself: once, the least there is.
        {"a display smaller than once", 3, MonitorAspect, {{0, 0, 300, 200}}, 1,
         "tessera: the window size 960 x 720 of TESSERA_SCALE=3 is larger than the display; "
         "opening it at 320 x 240 (TESSERA_SCALE=1)"},
        {"nothing known of the displays", 16, MonitorAspect, {}, 16, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem;
        EXPECT_EQ(fit_scale_to_displays(c.scale, c.aspect, c.displays, problem), c.opened);
        EXPECT_EQ(problem, c.said);
    }
}

// Given the displays, load_window_place also fits the place, and it says so in one line naming the
// file only when the size had to shrink: 32767 wide becomes 1280, and the height of 600 is kept.
TEST(WindowMemory, ASizeLargerThanTheDisplayIsSaidInOneLineNamingTheFile) {
    std::string folder = fresh_folder("too_large");
    mkdir(folder.c_str(), 0700);
    std::string path = folder + "/window.conf";
    { std::ofstream(path) << "x=0\ny=0\nwidth=32767\nheight=600\nfullscreen=0\n"; }
    std::string problem;
    EXPECT_EQ(load_window_place(path, problem, {{0, 0, 1280, 1024}}), (WindowPlace{0, 0, 1280, 600, false}));
    EXPECT_EQ(problem, "tessera: the window size 32767 x 600 in " + path +
                           " is larger than the display; opening it at 1280 x 600");

    // A place that fits, or one only moved onto its display, says nothing.
    for (const char* text : {"x=0\ny=0\nwidth=1280\nheight=1024\nfullscreen=1\n",
                             "x=1000\ny=0\nwidth=1280\nheight=1024\nfullscreen=0\n"}) {
        { std::ofstream(path) << text; }
        // Cleared so the check sees only what this load says.
        problem.clear();
        // Both texts load a place, so -> is used directly; the second, at x 1000 with the
        // display's full width, is only moved and so says nothing.
        EXPECT_EQ(load_window_place(path, problem, {{0, 0, 1280, 1024}})->w, 1280);
        EXPECT_EQ(problem, "");
    }
}

// A folder name holding escape sequences reaches the message: the ESC byte must not appear, and
// each one shows as the four characters \x1b instead.
TEST(WindowMemory, APathFromOutsideCannotSteerTheTerminal) {
    std::string folder = fresh_folder("\x1b[31mred\x1b[0m");
    mkdir(folder.c_str(), 0700);
    std::string path = folder + "/window.conf";
    { std::ofstream(path) << "garbage\n"; }
    std::string problem;
    EXPECT_FALSE(load_window_place(path, problem));
    EXPECT_EQ(problem.find('\x1b'), std::string::npos) << problem;
    EXPECT_NE(problem.find("\\x1b[31mred\\x1b[0m/window.conf"), std::string::npos) << problem;
    std::remove(path.c_str());
}

}  // namespace
