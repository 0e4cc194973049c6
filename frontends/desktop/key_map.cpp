// SDL's scancodes as the PC keyboard's key places; the words themselves come
// from the kit's keyboard table (kit/core/key_words.h).
#include "frontends/desktop/key_map.h"

#include "kit/core/key_words.h"

namespace tessera::desktop {
namespace {

using kit::core::PcKey;

// A scancode names a physical key position, independent of the active layout, and is paired with
// the kit's PC key at that position.
struct Place {
    SDL_Scancode scancode;
    PcKey key;
};

// Keys not listed here, among them F11 and every modifier key, come out of `place_of` as
// `PcKey::None`.
constexpr Place Places[] = {
    {SDL_SCANCODE_ESCAPE, PcKey::Escape},
    {SDL_SCANCODE_1, PcKey::Digit1}, {SDL_SCANCODE_2, PcKey::Digit2}, {SDL_SCANCODE_3, PcKey::Digit3},
    {SDL_SCANCODE_4, PcKey::Digit4}, {SDL_SCANCODE_5, PcKey::Digit5}, {SDL_SCANCODE_6, PcKey::Digit6},
    {SDL_SCANCODE_7, PcKey::Digit7}, {SDL_SCANCODE_8, PcKey::Digit8}, {SDL_SCANCODE_9, PcKey::Digit9},
    {SDL_SCANCODE_0, PcKey::Digit0}, {SDL_SCANCODE_MINUS, PcKey::Minus}, {SDL_SCANCODE_EQUALS, PcKey::Equals},
    {SDL_SCANCODE_BACKSPACE, PcKey::Backspace}, {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_Q, PcKey::Q}, {SDL_SCANCODE_W, PcKey::W}, {SDL_SCANCODE_E, PcKey::E}, {SDL_SCANCODE_R, PcKey::R},
    {SDL_SCANCODE_T, PcKey::T}, {SDL_SCANCODE_Y, PcKey::Y}, {SDL_SCANCODE_U, PcKey::U}, {SDL_SCANCODE_I, PcKey::I},
    {SDL_SCANCODE_O, PcKey::O}, {SDL_SCANCODE_P, PcKey::P},
    {SDL_SCANCODE_LEFTBRACKET, PcKey::LeftBracket}, {SDL_SCANCODE_RIGHTBRACKET, PcKey::RightBracket},
    {SDL_SCANCODE_RETURN, PcKey::Enter},
    {SDL_SCANCODE_A, PcKey::A}, {SDL_SCANCODE_S, PcKey::S}, {SDL_SCANCODE_D, PcKey::D}, {SDL_SCANCODE_F, PcKey::F},
    {SDL_SCANCODE_G, PcKey::G}, {SDL_SCANCODE_H, PcKey::H}, {SDL_SCANCODE_J, PcKey::J}, {SDL_SCANCODE_K, PcKey::K},
    {SDL_SCANCODE_L, PcKey::L}, {SDL_SCANCODE_SEMICOLON, PcKey::Semicolon},
    {SDL_SCANCODE_APOSTROPHE, PcKey::Apostrophe}, {SDL_SCANCODE_GRAVE, PcKey::Grave},
    {SDL_SCANCODE_BACKSLASH, PcKey::Backslash}, {SDL_SCANCODE_NONUSBACKSLASH, PcKey::NonUsBackslash},
    {SDL_SCANCODE_Z, PcKey::Z}, {SDL_SCANCODE_X, PcKey::X}, {SDL_SCANCODE_C, PcKey::C}, {SDL_SCANCODE_V, PcKey::V},
    {SDL_SCANCODE_B, PcKey::B}, {SDL_SCANCODE_N, PcKey::N}, {SDL_SCANCODE_M, PcKey::M},
    {SDL_SCANCODE_COMMA, PcKey::Comma}, {SDL_SCANCODE_PERIOD, PcKey::Period}, {SDL_SCANCODE_SLASH, PcKey::Slash},
    {SDL_SCANCODE_SPACE, PcKey::Space},
    {SDL_SCANCODE_F1, PcKey::F1}, {SDL_SCANCODE_F2, PcKey::F2}, {SDL_SCANCODE_F3, PcKey::F3},
    {SDL_SCANCODE_F4, PcKey::F4}, {SDL_SCANCODE_F5, PcKey::F5}, {SDL_SCANCODE_F6, PcKey::F6},
    {SDL_SCANCODE_F7, PcKey::F7}, {SDL_SCANCODE_F8, PcKey::F8}, {SDL_SCANCODE_F9, PcKey::F9},
    {SDL_SCANCODE_F10, PcKey::F10}, {SDL_SCANCODE_F12, PcKey::F12},
    {SDL_SCANCODE_HOME, PcKey::Home}, {SDL_SCANCODE_UP, PcKey::Up}, {SDL_SCANCODE_PAGEUP, PcKey::PageUp},
    {SDL_SCANCODE_LEFT, PcKey::Left}, {SDL_SCANCODE_RIGHT, PcKey::Right}, {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_DOWN, PcKey::Down}, {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    {SDL_SCANCODE_INSERT, PcKey::Insert}, {SDL_SCANCODE_DELETE, PcKey::Delete},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::KeypadDivide}, {SDL_SCANCODE_KP_MULTIPLY, PcKey::KeypadMultiply},
    {SDL_SCANCODE_KP_MINUS, PcKey::KeypadMinus}, {SDL_SCANCODE_KP_PLUS, PcKey::KeypadPlus},
    {SDL_SCANCODE_KP_ENTER, PcKey::KeypadEnter},
    {SDL_SCANCODE_KP_7, PcKey::Keypad7}, {SDL_SCANCODE_KP_8, PcKey::Keypad8}, {SDL_SCANCODE_KP_9, PcKey::Keypad9},
    {SDL_SCANCODE_KP_4, PcKey::Keypad4}, {SDL_SCANCODE_KP_5, PcKey::Keypad5}, {SDL_SCANCODE_KP_6, PcKey::Keypad6},
    {SDL_SCANCODE_KP_1, PcKey::Keypad1}, {SDL_SCANCODE_KP_2, PcKey::Keypad2}, {SDL_SCANCODE_KP_3, PcKey::Keypad3},
    {SDL_SCANCODE_KP_0, PcKey::Keypad0}, {SDL_SCANCODE_KP_PERIOD, PcKey::KeypadPeriod},
};

// A linear scan on each key press, where the first matching entry wins. An unlisted scancode is
// handed on as `PcKey::None`.
PcKey place_of(SDL_Scancode scancode) {
    for (const Place& place : Places)
        if (place.scancode == scancode) return place.key;
    return PcKey::None;
}

}  // namespace

// `modifiers` is SDL's KMOD_ mask. Each group constant used below, such as KMOD_SHIFT, covers both
// the left and right keys, so either side sets the flag.
uint16_t bios_key_word(SDL_Scancode scancode, SDL_Keycode symbol, uint16_t modifiers) {
    kit::core::KeyModifiers held;
    // Converting the masked value to bool turns any set bit of the group into true.
    held.shift = modifiers & KMOD_SHIFT;
    held.ctrl = modifiers & KMOD_CTRL;
    held.alt = modifiers & KMOD_ALT;
    held.caps_lock = modifiers & KMOD_CAPS;
    held.num_lock = modifiers & KMOD_NUM;
    // The layout's symbol when it is a printable character; the US one otherwise.
    char layout_symbol = symbol >= 0x20 && symbol < 0x7F ? static_cast<char>(symbol) : 0;
    return kit::core::bios_key_word(place_of(scancode), layout_symbol, held);
}

// Matched by the layout's keycode, not by the key's position.
bool is_screenshot_key(SDL_Keycode symbol) { return symbol == SDLK_F12; }

// F11 toggles whatever modifiers are held; Enter needs Alt.
bool is_fullscreen_toggle(SDL_Keycode symbol, uint16_t modifiers) {
    if (symbol == SDLK_F11) return true;
    // Both the main Enter and the keypad Enter count, with either Alt key. Shift or Ctrl held as
    // well does not stop the toggle, since only the Alt bits are tested.
    return (symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER) && (modifiers & KMOD_ALT);
}

}  // namespace tessera::desktop
