#include "companion/tile_numbers.h"

#include <string>

#include "companion/overlay.h"

namespace tessera::companion {
namespace {

// The digits 0 to 9, five rows of three cells each, the leftmost cell in
// the row's highest bit. Drawn so that no two read alike at this size: the
// 3 keeps its middle bar short, the 7 its stem straight.
constexpr uint8_t Digits[10][5] = {
    {0b111, 0b101, 0b101, 0b101, 0b111},  // 0
    {0b010, 0b110, 0b010, 0b010, 0b111},  // 1
    {0b111, 0b001, 0b111, 0b100, 0b111},  // 2
    {0b111, 0b001, 0b011, 0b001, 0b111},  // 3
    {0b101, 0b101, 0b111, 0b001, 0b001},  // 4
    {0b111, 0b100, 0b111, 0b001, 0b111},  // 5
    {0b111, 0b100, 0b111, 0b101, 0b111},  // 6
    {0b111, 0b001, 0b001, 0b001, 0b001},  // 7
    {0b111, 0b101, 0b111, 0b101, 0b111},  // 8
    {0b111, 0b101, 0b111, 0b001, 0b111},  // 9
};
constexpr int DigitColumns = 3, DigitRows = 5;
// The backing shows this far around the digits.
constexpr int Margin = 1;
// From the cell's border to the label: a hint's outline takes the three
// pixels inside the border, and the label stays clear of it.
constexpr int Inset = 4;

void fill(uint8_t* out, Box box, uint8_t colour) {
    for (int y = std::max(box.top, 0); y <= std::min(box.bottom, ScreenHeight - 1); ++y)
        for (int x = std::max(box.left, 0); x <= std::min(box.right, ScreenWidth - 1); ++x)
            out[y * ScreenWidth + x] = colour;
}

}  // namespace

Box number_label(const GameView& view, Cell cell, int number) {
    const GameViewCell& at = view.Board[cell.column - 1][cell.row - 1];
    const int digits = static_cast<int>(std::to_string(number).size());
    const int width = digits * DigitColumns * NumberCell + (digits - 1) * NumberCell + 2 * Margin;
    const int height = DigitRows * NumberCell + 2 * Margin;
    const int left = at.X + Inset, top = at.Y + Inset;
    return Box{left, top, left + width - 1, top + height - 1};
}

void draw_number(const GameView& view, Cell cell, int number, uint8_t bright, uint8_t dark, uint8_t* out) {
    if (number < 1 || number > 99) return;
    const Box label = number_label(view, cell, number);
    fill(out, label, dark);
    int left = label.left + Margin;
    for (const char digit : std::to_string(number)) {
        const uint8_t(&rows)[DigitRows] = Digits[digit - '0'];
        for (int row = 0; row < DigitRows; ++row)
            for (int column = 0; column < DigitColumns; ++column) {
                if (!(rows[row] & (1 << (DigitColumns - 1 - column)))) continue;
                const int x = left + column * NumberCell, y = label.top + Margin + row * NumberCell;
                fill(out, Box{x, y, x + NumberCell - 1, y + NumberCell - 1}, bright);
            }
        left += (DigitColumns + 1) * NumberCell;
    }
}

void draw_tile_numbers(const GameView& view, uint8_t* out) {
    const int side = board_side(view);
    for (int column = 1; column <= side; ++column)
        for (int row = 1; row <= side; ++row) {
            const int number = view.Board[column - 1][row - 1].Number;
            if (number != 0) draw_number(view, Cell{column, row}, number, view.WhiteIndex, view.BlackIndex, out);
        }
}

}  // namespace tessera::companion
