// The PC keyboard's layout: scan codes by key position, and the characters
// the BIOS gives for them plain, shifted, with Ctrl and with Alt.
#include "platform/desktop/key_map.h"

#include <array>
#include <optional>

namespace kit::desktop {
namespace {

// A key that types characters. Zero in a column means the BIOS drops that
// combination.
struct TypingKey {
    SDL_Scancode scancode;
    uint8_t scan;
    char plain, shifted;
    uint8_t ctrl_character;  // character with Ctrl (scan code stays)
    uint8_t alt_scan;        // scan code with Alt (character 0)
};

// Letters are listed by position; their character comes from the layout.
constexpr TypingKey TypingKeys[] = {
    {SDL_SCANCODE_1, 0x02, '1', '!', 0, 0x78},     {SDL_SCANCODE_2, 0x03, '2', '@', 0, 0x79},
    {SDL_SCANCODE_3, 0x04, '3', '#', 0, 0x7A},     {SDL_SCANCODE_4, 0x05, '4', '$', 0, 0x7B},
    {SDL_SCANCODE_5, 0x06, '5', '%', 0, 0x7C},     {SDL_SCANCODE_6, 0x07, '6', '^', 0x1E, 0x7D},
    {SDL_SCANCODE_7, 0x08, '7', '&', 0, 0x7E},     {SDL_SCANCODE_8, 0x09, '8', '*', 0, 0x7F},
    {SDL_SCANCODE_9, 0x0A, '9', '(', 0, 0x80},     {SDL_SCANCODE_0, 0x0B, '0', ')', 0, 0x81},
    {SDL_SCANCODE_MINUS, 0x0C, '-', '_', 0x1F, 0x82},
    {SDL_SCANCODE_EQUALS, 0x0D, '=', '+', 0, 0x83},
    {SDL_SCANCODE_Q, 0x10, 'q', 'Q', 0, 0x10},     {SDL_SCANCODE_W, 0x11, 'w', 'W', 0, 0x11},
    {SDL_SCANCODE_E, 0x12, 'e', 'E', 0, 0x12},     {SDL_SCANCODE_R, 0x13, 'r', 'R', 0, 0x13},
    {SDL_SCANCODE_T, 0x14, 't', 'T', 0, 0x14},     {SDL_SCANCODE_Y, 0x15, 'y', 'Y', 0, 0x15},
    {SDL_SCANCODE_U, 0x16, 'u', 'U', 0, 0x16},     {SDL_SCANCODE_I, 0x17, 'i', 'I', 0, 0x17},
    {SDL_SCANCODE_O, 0x18, 'o', 'O', 0, 0x18},     {SDL_SCANCODE_P, 0x19, 'p', 'P', 0, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, '[', '{', 0x1B, 0},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, ']', '}', 0x1D, 0},
    {SDL_SCANCODE_A, 0x1E, 'a', 'A', 0, 0x1E},     {SDL_SCANCODE_S, 0x1F, 's', 'S', 0, 0x1F},
    {SDL_SCANCODE_D, 0x20, 'd', 'D', 0, 0x20},     {SDL_SCANCODE_F, 0x21, 'f', 'F', 0, 0x21},
    {SDL_SCANCODE_G, 0x22, 'g', 'G', 0, 0x22},     {SDL_SCANCODE_H, 0x23, 'h', 'H', 0, 0x23},
    {SDL_SCANCODE_J, 0x24, 'j', 'J', 0, 0x24},     {SDL_SCANCODE_K, 0x25, 'k', 'K', 0, 0x25},
    {SDL_SCANCODE_L, 0x26, 'l', 'L', 0, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27, ';', ':', 0, 0},
    {SDL_SCANCODE_APOSTROPHE, 0x28, '\'', '"', 0, 0},
    {SDL_SCANCODE_GRAVE, 0x29, '`', '~', 0, 0},
    {SDL_SCANCODE_BACKSLASH, 0x2B, '\\', '|', 0x1C, 0},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, '\\', '|', 0x1C, 0},
    {SDL_SCANCODE_Z, 0x2C, 'z', 'Z', 0, 0x2C},     {SDL_SCANCODE_X, 0x2D, 'x', 'X', 0, 0x2D},
    {SDL_SCANCODE_C, 0x2E, 'c', 'C', 0, 0x2E},     {SDL_SCANCODE_V, 0x2F, 'v', 'V', 0, 0x2F},
    {SDL_SCANCODE_B, 0x30, 'b', 'B', 0, 0x30},     {SDL_SCANCODE_N, 0x31, 'n', 'N', 0, 0x31},
    {SDL_SCANCODE_M, 0x32, 'm', 'M', 0, 0x32},
    {SDL_SCANCODE_COMMA, 0x33, ',', '<', 0, 0},
    {SDL_SCANCODE_PERIOD, 0x34, '.', '>', 0, 0},
    {SDL_SCANCODE_SLASH, 0x35, '/', '?', 0, 0},
    {SDL_SCANCODE_SPACE, 0x39, ' ', ' ', ' ', 0},
};

// Keys with a fixed word, shift or not.
struct ControlKey {
    SDL_Scancode scancode;
    uint16_t plain, shifted, ctrl, alt;
};
constexpr ControlKey ControlKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100},
    {SDL_SCANCODE_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDL_SCANCODE_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {SDL_SCANCODE_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDL_SCANCODE_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0},
    {SDL_SCANCODE_KP_DIVIDE, 0x352F, 0x352F, 0, 0},
    {SDL_SCANCODE_KP_MULTIPLY, 0x372A, 0x372A, 0, 0},
    {SDL_SCANCODE_KP_MINUS, 0x4A2D, 0x4A2D, 0, 0},
    {SDL_SCANCODE_KP_PLUS, 0x4E2B, 0x4E2B, 0, 0},
    // The editing block and the arrows: extended keys, character 0.
    {SDL_SCANCODE_HOME, 0x4700, 0x4700, 0x7700, 0},
    {SDL_SCANCODE_UP, 0x4800, 0x4800, 0, 0},
    {SDL_SCANCODE_PAGEUP, 0x4900, 0x4900, 0x8400, 0},
    {SDL_SCANCODE_LEFT, 0x4B00, 0x4B00, 0x7300, 0},
    {SDL_SCANCODE_RIGHT, 0x4D00, 0x4D00, 0x7400, 0},
    {SDL_SCANCODE_END, 0x4F00, 0x4F00, 0x7500, 0},
    {SDL_SCANCODE_DOWN, 0x5000, 0x5000, 0, 0},
    {SDL_SCANCODE_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0},
    {SDL_SCANCODE_INSERT, 0x5200, 0x5200, 0, 0},
    {SDL_SCANCODE_DELETE, 0x5300, 0x5300, 0, 0},
    // F11 belongs to the window; F12 is an extended key like the others.
    {SDL_SCANCODE_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
};

// The numeric keypad: digits while Num Lock is on (and Shift is not held),
// the editing keys otherwise.
struct KeypadKey {
    SDL_Scancode scancode;
    uint8_t scan;
    char digit;
};
constexpr KeypadKey KeypadKeys[] = {
    {SDL_SCANCODE_KP_7, 0x47, '7'}, {SDL_SCANCODE_KP_8, 0x48, '8'}, {SDL_SCANCODE_KP_9, 0x49, '9'},
    {SDL_SCANCODE_KP_4, 0x4B, '4'}, {SDL_SCANCODE_KP_5, 0x4C, '5'}, {SDL_SCANCODE_KP_6, 0x4D, '6'},
    {SDL_SCANCODE_KP_1, 0x4F, '1'}, {SDL_SCANCODE_KP_2, 0x50, '2'}, {SDL_SCANCODE_KP_3, 0x51, '3'},
    {SDL_SCANCODE_KP_0, 0x52, '0'}, {SDL_SCANCODE_KP_PERIOD, 0x53, '.'},
};

constexpr uint16_t word(uint8_t scan, uint8_t character) { return static_cast<uint16_t>(scan << 8 | character); }

// The US shift of an unshifted symbol, for layouts whose key for it sits
// elsewhere: the character follows the symbol, not the position.
std::optional<char> us_shifted(char symbol) {
    for (const TypingKey& key : TypingKeys)
        if (key.plain == symbol) return key.shifted;
    return std::nullopt;
}

uint16_t typing_key_word(const TypingKey& key, SDL_Keycode symbol, bool shift, bool caps, bool ctrl, bool alt) {
    // The layout decides which letter or symbol the key carries.
    char base = key.plain;
    if (symbol >= 0x20 && symbol < 0x7F) base = static_cast<char>(symbol);
    bool letter = base >= 'a' && base <= 'z';

    if (alt) return key.alt_scan ? word(key.alt_scan, 0) : 0;
    if (ctrl) {
        if (letter) return word(key.scan, static_cast<uint8_t>(base - 'a' + 1));
        if (key.scancode == SDL_SCANCODE_2) return word(0x03, 0);  // Ctrl+2 is the NUL character
        return key.ctrl_character ? word(key.scan, key.ctrl_character) : 0;
    }
    char character = base;
    if (letter) {
        if (shift != caps) character = static_cast<char>(base - 'a' + 'A');
    } else if (shift) {
        character = us_shifted(base).value_or(base == key.plain ? key.shifted : base);
    }
    return word(key.scan, static_cast<uint8_t>(character));
}

std::optional<uint16_t> function_key_word(SDL_Scancode scancode, bool shift, bool ctrl, bool alt) {
    if (scancode < SDL_SCANCODE_F1 || scancode > SDL_SCANCODE_F10) return std::nullopt;
    int index = scancode - SDL_SCANCODE_F1;
    uint8_t base = alt ? 0x68 : ctrl ? 0x5E : shift ? 0x54 : 0x3B;
    return word(static_cast<uint8_t>(base + index), 0);
}

}  // namespace

uint16_t bios_key_word(SDL_Scancode scancode, SDL_Keycode symbol, uint16_t modifiers) {
    bool shift = modifiers & KMOD_SHIFT;
    bool ctrl = modifiers & KMOD_CTRL;
    bool alt = modifiers & KMOD_ALT;
    bool caps = modifiers & KMOD_CAPS;
    bool num = modifiers & KMOD_NUM;

    for (const TypingKey& key : TypingKeys)
        if (key.scancode == scancode) return typing_key_word(key, symbol, shift, caps, ctrl, alt);
    for (const ControlKey& key : ControlKeys)
        if (key.scancode == scancode) return alt ? key.alt : ctrl ? key.ctrl : shift ? key.shifted : key.plain;
    for (const KeypadKey& key : KeypadKeys) {
        if (key.scancode != scancode) continue;
        if (alt || ctrl) return 0;
        return num != shift ? word(key.scan, static_cast<uint8_t>(key.digit)) : word(key.scan, 0);
    }
    if (auto function = function_key_word(scancode, shift, ctrl, alt)) return *function;
    return 0;
}

bool is_fullscreen_toggle(SDL_Keycode symbol, uint16_t modifiers) {
    if (symbol == SDLK_F11) return true;
    return (symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER) && (modifiers & KMOD_ALT);
}

}  // namespace kit::desktop
