// The drop-down menus: their geometry, the item bands under the pointer, how
// the item texts are laid out and walked, highlighting, and the DIFFICULTY
// menu's check marks.
#include <string>
#include <vector>

#include "menu_fixture.h"

namespace menu_test {
namespace {

using DropMenuTest = MenuTest;

TEST_F(DropMenuTest, TheFourMenusInCreationOrder) {
    Create_Drop_Menus();
    const struct {
        uint8_t key;
        int16_t x1, x2, y2;
        uint8_t count;
        const char* items;
    } expected[] = {
        {1, 7, 123, 73, 4, "Load Session@Save Session@About@Quit@"},
        {4, 75, 135, 63, 3, "Earth@Rocks@Grass@"},
        {2, 143, 275, 63, 3, ">Easy@ Hard@ Mind Boggling@"},
        {3, 235, 319, 53, 2, "NEW@CONTINUE@"},
    };
    const DropMenu* menu = MenuList;
    for (const auto& e : expected) {
        ASSERT_NE(menu, nullptr);
        SCOPED_TRACE(int(e.key));
        EXPECT_EQ(menu->Key, e.key);
        EXPECT_EQ(menu->OwnerKey, e.key);
        EXPECT_EQ(menu->X1, e.x1);
        EXPECT_EQ(menu->Y1, 25);
        EXPECT_EQ(menu->X2, e.x2);
        EXPECT_EQ(menu->Y2, e.y2);
        EXPECT_EQ(menu->ItemCount, e.count);
        EXPECT_EQ(menu->Items.view(), e.items);
        EXPECT_EQ(menu->Open, 0);
        menu = menu->Next;
    }
    EXPECT_EQ(menu, nullptr);
}

struct BandCase {
    uint8_t open;  // the menu that is open
    int16_t x, y;
    uint8_t key, item;
};

// Bands of 11 rows from the menu's top: rows 0..2 are the top margin (0), the
// last rows give one past the last item, and points outside the open menu
// give no menu and no item.
TEST_F(DropMenuTest, MenuItemAtGivesTheBandUnderThePoint) {
    Create_Drop_Menus();
    const BandCase cases[] = {
        // PROJECT: (7, 25)-(123, 73), four items.
        {1, 7, 25, 1, 0}, {1, 60, 27, 1, 0}, {1, 60, 28, 1, 1}, {1, 60, 38, 1, 1}, {1, 60, 39, 1, 2},
        {1, 60, 49, 1, 2}, {1, 60, 50, 1, 3}, {1, 60, 60, 1, 3}, {1, 60, 61, 1, 4}, {1, 60, 71, 1, 4},
        {1, 60, 72, 1, 5}, {1, 123, 73, 1, 5}, {1, 60, 74, 0, 0}, {1, 60, 24, 0, 0}, {1, 6, 50, 0, 0},
        {1, 124, 50, 0, 0}, {1, 200, 50, 0, 0},
        // PICTURE: (75, 25)-(135, 63), three items.
        {4, 75, 25, 4, 0}, {4, 100, 60, 4, 3}, {4, 100, 61, 4, 4}, {4, 135, 63, 4, 4}, {4, 100, 64, 0, 0},
        {4, 136, 40, 0, 0}, {4, 74, 40, 0, 0},
        // DIFFICULTY: (143, 25)-(275, 63), three items.
        {2, 143, 28, 2, 1}, {2, 200, 39, 2, 2}, {2, 200, 50, 2, 3}, {2, 275, 63, 2, 4}, {2, 276, 40, 0, 0},
        {2, 142, 40, 0, 0},
        // GO!: (235, 25)-(319, 53), two items, up to the screen's last column.
        {3, 319, 28, 3, 1}, {3, 260, 49, 3, 2}, {3, 260, 50, 3, 3}, {3, 319, 53, 3, 3}, {3, 260, 54, 0, 0},
        {3, 234, 40, 0, 0},
    };
    for (const BandCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "menu " << int(c.open) << " at (" << c.x << ", " << c.y << ")");
        ASSERT_EQ(Open_Drop_Menu(c.open), 0);
        uint8_t key = 99, item = 99;
        Menu_Item_At(c.x, c.y, key, item);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(Point_In_Open_Menu(c.x, c.y), c.key != 0);
        ASSERT_EQ(Close_Drop_Menu(c.open), 0);
    }
}

TEST_F(DropMenuTest, WithNoMenuOpenNoPointIsInAMenu) {
    Create_Drop_Menus();
    uint8_t key = 99, item = 99;
    Menu_Item_At(60, 40, key, item);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(item, 0);
    EXPECT_FALSE(Point_In_Open_Menu(60, 40));
    EXPECT_FALSE(Any_Menu_Open());
    EXPECT_EQ(Open_Menu_Owner(), 0);
}

// What an open menu should look like: a raised box with the given texts
// drawn 10 pixels right of its left edge, the first 6 rows below its top,
// then every 10 rows.
Screen Expected_Menu(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const std::vector<std::string>& texts,
                     int white_item = 0) {
    DrawBox_Out(x1, y1, x2, y2, DefaultBoxColour);
    for (size_t i = 0; i < texts.size(); ++i)
        Draw_Text(static_cast<int16_t>(x1 + 10), static_cast<int16_t>(y1 + 6 + 10 * i), PString(texts[i]),
                  static_cast<int>(i) + 1 == white_item ? White : Black);
    return Screen_Now();
}

TEST_F(DropMenuTest, AnOpenMenuShowsItsItemsTenRowsApart) {
    Create_Drop_Menus();
    const Screen picture = Screen_Now();
    ASSERT_EQ(Open_Drop_Menu(1), 0);
    const Screen open = Screen_Now();
    EXPECT_EQ(ErrorMessage.view(), "");

    ASSERT_EQ(Close_Drop_Menu(1), 0);
    EXPECT_EQ(Screen_Now(), picture);
    EXPECT_EQ(Expected_Menu(7, 25, 123, 73, {"Load Session", "Save Session", "About", "Quit"}), open);
}

// Each item runs up to its "@"; text after the last "@" is no item, and a
// text without any "@" is one empty item.
TEST_F(DropMenuTest, WalkingTheItemsStopsAtTheLastAt) {
    const struct {
        const char* items;
        std::vector<std::string> drawn;
    } cases[] = {
        {"AB@CD", {"AB"}},
        {"ABC", {}},
        {"@@X@", {"", "", "X"}},
        {"ONE@TWO@", {"ONE", "TWO"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        Start_Machine();
        Create_Drop_Menu(9, 0, 20, 100, 6, 3, c.items, DefaultBoxColour);
        const Screen picture = Screen_Now();
        ASSERT_EQ(Open_Drop_Menu(9), 0);
        const Screen open = Screen_Now();
        ASSERT_EQ(Close_Drop_Menu(9), 0);
        ASSERT_EQ(Screen_Now(), picture);
        EXPECT_EQ(Expected_Menu(20, 100, 88, 138, c.drawn), open);
    }
}

// Only the texts are drawn again: the item under the point turns white, the
// one that was white turns black, and nothing else changes.
TEST_F(DropMenuTest, HighlightingRedrawsTheTextsWithTheItemUnderThePointInWhite) {
    Create_Drop_Menus();
    ASSERT_EQ(Open_Drop_Menu(1), 0);
    const Screen open = Screen_Now();
    const std::vector<std::string> texts = {"Load Session", "Save Session", "About", "Quit"};

    const struct {
        int16_t x, y;
        uint8_t item;
    } cases[] = {
        {60, 45, 2}, {60, 30, 1}, {60, 26, 0}, {60, 72, 5}, {200, 150, 0}, {60, 62, 4}, {123, 73, 5},
    };
    Screen expected_by_item[6];
    for (int item = 0; item <= 5; ++item) {
        Start_Machine();
        expected_by_item[item] = Expected_Menu(7, 25, 123, 73, texts, item);
    }
    Start_Machine();
    Create_Drop_Menus();
    ASSERT_EQ(Open_Drop_Menu(1), 0);
    ASSERT_EQ(Screen_Now(), open);
    EXPECT_EQ(expected_by_item[0], open);

    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        uint8_t item = 99;
        Highlight_Menu_Item(c.x, c.y, item);
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(Screen_Now(), expected_by_item[c.item]);
    }
}

TEST_F(DropMenuTest, HighlightingWithNoMenuOpenLeavesItemAlone) {
    Create_Drop_Menus();
    const Screen picture = Screen_Now();
    uint8_t item = 7;
    Highlight_Menu_Item(60, 45, item);
    EXPECT_EQ(item, 7);
    EXPECT_EQ(Screen_Now(), picture);
}

// The mark sits in the first column of the current difficulty's item.
TEST_F(DropMenuTest, TheDifficultyMenuMarksTheCurrentDifficulty) {
    const struct {
        uint8_t difficulty;
        const char* items;
    } cases[] = {
        {1, ">Easy@ Hard@ Mind Boggling@"},
        {2, " Easy@>Hard@ Mind Boggling@"},
        {3, " Easy@ Hard@>Mind Boggling@"},
        {0, " Easy@ Hard@ Mind Boggling@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.difficulty));
        Difficulty = c.difficulty;
        Create_Drop_Menus();
        EXPECT_EQ(Menu(2).Items.view(), c.items);
    }
}

// A new mark changes the text only; it shows the next time the menu opens.
TEST_F(DropMenuTest, AMarkSetWhileTheMenuIsOpenShowsNextTime) {
    Create_Drop_Menus();
    ASSERT_EQ(Open_Drop_Menu(2), 0);
    const Screen marked_easy = Screen_Now();
    Set_Menu_Char(2, 7, '>');
    Set_Menu_Char(2, 1, ' ');
    EXPECT_EQ(Screen_Now(), marked_easy);
    ASSERT_EQ(Close_Drop_Menu(2), 0);

    ASSERT_EQ(Open_Drop_Menu(2), 0);
    const Screen marked_hard = Screen_Now();
    Start_Machine();
    EXPECT_EQ(Expected_Menu(143, 25, 275, 63, {" Easy", ">Hard", " Mind Boggling"}), marked_hard);
}

TEST_F(DropMenuTest, SetMenuCharIgnoresAMissingMenuAndPositionZero) {
    Create_Drop_Menus();
    Set_Menu_Char(7, 1, '>');
    Set_Menu_Char(2, 0, 'x');
    EXPECT_EQ(Menu(2).Items.view(), ">Easy@ Hard@ Mind Boggling@");
}

TEST_F(DropMenuTest, OpeningOrClosingAMissingMenuAnswersOne) {
    Create_Drop_Menus();
    const Screen picture = Screen_Now();
    EXPECT_EQ(Open_Drop_Menu(5), 1);
    EXPECT_EQ(Close_Drop_Menu(0), 1);
    EXPECT_EQ(Screen_Now(), picture);
    EXPECT_FALSE(Any_Menu_Open());
}

}  // namespace
}  // namespace menu_test
