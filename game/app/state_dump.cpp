// The game's state as plain values, for the headless runner's dumps and the
// page's read-back.
#include "app/tessera.h"
#include "media/pictures.h"
#include "media/sound_queue.h"
#include "puzzle/board.h"
#include "shared/globals.h"
#include "widgets/drop_menus.h"
#include "widgets/menu_bar.h"

// The dump is a value copy of the globals, taken at the moment of the call.
GameStateDump Game_State_Dump() {
    GameStateDump state;
    state.PictureIndex = PictureIndex;
    state.GridSize = GridSize;
    state.Difficulty = Difficulty;
    state.TileWidth = TileWidth;
    state.TileHeight = TileHeight;
    state.MenuVisible = MenuVisible;
    state.GameStarted = GameStarted;
    state.BlackIndex = BlackIndex;
    state.GreyIndex = GreyIndex;
    state.WhiteIndex = WhiteIndex;
    state.CurrentProc = std::string(CurrentProc.view());
    state.ErrorMessage = std::string(ErrorMessage.view());
    // SoundQueue is 1-based and holds one character per code, oldest first. The cast to uint8_t
    // keeps codes above 127 from turning negative.
    for (int position = 1; position <= SoundQueue.length(); ++position)
        state.SoundQueue.push_back(static_cast<uint8_t>(SoundQueue.at(position)));
    state.SoundAvailable = SoundAvailable;
    // All 25 cells are dumped, even those outside the laid-out square.
    for (int column = 1; column <= 5; ++column)
        for (int row = 1; row <= 5; ++row) {
            const TileCell& cell = Board[column][row];
            state.board[column - 1][row - 1] = DumpedCell{cell.Number, cell.X, cell.Y};
        }
    // Unlike Game_View, the dump walks both lists to their ends with no cap on the count.
    for (const MenuButton* button = ButtonList; button != nullptr; button = button->Next)
        state.buttons.push_back(DumpedButton{button->Key, button->Pressed != 0, button->Enabled != 0});
    for (const DropMenu* menu = MenuList; menu != nullptr; menu = menu->Next)
        state.menus.push_back(DumpedMenu{menu->Key, menu->Open != 0, std::string(menu->Items.view())});
    return state;
}
