// The companion's host beside a front end's own: a saved game gets the
// companion's note beside it, and a note that cannot be kept is said in one
// line that shows the game's folder (which comes from outside: XDG_DATA_HOME)
// without letting it steer the terminal.
#include "companion/companion_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "companion/session_note.h"
#include "kit/host.h"

namespace {

namespace fs = std::filesystem;
using namespace tessera::companion;

// A front end that shows nothing and never waits.
class QuietFrontEnd final : public kit::core::FrontEndHost {
public:
    void service() override {}
    void idle(int64_t deadline_ns) override { kit::core::advance_to(deadline_ns); }
    bool printer_write(std::string_view) override { return true; }
    kit::TimeOfDay time_of_day() override { return {12, 0, 0, 0}; }
    [[noreturn]] void end(int code) override { throw code; }
};

GameView no_game() { return GameView{}; }

TEST(CompanionHost, ANoteThatCannotBeKeptIsSaidWithItsFolderShownNotObeyed) {
    const fs::path folder = fs::path(::testing::TempDir()) / "companion_host" / "\x1b]0;owned\x07";
    fs::remove_all(folder.parent_path());
    fs::create_directories(folder);
    std::ofstream(folder / std::string(SessionFileName), std::ios::binary) << "a saved game";

    QuietFrontEnd front_end;
    Display display;
    std::ostringstream errors;
    CompanionHost beside(front_end, display, GameHooks{no_game, nullptr, nullptr}, Options{}, std::nullopt, errors);
    kit::core::Settings machine;
    machine.sound_present = false;
    machine.game_folder = folder.string();
    kit::core::start(beside, machine, 0, nullptr);

    // The note's place is free: it is kept, and nothing is said.
    const fs::path note = folder / std::string(SessionNoteName);
    beside.file_written(SessionFileName);
    EXPECT_TRUE(fs::is_regular_file(note));
    EXPECT_EQ(errors.str(), "");

    // A folder in its place: one line, the path in it escaped.
    fs::remove(note);
    fs::create_directories(note / "inside");
    beside.file_written(SessionFileName);
    const std::string said = errors.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
    const std::string shown = (folder.parent_path() / "\\x1b]0;owned\\x07" / std::string(SessionNoteName)).string();
    EXPECT_NE(said.find("'" + shown + "': "), std::string::npos) << said;
    fs::remove_all(folder.parent_path());
}

}  // namespace
