#include "puzzle/board.h"

#include <cmath>

#include "media/pictures.h"
#include "media/sound_queue.h"
#include "kit/kit.h"
#include "shared/globals.h"
#include "widgets/menu_bar.h"

BoardCells Board{};
uint8_t GridSize = 0;
uint16_t TileWidth = 0;
uint16_t TileHeight = 0;
uint8_t LaidOutGridSize = 0;
uint32_t PlayerSlides = 0;

namespace {

// The tile size is a real quotient cut toward zero, never rounded: 319 / 3
// gives 106, not 106.33 rounded, and the last border lands inside the screen.
uint16_t Tile_Size(int16_t screen_max, uint8_t grid_size) {
    return static_cast<uint16_t>(std::trunc(static_cast<double>(screen_max) / grid_size));
}

}  // namespace

void Reset_Board() {
    Board = BoardCells{};
    GridSize = 3;
    TileWidth = 0;
    TileHeight = 0;
    LaidOutGridSize = 0;
    PlayerSlides = 0;
}

// Lays out a fresh, solved board over the current picture. Needs GridSize 3
// to 5: the board has five columns and rows.
void New_Board() {
    Play_Queued_Sound();
    Release_Button(GoKey);
    if (MenuVisible) Hide_Menu_Bar();
    Queue_Sound(SoundDeal);
    Show_Picture();
    kit::cursor_show(0);

    // GridSize columns and rows at the right and bottom edge go black, so the
    // strip the tiles leave uncovered shows no stray piece of the picture.
    kit::set_draw_colour(BlackIndex);
    for (int k = 0; k < GridSize; ++k) {
        kit::draw_line(ScreenMaxX - k, 0, ScreenMaxX - k, ScreenMaxY);
        kit::draw_line(0, ScreenMaxY - k, ScreenMaxX, ScreenMaxY - k);
    }

    kit::set_line_style(kit::SolidLine, 1);
    kit::set_draw_colour(GreyIndex);
    TileWidth = Tile_Size(ScreenMaxX, GridSize);
    TileHeight = Tile_Size(ScreenMaxY, GridSize);

    // Tiles are numbered in reading order; neighbouring outlines share their
    // border line. Cells outside the square keep what an earlier board left.
    uint16_t y = 0;
    uint16_t counter = 1;
    for (int row = 1; row <= GridSize; ++row) {
        uint16_t x = 0;
        for (int column = 1; column <= GridSize; ++column) {
            Board[column][row] = TileCell{counter, x, y};
            ++counter;
            kit::draw_box(x, y, x + TileWidth, y + TileHeight, kit::BoxOutline);
            x = static_cast<uint16_t>(x + TileWidth);
        }
        y = static_cast<uint16_t>(y + TileHeight);
    }

    // The bottom-right tile becomes the gap: grey like the outlines, so the
    // board keeps its look when tiles slide over it.
    TileCell& gap = Board[GridSize][GridSize];
    kit::set_fill_style(0, GreyIndex, 0);
    kit::draw_box(gap.X, gap.Y, gap.X + TileWidth, gap.Y + TileHeight, kit::BoxFill);
    gap.Number = 0;
    LaidOutGridSize = GridSize;

    kit::cursor_show(1);
}
