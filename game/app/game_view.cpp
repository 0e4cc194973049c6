// The game as a front end may see it: copies of the globals, nothing more.
#include "app/game_view.h"

#include "media/assets.h"
#include "media/pictures.h"
#include "puzzle/board.h"
#include "puzzle/session_file.h"
#include "puzzle/shuffle.h"
#include "shared/globals.h"
#include "widgets/drop_menus.h"
#include "widgets/menu_bar.h"

namespace {

constexpr int ViewSide = 5;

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
    view.BlackIndex = static_cast<uint8_t>(BlackIndex);
    view.GreyIndex = static_cast<uint8_t>(GreyIndex);
    view.WhiteIndex = static_cast<uint8_t>(WhiteIndex);
    for (int column = 1; column <= ViewSide; ++column) {
        for (int row = 1; row <= ViewSide; ++row) {
            const TileCell& cell = Board[column][row];
            view.Board[column - 1][row - 1] = GameViewCell{cell.Number, cell.X, cell.Y};
        }
    }
    view.PlayerSlides = PlayerSlides;
    view.SessionsLoaded = SessionsLoaded;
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
