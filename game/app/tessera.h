// The game's entry, called by every front end once the kit is started.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Runs the whole program: start-up, the event loop, shutdown and the end.
// Never returns: the program ends through the kit.
[[noreturn]] void Tessera_Main();

// The game's state for the headless runner's dumps and the page's read-back,
// as plain values under the game's own names; the front ends write it out.
struct DumpedCell {
    uint16_t Number = 0, X = 0, Y = 0;
};
struct DumpedButton {
    uint8_t Key = 0;
    bool Pressed = false, Enabled = false;
};
struct DumpedMenu {
    uint8_t Key = 0;
    bool Open = false;
    std::string Items;  // the game's own 8-bit characters
};
struct GameStateDump {
    uint8_t PictureIndex = 0;
    uint8_t GridSize = 0;
    uint8_t Difficulty = 0;
    uint16_t TileWidth = 0;
    uint16_t TileHeight = 0;
    bool MenuVisible = false;
    bool GameStarted = false;
    int16_t BlackIndex = 0;
    int16_t GreyIndex = 0;
    int16_t WhiteIndex = 0;
    std::string CurrentProc;   // the game's own 8-bit characters
    std::string ErrorMessage;  // likewise
    std::vector<uint8_t> SoundQueue;  // pending sound codes, oldest first
    bool SoundAvailable = false;
    std::array<std::array<DumpedCell, 5>, 5> board{};  // [column - 1][row - 1], all 25 cells
    std::vector<DumpedButton> buttons;                 // in the menu bar's list order
    std::vector<DumpedMenu> menus;                     // in the drop-down menus' list order
};

GameStateDump Game_State_Dump();
