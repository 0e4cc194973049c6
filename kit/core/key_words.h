// The PC keyboard as the BIOS reads it: each key by its place on the
// keyboard, and the key word (scan code in the high byte, character in the
// low byte) that pressing it types. Every front end maps its own key events
// onto these places (SDL's scancodes, a browser's key codes), so the words
// are the same whatever the window system.
#pragma once

#include <cstdint>

namespace kit::core {

// Named by the US keyboard's legends. F11 is missing on purpose: every front
// end keeps it for its own full-screen switch.
enum class PcKey : uint8_t {
    None,
    Escape,
    Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0, Minus, Equals, Backspace,
    Tab, Q, W, E, R, T, Y, U, I, O, P, LeftBracket, RightBracket, Enter,
    A, S, D, F, G, H, J, K, L, Semicolon, Apostrophe, Grave, Backslash,
    NonUsBackslash, Z, X, C, V, B, N, M, Comma, Period, Slash,
    Space,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F12,
    Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete,
    KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
    Keypad7, Keypad8, Keypad9, Keypad4, Keypad5, Keypad6, Keypad1, Keypad2, Keypad3, Keypad0, KeypadPeriod,
};

struct KeyModifiers {
    bool shift = false, ctrl = false, alt = false;
    bool caps_lock = false, num_lock = false;
};

// The key word a press of `key` types, or 0 when the PC keyboard types
// nothing for it (PcKey::None, a combination the BIOS drops). The scan code
// follows the key's place; the character follows `layout_symbol`, the
// character the active layout prints on the key unshifted ('z' on the Y key
// of a German keyboard), shifted as a US keyboard would shift it; with
// `layout_symbol` 0 (or outside printable ASCII) the US keyboard's own is
// used. Extended keys (arrows, F-keys, the editing block) have character 0.
uint16_t bios_key_word(PcKey key, char layout_symbol, KeyModifiers modifiers);

}  // namespace kit::core
