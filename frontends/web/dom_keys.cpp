/*
 * Turns a browser keyboard event into the kit's key word: the event's code names the physical key,
 * found in a table of places, its key text gives the printed character where it can be trusted,
 * and both go with the modifier bits to kit::core::bios_key_word. Events with Meta held give 0.
 */
#include "frontends/web/dom_keys.h"

namespace tessera::web {
namespace {

using kit::core::PcKey;

// One physical key: its DOM code and the PcKey it stands for.
struct Place {
    std::string_view code;
    PcKey key;
};

// Searched from the start, first match wins; a code not listed gives PcKey::None.
constexpr Place Places[] = {
    {"Escape", PcKey::Escape},
    {"Digit1", PcKey::Digit1}, {"Digit2", PcKey::Digit2}, {"Digit3", PcKey::Digit3}, {"Digit4", PcKey::Digit4},
    {"Digit5", PcKey::Digit5}, {"Digit6", PcKey::Digit6}, {"Digit7", PcKey::Digit7}, {"Digit8", PcKey::Digit8},
    {"Digit9", PcKey::Digit9}, {"Digit0", PcKey::Digit0}, {"Minus", PcKey::Minus}, {"Equal", PcKey::Equals},
    {"Backspace", PcKey::Backspace}, {"Tab", PcKey::Tab},
    {"KeyQ", PcKey::Q}, {"KeyW", PcKey::W}, {"KeyE", PcKey::E}, {"KeyR", PcKey::R}, {"KeyT", PcKey::T},
    {"KeyY", PcKey::Y}, {"KeyU", PcKey::U}, {"KeyI", PcKey::I}, {"KeyO", PcKey::O}, {"KeyP", PcKey::P},
    {"BracketLeft", PcKey::LeftBracket}, {"BracketRight", PcKey::RightBracket}, {"Enter", PcKey::Enter},
    {"KeyA", PcKey::A}, {"KeyS", PcKey::S}, {"KeyD", PcKey::D}, {"KeyF", PcKey::F}, {"KeyG", PcKey::G},
    {"KeyH", PcKey::H}, {"KeyJ", PcKey::J}, {"KeyK", PcKey::K}, {"KeyL", PcKey::L},
    {"Semicolon", PcKey::Semicolon}, {"Quote", PcKey::Apostrophe}, {"Backquote", PcKey::Grave},
    {"Backslash", PcKey::Backslash}, {"IntlBackslash", PcKey::NonUsBackslash},
    {"KeyZ", PcKey::Z}, {"KeyX", PcKey::X}, {"KeyC", PcKey::C}, {"KeyV", PcKey::V}, {"KeyB", PcKey::B},
    {"KeyN", PcKey::N}, {"KeyM", PcKey::M}, {"Comma", PcKey::Comma}, {"Period", PcKey::Period},
    {"Slash", PcKey::Slash}, {"Space", PcKey::Space},
    {"F1", PcKey::F1}, {"F2", PcKey::F2}, {"F3", PcKey::F3}, {"F4", PcKey::F4}, {"F5", PcKey::F5},
    {"F6", PcKey::F6}, {"F7", PcKey::F7}, {"F8", PcKey::F8}, {"F9", PcKey::F9}, {"F10", PcKey::F10},
    {"F12", PcKey::F12},
    {"Home", PcKey::Home}, {"ArrowUp", PcKey::Up}, {"PageUp", PcKey::PageUp}, {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right}, {"End", PcKey::End}, {"ArrowDown", PcKey::Down}, {"PageDown", PcKey::PageDown},
    {"Insert", PcKey::Insert}, {"Delete", PcKey::Delete},
    {"NumpadDivide", PcKey::KeypadDivide}, {"NumpadMultiply", PcKey::KeypadMultiply},
    {"NumpadSubtract", PcKey::KeypadMinus}, {"NumpadAdd", PcKey::KeypadPlus}, {"NumpadEnter", PcKey::KeypadEnter},
    {"Numpad7", PcKey::Keypad7}, {"Numpad8", PcKey::Keypad8}, {"Numpad9", PcKey::Keypad9},
    {"Numpad4", PcKey::Keypad4}, {"Numpad5", PcKey::Keypad5}, {"Numpad6", PcKey::Keypad6},
    {"Numpad1", PcKey::Keypad1}, {"Numpad2", PcKey::Keypad2}, {"Numpad3", PcKey::Keypad3},
    {"Numpad0", PcKey::Keypad0}, {"NumpadDecimal", PcKey::KeypadPeriod},
};

// The character the layout prints on the key, unshifted, as far as the
// event tells it: a letter typed is its key's letter whatever the shift; any
// other character is the key's own only when no shift made it.
char layout_symbol(std::string_view key, bool shift) {
    // Key texts longer than one character ("Enter", "Shift", a multi-byte character) give 0,
    // meaning no symbol.
    if (key.size() != 1) return 0;
    char c = key[0];
    // Control characters and bytes outside printable ASCII give 0, including those a signed char
    // makes negative.
    if (c < 0x20 || c > 0x7E) return 0;
    // Capitals fold to lower case, so "A" typed with shift or caps lock gives 'a'.
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') return c;
    // With shift held, a digit or punctuation key may report its shifted character rather than its
    // own, so none is given.
    return shift ? 0 : c;
}

}  // namespace

PcKey pc_key_for_code(std::string_view code) {
    for (const Place& place : Places)
        if (place.code == code) return place.key;
    return PcKey::None;
}

uint16_t bios_key_word_for_event(std::string_view code, std::string_view key, uint32_t modifiers) {
    // Returns before anything else is read, so no key word is made for any event with Meta held.
    if (modifiers & MetaBit) return 0;
    kit::core::KeyModifiers held;
    held.shift = modifiers & ShiftBit;
    held.ctrl = modifiers & CtrlBit;
    held.alt = modifiers & AltBit;
    held.caps_lock = modifiers & CapsLockBit;
    held.num_lock = modifiers & NumLockBit;
    // Only shift reaches layout_symbol; caps lock does not change whether a symbol is trusted.
    return kit::core::bios_key_word(pc_key_for_code(code), layout_symbol(key, held.shift), held);
}

}  // namespace tessera::web
