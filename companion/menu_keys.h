// The game's menus worked for a player without a mouse: what a player's
// mouse would do to open a menu, light an item and choose it, worked out
// from the game's view. Nothing here presses anything: each answer is the
// pointer's steps, which the companion hands down as the player's mouse.
// The game's own tracking of the pointer does the rest (switching menus,
// lighting the item under it), so its rules stand where they differ from
// what a key asked for (GO! opens no menu before a game).
//
// The keys (BIOS words): F10 opens PROJECT; with a menu open the arrows
// move to the neighbouring button or item, Enter presses at the pointer and
// Esc presses on the open menu's top margin; F2 is GO! (a press on it with
// no game, its NEW with one).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/app/game_view.h"
#include "companion/board.h"

namespace tessera::companion {

struct PointerStep {
    enum class Kind {
        Move,        // the pointer goes there and stays
        LeftPress,   // a left press (and release) there, the pointer staying there
        RightPress,  // a right press (and release) there
    };
    Kind kind = Kind::Move;
    Point at;
    bool operator==(const PointerStep&) const = default;
};
using PointerSteps = std::vector<PointerStep>;

constexpr uint16_t F10Word = 0x4400;
constexpr uint16_t F2Word = 0x3C00;
constexpr uint16_t EnterWord = 0x1C0D;
constexpr uint16_t EscWord = 0x011B;

// The bar's buttons, left to right: how many the game has.
int menu_count(const GameView& view);
// Whether the bar's buttons take presses now (the bar is shown and the game
// takes input).
bool bar_enabled(const GameView& view);
// The index (0-based, left to right) of the open menu, or -1.
int open_menu_index(const GameView& view);
// "PROJECT", "GO!": the button's caption without its padding.
std::string menu_name(const GameView& view, int menu);
// "Load Session", "Hard": the item's text without a check mark's column.
std::string item_name(const GameView& view, int menu, int item);
// Whether item `item` (1-based) of menu `menu` carries the check mark (the
// difficulty chosen).
bool item_checked(const GameView& view, int menu, int item);
// What a player hears of the menus: "" with none open, "DIFFICULTY" with
// one open and no item lit, "DIFFICULTY: Hard" with one lit.
std::string lit_item_text(const GameView& view);

// The small interface a key, a pad or a touch goes through. `pointer` is
// where the game's pointer is now. Empty when there is nothing to do.
//   Opens menu `menu` (0-based) as a press on its button does; with the
//   bar hidden during a game, a right press shows it first. With a menu
//   open, the pointer goes to the button (the game switches menus).
PointerSteps open_menu(const GameView& view, int menu);
//   Lights item `item` (1-based) of the open menu: the pointer goes there.
PointerSteps light_item(const GameView& view, int item);
//   A press where the pointer is: the lit item is chosen.
PointerSteps choose(Point pointer);
//   A press on the open menu's top margin, which closes it.
PointerSteps close_menu(const GameView& view);
//   GO!: with no game a press on its button (which deals); with one, its NEW.
PointerSteps go(const GameView& view);

// A tap on a touch menu that offers the bar's buttons and the open menu's
// items: `item` 0 is menu `menu`'s button, else its item (1-based). The
// button opens its menu as a press on it does (GO! with no game deals), or
// with its menu open closes it, or with another open switches to it; an item
// of the open menu is lit and chosen. A tap on an item of a menu that is not
// open (a stale one) does nothing.
PointerSteps touch_menu(const GameView& view, int menu, int item);

// What a key does to the menus now; nullopt when the key is not a menu key
// at this moment (it then goes on as before).
std::optional<PointerSteps> menu_key(const GameView& view, Point pointer, uint16_t key_word);

}  // namespace tessera::companion
