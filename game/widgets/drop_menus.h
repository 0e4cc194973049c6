// The drop-down menus under the menu-bar buttons.
#pragma once

#include <cstdint>

#include "kit/kit.h"
#include "shared/pstring.h"
#include "widgets/boxes.h"

// Where the DIFFICULTY menu's text carries its check marks: the first
// character of " Easy", " Hard" and " Mind Boggling".
constexpr uint8_t EasyMark = 1;
constexpr uint8_t HardMark = 7;
constexpr uint8_t MindBogglingMark = 13;

struct DropMenu {
    uint8_t Key;
    BoxColour Colour;
    uint8_t OwnerKey;
    int16_t X1, Y1, X2, Y2;
    uint8_t ItemCount;
    kit::VirtualBuffer SaveArea;
    PString Items;  // each item followed by '@'
    uint8_t Open;
    DropMenu* Next;
};

extern DropMenu* MenuList;

// No menus yet.
void Reset_Drop_Menus();

int Create_Drop_Menu(uint8_t key, uint8_t owner_key, int16_t x1, int16_t y1, int16_t width, int16_t item_count,
                     const PString& items, const BoxColour& colour);
void Create_Drop_Menus();
void Set_Menu_Char(uint8_t key, uint8_t position, char character);
bool Any_Menu_Open();
uint8_t Open_Menu_Owner();
bool Point_In_Open_Menu(int16_t x, int16_t y);
void Menu_Item_At(int16_t x, int16_t y, uint8_t& key, uint8_t& item);
void Highlight_Menu_Item(int16_t x, int16_t y, uint8_t& item);
int Open_Drop_Menu(uint8_t key);
// For the game's view, by the rules the menu is drawn and read by: the text
// of item `item` (1-based) as drawn, and the rows of the box in which that
// item lies under the pointer (y1 > y2 when none do).
PString Menu_Item_Text(const DropMenu& menu, uint8_t item);
void Menu_Item_Rows(const DropMenu& menu, uint8_t item, int16_t& y1, int16_t& y2);
int Close_Drop_Menu(uint8_t key);
