// The drop-down menus under the menu-bar buttons: a raised box listing the
// items, the screen under it saved while it is open. The event loop asks
// which item lies under the pointer and has it drawn in white.
#include "widgets/drop_menus.h"

#include <new>

#include "media/pictures.h"
#include "shared/globals.h"
#include "widgets/menu_keys.h"
#include "widgets/record_list.h"
#include "widgets/saved_areas.h"

DropMenu* MenuList = nullptr;

namespace {

// Items sit 10 pixels apart, starting 6 below the top edge and 10 right of the
// left edge; the box is as wide as the widest item plus 20 and as tall as the
// items plus 8.
constexpr int16_t ItemIndent = 10;
constexpr int16_t FirstItemOffset = 6;
constexpr int16_t ItemPitch = 10;

constexpr char ItemEnd = '@';

DropMenu* Find_Menu(uint8_t key) {
    for (DropMenu* menu = MenuList; menu != nullptr; menu = menu->Next)
        if (menu->Key == key) return menu;
    return nullptr;
}

// The open menu is the first in list order with its flag set.
DropMenu* Open_Menu() {
    for (DropMenu* menu = MenuList; menu != nullptr; menu = menu->Next)
        if (menu->Open == 1) return menu;
    return nullptr;
}

bool Point_In_Menu(const DropMenu& menu, int16_t x, int16_t y) {
    const auto ux = static_cast<uint16_t>(x);
    const auto uy = static_cast<uint16_t>(y);
    return static_cast<uint16_t>(menu.X1) <= ux && ux <= static_cast<uint16_t>(menu.X2) &&
           static_cast<uint16_t>(menu.Y1) <= uy && uy <= static_cast<uint16_t>(menu.Y2);
}

// The bands are 11 pixels tall, one more than the item pitch, so they drift
// against the drawn items; the top frame gives 0 and the bottom strip one
// past the last item.
uint8_t Item_Under(const DropMenu& menu, int16_t y) {
    const int d = y - menu.Y1;
    return static_cast<uint8_t>((d + 8) / 11);
}

// Draws the item texts one under the other, item `white_item` in white and
// the others in black. Each text runs up to its "@"; whatever follows the last
// "@" is not an item, and a text without any "@" is one empty item.
void Draw_Items(const DropMenu& menu, uint8_t white_item) {
    PString work = menu.Items;
    int item = 1;
    do {
        const int end = work.find(ItemEnd);
        const PString text(work.view().substr(0, end > 0 ? static_cast<size_t>(end - 1) : 0));
        work.erase(1, end);
        const int16_t colour = item == white_item ? WhiteIndex : BlackIndex;
        Draw_Text(static_cast<int16_t>(menu.X1 + ItemIndent),
                  static_cast<int16_t>(menu.Y1 + FirstItemOffset + ItemPitch * (item - 1)), text, colour);
        ++item;
    } while (work.find(ItemEnd) != 0);
}

}  // namespace

int Create_Drop_Menu(uint8_t key, uint8_t owner_key, int16_t x1, int16_t y1, int16_t width, int16_t item_count,
                     const PString& items, const BoxColour& colour) {
    const auto x2 = static_cast<int16_t>(x1 + 8 * width + 20);
    const auto y2 = static_cast<int16_t>(y1 + 10 * item_count + 8);

    // The records live on the program's own heap for the whole run; the save
    // area starts out invalid.
    auto* menu = new (kit::heap_alloc(sizeof(DropMenu))) DropMenu{};
    Append_At_Tail(MenuList, menu);

    menu->Key = key;
    menu->OwnerKey = owner_key;
    menu->X1 = x1;
    menu->Y1 = y1;
    menu->X2 = x2;
    menu->Y2 = y2;
    menu->ItemCount = static_cast<uint8_t>(item_count);
    menu->Items = items;
    menu->Open = 0;
    menu->Colour = colour;
    return 0;
}

void Reset_Drop_Menus() { MenuList = nullptr; }

void Create_Drop_Menus() {
    MenuList = nullptr;
    Create_Drop_Menu(ProjectKey, ProjectKey, 7, 25, 12, 4, "Load Session@Save Session@About@Quit@",
                     DefaultBoxColour);
    Create_Drop_Menu(PictureKey, PictureKey, 75, 25, 5, 3, "Earth@Rocks@Grass@", DefaultBoxColour);
    // Each difficulty item starts with the column of its check mark.
    Create_Drop_Menu(DifficultyKey, DifficultyKey, 143, 25, 14, 3, " Easy@ Hard@ Mind Boggling@",
                     DefaultBoxColour);
    switch (Difficulty) {
        case 1: Set_Menu_Char(DifficultyKey, EasyMark, '>'); break;
        case 2: Set_Menu_Char(DifficultyKey, HardMark, '>'); break;
        case 3: Set_Menu_Char(DifficultyKey, MindBogglingMark, '>'); break;
        default: break;
    }
    Create_Drop_Menu(GoKey, GoKey, 235, 25, 8, 2, "NEW@CONTINUE@", DefaultBoxColour);
}

void Set_Menu_Char(uint8_t key, uint8_t position, char character) {
    DropMenu* menu = Find_Menu(key);
    // Position 0 would be the length itself, not a character: left alone.
    if (menu == nullptr || position == 0) return;
    menu->Items.set_at(position, character);
}

bool Any_Menu_Open() { return Open_Menu() != nullptr; }

uint8_t Open_Menu_Owner() {
    const DropMenu* menu = Open_Menu();
    return menu == nullptr ? 0 : menu->OwnerKey;
}

bool Point_In_Open_Menu(int16_t x, int16_t y) {
    const DropMenu* menu = Open_Menu();
    return menu != nullptr && Point_In_Menu(*menu, x, y);
}

void Menu_Item_At(int16_t x, int16_t y, uint8_t& key, uint8_t& item) {
    const DropMenu* menu = Open_Menu();
    if (menu != nullptr && Point_In_Menu(*menu, x, y)) {
        item = Item_Under(*menu, y);
        key = menu->Key;
    } else {
        key = 0;
        item = 0;
    }
}

void Highlight_Menu_Item(int16_t x, int16_t y, uint8_t& item) {
    const DropMenu* menu = Open_Menu();
    if (menu == nullptr) return;

    item = Point_In_Menu(*menu, x, y) ? Item_Under(*menu, y) : 0;
    // Only the texts are drawn again: a text drawn over itself covers exactly
    // its own pixels, so the item that was white turns black without clearing
    // the box.
    Draw_Items(*menu, item);
}

PString Menu_Item_Text(const DropMenu& menu, uint8_t item) {
    // Split as Draw_Items splits the texts.
    PString work = menu.Items;
    for (int k = 1;; ++k) {
        const int end = work.find(ItemEnd);
        if (k == item) return PString(work.view().substr(0, end > 0 ? static_cast<size_t>(end - 1) : 0));
        if (end == 0) return PString();
        work.erase(1, end);
    }
}

void Menu_Item_Rows(const DropMenu& menu, uint8_t item, int16_t& y1, int16_t& y2) {
    // The inverse of Item_Under, kept inside the box.
    const int first = menu.Y1 + 11 * item - 8;
    const int last = first + 10;
    y1 = static_cast<int16_t>(first < menu.Y1 ? menu.Y1 : first);
    y2 = static_cast<int16_t>(last > menu.Y2 ? menu.Y2 : last);
}

int Open_Drop_Menu(uint8_t key) {
    DropMenu* menu = Find_Menu(key);
    if (menu == nullptr) return 1;
    menu->Open = 1;
    Draw_Box_ND(menu->X1, menu->Y1, menu->X2, menu->Y2, menu->SaveArea, menu->Colour);
    Draw_Items(*menu, 0);
    return 0;
}

int Close_Drop_Menu(uint8_t key) {
    DropMenu* menu = Find_Menu(key);
    if (menu == nullptr) return 1;
    menu->Open = 0;
    UnDrawBox_ND(menu->X1, menu->Y1, menu->SaveArea);
    return 0;
}
