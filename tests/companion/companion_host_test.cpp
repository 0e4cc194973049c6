// The companion's host beside a front end's own: the player's input goes
// down through it to the machine, with the companion's presses among it; a
// saved game gets the companion's note beside it, and a note that cannot be
// kept is said in one line that shows the game's folder (which comes from
// outside: XDG_DATA_HOME) without letting it steer the terminal.
#include "companion/companion_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "companion/session_note.h"
#include "kit/host.h"
#include "kit/kit.h"
#include "view_fixture.h"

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

GameView shown;
GameView shown_game() { return shown; }

// The machine's input as it reaches it, written down on the way.
class WrittenInput final : public kit::core::Input {
public:
    void pointer_moved(int x, int y) override {
        lines.push_back("move " + std::to_string(x) + " " + std::to_string(y));
        Input::pointer_moved(x, y);
    }
    void buttons_changed(uint8_t buttons) override {
        lines.push_back("buttons " + std::to_string(buttons));
        Input::buttons_changed(buttons);
    }
    bool key_pressed(uint16_t key_word) override {
        lines.push_back("key " + std::to_string(key_word));
        return Input::key_pressed(key_word);
    }
    std::vector<std::string> lines;
};

// A companion's host around a quiet front end, its input written down on the
// way to the machine, with a 3 x 3 game dealt.
struct HostWithAGame {
    QuietFrontEnd front_end;
    Display display;
    std::ostringstream errors;
    WrittenInput machine_input;
    std::unique_ptr<CompanionHost> beside;

    HostWithAGame() {
        Options options;
        options.wait_for_hints = true;
        beside = std::make_unique<CompanionHost>(front_end, display, GameHooks{shown_game, nullptr, nullptr},
                                                 std::move(options), std::nullopt, errors, machine_input);
        kit::core::Settings machine;
        machine.sound_present = false;
        kit::core::start(*beside, machine, 0, nullptr);
        EXPECT_EQ(kit::mouse_init(), kit::Ok);
        EXPECT_EQ(kit::event_handler(kit::EventLeftPress | kit::EventKey), kit::Ok);
        // No board, then one dealt (a change that is no slide): a game is on.
        shown = GameView{};
        kit::set_draw_colour(1);
        // A 3 x 3 board in play with the gap at (2, 2).
        shown = companion_test::laid_out_view(3, {1, 2, 3, 4, 0, 6, 7, 5, 8});
        kit::set_draw_colour(1);
    }
};

constexpr uint16_t Up = 0x4800;

TEST(CompanionHost, ThePlayersInputAndTheCompanionsPressesGoDownOneWay) {
    HostWithAGame host;
    kit::core::Input& input = host.beside->input();
    input.pointer_moved(5, 7);
    // An arrow is the companion's: the game gets a press at the middle of the
    // tile below the gap, cell (2, 3), and the pointer back where it was.
    EXPECT_FALSE(input.key_pressed(Up));
    EXPECT_EQ(host.machine_input.lines,
              (std::vector<std::string>{"move 5 7", "move 159 165", "buttons 1", "buttons 0", "move 5 7"}));
    kit::InputEvent event;
    kit::next_event(event);
    EXPECT_EQ(event.Kind, kit::EventLeftPress);
    EXPECT_EQ(event.PointerX, 159);
    EXPECT_EQ(event.PointerY, 165);
    int x = 0, y = 0;
    kit::mouse_position(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);

    // A key the companion does not take goes on to the machine.
    constexpr uint16_t Letter = 0x1E61;
    host.machine_input.lines.clear();
    EXPECT_TRUE(input.key_pressed(Letter));
    EXPECT_EQ(host.machine_input.lines, (std::vector<std::string>{"key " + std::to_string(Letter)}));
}

TEST(CompanionHost, KeysAreTheGamesOnceItsEventLoopIsOver) {
    // The shutdown after Quit takes the event handler away; the wipe and the
    // closing screen follow. The game's view still holds the last board, but
    // N answers the closing question, and no key is the companion's.
    HostWithAGame host;
    kit::core::Input& input = host.beside->input();
    constexpr uint16_t KeyN = 0x316E;
    ASSERT_FALSE(input.key_pressed(KeyN)) << "the companion's while the board is played";
    ASSERT_EQ(kit::event_handler(0), kit::Ok);
    host.machine_input.lines.clear();
    for (uint16_t key : {KeyN, Up}) EXPECT_TRUE(input.key_pressed(key)) << key;
    EXPECT_EQ(host.machine_input.lines,
              (std::vector<std::string>{"key " + std::to_string(KeyN), "key " + std::to_string(Up)}));
}

TEST(CompanionHost, NoPressOnTopOfThePlayersOwn) {
    HostWithAGame host;
    kit::core::Input& input = host.beside->input();
    input.buttons_changed(1);
    EXPECT_FALSE(input.key_pressed(Up));
    EXPECT_EQ(host.machine_input.lines, (std::vector<std::string>{"buttons 1"}));
}

// The game's menu bar over the game in play, its bar hidden.
void give_the_game_its_menus() {
    const GameView menus = companion_test::in_game(companion_test::menus_view());
    shown.Menus = menus.Menus;
}

TEST(CompanionHost, AMenuKeyMovesThePointerAndPressesThereAsAMouseWould) {
    HostWithAGame host;
    give_the_game_its_menus();
    ASSERT_EQ(kit::event_handler(kit::EventLeftPress | kit::EventRightPress | kit::EventKey), kit::Ok);
    kit::core::Input& input = host.beside->input();
    input.pointer_moved(5, 7);
    host.machine_input.lines.clear();
    // F10 in a game: a right press brings the bar back, then a press on
    // PROJECT; the pointer stays there, as the player's would.
    constexpr uint16_t F10 = 0x4400;
    EXPECT_FALSE(input.key_pressed(F10));
    EXPECT_EQ(host.machine_input.lines,
              (std::vector<std::string>{"move 40 17", "buttons 2", "buttons 0", "move 40 17", "buttons 1", "buttons 0",
                                        "move 40 17"}));
    kit::InputEvent event;
    kit::next_event(event);
    EXPECT_EQ(event.Kind, kit::EventRightPress);
    kit::next_event(event);
    EXPECT_EQ(event.Kind, kit::EventLeftPress);
    EXPECT_EQ(event.PointerX, 40);
    EXPECT_EQ(event.PointerY, 17);
    int x = 0, y = 0;
    kit::mouse_position(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 17);
}

TEST(CompanionHost, AMenuKeyBeforeTheGameTookThePressesOfTheLastWaitsForIt) {
    HostWithAGame host;
    shown = companion_test::menus_view();
    kit::core::Input& input = host.beside->input();
    constexpr uint16_t F10 = 0x4400, Down = 0x5000;
    EXPECT_FALSE(input.key_pressed(F10));
    const size_t after_f10 = host.machine_input.lines.size();
    // Down at once: PROJECT is not open yet; the key waits (and is nobody's).
    EXPECT_FALSE(input.key_pressed(Down));
    EXPECT_EQ(host.machine_input.lines.size(), after_f10);
    // The game took the press and waits: PROJECT is open, and Down lights Load Session.
    shown = companion_test::with_menu_open(shown, 1);
    host.beside->idle(kit::core::clock_ns() + 1'000'000);
    ASSERT_GT(host.machine_input.lines.size(), after_f10);
    EXPECT_EQ(host.machine_input.lines.back(), "move 65 33");
}

TEST(CompanionHost, ATouchMenusTapsGoAsTheMenuKeysDo) {
    HostWithAGame host;
    shown = companion_test::menus_view();
    host.machine_input.lines.clear();
    // DIFFICULTY's button, then at once its Mind Boggling: the menu is not
    // open yet, so the item's tap waits until the game took the press.
    host.beside->touch_menu(2, 0);
    const std::vector<std::string> button_pressed{"move 188 17", "move 188 17", "buttons 1", "buttons 0", "move 188 17"};
    EXPECT_EQ(host.machine_input.lines, button_pressed);
    host.beside->touch_menu(2, 3);
    EXPECT_EQ(host.machine_input.lines, button_pressed);
    shown = companion_test::with_menu_open(shown, 2);
    host.beside->idle(kit::core::clock_ns() + 1'000'000);
    EXPECT_EQ(host.machine_input.lines,
              (std::vector<std::string>{"move 188 17", "move 188 17", "buttons 1", "buttons 0", "move 188 17",
                                        "move 209 55", "move 209 55", "buttons 1", "buttons 0", "move 209 55"}));

    EXPECT_TRUE(host.beside->status().bar_shown);

    // Without the game's event handler (before its loop, after it) no press
    // reaches it: the bar is not offered, and a tap does nothing.
    ASSERT_EQ(kit::event_handler(0), kit::Ok);
    host.beside->idle(kit::core::clock_ns() + 1'000'000);
    EXPECT_FALSE(host.beside->status().bar_shown);
    host.machine_input.lines.clear();
    host.beside->touch_menu(2, 0);
    EXPECT_TRUE(host.machine_input.lines.empty());
}

TEST(CompanionHost, TheGamepadGoesOnAsTheKeyboardAndTheMouse) {
    HostWithAGame host;
    kit::core::Input& input = host.beside->input();
    input.pointer_moved(310, 7);
    host.machine_input.lines.clear();

    // Up on the d-pad is the companion's arrow: a press on the tile below the gap.
    PadSnapshot pad;
    pad.set(PadButton::Up, true);
    host.beside->gamepad(pad, 0);
    EXPECT_EQ(host.machine_input.lines,
              (std::vector<std::string>{"move 159 165", "buttons 1", "buttons 0", "move 310 7"}));

    // A is Enter, which is the game's; the right stick moves the pointer,
    // which stops at the screen's edge; the trigger is the left button.
    host.machine_input.lines.clear();
    pad = PadSnapshot{};
    pad.set(PadButton::A, true);
    pad.right_x = 1.0f;
    pad.right_y = -1.0f;
    host.beside->gamepad(pad, 50'000'000);
    pad.set(PadButton::A, false);
    pad.right_trigger = 1.0f;
    host.beside->gamepad(pad, 100'000'000);
    EXPECT_EQ(host.machine_input.lines,
              (std::vector<std::string>{"key " + std::to_string(0x1C0D), "move 319 0", "move 319 0", "buttons 1"}));
    // Unplugged: a look with nothing held.
    host.beside->gamepad(PadSnapshot{}, 150'000'000);
    EXPECT_EQ(host.machine_input.lines.back(), "buttons 0");
}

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
