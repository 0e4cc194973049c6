#include "puzzle/sliding.h"

#include <utility>

#include "media/pictures.h"
#include "media/sound_queue.h"
#include "kit/kit.h"

// Clicks and the win test work on the board as it is on the screen: the
// DIFFICULTY menu changes GridSize at once, but the layout, with its tile
// size, stays until the next New_Board. Scanning GridSize instead would hit
// cells that are not on the screen (their leftover X and Y, or zeros, put
// them over the real tiles) and judge the board by the wrong tile numbers.
// So both scan LaidOutGridSize, which New_Board sets; the shuffle runs right
// after a layout, where the two sizes agree.

void Swap_Tiles(TileCell& a, TileCell& b) {
    std::swap(a.Number, b.Number);
}

namespace {

struct CellPosition {
    uint8_t Column = 0;  // 0: none
    uint8_t Row = 0;
};

// The one-pixel step of a moving block for each Direction (index 0 unused).
constexpr int StepX[5] = {0, 0, 0, 1, -1};
constexpr int StepY[5] = {0, -1, 1, 0, 0};

// One pixel from `from` toward `to`; an equal coordinate stays.
int Step_Toward(int from, int to) {
    if (from < to) return from + 1;
    if (from > to) return from - 1;
    return from;
}

}  // namespace

void Slide_Tile(uint16_t x, uint16_t y, uint8_t mode) {
    const uint8_t size = LaidOutGridSize;
    CellPosition clicked;
    CellPosition gap;
    uint8_t direction = 0;

    // The whole square is scanned; each test that holds replaces the one
    // before. Border lines belong to no cell, so a click on one moves nothing.
    for (uint8_t row = 1; row <= size; ++row) {
        for (uint8_t column = 1; column <= size; ++column) {
            const TileCell& cell = Board[column][row];
            const uint16_t left = static_cast<uint16_t>(cell.X + 1);
            const uint16_t right = static_cast<uint16_t>(cell.X + TileWidth - 1);
            const uint16_t top = static_cast<uint16_t>(cell.Y + 1);
            const uint16_t bottom = static_cast<uint16_t>(cell.Y + TileHeight - 1);
            if (x < left || x > right || y < top || y > bottom) continue;

            clicked = {column, row};
            if (row != 1 && Board[column][row - 1].Number == 0) {
                gap = {column, static_cast<uint8_t>(row - 1)};
                direction = DirUp;
            }
            if (row != size && Board[column][row + 1].Number == 0) {
                gap = {column, static_cast<uint8_t>(row + 1)};
                direction = DirDown;
            }
            if (column != 1 && Board[column - 1][row].Number == 0) {
                gap = {static_cast<uint8_t>(column - 1), row};
                direction = DirLeft;
            }
            if (column != size && Board[column + 1][row].Number == 0) {
                gap = {static_cast<uint8_t>(column + 1), row};
                direction = DirRight;
            }
        }
    }
    if (clicked.Column == 0 || gap.Column == 0) return;

    TileCell& from = Board[clicked.Column][clicked.Row];
    TileCell& to = Board[gap.Column][gap.Row];
    kit::cursor_show(0);

    if (mode == SlideAnimated) {
        // The block is the tile with both its border lines; the line it
        // leaves behind at each step is its own grey border, so it slides over
        // grey. The sound pump runs at every step so queued effects start.
        int sx = from.X;
        int sy = from.Y;
        while (sx != to.X || sy != to.Y) {
            Play_Queued_Sound();
            kit::move_block(sx, sy, sx + TileWidth, sy + TileHeight, 0, sx + StepX[direction],
                            sy + StepY[direction], 0);
            sx = Step_Toward(sx, to.X);
            sy = Step_Toward(sy, to.Y);
        }
    } else {
        // At once: the picture with its right and bottom border line, into
        // the gap whose left and top border are already grey.
        kit::move_block(from.X + 1, from.Y + 1, from.X + TileWidth, from.Y + TileHeight, 0, to.X + 1,
                        to.Y + 1, 0);
    }

    kit::set_fill_style(0, GreyIndex, 0);
    kit::draw_box(from.X, from.Y, from.X + TileWidth, from.Y + TileHeight, kit::BoxFill);
    kit::cursor_show(1);
    Swap_Tiles(from, to);
    if (mode == SlideAnimated) ++PlayerSlides;
}

// Asks every cell of the square, without stopping at the first misplaced
// tile; the bottom-right cell can only hold the gap by then.
bool Puzzle_Solved() {
    const uint8_t size = LaidOutGridSize;
    if (size == 0) return false;  // no board laid out yet: nothing has been solved
    bool solved = true;
    uint16_t counter = 1;
    for (uint8_t row = 1; row <= size; ++row) {
        for (uint8_t column = 1; column <= size; ++column) {
            const bool bottom_right = column == size && row == size;
            if (!bottom_right && Board[column][row].Number != counter) solved = false;
            ++counter;
        }
    }
    return solved;
}
