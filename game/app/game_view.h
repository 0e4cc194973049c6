// A look at the game from outside: what a front end may read of it (the
// board as laid out, whether a game is on, the menu bar, the picture), as a
// plain record taken by value. The game itself never reads this record and
// knows nothing of who does.
//
// Front ends call Game_View from their host's calls (service, idle), which
// run in the game's thread between its kit calls, so the record is always
// one consistent moment. Nothing here changes the game, except the two
// entries at the end, which a front end uses only when asked to.
#pragma once

#include <array>
#include <cstdint>

// The saved game's file (SessionFileName), for a front end that keeps
// something beside it.
#include "shared/session_file_name.h"

struct GameViewCell {
    uint16_t Number = 0;  // the tile shown here, 0 for the gap
    uint16_t X = 0;       // top-left corner of the cell on the screen
    uint16_t Y = 0;
};

// A rectangle on the screen, its edges included.
struct GameViewRect {
    int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// The most items a drop-down menu has, and the longest caption or item text.
constexpr int GameViewMenuItems = 4;
constexpr int GameViewTextSize = 16;  // with its terminating NUL

// A button of the menu bar and the drop-down menu it opens, as the game has
// them: for a front end that works the menus for a player without a mouse.
struct GameViewMenu {
    uint8_t Key = 0;        // the game's key of the button and its menu
    bool Enabled = false;   // the button takes presses (the bar is shown)
    bool Pressed = false;   // the button is drawn pressed
    GameViewRect Button{};
    GameViewRect Box{};     // the drop-down menu's box, margins included
    uint8_t ItemCount = 0;
    // Item k's band: the rows (across the box) where the game finds item k
    // under the pointer, index k - 1.
    std::array<GameViewRect, GameViewMenuItems> Items{};
    // The caption and the item texts as drawn (a DIFFICULTY item starts
    // with its check mark's column), NUL-terminated.
    std::array<char, GameViewTextSize> Caption{};
    std::array<std::array<char, GameViewTextSize>, GameViewMenuItems> ItemTexts{};
};

struct GameView {
    uint8_t PictureIndex = 0;     // 0 title, 1 Earth, 2 Rocks, 3 Grass
    uint8_t Difficulty = 0;       // the menu's choice: 1 Easy, 2 Hard, 3 Mind Boggling
    uint8_t GridSize = 0;         // tiles per side of the next layout
    // Tiles per side of the board on the screen (0 before the first layout):
    // clicks and the win test go by this size.
    uint8_t LaidOutGridSize = 0;
    uint16_t TileWidth = 0;       // a cell is TileWidth + 1 pixels wide, borders included
    uint16_t TileHeight = 0;
    bool GameStarted = false;     // a board has been dealt and is in play
    bool MenuVisible = false;     // the menu bar is shown: left presses go to it, not to the board
    bool MenuOpen = false;        // a drop-down menu is open
    // The bar's buttons left to right (Key 0 past the last).
    std::array<GameViewMenu, 4> Menus{};
    uint8_t OpenMenu = 0;         // the key of the open drop-down menu, 0 for none
    uint8_t LitItem = 0;          // the open menu's item drawn in white, 0 for none
    // Palette entries nearest to black, the tile outlines' grey and white.
    uint8_t BlackIndex = 0;
    uint8_t GreyIndex = 0;
    uint8_t WhiteIndex = 0;
    // The cells, indexed [column - 1][row - 1]; only the top-left
    // LaidOutGridSize square is in play.
    std::array<std::array<GameViewCell, 5>, 5> Board{};
    // Slides the player made since start-up, bumped with the swap of the
    // tiles: a board change that comes with one more is the player's move;
    // any other (a layout, the shuffle, a loaded session) deals afresh.
    uint32_t PlayerSlides = 0;
    // Sessions loaded since start-up, bumped once a loaded board is in place.
    uint32_t SessionsLoaded = 0;
    // The picture of PictureIndex as the program carries it (a PCX file), or
    // null with size 0 when the index names no picture. Valid for the run.
    const uint8_t* PictureFile = nullptr;
    uint32_t PictureFileSize = 0;
};

GameView Game_View();

// Sets the state of the program's random generator, which the shuffles
// draw from. The game starts it at 0 at the top of Tessera_Main, before its
// first kit call, so every run deals the same boards; a front end asked for
// fresh boards calls this from its host's first call after entering
// Tessera_Main, and never again.
void Seed_Random_From(uint32_t seed);

// Replaces picture `picture_index` (1 Earth, 2 Rocks, 3 Grass) with a picture
// file of the game's own format (a 320 x 200 PCX of 256 colours, below 64 KiB):
// the player's own picture. Null puts the built-in one back. It is shown from
// the next time the game shows that picture. A front end calls this from its
// host's calls only, between the game's own; `file` stays valid until the
// next replacement of that index or the end of the run.
void Replace_Picture(uint8_t picture_index, const uint8_t* file, uint32_t size);
