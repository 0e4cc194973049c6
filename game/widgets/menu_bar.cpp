// The menu bar across the top of the screen and its four buttons. Each button
// owns a drop-down menu: pressing the button opens it, releasing closes it.
// While the bar is hidden its buttons are disabled and take no clicks.
#include "widgets/menu_bar.h"

#include <new>

#include "widgets/drop_menus.h"
#include "widgets/record_list.h"
#include "widgets/saved_areas.h"

MenuButton* ButtonList = nullptr;
bool MenuVisible = false;
kit::VirtualBuffer MenuBarSave;

namespace {

// The bar box; the buttons sit inside it.
constexpr int16_t BarX1 = 2, BarY1 = 2, BarX2 = 317, BarY2 = 33;

// A button's box is its caption in the 8 x 8 font plus room for the frame,
// the bevel and a margin.
constexpr int16_t ButtonPadding = 10;
constexpr int16_t ButtonHeight = 14;  // Y2 - Y1

MenuButton* Find_Button(uint8_t key) {
    for (MenuButton* button = ButtonList; button != nullptr; button = button->Next)
        if (button->Key == key) return button;
    return nullptr;
}

// The lookups that answer a question about a button have no answer for a key
// that names none: the program stops, without a message.
MenuButton& Button_Or_Stop(uint8_t key) {
    MenuButton* button = Find_Button(key);
    if (button == nullptr) kit::halt(1);
    return *button;
}

// Keys in the order the bar enables and disables them: left to right.
constexpr uint8_t ButtonOrder[] = {ProjectKey, PictureKey, DifficultyKey, GoKey};

}  // namespace

int Create_Menu_Button(uint8_t key, uint8_t menu_key, int16_t x1, int16_t y1, const PString& caption,
                       uint8_t enabled, const BoxColour& colour) {
    const auto x2 = static_cast<int16_t>(x1 + 8 * caption.length() + ButtonPadding);
    const auto y2 = static_cast<int16_t>(y1 + ButtonHeight);

    // The records live on the program's own heap for the whole run.
    auto* button = new (kit::heap_alloc(sizeof(MenuButton))) MenuButton{};
    Append_At_Tail(ButtonList, button);

    button->Key = key;
    button->MenuKey = menu_key;
    button->X1 = x1;
    button->Y1 = y1;
    button->X2 = x2;
    button->Y2 = y2;
    button->Caption = caption;
    button->Pressed = 0;
    button->Enabled = enabled;
    button->Colour = colour;
    return 0;
}

void Reset_Menu_Bar() {
    ButtonList = nullptr;
    MenuVisible = true;
    MenuBarSave = kit::VirtualBuffer{};
}

void Create_Menu_Bar() {
    ButtonList = nullptr;
    // One free column between neighbours (74, 142, 234); all start disabled
    // and undrawn until the bar is shown.
    Create_Menu_Button(ProjectKey, ProjectKey, 7, 10, "PROJECT", 0, DefaultBoxColour);
    Create_Menu_Button(PictureKey, PictureKey, 75, 10, "PICTURE", 0, DefaultBoxColour);
    Create_Menu_Button(DifficultyKey, DifficultyKey, 143, 10, "DIFFICULTY", 0, DefaultBoxColour);
    Create_Menu_Button(GoKey, GoKey, 235, 10, " GO! ", 0, DefaultBoxColour);
}

void Show_Menu_Bar() {
    MenuVisible = true;
    Draw_Box_ND(BarX1, BarY1, BarX2, BarY2, MenuBarSave, DefaultBoxColour);
    Enable_All_Buttons();
}

void Hide_Menu_Bar() {
    MenuVisible = false;
    Disable_All_Buttons();
    UnDrawBox_ND(BarX1, BarY1, MenuBarSave);
}

void Button_At(int16_t x, int16_t y, uint8_t& key) {
    key = 0;
    // Unsigned, edges included: a point left of or above the screen is far
    // to the right or below and hits nothing.
    const auto ux = static_cast<uint16_t>(x);
    const auto uy = static_cast<uint16_t>(y);
    for (const MenuButton* button = ButtonList; button != nullptr; button = button->Next) {
        if (static_cast<uint16_t>(button->X1) <= ux && ux <= static_cast<uint16_t>(button->X2) &&
            static_cast<uint16_t>(button->Y1) <= uy && uy <= static_cast<uint16_t>(button->Y2) &&
            button->Enabled == 1) {
            key = button->Key;
            return;
        }
    }
}

bool Button_Pressed(uint8_t key) { return Button_Or_Stop(key).Pressed != 0; }

bool Button_Enabled(uint8_t key) { return Button_Or_Stop(key).Enabled != 0; }

bool Button_Has_Menu(uint8_t key) { return Button_Or_Stop(key).MenuKey != 0; }

bool Enabled_Button_Pressed(uint8_t key) {
    const MenuButton& button = Button_Or_Stop(key);
    if (button.Enabled == 0) kit::halt(1);
    return button.Pressed != 0;
}

void Press_Button(uint8_t key) {
    MenuButton* button = Find_Button(key);
    if (button == nullptr || button->Enabled == 0) return;

    DrawButton_In(button->X1, button->Y1, button->X2, button->Y2, button->Caption, button->Colour);
    if (button->MenuKey != 0) {
        // At most one menu is open: the button that owns it pops up first.
        if (Any_Menu_Open()) Release_Button(Open_Menu_Owner());
        if (Open_Drop_Menu(button->MenuKey) != 0) kit::halt(1);
    }
    button->Pressed = 1;
}

void Release_Button(uint8_t key) {
    MenuButton* button = Find_Button(key);
    if (button == nullptr || button->Enabled == 0 || button->Pressed == 0) return;

    DrawButton_Out(button->X1, button->Y1, button->X2, button->Y2, button->Caption, button->Colour);
    button->Pressed = 0;
    if (button->MenuKey != 0 && Close_Drop_Menu(button->MenuKey) != 0) kit::halt(1);
}

void Enable_Button(uint8_t key) {
    MenuButton* button = Find_Button(key);
    if (button == nullptr) return;
    button->Enabled = 1;
    DrawButton_Out(button->X1, button->Y1, button->X2, button->Y2, button->Caption, button->Colour);
}

void Disable_Button(uint8_t key) {
    MenuButton* button = Find_Button(key);
    if (button == nullptr) return;
    button->Enabled = 0;
    // A flat patch of the base shade: no frame, bevel or caption.
    DrawBox_Solid(button->X1, button->Y1, button->X2, button->Y2, button->Colour);
}

void Enable_All_Buttons() {
    for (uint8_t key : ButtonOrder) Enable_Button(key);
}

void Disable_All_Buttons() {
    for (uint8_t key : ButtonOrder) Disable_Button(key);
}
