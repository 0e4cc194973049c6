// The machine and the game's globals as start-up leaves them, with a picture
// of the test's own on the screen, for the puzzle's tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "app/startup.h"
#include "media/pictures.h"
#include "media/sound_queue.h"
#include "kit/host.h"
#include "kit/kit.h"
#include "puzzle/board.h"
#include "puzzle/shuffle.h"
#include "puzzle/sliding.h"
#include "shared/globals.h"
#include "test_host.h"
#include "widgets/menu_bar.h"

namespace puzzle_test {

// Palette entries of the test picture's palette that are exactly black and
// grey (25, 25, 25). Neither is 0 or 2, and the picture's own pixels use
// neither, so every black or grey pixel on the screen was drawn by the board.
constexpr int TestBlack = 17;
constexpr int TestGrey = 42;
// Names no built-in picture: Show_Picture leaves the screen's pixels alone
// and programs PaletteBuffer, so New_Board lays out over the test picture.
constexpr uint8_t TestPictureIndex = 9;

using Screen = std::vector<uint8_t>;

inline Screen Screen_Now() {
    const uint8_t* pixels = kit::core::frame().screen;
    return Screen(pixels, pixels + kit::ScreenWidth * kit::ScreenHeight);
}
inline uint8_t Pixel(const Screen& screen, int x, int y) { return screen[y * kit::ScreenWidth + x]; }

// Every pixel differs from its neighbours and from the pixel one tile away in
// any direction, so a piece of the picture in the wrong place shows.
inline uint8_t Picture_Pixel(int x, int y) { return static_cast<uint8_t>(50 + (x * 7 + y * 13) % 200); }

// Also notes the cursor's hide counter at every block move.
struct PuzzleHost : test::TestHost {
    std::vector<int> hide_counter_at_move;
    void block_moved(int x1, int y1, int x2, int y2, int dx, int dy) override {
        TestHost::block_moved(x1, y1, x2, y2, dx, dy);
        hide_counter_at_move.push_back(kit::core::cursor_hide_counter());
    }
};

// A block move as {x1, y1, x2, y2, dx, dy}, to compare and print.
using Move = std::array<int, 6>;
inline Move Move_Of(const test::TestHost::BlockMove& m) { return {m.x1, m.y1, m.x2, m.y2, m.dx, m.dy}; }

class PuzzleTest : public ::testing::Test {
protected:
    PuzzleHost host;

    void SetUp() override {
        kit::core::Settings settings;
        settings.sound_present = false;
        kit::core::start(host, settings, 0, nullptr);
        kit::set_display_type(kit::DisplayVga320x200x256);
        kit::display_mode(1);
        kit::select_kit_cursor(1);
        kit::mouse_init();
        kit::cursor_show(1);

        Reset_Game_Globals();
        MenuVisible = false;  // as in a game: New_Board has no bar to hide

        PaletteBuffer.fill(63);  // white-ish entries, far from black and grey
        for (int i = 0; i < 256; ++i) PaletteBuffer[i * 3 + 1] = static_cast<uint8_t>(i % 64);
        for (int c = 0; c < 3; ++c) {
            PaletteBuffer[TestBlack * 3 + c] = 0;
            PaletteBuffer[TestGrey * 3 + c] = 25;
        }
        PictureIndex = TestPictureIndex;
    }

    static void Paint_Test_Picture() {
        for (int y = 0; y < kit::ScreenHeight; ++y)
            for (int x = 0; x < kit::ScreenWidth; ++x) {
                kit::set_fill_style(0, Picture_Pixel(x, y), 0);
                kit::draw_box(x, y, x, y, kit::BoxFill);
            }
    }

    // Paints the picture, lays out a board of `grid` tiles a side and keeps
    // the screen of the fresh board.
    Screen Lay_Out(uint8_t grid) {
        Paint_Test_Picture();
        GridSize = grid;
        Difficulty = static_cast<uint8_t>(grid - 2);
        New_Board();
        return Screen_Now();
    }

    // The middle of cell (column, row): where a player clicks.
    static void Click_Cell(int column, int row, uint8_t mode = SlideAnimated) {
        const TileCell& cell = Board[column][row];
        Slide_Tile(static_cast<uint16_t>(cell.X + TileWidth / 2), static_cast<uint16_t>(cell.Y + TileHeight / 2),
                   mode);
    }

    static void Find_Gap(int& column, int& row) {
        for (int c = 1; c <= LaidOutGridSize; ++c)
            for (int r = 1; r <= LaidOutGridSize; ++r)
                if (Board[c][r].Number == 0) {
                    column = c;
                    row = r;
                }
    }

    // The screen agrees with the board: each cell, border lines included,
    // shows what the fresh board showed in the home cell of its tile, the gap
    // is grey, and nothing beyond the board has changed.
    static void Expect_Screen_Shows_Board(const Screen& fresh) {
        const int size = LaidOutGridSize;
        const Screen now = Screen_Now();
        int wrong_cells = 0;
        for (int c = 1; c <= size; ++c)
            for (int r = 1; r <= size; ++r) {
                const int number = Board[c][r].Number;
                const int home_x = ((number - 1) % size) * TileWidth;
                const int home_y = ((number - 1) / size) * TileHeight;
                bool cell_right = true;
                for (int dy = 0; dy <= TileHeight; ++dy)
                    for (int dx = 0; dx <= TileWidth; ++dx) {
                        const int seen = Pixel(now, Board[c][r].X + dx, Board[c][r].Y + dy);
                        const int expected = number == 0 ? TestGrey : Pixel(fresh, home_x + dx, home_y + dy);
                        if (seen != expected) cell_right = false;
                    }
                if (!cell_right) {
                    ++wrong_cells;
                    ADD_FAILURE() << "cell (" << c << ", " << r << ") does not show tile " << number;
                }
            }
        for (int y = 0; y < kit::ScreenHeight; ++y)
            for (int x = 0; x < kit::ScreenWidth; ++x)
                if (x > size * TileWidth || y > size * TileHeight)
                    if (Pixel(now, x, y) != Pixel(fresh, x, y)) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") beyond the board changed";
                        return;
                    }
        EXPECT_EQ(wrong_cells, 0);
    }
};

}  // namespace puzzle_test
