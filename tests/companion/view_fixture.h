// Game views built by hand, as the game would show them: a laid-out board of
// a given size holding given numbers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "game/app/game_view.h"
#include "solver/solver.h"

namespace companion_test {

// Tile sizes of the game's layouts: 319 and 199 divided by the side, cut.
inline GameView laid_out_view(int side, const std::vector<int>& reading_order) {
    GameView view;
    view.PictureIndex = 2;
    view.Difficulty = static_cast<uint8_t>(side - 2);
    view.GridSize = static_cast<uint8_t>(side);
    view.LaidOutGridSize = static_cast<uint8_t>(side);
    view.TileWidth = static_cast<uint16_t>(319 / side);
    view.TileHeight = static_cast<uint16_t>(199 / side);
    view.GameStarted = true;
    view.MenuVisible = false;
    view.WhiteIndex = 15;
    view.BlackIndex = 0;
    view.GreyIndex = 8;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            GameViewCell& cell = view.Board[column][row];
            cell.Number = static_cast<uint16_t>(reading_order[size_t(row * side + column)]);
            cell.X = static_cast<uint16_t>(column * view.TileWidth);
            cell.Y = static_cast<uint16_t>(row * view.TileHeight);
        }
    return view;
}

inline std::vector<int> solved_numbers(int side) { return tessera::solver::goal(side); }

// The numbers after `tile` slid into the gap beside it; a tile that is not
// beside the gap fails the test.
inline std::vector<int> slid(std::vector<int> numbers, int tile) {
    if (!tessera::solver::slide(numbers, tile)) ADD_FAILURE() << "tile " << tile << " is not beside the gap";
    return numbers;
}

// The menu bar as the game builds it (tests/game checks the game's view
// against the same numbers): buttons left to right with their menus, the
// bar shown, no game, no menu open.
struct MenuOfBar {
    uint8_t key;
    GameViewRect button, box;
    const char* caption;
    std::vector<const char*> items;
};
inline const std::vector<MenuOfBar>& bar_menus() {
    static const std::vector<MenuOfBar> menus{
        {1, {7, 10, 73, 24}, {7, 25, 123, 73}, "PROJECT", {"Load Session", "Save Session", "About", "Quit"}},
        {4, {75, 10, 141, 24}, {75, 25, 135, 63}, "PICTURE", {"Earth", "Rocks", "Grass"}},
        {2, {143, 10, 233, 24}, {143, 25, 275, 63}, "DIFFICULTY", {">Easy", " Hard", " Mind Boggling"}},
        {3, {235, 10, 285, 24}, {235, 25, 319, 53}, " GO! ", {"NEW", "CONTINUE"}},
    };
    return menus;
}

template <size_t N>
void copy_text(std::string_view text, std::array<char, N>& out) {
    std::memcpy(out.data(), text.data(), text.size());
    out[text.size()] = 0;
}

// Item k's band: the game finds item k under the pointer from 11 k - 8 rows
// below the box's top for 11 rows, within the box.
inline GameViewRect item_band(const GameViewRect& box, int item) {
    return {box.X1, static_cast<int16_t>(box.Y1 + 11 * item - 8),
            box.X2, static_cast<int16_t>(std::min<int>(box.Y1 + 11 * item + 2, box.Y2))};
}

inline GameView menus_view() {
    GameView view;
    view.MenuVisible = true;
    for (size_t m = 0; m < bar_menus().size(); ++m) {
        const MenuOfBar& menu = bar_menus()[m];
        GameViewMenu& shown = view.Menus[m];
        shown.Key = menu.key;
        shown.Enabled = true;
        shown.Button = menu.button;
        shown.Box = menu.box;
        copy_text(menu.caption, shown.Caption);
        shown.ItemCount = static_cast<uint8_t>(menu.items.size());
        for (size_t i = 0; i < menu.items.size(); ++i) {
            shown.Items[i] = item_band(menu.box, static_cast<int>(i + 1));
            copy_text(menu.items[i], shown.ItemTexts[i]);
        }
    }
    return view;
}

// The view with the menu of `key` open (its button pressed) and item `lit` lit.
inline GameView with_menu_open(GameView view, uint8_t key, uint8_t lit = 0) {
    view.MenuOpen = true;
    view.OpenMenu = key;
    view.LitItem = lit;
    for (GameViewMenu& menu : view.Menus) menu.Pressed = menu.Key == key;
    return view;
}

// A game on: the board dealt and the bar hidden (its buttons disabled).
inline GameView in_game(GameView view) {
    view.GameStarted = true;
    view.MenuVisible = false;
    for (GameViewMenu& menu : view.Menus) menu.Enabled = false;
    return view;
}

inline GameView bar_shown(GameView view) {
    view.MenuVisible = true;
    for (GameViewMenu& menu : view.Menus) menu.Enabled = true;
    return view;
}

}  // namespace companion_test
