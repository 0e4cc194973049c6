// The game as a front end may see it: copies of the globals, nothing more.
#include "app/game_view.h"

#include <algorithm>

#include "app/event_loop.h"

#include "media/assets.h"
#include "media/pictures.h"
#include "puzzle/board.h"
#include "puzzle/session_file.h"
#include "puzzle/shuffle.h"
#include "shared/globals.h"
#include "widgets/drop_menus.h"
#include "widgets/menu_bar.h"

namespace {

// The view always copies a five-by-five board, which is the full size of the game's Board,
// whatever grid is in play.
constexpr int ViewSide = 5;

template <size_t N>
void Copy_Text(std::string_view text, std::array<char, N>& out) {
    // The text is cut to N - 1 characters so that the NUL always fits. For example, with N = 16 a
    // 20-character caption keeps its first 15 characters.
    const size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.data(), length, out.data());
    out[length] = '\0';
}

GameViewRect Rect_Of(int16_t x1, int16_t y1, int16_t x2, int16_t y2) { return GameViewRect{x1, y1, x2, y2}; }

// Buttons are taken in the bar's list order until the list ends or all four slots are full. Slots
// that get no button keep Key 0, and that zero marks the end of the bar for the front end.
void Describe_Menus(GameView& view) {
    size_t index = 0;
    for (const MenuButton* button = ButtonList; button != nullptr && index < view.Menus.size();
         button = button->Next, ++index) {
        GameViewMenu& shown = view.Menus[index];
        shown.Key = button->Key;
        shown.Enabled = button->Enabled != 0;
        shown.Pressed = button->Pressed != 0;
        shown.Button = Rect_Of(button->X1, button->Y1, button->X2, button->Y2);
        Copy_Text(button->Caption.view(), shown.Caption);
        // The matching drop-down menu is the first one in MenuList with the button's MenuKey. If
        // no menu matches, the slot keeps an empty box and no items.
        for (const DropMenu* menu = MenuList; menu != nullptr; menu = menu->Next) {
            if (menu->Key != button->MenuKey) continue;
            shown.Box = Rect_Of(menu->X1, menu->Y1, menu->X2, menu->Y2);
            // The item count is clamped to the slots the record has, so a menu with more items
            // shows only the first four.
            shown.ItemCount = std::min<uint8_t>(menu->ItemCount, GameViewMenuItems);
            for (uint8_t item = 1; item <= shown.ItemCount; ++item) {
                int16_t y1 = 0, y2 = 0;
                // Menu_Item_Rows gives only the item's rows. The band spans the box's full width.
                Menu_Item_Rows(*menu, item, y1, y2);
                shown.Items[item - 1] = Rect_Of(menu->X1, y1, menu->X2, y2);
                Copy_Text(Menu_Item_Text(*menu, item).view(), shown.ItemTexts[item - 1]);
            }
            break;
        }
    }
    view.OpenMenu = Open_Menu_Owner();
    // Only an item the open menu has is drawn white.
    const uint8_t lit = Lit_Menu_Item();
    // LitItem stays 0 unless a menu is open, that menu is one of the copied slots, and the lit
    // item is within its item count.
    for (const GameViewMenu& menu : view.Menus)
        if (view.OpenMenu != 0 && menu.Key == view.OpenMenu && lit >= 1 && lit <= menu.ItemCount) view.LitItem = lit;
}

}  // namespace

GameView Game_View() {
    GameView view;
    view.PictureIndex = PictureIndex;
    view.Difficulty = Difficulty;
    view.GridSize = GridSize;
    view.LaidOutGridSize = LaidOutGridSize;
    view.TileWidth = TileWidth;
    view.TileHeight = TileHeight;
    view.GameStarted = GameStarted;
    view.MenuVisible = MenuVisible;
    view.MenuOpen = Any_Menu_Open();
    Describe_Menus(view);
    view.BlackIndex = static_cast<uint8_t>(BlackIndex);
    view.GreyIndex = static_cast<uint8_t>(GreyIndex);
    view.WhiteIndex = static_cast<uint8_t>(WhiteIndex);
    // The board is copied from 1-based to 0-based indices. Cells outside the laid-out square are
    // copied too, with whatever an earlier board left in them.
    for (int column = 1; column <= ViewSide; ++column) {
        for (int row = 1; row <= ViewSide; ++row) {
            const TileCell& cell = Board[column][row];
            view.Board[column - 1][row - 1] = GameViewCell{cell.Number, cell.X, cell.Y};
        }
    }
    view.PlayerSlides = PlayerSlides;
    view.SessionsLoaded = SessionsLoaded;
    // An index with no picture yields a null address and size 0.
    const AssetRef picture = Picture_Asset(PictureIndex);
    view.PictureFile = picture.Address;
    view.PictureFileSize = picture.Size;
    return view;
}

void Seed_Random_From(uint32_t seed) { RandomSeed = seed; }

void Replace_Picture(uint8_t picture_index, const uint8_t* file, uint32_t size) {
    // The game's picture sizes are 16-bit: a larger file is no picture of its.
    if (file != nullptr && (size == 0 || size > 0xFFFF)) return;
    Replace_Picture_Asset(picture_index, file, static_cast<uint16_t>(size));
}
