// The PC keyboard's layout: scan codes by key place, and the characters the
// BIOS gives for them plain, shifted, with Ctrl and with Alt.
#include "kit/core/key_words.h"

#include <optional>

namespace kit::core {
namespace {

// A key that types characters. Zero in a column means the BIOS drops that
// combination.
struct TypingKey {
    PcKey key;
    uint8_t scan;
    char plain, shifted;
    uint8_t ctrl_character;  // character with Ctrl (scan code stays)
    uint8_t alt_scan;        // scan code with Alt (character 0)
};

// Letters are listed by place; their character comes from the layout.
constexpr TypingKey TypingKeys[] = {
    {PcKey::Digit1, 0x02, '1', '!', 0, 0x78},     {PcKey::Digit2, 0x03, '2', '@', 0, 0x79},
    {PcKey::Digit3, 0x04, '3', '#', 0, 0x7A},     {PcKey::Digit4, 0x05, '4', '$', 0, 0x7B},
    {PcKey::Digit5, 0x06, '5', '%', 0, 0x7C},     {PcKey::Digit6, 0x07, '6', '^', 0x1E, 0x7D},
    {PcKey::Digit7, 0x08, '7', '&', 0, 0x7E},     {PcKey::Digit8, 0x09, '8', '*', 0, 0x7F},
    {PcKey::Digit9, 0x0A, '9', '(', 0, 0x80},     {PcKey::Digit0, 0x0B, '0', ')', 0, 0x81},
    {PcKey::Minus, 0x0C, '-', '_', 0x1F, 0x82},   {PcKey::Equals, 0x0D, '=', '+', 0, 0x83},
    {PcKey::Q, 0x10, 'q', 'Q', 0, 0x10},          {PcKey::W, 0x11, 'w', 'W', 0, 0x11},
    {PcKey::E, 0x12, 'e', 'E', 0, 0x12},          {PcKey::R, 0x13, 'r', 'R', 0, 0x13},
    {PcKey::T, 0x14, 't', 'T', 0, 0x14},          {PcKey::Y, 0x15, 'y', 'Y', 0, 0x15},
    {PcKey::U, 0x16, 'u', 'U', 0, 0x16},          {PcKey::I, 0x17, 'i', 'I', 0, 0x17},
    {PcKey::O, 0x18, 'o', 'O', 0, 0x18},          {PcKey::P, 0x19, 'p', 'P', 0, 0x19},
    {PcKey::LeftBracket, 0x1A, '[', '{', 0x1B, 0}, {PcKey::RightBracket, 0x1B, ']', '}', 0x1D, 0},
    {PcKey::A, 0x1E, 'a', 'A', 0, 0x1E},          {PcKey::S, 0x1F, 's', 'S', 0, 0x1F},
    {PcKey::D, 0x20, 'd', 'D', 0, 0x20},          {PcKey::F, 0x21, 'f', 'F', 0, 0x21},
    {PcKey::G, 0x22, 'g', 'G', 0, 0x22},          {PcKey::H, 0x23, 'h', 'H', 0, 0x23},
    {PcKey::J, 0x24, 'j', 'J', 0, 0x24},          {PcKey::K, 0x25, 'k', 'K', 0, 0x25},
    {PcKey::L, 0x26, 'l', 'L', 0, 0x26},          {PcKey::Semicolon, 0x27, ';', ':', 0, 0},
    {PcKey::Apostrophe, 0x28, '\'', '"', 0, 0},   {PcKey::Grave, 0x29, '`', '~', 0, 0},
    {PcKey::Backslash, 0x2B, '\\', '|', 0x1C, 0}, {PcKey::NonUsBackslash, 0x56, '\\', '|', 0x1C, 0},
    {PcKey::Z, 0x2C, 'z', 'Z', 0, 0x2C},          {PcKey::X, 0x2D, 'x', 'X', 0, 0x2D},
    {PcKey::C, 0x2E, 'c', 'C', 0, 0x2E},          {PcKey::V, 0x2F, 'v', 'V', 0, 0x2F},
    {PcKey::B, 0x30, 'b', 'B', 0, 0x30},          {PcKey::N, 0x31, 'n', 'N', 0, 0x31},
    {PcKey::M, 0x32, 'm', 'M', 0, 0x32},          {PcKey::Comma, 0x33, ',', '<', 0, 0},
    {PcKey::Period, 0x34, '.', '>', 0, 0},        {PcKey::Slash, 0x35, '/', '?', 0, 0},
    {PcKey::Space, 0x39, ' ', ' ', ' ', 0},
};

// Keys with a fixed word, shift or not.
struct ControlKey {
    PcKey key;
    uint16_t plain, shifted, ctrl, alt;
};
constexpr ControlKey ControlKeys[] = {
    {PcKey::Escape, 0x011B, 0x011B, 0x011B, 0x0100},
    {PcKey::Backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {PcKey::Tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {PcKey::Enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {PcKey::KeypadEnter, 0x1C0D, 0x1C0D, 0x1C0A, 0},
    {PcKey::KeypadDivide, 0x352F, 0x352F, 0, 0},
    {PcKey::KeypadMultiply, 0x372A, 0x372A, 0, 0},
    {PcKey::KeypadMinus, 0x4A2D, 0x4A2D, 0, 0},
    {PcKey::KeypadPlus, 0x4E2B, 0x4E2B, 0, 0},
    // The editing block and the arrows: extended keys, character 0.
    {PcKey::Home, 0x4700, 0x4700, 0x7700, 0},
    {PcKey::Up, 0x4800, 0x4800, 0, 0},
    {PcKey::PageUp, 0x4900, 0x4900, 0x8400, 0},
    {PcKey::Left, 0x4B00, 0x4B00, 0x7300, 0},
    {PcKey::Right, 0x4D00, 0x4D00, 0x7400, 0},
    {PcKey::End, 0x4F00, 0x4F00, 0x7500, 0},
    {PcKey::Down, 0x5000, 0x5000, 0, 0},
    {PcKey::PageDown, 0x5100, 0x5100, 0x7600, 0},
    {PcKey::Insert, 0x5200, 0x5200, 0, 0},
    {PcKey::Delete, 0x5300, 0x5300, 0, 0},
    {PcKey::F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
};

// The numeric keypad: digits while Num Lock is on (and Shift is not held),
// the editing keys otherwise.
struct KeypadKey {
    PcKey key;
    uint8_t scan;
    char digit;
};
constexpr KeypadKey KeypadKeys[] = {
    {PcKey::Keypad7, 0x47, '7'}, {PcKey::Keypad8, 0x48, '8'}, {PcKey::Keypad9, 0x49, '9'},
    {PcKey::Keypad4, 0x4B, '4'}, {PcKey::Keypad5, 0x4C, '5'}, {PcKey::Keypad6, 0x4D, '6'},
    {PcKey::Keypad1, 0x4F, '1'}, {PcKey::Keypad2, 0x50, '2'}, {PcKey::Keypad3, 0x51, '3'},
    {PcKey::Keypad0, 0x52, '0'}, {PcKey::KeypadPeriod, 0x53, '.'},
};

constexpr uint16_t word(uint8_t scan, uint8_t character) { return static_cast<uint16_t>(scan << 8 | character); }

// The US shift of an unshifted symbol, for layouts whose key for it sits
// elsewhere: the character follows the symbol, not the place.
std::optional<char> us_shifted(char symbol) {
    for (const TypingKey& key : TypingKeys)
        if (key.plain == symbol) return key.shifted;
    return std::nullopt;
}

uint16_t typing_key_word(const TypingKey& key, char layout_symbol, const KeyModifiers& modifiers) {
    char base = key.plain;
    if (layout_symbol >= 0x20 && layout_symbol < 0x7F) base = layout_symbol;
    bool letter = base >= 'a' && base <= 'z';

    if (modifiers.alt) return key.alt_scan ? word(key.alt_scan, 0) : 0;
    if (modifiers.ctrl) {
        // Ctrl+Shift+Z types Ctrl+Y's word: today's programs take it for redo
        // (the companion does), and the game treats either Ctrl key alike.
        if (letter && base == 'z' && modifiers.shift) return word(0x15, 0x19);
        if (letter) return word(key.scan, static_cast<uint8_t>(base - 'a' + 1));
        if (key.key == PcKey::Digit2) return word(0x03, 0);  // Ctrl+2 is the NUL character
        return key.ctrl_character ? word(key.scan, key.ctrl_character) : 0;
    }
    char character = base;
    if (letter) {
        if (modifiers.shift != modifiers.caps_lock) character = static_cast<char>(base - 'a' + 'A');
    } else if (modifiers.shift) {
        character = us_shifted(base).value_or(base == key.plain ? key.shifted : base);
    }
    return word(key.scan, static_cast<uint8_t>(character));
}

std::optional<uint16_t> function_key_word(PcKey key, const KeyModifiers& modifiers) {
    if (key < PcKey::F1 || key > PcKey::F10) return std::nullopt;
    int index = static_cast<int>(key) - static_cast<int>(PcKey::F1);
    uint8_t base = modifiers.alt ? 0x68 : modifiers.ctrl ? 0x5E : modifiers.shift ? 0x54 : 0x3B;
    return word(static_cast<uint8_t>(base + index), 0);
}

}  // namespace

uint16_t bios_key_word(PcKey key, char layout_symbol, KeyModifiers modifiers) {
    if (key == PcKey::None) return 0;
    for (const TypingKey& typing : TypingKeys)
        if (typing.key == key) return typing_key_word(typing, layout_symbol, modifiers);
    for (const ControlKey& control : ControlKeys)
        if (control.key == key)
            return modifiers.alt ? control.alt : modifiers.ctrl ? control.ctrl
                                              : modifiers.shift ? control.shifted : control.plain;
    for (const KeypadKey& keypad : KeypadKeys) {
        if (keypad.key != key) continue;
        if (modifiers.alt || modifiers.ctrl) return 0;
        return modifiers.num_lock != modifiers.shift ? word(keypad.scan, static_cast<uint8_t>(keypad.digit))
                                                     : word(keypad.scan, 0);
    }
    if (auto function = function_key_word(key, modifiers)) return *function;
    return 0;
}

}  // namespace kit::core
