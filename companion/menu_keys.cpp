#include "companion/menu_keys.h"

#include <cstring>

#include "companion/keyboard_play.h"

namespace tessera::companion {
namespace {

Point centre(const GameViewRect& rect) { return {(rect.X1 + rect.X2) / 2, (rect.Y1 + rect.Y2) / 2}; }

bool inside(const GameViewRect& rect, Point point) {
    return rect.X1 <= point.x && point.x <= rect.X2 && rect.Y1 <= point.y && point.y <= rect.Y2;
}

template <size_t N>
std::string text_of(const std::array<char, N>& text) {
    return std::string(text.data(), strnlen(text.data(), N));
}

// The game marks the difficulty chosen so in the item's first column.
constexpr char CheckMark = '>';

// Without the padding around a caption, or the check mark's column before an item.
std::string trimmed(std::string text, std::string_view leading) {
    const size_t first = text.find_first_not_of(leading);
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool valid_menu(const GameView& view, int menu) { return menu >= 0 && menu < menu_count(view); }

void move_to(PointerSteps& steps, Point at) { steps.push_back({PointerStep::Kind::Move, at}); }
void left_press(PointerSteps& steps, Point at) { steps.push_back({PointerStep::Kind::LeftPress, at}); }

// During a game the bar comes back with a right press, as the player's would.
void show_bar(const GameView& view, PointerSteps& steps, Point at) {
    if (!view.MenuVisible && view.GameStarted) steps.push_back({PointerStep::Kind::RightPress, at});
}

// The buttons take presses: the bar is shown, or comes back with a right press.
bool bar_reachable(const GameView& view, int menu) {
    return valid_menu(view, menu) && (view.Menus[size_t(menu)].Enabled || (!view.MenuVisible && view.GameStarted));
}

// The open menu's item under `pointer` by its bands, 0 for none.
int item_under(const GameViewMenu& menu, Point pointer) {
    for (int item = 1; item <= menu.ItemCount; ++item)
        if (inside(menu.Items[size_t(item - 1)], pointer)) return item;
    return 0;
}

// The button the arrows go on from: the one under the pointer, else the open menu's.
int button_now(const GameView& view, Point pointer) {
    for (int menu = 0; menu < menu_count(view); ++menu)
        if (inside(view.Menus[size_t(menu)].Button, pointer)) return menu;
    return open_menu_index(view);
}

}  // namespace

int menu_count(const GameView& view) {
    int count = 0;
    while (count < static_cast<int>(view.Menus.size()) && view.Menus[size_t(count)].Key != 0) ++count;
    return count;
}

bool bar_enabled(const GameView& view) {
    for (int menu = 0; menu < menu_count(view); ++menu)
        if (view.Menus[size_t(menu)].Enabled) return true;
    return false;
}

int open_menu_index(const GameView& view) {
    if (view.OpenMenu == 0) return -1;
    for (int menu = 0; menu < menu_count(view); ++menu)
        if (view.Menus[size_t(menu)].Key == view.OpenMenu) return menu;
    return -1;
}

std::string menu_name(const GameView& view, int menu) {
    if (!valid_menu(view, menu)) return {};
    return trimmed(text_of(view.Menus[size_t(menu)].Caption), " ");
}

namespace {

// Item `item`'s text as drawn, "" for no such item.
std::string item_text(const GameView& view, int menu, int item) {
    if (!valid_menu(view, menu) || item < 1 || item > view.Menus[size_t(menu)].ItemCount) return {};
    return text_of(view.Menus[size_t(menu)].ItemTexts[size_t(item - 1)]);
}

}  // namespace

std::string item_name(const GameView& view, int menu, int item) {
    return trimmed(item_text(view, menu, item), std::string{' ', CheckMark});
}

bool item_checked(const GameView& view, int menu, int item) {
    return item_text(view, menu, item).starts_with(CheckMark);
}

std::string lit_item_text(const GameView& view) {
    const int menu = open_menu_index(view);
    if (menu < 0) return {};
    std::string text = menu_name(view, menu);
    if (const std::string item = item_name(view, menu, view.LitItem); !item.empty()) text += ": " + item;
    return text;
}

PointerSteps open_menu(const GameView& view, int menu) {
    PointerSteps steps;
    if (!bar_reachable(view, menu)) return steps;
    const Point button = centre(view.Menus[size_t(menu)].Button);
    if (view.OpenMenu != 0) {
        // The game switches menus as the pointer passes over a button.
        if (open_menu_index(view) != menu) move_to(steps, button);
        return steps;
    }
    show_bar(view, steps, button);
    left_press(steps, button);
    return steps;
}

PointerSteps light_item(const GameView& view, int item) {
    const int menu = open_menu_index(view);
    if (menu < 0 || item < 1 || item > view.Menus[size_t(menu)].ItemCount) return {};
    const GameViewMenu& shown = view.Menus[size_t(menu)];
    const GameViewRect& band = shown.Items[size_t(item - 1)];
    return {{PointerStep::Kind::Move, {centre(shown.Box).x, (band.Y1 + band.Y2) / 2}}};
}

PointerSteps choose(Point pointer) { return {{PointerStep::Kind::LeftPress, pointer}}; }

PointerSteps close_menu(const GameView& view) {
    const int menu = open_menu_index(view);
    if (menu < 0) return {};
    const GameViewRect& box = view.Menus[size_t(menu)].Box;
    // Above the first item's band: the game finds no item there and closes the menu.
    return {{PointerStep::Kind::LeftPress, {centre(box).x, box.Y1 + 1}}};
}

PointerSteps go(const GameView& view) {
    PointerSteps steps;
    // GO! is the bar's last button.
    const int go_menu = menu_count(view) - 1;
    if (!bar_reachable(view, go_menu)) return steps;
    const GameViewMenu& go_button = view.Menus[size_t(go_menu)];
    const Point button = centre(go_button.Button);
    // A press outside the open menu closes it first. Every step is a press
    // that carries its point, so the game takes them one by one whatever
    // its tracking of the pointer does in between.
    if (view.OpenMenu != 0 && open_menu_index(view) != go_menu) left_press(steps, button);
    if (!view.GameStarted) {
        // With no game a press on GO! deals.
        left_press(steps, button);
        return steps;
    }
    if (open_menu_index(view) != go_menu) {
        show_bar(view, steps, button);
        left_press(steps, button);
    }
    const GameViewRect& first = go_button.Items[0];
    left_press(steps, {centre(go_button.Box).x, (first.Y1 + first.Y2) / 2});
    return steps;
}

PointerSteps touch_menu(const GameView& view, int menu, int item) {
    if (!valid_menu(view, menu)) return {};
    const bool menu_open = open_menu_index(view) == menu;
    if (item == 0) {
        // A press on the pressed button closes its menu.
        if (menu_open) return choose(centre(view.Menus[size_t(menu)].Button));
        return open_menu(view, menu);
    }
    if (!menu_open) return {};
    PointerSteps steps = light_item(view, item);
    if (steps.empty()) return steps;
    const PointerSteps press = choose(steps.back().at);
    steps.insert(steps.end(), press.begin(), press.end());
    return steps;
}

std::optional<PointerSteps> menu_key(const GameView& view, Point pointer, uint16_t key_word) {
    const int count = menu_count(view);
    if (count == 0) return std::nullopt;
    const int open_index = open_menu_index(view);
    if (key_word == F10Word) {
        if (!bar_reachable(view, 0)) return std::nullopt;
        // F10 again closes PROJECT, as a press on its pressed button does.
        if (open_index == 0) return choose(centre(view.Menus[0].Button));
        return open_menu(view, 0);
    }
    if (key_word == F2Word) {
        if (!bar_reachable(view, count - 1)) return std::nullopt;
        return go(view);
    }
    if (open_index < 0) return std::nullopt;
    if (key_word == EnterWord) return choose(pointer);
    if (key_word == EscWord) return close_menu(view);
    const std::optional<Arrow> arrow = arrow_of(key_word);
    if (!arrow) return std::nullopt;
    if (*arrow == Arrow::Left || *arrow == Arrow::Right) {
        const int step = *arrow == Arrow::Right ? 1 : count - 1;
        const int next = (button_now(view, pointer) + step) % count;
        return PointerSteps{{PointerStep::Kind::Move, centre(view.Menus[size_t(next)].Button)}};
    }
    const GameViewMenu& menu = view.Menus[size_t(open_index)];
    if (menu.ItemCount == 0) return PointerSteps{};
    int item = view.LitItem != 0 ? view.LitItem : item_under(menu, pointer);
    if (*arrow == Arrow::Down)
        item = item % menu.ItemCount + 1;
    else
        item = item <= 1 ? menu.ItemCount : item - 1;
    return light_item(view, item);
}

}  // namespace tessera::companion
