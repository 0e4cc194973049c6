// The BIOS key words typed by the desktop keyboard.
#include "frontends/desktop/key_map.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

using tessera::desktop::bios_key_word;
using tessera::desktop::is_fullscreen_toggle;

// One table row: a readable name for messages and test names, the SDL scan code and key symbol,
// the modifier mask, and the expected word.
struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode symbol;
    uint16_t modifiers;
    uint16_t word;
};

class KeyWords : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyWords, TypeTheWordOfThePcKeyboard) {
    const KeyCase& key = GetParam();
    // On failure the actual word is printed in hex so it can be compared with the table.
    EXPECT_EQ(bios_key_word(key.scancode, key.symbol, key.modifiers), key.word)
        << key.name << ": got 0x" << std::hex << bios_key_word(key.scancode, key.symbol, key.modifiers);
}

constexpr uint16_t None = KMOD_NONE;

// Each word has the scan code in its high byte and the character in its low byte: y is 0x1579,
// with 0x15 from the key's place and 0x79 the letter. Shift or Caps Lock give the capital, and
// both together cancel out; Ctrl gives control characters and Alt a zero character. A word of 0
// means the key types nothing: a lone modifier, Ctrl+5, or a key with no PC counterpart.
const KeyCase Cases[] = {
    {"esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, None, 0x011B},
    {"enter", SDL_SCANCODE_RETURN, SDLK_RETURN, None, 0x1C0D},
    {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, None, 0x1C0D},
    {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, None, 0x0E08},
    {"tab", SDL_SCANCODE_TAB, SDLK_TAB, None, 0x0F09},
    {"shift tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, 0x0F00},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, None, 0x3920},
    {"y", SDL_SCANCODE_Y, SDLK_y, None, 0x1579},
    {"Y with shift", SDL_SCANCODE_Y, SDLK_y, KMOD_RSHIFT, 0x1559},
    {"Y with caps lock", SDL_SCANCODE_Y, SDLK_y, KMOD_CAPS, 0x1559},
    {"y with caps lock and shift", SDL_SCANCODE_Y, SDLK_y, KMOD_CAPS | KMOD_LSHIFT, 0x1579},
    {"n", SDL_SCANCODE_N, SDLK_n, None, 0x316E},
    // A German layout has z where the US keyboard has y: the character
    // follows the layout, the scan code the place.
    {"z on a German keyboard", SDL_SCANCODE_Y, SDLK_z, None, 0x157A},
    {"digit 3", SDL_SCANCODE_3, SDLK_3, None, 0x0433},
    {"shifted 3", SDL_SCANCODE_3, SDLK_3, KMOD_LSHIFT, 0x0423},
    {"shifted slash", SDL_SCANCODE_SLASH, SDLK_SLASH, KMOD_LSHIFT, 0x353F},
    {"apostrophe", SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, None, 0x2827},
    {"ctrl c", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, 0x2E03},
    {"ctrl enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RCTRL, 0x1C0A},
    {"ctrl 2 is NUL", SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL, 0x0300},
    {"ctrl 5 types nothing", SDL_SCANCODE_5, SDLK_5, KMOD_LCTRL, 0},
    {"alt x", SDL_SCANCODE_X, SDLK_x, KMOD_LALT, 0x2D00},
    {"alt 1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, 0x7800},
    {"up", SDL_SCANCODE_UP, SDLK_UP, None, 0x4800},
    {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, None, 0x5000},
    {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, None, 0x4B00},
    {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, None, 0x4D00},
    {"ctrl right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL, 0x7400},
    {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, None, 0x5300},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, None, 0x3B00},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, None, 0x4400},
    {"shift F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, 0x5400},
    {"alt F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LALT, 0x7100},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, None, 0x8600},
    {"keypad 7 with num lock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, 0x4737},
    {"keypad 7 without num lock is home", SDL_SCANCODE_KP_7, SDLK_KP_7, None, 0x4700},
    {"keypad minus", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, None, 0x4A2D},
    {"shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, 0},
    {"a key the PC lacks", SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, None, 0},
};
// Test names from the case names: letters and digits only.
std::string Case_Name(const testing::TestParamInfo<KeyCase>& info) {
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    // The row index keeps names distinct when two case names reduce to the same string.
    return name + "_" + std::to_string(info.index);
}
INSTANTIATE_TEST_SUITE_P(Table, KeyWords, testing::ValuesIn(Cases), Case_Name);

// Either Alt with Return, or F11 alone, is the toggle; Ctrl+Return, plain Return and other
// function keys are not.
TEST(FullscreenToggle, AltEnterAndF11BelongToTheWindow) {
    EXPECT_TRUE(is_fullscreen_toggle(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(is_fullscreen_toggle(SDLK_RETURN, KMOD_RALT));
    EXPECT_TRUE(is_fullscreen_toggle(SDLK_F11, KMOD_NONE));
    EXPECT_FALSE(is_fullscreen_toggle(SDLK_RETURN, KMOD_NONE));
    EXPECT_FALSE(is_fullscreen_toggle(SDLK_RETURN, KMOD_LCTRL));
    EXPECT_FALSE(is_fullscreen_toggle(SDLK_F10, KMOD_NONE));
}

}  // namespace
