// The menus worked from the keyboard: each key in each state of the bar comes
// out as the pointer steps a player's mouse would make, on the game's own
// buttons, items and margins; the keys that are not the menus' go on.
#include "companion/menu_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "view_fixture.h"

namespace {

using namespace tessera::companion;
using companion_test::bar_shown;
using companion_test::in_game;
using companion_test::menus_view;
using companion_test::with_menu_open;
using Kind = PointerStep::Kind;

// Keys that with_menu_open takes to name a menu; they are not the order on the bar. By the button
// middles below, the bar from left to right is PROJECT (x 40), PICTURE (108), DIFFICULTY (188) and
// GO! (260), so touch_menu's positions 0 to 3 carry keys 1, 4, 2 and 3.
constexpr uint8_t Project = 1, Difficulty = 2, Go = 3, Picture = 4;
// Key words with the scan code in the high byte and the typed character in the low one; each
// arrow's low byte is zero.
constexpr uint16_t Up = 0x4800, Down = 0x5000, Left = 0x4B00, Right = 0x4D00, LetterH = 0x2368;

// Middles of the buttons, and of item bands (x the box's middle).
constexpr Point ProjectButton{40, 17}, PictureButton{108, 17}, DifficultyButton{188, 17}, GoButton{260, 17};
// Item bands are 11 pixels apart: Easy at y 33, Hard at 44, Mind Boggling at 55. Quit at 66 is the
// fourth PROJECT item (33 + 3 × 11), which is why the wrap case opens PROJECT with item 4 lit and
// the pointer on Quit.
constexpr Point LoadSession{65, 33}, Quit{65, 66}, EasyItem{209, 33}, HardItem{209, 44}, NewItem{277, 33};
// A point off every button and item, for cases where the pointer's place must not change the
// outcome.
constexpr Point Somewhere{160, 150};

// Each helper builds one expected step, so a case's steps read as the mouse actions in order.
PointerStep move(Point at) { return {Kind::Move, at}; }
PointerStep press(Point at) { return {Kind::LeftPress, at}; }
PointerStep right_press(Point at) { return {Kind::RightPress, at}; }

struct KeyCase {
    const char* what;
    GameView view;
    // Where the pointer rests when the key arrives. Right and Down go on from the button or item
    // under it when nothing is lit, so the same key can give different steps.
    Point pointer;
    uint16_t key;
    std::optional<PointerSteps> steps;  // nullopt: the key is not the menus'
};

TEST(MenuKeys, EachKeyInEachStateOfTheBar) {
    const GameView title = menus_view();
    const GameView project = with_menu_open(title, Project);
    const GameView game = in_game(title);
    const GameView game_bar = bar_shown(game);
    GameView starting = title;  // the bar drawn, its buttons not yet enabled
    // With every button disabled the bar is drawn but cannot be pressed, and F10 must then give
    // nullopt rather than a press that would be lost.
    for (GameViewMenu& menu : starting.Menus) menu.Enabled = false;

    const KeyCase cases[] = {
        {"F10 at the title presses PROJECT", title, Somewhere, F10Word, PointerSteps{press(ProjectButton)}},
        {"F10 in a game shows the bar first", game, Somewhere, F10Word,
         PointerSteps{right_press(ProjectButton), press(ProjectButton)}},
        {"F10 with the bar shown in a game", game_bar, Somewhere, F10Word, PointerSteps{press(ProjectButton)}},
        {"F10 with another menu open goes to PROJECT", with_menu_open(title, Difficulty, 2), HardItem, F10Word,
         PointerSteps{move(ProjectButton)}},
        {"F10 with PROJECT open closes it", project, ProjectButton, F10Word, PointerSteps{press(ProjectButton)}},
        {"F10 before the buttons take presses", starting, Somewhere, F10Word, std::nullopt},

        {"F2 at the title deals", title, Somewhere, F2Word, PointerSteps{press(GoButton)}},
        {"F2 with a menu open before a game closes it, then deals", project, LoadSession, F2Word,
         PointerSteps{press(GoButton), press(GoButton)}},
        {"F2 in a game: the bar, GO!, NEW", game, Somewhere, F2Word,
         PointerSteps{right_press(GoButton), press(GoButton), press(NewItem)}},
        {"F2 in a game with another menu open", with_menu_open(game_bar, Picture), Somewhere, F2Word,
         PointerSteps{press(GoButton), press(GoButton), press(NewItem)}},
        {"F2 with GO! open", with_menu_open(game_bar, Go), GoButton, F2Word, PointerSteps{press(NewItem)}},

        {"Right to the next button", project, ProjectButton, Right, PointerSteps{move(PictureButton)}},
        {"Left from the first wraps to GO!", project, LoadSession, Left, PointerSteps{move(GoButton)}},
        {"Right goes on from the button under the pointer", with_menu_open(title, Difficulty), GoButton, Right,
         PointerSteps{move(ProjectButton)}},
        {"Down from no lit item to the first", project, ProjectButton, Down, PointerSteps{move(LoadSession)}},
        {"Up from no lit item to the last", project, ProjectButton, Up, PointerSteps{move(Quit)}},
        {"Down from the last wraps", with_menu_open(title, Project, 4), Quit, Down, PointerSteps{move(LoadSession)}},
        {"Down from the lit item", with_menu_open(title, Difficulty, 1), EasyItem, Down,
         PointerSteps{move(HardItem)}},
        {"Down from the item under the pointer when none is lit yet", with_menu_open(title, Difficulty), EasyItem,
         Down, PointerSteps{move(HardItem)}},
        {"Enter presses where the pointer is", with_menu_open(title, Difficulty, 2), HardItem, 0x1C0D,
         PointerSteps{press(HardItem)}},
        {"Esc presses on the top margin", project, LoadSession, 0x011B, PointerSteps{press({65, 26})}},

        {"arrows with no menu open are not the menus'", game, Somewhere, Up, std::nullopt},
        {"Enter with no menu open", title, Somewhere, 0x1C0D, std::nullopt},
        {"Esc with no menu open brings the bar back by the game's own rule", game, Somewhere, 0x011B, std::nullopt},
        {"a letter with a menu open", project, Somewhere, LetterH, std::nullopt},
        {"no bar at all", GameView{}, Somewhere, F10Word, std::nullopt},
    };
    // One loop runs the whole table, so each failure is labelled with its case's text.
    for (const KeyCase& c : cases) {
        const std::optional<PointerSteps> steps = menu_key(c.view, c.pointer, c.key);
        // Presence is compared first: a case expecting nullopt that gets steps, or the other way
        // round, fails here. The contents are compared only when both sides hold steps.
        EXPECT_EQ(steps.has_value(), c.steps.has_value()) << c.what;
        if (steps && c.steps) EXPECT_EQ(*steps, *c.steps) << c.what;
    }
}

// A touch menu's taps: buttons by the game's rules as a press on them, items
// of the open menu lit and then pressed where they were lit.
TEST(MenuKeys, TouchMenuTapsAsThePointerWould) {
    const GameView title = menus_view();
    const GameView game = in_game(title);
    const GameView game_bar = bar_shown(game);
    const GameView difficulty = with_menu_open(title, Difficulty);
    // Positions on the bar, counted from 0, unlike the menu keys above: DIFFICULTY is key 2 and
    // also position 2, but GO! is key 3 at position 3 while PROJECT is key 1 at position 0.
    constexpr int ProjectMenu = 0, DifficultyMenu = 2, GoMenu = 3;
    // Middle of the third DIFFICULTY band, one 11-pixel step below Hard.
    constexpr Point MindBoggling{209, 55};

    const struct {
        const char* what;
        GameView view;
        int menu, item;
        // Unlike menu_key, touch_menu returns steps directly. An empty list means the tap does
        // nothing, as for an item of a menu that is not open or an index past the bar or past the
        // items.
        PointerSteps steps;
    } cases[] = {
        {"a button opens its menu", title, DifficultyMenu, 0, {press(DifficultyButton)}},
        {"in a game the bar comes back first", game, ProjectMenu, 0,
         {right_press(ProjectButton), press(ProjectButton)}},
        {"GO! with no game deals", title, GoMenu, 0, {press(GoButton)}},
        {"GO! in a game opens its menu", game_bar, GoMenu, 0, {press(GoButton)}},
        {"the open menu's button closes it", difficulty, DifficultyMenu, 0, {press(DifficultyButton)}},
        {"another button switches menus", difficulty, ProjectMenu, 0, {move(ProjectButton)}},
        {"an item is lit, then chosen", difficulty, DifficultyMenu, 3, {move(MindBoggling), press(MindBoggling)}},
        {"NEW", with_menu_open(game_bar, Go), GoMenu, 1, {move(NewItem), press(NewItem)}},
        {"an item of a menu not open", difficulty, ProjectMenu, 4, {}},
        {"an item past the last", difficulty, DifficultyMenu, 4, {}},
        {"a menu past the bar", title, 4, 0, {}},
        {"no bar", GameView{}, 0, 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(touch_menu(c.view, c.menu, c.item), c.steps) << c.what;
}

TEST(MenuKeys, TheCheckMarkIsTheDifficultyChosen) {
    const GameView title = menus_view();  // Easy checked
    // Menus are walked by position and items from 0 to one past the item table's size, so
    // out-of-range indices are covered too. Only position 2 (DIFFICULTY) item 1 (Easy) may report
    // a check.
    for (int menu = 0; menu < menu_count(title); ++menu)
        for (int item = 0; item <= GameViewMenuItems + 1; ++item)
            EXPECT_EQ(item_checked(title, menu, item), menu == 2 && item == 1) << menu << " " << item;
}

TEST(MenuKeys, EveryItemIsLitInsideItsBandAndBox) {
    const GameView title = menus_view();
    for (int menu = 0; menu < menu_count(title); ++menu) {
        const GameViewMenu& shown = title.Menus[size_t(menu)];
        // Each menu is opened by its own key, read from the view, so the loop holds whatever order
        // the bar has.
        const GameView open = with_menu_open(title, shown.Key);
        for (int item = 1; item <= shown.ItemCount; ++item) {
            const PointerSteps steps = light_item(open, item);
            // Lighting an item is a single move and never a press; choosing it is left to the
            // caller.
            ASSERT_EQ(steps.size(), 1u);
            const GameViewRect& band = shown.Items[size_t(item - 1)];
            // The y bounds are inclusive, since a band's edges still belong to it. The x bounds
            // below are strict, so the point keeps off the box's frame.
            EXPECT_GE(steps[0].at.y, band.Y1) << menu << " " << item;
            EXPECT_LE(steps[0].at.y, band.Y2) << menu << " " << item;
            EXPECT_GT(steps[0].at.x, shown.Box.X1);
            EXPECT_LT(steps[0].at.x, shown.Box.X2);
        }
        // Item 0, one past the last item, and a view with no menu open all give no steps.
        EXPECT_TRUE(light_item(open, 0).empty());
        EXPECT_TRUE(light_item(open, shown.ItemCount + 1).empty());
        EXPECT_TRUE(light_item(title, 1).empty()) << "no menu open";
    }
}

TEST(MenuKeys, TheLitItemInTheGamesWords) {
    const GameView title = menus_view();
    const struct {
        GameView view;
        std::string text;
    } cases[] = {
        {title, ""},
        {with_menu_open(title, Project), "PROJECT"},
        {with_menu_open(title, Project, 1), "PROJECT: Load Session"},
        {with_menu_open(title, Difficulty, 1), "DIFFICULTY: Easy"},  // the check mark is not read
        {with_menu_open(title, Difficulty, 3), "DIFFICULTY: Mind Boggling"},
        {with_menu_open(title, Go, 2), "GO!: CONTINUE"},  // the caption's padding is not read
        {with_menu_open(title, Picture, 3), "PICTURE: Grass"},
        {with_menu_open(title, Picture, 9), "PICTURE"},
    };
    // The text is empty with no menu open. An item number past the menu's count falls back to the
    // menu's name alone, as with PICTURE item 9.
    for (const auto& c : cases) EXPECT_EQ(lit_item_text(c.view), c.text);
}

}  // namespace
