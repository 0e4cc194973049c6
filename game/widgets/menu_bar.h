// The menu bar and its four buttons.
#pragma once

#include <cstdint>

#include "kit/kit.h"
#include "shared/pstring.h"
#include "widgets/boxes.h"
#include "widgets/menu_keys.h"

struct MenuButton {
    uint8_t Key;
    BoxColour Colour;
    uint8_t MenuKey;
    int16_t X1, Y1, X2, Y2;
    PString Caption;
    uint8_t Pressed;
    uint8_t Enabled;
    MenuButton* Next;
};

extern MenuButton* ButtonList;
extern bool MenuVisible;
extern kit::VirtualBuffer MenuBarSave;

// No buttons yet, the bar counted as shown (the start-up draws it), nothing
// saved under it.
void Reset_Menu_Bar();

int Create_Menu_Button(uint8_t key, uint8_t menu_key, int16_t x1, int16_t y1, const PString& caption,
                       uint8_t enabled, const BoxColour& colour);
void Create_Menu_Bar();
void Show_Menu_Bar();
void Hide_Menu_Bar();
void Button_At(int16_t x, int16_t y, uint8_t& key);
bool Button_Pressed(uint8_t key);
bool Button_Enabled(uint8_t key);
bool Button_Has_Menu(uint8_t key);
bool Enabled_Button_Pressed(uint8_t key);
void Press_Button(uint8_t key);
void Release_Button(uint8_t key);
void Enable_Button(uint8_t key);
void Disable_Button(uint8_t key);
void Enable_All_Buttons();
void Disable_All_Buttons();
