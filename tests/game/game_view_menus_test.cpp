// The game's view of its menus, for a front end that works them for a player
// without a mouse: the buttons left to right with their boxes, captions and
// items as drawn, each item's band exactly the rows where the game finds that
// item under the pointer, and the open menu with the item the loop lit.
#include <cstring>
#include <string>
#include <vector>

#include "app/event_loop.h"
#include "app/game_view.h"
#include "kit/core/clock.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

using GameViewMenuTest = MenuTest;

std::string Text(const std::array<char, GameViewTextSize>& text) { return std::string(text.data()); }

TEST_F(GameViewMenuTest, TheButtonsLeftToRightWithTheirMenusAsDrawn) {
    Build_And_Show_Menu_Bar();
    const GameView view = Game_View();
    const struct {
        uint8_t key;
        int16_t x1, x2;
        const char* caption;
        std::vector<std::string> items;
    } expected[] = {
        {1, 7, 73, "PROJECT", {"Load Session", "Save Session", "About", "Quit"}},
        {4, 75, 141, "PICTURE", {"Earth", "Rocks", "Grass"}},
        {2, 143, 233, "DIFFICULTY", {">Easy", " Hard", " Mind Boggling"}},
        {3, 235, 285, " GO! ", {"NEW", "CONTINUE"}},
    };
    ASSERT_EQ(view.Menus.size(), std::size(expected));
    for (size_t m = 0; m < std::size(expected); ++m) {
        const GameViewMenu& menu = view.Menus[m];
        SCOPED_TRACE(expected[m].caption);
        EXPECT_EQ(menu.Key, expected[m].key);
        EXPECT_TRUE(menu.Enabled);
        EXPECT_FALSE(menu.Pressed);
        EXPECT_EQ(menu.Button.X1, expected[m].x1);
        EXPECT_EQ(menu.Button.X2, expected[m].x2);
        EXPECT_EQ(menu.Button.Y1, 10);
        EXPECT_EQ(menu.Button.Y2, 24);
        EXPECT_EQ(Text(menu.Caption), expected[m].caption);
        ASSERT_EQ(menu.ItemCount, expected[m].items.size());
        for (size_t i = 0; i < expected[m].items.size(); ++i) EXPECT_EQ(Text(menu.ItemTexts[i]), expected[m].items[i]);
    }
    EXPECT_EQ(view.OpenMenu, 0);
    EXPECT_EQ(view.LitItem, 0);
    // A hidden bar: its buttons take no presses.
    Hide_Menu_Bar();
    for (const GameViewMenu& menu : Game_View().Menus) EXPECT_FALSE(menu.Enabled);
}

// Every row of every box, in the middle of the box: the game's item there is
// the one whose band holds the row (the margins are in no band).
TEST_F(GameViewMenuTest, EachItemsBandIsWhereTheGameFindsIt) {
    Build_And_Show_Menu_Bar();
    for (const GameViewMenu& shown : Game_View().Menus) {
        SCOPED_TRACE(Text(shown.Caption));
        Press_Button(shown.Key);
        const GameView view = Game_View();
        EXPECT_EQ(view.OpenMenu, shown.Key);
        const int16_t x = static_cast<int16_t>((shown.Box.X1 + shown.Box.X2) / 2);
        for (int16_t y = shown.Box.Y1; y <= shown.Box.Y2; ++y) {
            uint8_t key = 0, item = 0;
            Menu_Item_At(x, y, key, item);
            ASSERT_EQ(key, shown.Key) << y;
            int banded = 0;
            for (int k = 1; k <= shown.ItemCount; ++k) {
                const GameViewRect& band = shown.Items[size_t(k - 1)];
                EXPECT_EQ(band.X1, shown.Box.X1);
                EXPECT_EQ(band.X2, shown.Box.X2);
                if (band.Y1 <= y && y <= band.Y2) banded = k;
            }
            if (banded != 0)
                EXPECT_EQ(item, banded) << y;
            else
                EXPECT_TRUE(item == 0 || item > shown.ItemCount) << y << " gives item " << int(item);
        }
        Release_Button(shown.Key);
    }
}

TEST_F(GameViewMenuTest, TheLitItemIsTheOneTheLoopDrewWhite) {
    Build_And_Show_Menu_Bar();
    std::vector<std::pair<uint8_t, uint8_t>> seen;  // open menu, lit item, at each look
    host.watcher = [&] {
        const GameView view = Game_View();
        if (seen.empty() || seen.back() != std::make_pair(view.OpenMenu, view.LitItem))
            seen.emplace_back(view.OpenMenu, view.LitItem);
    };
    // DIFFICULTY opened, the pointer over Hard, then over its bottom strip
    // (no item there), then PICTURE's button, then Rocks.
    const int64_t start = kit::core::clock_ns();
    const struct {
        int64_t at_ms;
        int x, y;
        bool press;
    } steps[] = {{100, 188, 17, true}, {200, 200, 44, false}, {300, 200, 62, false}, {400, 108, 17, false},
                 {500, 100, 44, false}};
    for (const auto& step : steps) {
        host.at(start + step.at_ms * kit::core::NsPerMs, [step] {
            kit::core::inject_mouse_move(step.x, step.y);
            if (step.press) {
                kit::core::inject_mouse_buttons(1);
                kit::core::inject_mouse_buttons(0);
            }
        });
    }
    host.runaway_after_ns = start + 5'000 * kit::core::NsPerMs;
    try {
        Event_Loop();
    } catch (const test::Stalled&) {
    }
    host.watcher = nullptr;
    // Switching menus closes the one before opening the next: a look between
    // the two finds none open.
    const std::vector<std::pair<uint8_t, uint8_t>> expected{{0, 0}, {2, 0}, {2, 2}, {2, 0}, {0, 0}, {4, 0}, {4, 2}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace menu_test
