// The menu bar: its buttons' geometry and hit test, pressing and releasing
// with the menus they own, hiding and showing, and the lookups that stop the
// program for a key that names no button.
#include <functional>

#include "menu_fixture.h"

namespace menu_test {
namespace {

using MenuBarTest = MenuTest;

TEST_F(MenuBarTest, TheButtonsKeepCreationOrderAndTheirCaptionsSetTheirWidth) {
    Create_Menu_Bar();
    const struct {
        uint8_t key;
        int16_t x1, x2;
    } expected[] = {{1, 7, 73}, {4, 75, 141}, {2, 143, 233}, {3, 235, 285}};
    const MenuButton* button = ButtonList;
    for (const auto& e : expected) {
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(int(e.key));
        EXPECT_EQ(button->Key, e.key);
        EXPECT_EQ(button->MenuKey, e.key);
        EXPECT_EQ(button->X1, e.x1);
        EXPECT_EQ(button->X2, e.x2);
        EXPECT_EQ(button->Y1, 10);
        EXPECT_EQ(button->Y2, 24);
        EXPECT_EQ(button->Enabled, 0);
        EXPECT_EQ(button->Pressed, 0);
        button = button->Next;
    }
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(Button(3).Caption.view(), " GO! ");
}

struct HitCase {
    int16_t x, y;
    uint8_t key;
};

// Edges belong to the button; the one-pixel columns between buttons and the
// rows above and below them hit nothing.
TEST_F(MenuBarTest, ButtonAtFindsTheButtonUnderAPoint) {
    Build_And_Show_Menu_Bar();
    const HitCase cases[] = {
        {7, 10, 1},   {73, 10, 1},  {7, 24, 1},    {73, 24, 1},   {40, 17, 1},  {74, 17, 0},  {75, 17, 4},
        {141, 24, 4}, {142, 17, 0}, {143, 10, 2},  {233, 24, 2},  {234, 17, 0}, {235, 10, 3}, {285, 24, 3},
        {286, 17, 0}, {6, 17, 0},   {40, 9, 0},    {40, 25, 0},   {260, 9, 0},  {260, 25, 0}, {160, 100, 0},
        {-1, 17, 0},  {40, -1, 0},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        uint8_t key = 99;
        Button_At(c.x, c.y, key);
        EXPECT_EQ(key, c.key);
    }
}

TEST_F(MenuBarTest, DisabledButtonsHitNothing) {
    Build_And_Show_Menu_Bar();
    Disable_Button(4);
    uint8_t key = 99;
    Button_At(100, 17, key);
    EXPECT_EQ(key, 0);
    Button_At(40, 17, key);
    EXPECT_EQ(key, 1);

    Hide_Menu_Bar();
    for (int16_t x : {7, 40, 73, 100, 200, 260, 285}) {
        Button_At(x, 17, key);
        EXPECT_EQ(key, 0) << "x " << x;
    }
}

// The lookups that answer a question stop the program for a key that names
// no button (and Enabled_Button_Pressed for a disabled one), storing no
// message.
TEST_F(MenuBarTest, LookupsOfAMissingButtonEndTheProgram) {
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"Button_Pressed", [] { Button_Pressed(9); }},
        {"Button_Enabled", [] { Button_Enabled(0); }},
        {"Button_Has_Menu", [] { Button_Has_Menu(5); }},
        {"Enabled_Button_Pressed", [] { Enabled_Button_Pressed(9); }},
        {"Enabled_Button_Pressed, disabled", [] { Enabled_Button_Pressed(2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start_Machine();
        Create_Menu_Bar();
        EXPECT_EQ(test::ending_code(c.call), 1);
        EXPECT_TRUE(ErrorMessage.empty());
    }
}

TEST_F(MenuBarTest, TheOtherOperationsIgnoreAMissingButton) {
    Build_And_Show_Menu_Bar();
    const Screen before = Screen_Now();
    Press_Button(9);
    Release_Button(9);
    Enable_Button(0);
    Disable_Button(7);
    EXPECT_EQ(Screen_Now(), before);
    EXPECT_FALSE(Any_Menu_Open());
}

// A button whose menu cannot be found stops the program when pressed, and
// when released.
TEST_F(MenuBarTest, PressingOrReleasingAButtonWhoseMenuIsMissingEndsTheProgram) {
    Build_And_Show_Menu_Bar();
    Create_Menu_Button(7, 9, 290, 10, "X", 1, DefaultBoxColour);
    EXPECT_EQ(test::ending_code([] { Press_Button(7); }), 1);

    MenuButton* button = ButtonList;
    while (button->Key != 7) button = button->Next;
    button->Pressed = 1;
    EXPECT_EQ(test::ending_code([] { Release_Button(7); }), 1);
}

// Pressing and releasing leave a disabled button alone; disabling and
// enabling redraw it but never touch its pressed flag.
TEST_F(MenuBarTest, ADisabledButtonIsNeitherPressedNorReleased) {
    Build_And_Show_Menu_Bar();
    Disable_Button(4);
    const Screen disabled = Screen_Now();
    Press_Button(4);
    EXPECT_EQ(Screen_Now(), disabled);
    EXPECT_EQ(Button(4).Pressed, 0);
    EXPECT_FALSE(Any_Menu_Open());

    Enable_Button(4);
    Press_Button(4);
    Disable_Button(4);
    EXPECT_EQ(Button(4).Pressed, 1);
    const Screen pressed_then_disabled = Screen_Now();
    Release_Button(4);
    EXPECT_EQ(Screen_Now(), pressed_then_disabled);
    EXPECT_EQ(Button(4).Pressed, 1);
    EXPECT_EQ(Menu(4).Open, 1);

    Enable_Button(4);
    EXPECT_EQ(Button(4).Pressed, 1);
    EXPECT_EQ(Pixel_Now(76, 11), Light);  // drawn raised all the same
}

TEST_F(MenuBarTest, ShowingDrawsTheBarAndRaisedButtonsAndHidingRestoresThePicture) {
    const Screen picture = Screen_Now();
    Build_And_Show_Menu_Bar();
    EXPECT_TRUE(MenuVisible);
    const Screen bar = Screen_Now();
    // The bar's frame and bevel.
    EXPECT_EQ(Pixel(bar, 2, 2), Black);
    EXPECT_EQ(Pixel(bar, 317, 33), Black);
    EXPECT_EQ(Pixel(bar, 3, 3), Light);
    EXPECT_EQ(Pixel(bar, 316, 32), Dark);
    EXPECT_EQ(Pixel(bar, 1, 1), Picture_Pixel(1, 1));
    EXPECT_EQ(Pixel(bar, 318, 34), Picture_Pixel(318, 34));
    // Each button raised: frame, light top-left bevel, dark bottom-right.
    for (const MenuButton* b = ButtonList; b != nullptr; b = b->Next) {
        SCOPED_TRACE(int(b->Key));
        EXPECT_EQ(b->Enabled, 1);
        EXPECT_EQ(Pixel(bar, b->X1, b->Y1), Black);
        EXPECT_EQ(Pixel(bar, b->X2, b->Y2), Black);
        EXPECT_EQ(Pixel(bar, b->X1 + 1, b->Y1 + 1), Light);
        EXPECT_EQ(Pixel(bar, b->X2 - 1, b->Y2 - 1), Dark);
    }
    // The columns between the buttons show the bar.
    for (int x : {74, 142, 234})
        for (int y = 10; y <= 24; ++y) EXPECT_EQ(Pixel(bar, x, y), Base) << x << ", " << y;

    Hide_Menu_Bar();
    EXPECT_FALSE(MenuVisible);
    EXPECT_EQ(Screen_Now(), picture);
    for (const MenuButton* b = ButtonList; b != nullptr; b = b->Next) EXPECT_EQ(b->Enabled, 0);

    Show_Menu_Bar();
    EXPECT_EQ(Screen_Now(), bar);
}

// A disabled button is a flat patch of the base shade: no frame, bevel or
// caption.
TEST_F(MenuBarTest, ADisabledButtonIsAFlatBox) {
    Build_And_Show_Menu_Bar();
    Disable_Button(2);
    const MenuButton& b = Button(2);
    for (int y = b.Y1; y <= b.Y2; ++y)
        for (int x = b.X1; x <= b.X2; ++x) ASSERT_EQ(Pixel_Now(x, y), Base) << x << ", " << y;
}

TEST_F(MenuBarTest, PressingOpensTheMenuAndReleasingRestoresTheBar) {
    Build_And_Show_Menu_Bar();
    const Screen bar = Screen_Now();

    Press_Button(4);
    EXPECT_EQ(Button(4).Pressed, 1);
    EXPECT_EQ(Menu(4).Open, 1);
    EXPECT_EQ(Open_Menu_Owner(), 4);
    // Sunken: the dark shade on the top-left bevel.
    EXPECT_EQ(Pixel_Now(76, 11), Dark);
    EXPECT_EQ(Pixel_Now(140, 23), Light);

    Release_Button(4);
    EXPECT_EQ(Button(4).Pressed, 0);
    EXPECT_FALSE(Any_Menu_Open());
    EXPECT_EQ(Screen_Now(), bar);
}

TEST_F(MenuBarTest, ReleasingAButtonThatIsNotPressedChangesNothing) {
    Build_And_Show_Menu_Bar();
    const Screen bar = Screen_Now();
    Release_Button(2);
    EXPECT_EQ(Screen_Now(), bar);
    EXPECT_EQ(Button(2).Pressed, 0);
}

// Pressing DIFFICULTY while the PROJECT menu is open: DIFFICULTY is drawn
// sunken first, then PROJECT raised, then the screen under the PROJECT menu
// comes back, and only then does the DIFFICULTY menu open.
TEST_F(MenuBarTest, PressingAnotherButtonReleasesTheOpenOneBeforeItsMenuOpens) {
    Build_And_Show_Menu_Bar();
    const Screen bar = Screen_Now();
    Press_Button(1);

    enum Step { DifficultySunken, ProjectRaised, ProjectMenuGone, DifficultyMenuShown, Steps };
    const std::function<bool()> seen[Steps] = {
        [] { return Pixel_Now(144, 11) == Dark; },
        [] { return Pixel_Now(8, 11) == Light; },
        [] { return Pixel_Now(60, 60) == Picture_Pixel(60, 60); },
        [] { return Pixel_Now(200, 50) == Base; },
    };
    for (const auto& s : seen) ASSERT_FALSE(s());
    int first_seen[Steps] = {-1, -1, -1, -1};
    int samples = 0;
    host.watcher = [&] {
        ++samples;
        for (int s = 0; s < Steps; ++s)
            if (first_seen[s] < 0 && seen[s]()) first_seen[s] = samples;
    };
    Press_Button(2);
    host.watcher();
    host.watcher = nullptr;

    for (int s = 0; s < Steps; ++s) ASSERT_GE(first_seen[s], 0) << "step " << s << " never seen";
    EXPECT_LT(first_seen[DifficultySunken], first_seen[ProjectRaised]);
    EXPECT_LT(first_seen[ProjectRaised], first_seen[ProjectMenuGone]);
    EXPECT_LT(first_seen[ProjectMenuGone], first_seen[DifficultyMenuShown]);

    EXPECT_EQ(Button(1).Pressed, 0);
    EXPECT_EQ(Button(2).Pressed, 1);
    EXPECT_EQ(Menu(1).Open, 0);
    EXPECT_EQ(Menu(2).Open, 1);
    // The PROJECT menu's whole area, the bar's bottom strip included, is as
    // it was before the menu opened.
    for (int y = 25; y <= 73; ++y)
        for (int x = 7; x <= 123; ++x) ASSERT_EQ(Pixel_Now(x, y), Pixel(bar, x, y)) << x << ", " << y;
}

}  // namespace
}  // namespace menu_test
