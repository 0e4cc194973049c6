// The event loop: the three screen states and what each press, right press
// and key does in them, the sound each command queues, the end on Quit and
// on a solved puzzle, and a loop with nothing to do only polling, so the host
// may sleep.
#include <algorithm>
#include <string>
#include <vector>

#include "app/event_loop.h"
#include "media/assets.h"
#include "menu_fixture.h"
#include "kit/core/clock.h"
#include "puzzle/sliding.h"

namespace menu_test {
namespace {

constexpr int64_t Ms = kit::core::NsPerMs;

enum class Input { Click, RightClick, BothClick, Move, Key };

struct Step {
    Input input;
    int x = 0, y = 0;  // or the key word
};

Step Click(int x, int y) { return {Input::Click, x, y}; }
Step RightClick(int x, int y) { return {Input::RightClick, x, y}; }
Step BothClick(int x, int y) { return {Input::BothClick, x, y}; }
Step Move(int x, int y) { return {Input::Move, x, y}; }
Step Key(uint16_t word) { return {Input::Key, word, 0}; }

// Points on the bar and in the menus.
const Step Project = Click(40, 17), Picture = Click(100, 17), DifficultyButton = Click(180, 17),
           Go = Click(260, 17);
constexpr uint16_t Esc = 0x011B;

class EventLoopTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        Build_And_Show_Menu_Bar();
    }

    // Plays the steps `spacing_ms` apart (by default time enough for a new
    // game to be laid out and shuffled), then runs the loop until it returns
    // (true) or waits with no input left (false).
    bool Play(const std::vector<Step>& steps, int64_t spacing_ms = 2000) {
        int64_t at = kit::core::clock_ns();
        for (const Step& s : steps) {
            at += spacing_ms * Ms;
            host.at(at, [s] {
                switch (s.input) {
                    case Input::Move: kit::core::inject_mouse_move(s.x, s.y); break;
                    case Input::Key: kit::core::inject_key(static_cast<uint16_t>(s.x)); break;
                    default: {
                        const uint8_t buttons = s.input == Input::Click ? 1 : s.input == Input::RightClick ? 2 : 3;
                        kit::core::inject_mouse_move(s.x, s.y);
                        kit::core::inject_mouse_buttons(buttons);
                        kit::core::inject_mouse_buttons(0);
                    }
                }
            });
        }
        host.runaway_after_ns = at + 30'000 * Ms;
        try {
            Event_Loop();
            return true;
        } catch (const test::Stalled&) {
            return false;
        }
    }
};

struct StateCase {
    const char* name;
    std::vector<Step> steps;
    bool menu_visible;
    uint8_t open_menu;  // owner of the open menu, 0 for none
    bool game_started;
    uint8_t difficulty = 1;
    uint8_t picture = 1;
};

// A: the bar without a menu, B: a menu open, C: the board.
TEST_F(EventLoopTest, EachInputMovesBetweenBarMenuAndBoardAsTheTableSays) {
    const std::vector<StateCase> cases = {
        {"A: a press beside the buttons does nothing", {Click(160, 100), Click(74, 17)}, true, 0, false},
        {"A: a right press before a game does nothing", {RightClick(40, 17)}, true, 0, false},
        {"A: both buttons in one driver call are ignored", {BothClick(40, 17)}, true, 0, false},
        {"A: Esc and other keys do nothing", {Key(Esc), Key(0x1E61)}, true, 0, false},
        {"A to B: a press on a button", {Project}, true, 1, false},
        {"B to A: a press on the pressed button", {Project, Project}, true, 0, false},
        {"B to A: a press outside the menu", {Project, Click(200, 150)}, true, 0, false},
        {"B to A: a press on the top margin", {Picture, Click(100, 26)}, true, 0, false},
        {"B to A: PROJECT's bottom margin", {Project, Click(60, 72)}, true, 0, false},
        {"B stays: PICTURE's bottom margin", {Picture, Click(100, 62)}, true, 4, false},
        {"B stays: DIFFICULTY's bottom margin", {DifficultyButton, Click(200, 62)}, true, 2, false},
        {"B stays: keys are ignored", {Project, Key(Esc), Key(0x1E61)}, true, 1, false},
        {"B stays: both buttons in one call", {Project, BothClick(60, 65)}, true, 1, false},
        {"B stays: a right press before a game", {Project, RightClick(60, 65)}, true, 1, false},
        {"B: passing over GO! before a game", {Project, Move(260, 17)}, true, 1, false},
        {"B: passing over PICTURE switches menus", {Project, Move(100, 17)}, true, 4, false},
        {"B to A: pressing another button lands on its open menu's button",
         {Project, DifficultyButton},
         true,
         0,
         false},
        {"B to A: Hard", {DifficultyButton, Click(200, 44)}, true, 0, false, 2},
        {"B to A: Mind Boggling", {DifficultyButton, Click(200, 55)}, true, 0, false, 3},
        {"B to A: Easy after Hard", {DifficultyButton, Click(200, 44), DifficultyButton, Click(200, 33)}, true, 0,
         false, 1},
        {"B to A: Rocks", {Picture, Click(100, 44)}, true, 0, false, 1, 2},
        {"B to A: Load Session", {Project, Click(60, 33)}, true, 0, false},
        {"B to A: Save Session", {Project, Click(60, 44)}, true, 0, false},
        {"B to A: About, ended by a click beside the buttons", {Project, Click(60, 55), Click(160, 100)}, true, 0,
         false},
        {"B to B: About ended by a click on PICTURE opens its menu", {Project, Click(60, 55), Picture}, true, 4,
         false},
        {"B to A: GO! before a game only closes the open menu", {Project, Go}, true, 0, false},
        {"A to C: GO! before a game starts one", {Go}, false, 0, true},
        {"C: keys other than Esc do nothing", {Go, Key(0x1E61)}, false, 0, true},
        {"C to A: Esc", {Go, Key(Esc)}, true, 0, true},
        {"C to A: a right press", {Go, RightClick(160, 100)}, true, 0, true},
        {"A to C: a right press in a game", {Go, RightClick(160, 100), RightClick(160, 100)}, false, 0, true},
        {"A to B: GO! in a game opens its menu", {Go, RightClick(160, 100), Go}, true, 3, true},
        {"B to C: CONTINUE", {Go, RightClick(160, 100), Go, Click(260, 40)}, false, 0, true},
        {"B to C: NEW", {Go, RightClick(160, 100), Go, Click(260, 30)}, false, 0, true},
        {"B stays: GO!'s bottom margin", {Go, RightClick(160, 100), Go, Click(260, 52)}, true, 3, true},
        {"B to C: a right press in a game", {Go, RightClick(160, 100), Project, RightClick(60, 40)}, false, 0,
         true},
        {"B to A: a difficulty during a game, without a new board",
         {Go, RightClick(160, 100), DifficultyButton, Click(200, 55)},
         true,
         0,
         true,
         3},
        {"A to C: GO! after a picture starts a game on it",
         {Go, RightClick(160, 100), Picture, Click(100, 55), Go},
         false,
         0,
         true,
         1,
         3},
        {"B to A: a picture ends the game",
         {Go, RightClick(160, 100), Picture, Click(100, 55), RightClick(160, 100)},
         true,
         0,
         false,
         1,
         3},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Start_Machine();
        Build_And_Show_Menu_Bar();
        EXPECT_FALSE(Play(c.steps)) << "the loop ended";
        EXPECT_EQ(MenuVisible, c.menu_visible);
        EXPECT_EQ(Open_Menu_Owner(), c.open_menu);
        EXPECT_EQ(GameStarted, c.game_started);
        EXPECT_EQ(Difficulty, c.difficulty);
        EXPECT_EQ(GridSize, c.difficulty + 2);
        EXPECT_EQ(PictureIndex, c.picture);
        // Buttons are enabled exactly while the bar is shown, and pressed
        // exactly while their menu is open.
        for (const MenuButton* b = ButtonList; b != nullptr; b = b->Next) {
            EXPECT_EQ(b->Enabled, c.menu_visible ? 1 : 0) << "button " << int(b->Key);
            EXPECT_EQ(b->Pressed, b->Key == c.open_menu ? 1 : 0) << "button " << int(b->Key);
        }
    }
}

// The marks move with the choice, and the menu shows them when it opens next.
TEST_F(EventLoopTest, ChoosingHardMovesTheCheckMark) {
    EXPECT_FALSE(Play({DifficultyButton, Click(200, 44), DifficultyButton}));
    EXPECT_EQ(Menu(2).Items.view(), " Easy@>Hard@ Mind Boggling@");
    ASSERT_EQ(Open_Menu_Owner(), 2);
    // Ink in the mark's column (153..160) only in the Hard row.
    const Screen shown = Screen_Now();
    const auto ink_in_first_column = [&](int top) {
        int ink = 0;
        for (int y = top; y < top + 8; ++y)
            for (int x = 153; x <= 160; ++x) ink += Pixel(shown, x, y) == Black;
        return ink;
    };
    EXPECT_EQ(ink_in_first_column(31), 0);
    EXPECT_GT(ink_in_first_column(41), 0);
    EXPECT_EQ(ink_in_first_column(51), 0);
}

// Each command's sound, and whether it starts before the command runs (the
// menu still open) or only on the loop's next pass. Steps are far enough
// apart that every sound has ended before the next input.
TEST_F(EventLoopTest, EachCommandQueuesItsSound) {
    struct Started {
        uint8_t code;
        bool menu_open;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<Started> started;
    } cases[] = {
        {"Load Session", {Project, Click(60, 33)}, {{7, true}}},
        {"Save Session", {Project, Click(60, 44)}, {{7, true}}},
        {"About", {Project, Click(60, 55), Click(160, 100)}, {{7, true}}},
        {"PROJECT's bottom margin", {Project, Click(60, 72)}, {}},
        {"a press outside the menu", {Picture, Click(200, 150)}, {}},
        {"Rocks", {Picture, Click(100, 44)}, {{7, true}}},
        {"PICTURE's bottom margin", {Picture, Click(100, 62)}, {}},
        {"Hard", {DifficultyButton, Click(200, 44)}, {{5, false}}},
        // New_Board starts sound 2 before it pops GO! up, then queues 6.
        {"GO! before a game", {Go}, {{2, true}, {6, false}}},
        {"NEW", {Go, RightClick(160, 100), Go, Click(260, 30)}, {{2, true}, {6, false}, {2, true}, {6, false}}},
        {"CONTINUE", {Go, RightClick(160, 100), Go, Click(260, 40)}, {{2, true}, {6, false}}},
        {"right presses", {Go, RightClick(160, 100), RightClick(160, 100)}, {{2, true}, {6, false}}},
        {"Esc", {Go, Key(Esc)}, {{2, true}, {6, false}, {2, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.sound_present = true;
        Start_Machine();
        Init_Sound();
        ASSERT_TRUE(SoundAvailable);
        Build_And_Show_Menu_Bar();
        std::vector<Started> started;
        host.on_sound_started = [&] {
            const uint32_t size = host.sounds.back().image_size;
            uint8_t code = 0;
            for (uint8_t k = 1; k <= 7; ++k)
                if (SoundTable[k].Size == size) code = k;
            started.push_back({code, Any_Menu_Open()});
        };
        EXPECT_FALSE(Play(c.steps, 15'000));
        host.on_sound_started = nullptr;
        EXPECT_EQ(started.size(), c.started.size());
        for (size_t i = 0; i < std::min(started.size(), c.started.size()); ++i) {
            EXPECT_EQ(started[i].code, c.started[i].code) << "sound " << i;
            EXPECT_EQ(started[i].menu_open, c.started[i].menu_open) << "sound " << i;
        }
    }
}

TEST_F(EventLoopTest, QuitEndsTheLoopWithTheQuitSoundQueued) {
    EXPECT_TRUE(Play({Project, Click(60, 65)}));
    EXPECT_EQ(SoundQueue.view(), std::string_view("\x04", 1));
    EXPECT_FALSE(Any_Menu_Open());
    EXPECT_TRUE(MenuVisible);
    EXPECT_EQ(Button(1).Pressed, 0);
}

// A move that solves the puzzle plays the victory, which a click ends, and
// ends the loop.
TEST_F(EventLoopTest, SolvingThePuzzleEndsTheLoop) {
    int64_t at = kit::core::clock_ns() + 2000 * Ms;
    host.at(at, [] {
        kit::core::inject_mouse_move(260, 17);
        kit::core::inject_mouse_buttons(1);
        kit::core::inject_mouse_buttons(0);
    });
    // Once the game is laid out: the solved board with tile 8 and the gap
    // exchanged, so that a click on the bottom-right cell solves it.
    host.at(at + 4000 * Ms, [] {
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) Board[c][r].Number = static_cast<uint16_t>((r - 1) * 3 + c);
        Board[3][3].Number = 8;
        Board[2][3].Number = 0;
        ASSERT_FALSE(Puzzle_Solved());
    });
    host.at(at + 5000 * Ms, [] {
        kit::core::inject_mouse_move(265, 165);
        kit::core::inject_mouse_buttons(1);
        kit::core::inject_mouse_buttons(0);
    });
    host.at(at + 30'000 * Ms, [] {
        kit::core::inject_mouse_move(160, 150);
        kit::core::inject_mouse_buttons(1);
        kit::core::inject_mouse_buttons(0);
    });
    host.runaway_after_ns = at + 90'000 * Ms;
    try {
        Event_Loop();
    } catch (const test::Stalled&) {
        FAIL() << "the loop did not end";
    }
    EXPECT_GT(kit::core::clock_ns(), at + 30'000 * Ms) << "the victory did not wait for the click";
    EXPECT_TRUE(Puzzle_Solved());
    EXPECT_EQ(Board[3][3].Number, 0);
}

// A pass with nothing to do only polls (sound, queue, pointer), so the kit
// sees a waiting game and lets the host sleep until the next input: the test
// host reports that as a stall. A pass that did anything else would run on
// until the runaway bound.
TEST_F(EventLoopTest, ALoopWithNothingToDoLetsTheHostSleep) {
    const struct {
        const char* name;
        bool sound;
        std::vector<Step> steps;
    } cases[] = {
        {"the bar, no sound card", false, {}},
        {"the bar, a sound card", true, {}},
        {"a menu open, the pointer on an item", true, {Project, Move(60, 45)}},
        {"a menu open, the pointer on its button", false, {Project}},
        {"the board", true, {Go}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.sound_present = c.sound;
        Start_Machine();
        Init_Sound();
        Build_And_Show_Menu_Bar();
        host.idles = 0;
        try {
            EXPECT_FALSE(Play(c.steps));
        } catch (const Runaway& runaway) {
            ADD_FAILURE() << "still busy at " << runaway.clock_ns / Ms << " ms";
        }
        EXPECT_GT(host.idles, 0);
    }
}

}  // namespace
}  // namespace menu_test
