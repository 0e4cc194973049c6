// The US keyboard layout a script types on.
#include "frontends/headless/key_names.h"

#include <array>
#include <charconv>

namespace tessera::headless {
namespace {

// One physical key: the scan code and the character it types without and with shift. printable_key
// matches either character, so 'a' and 'A' both give scan code 0x1E, with the typed character kept
// as the low byte.
struct KeyCap {
    uint8_t scan_code;
    char plain;
    char shifted;
};

// Every key that types a printable character, with the scan code the BIOS
// reports for it in either shift state.
constexpr std::array<KeyCap, 47> UsKeyboard{{
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'},
    {0x06, '5', '%'}, {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'},
    {0x0A, '9', '('}, {0x0B, '0', ')'}, {0x0C, '-', '_'}, {0x0D, '=', '+'},
    {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'}, {0x13, 'r', 'R'},
    {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'},
    {0x1E, 'a', 'A'}, {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'},
    {0x22, 'g', 'G'}, {0x23, 'h', 'H'}, {0x24, 'j', 'J'}, {0x25, 'k', 'K'},
    {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'}, {0x29, '`', '~'},
    {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'}, {0x31, 'n', 'N'}, {0x32, 'm', 'M'},
    {0x33, ',', '<'}, {0x34, '.', '>'}, {0x35, '/', '?'},
}};

// Each word holds the scan code in the high byte and the character the key types in the low byte.
// For example, Esc is scan code 0x01 with character 0x1B.
constexpr uint16_t EscWord = 0x011B;
constexpr uint16_t EnterWord = 0x1C0D;
constexpr uint16_t SpaceWord = 0x3920;
constexpr uint16_t TabWord = 0x0F09;
// The arrows are extended keys: character 0.
constexpr uint16_t UpWord = 0x4800;
constexpr uint16_t DownWord = 0x5000;
constexpr uint16_t LeftWord = 0x4B00;
constexpr uint16_t RightWord = 0x4D00;

// F1 to F10 are scan codes 0x3B to 0x44, F11 and F12 0x85 and 0x86; none types a character.
std::optional<uint16_t> function_key(std::string_view name) {
    // Only a lowercase 'f' followed by one or two characters reaches the number parse. "F1" and
    // "f123" are refused here.
    if (name.size() < 2 || name.size() > 3 || name[0] != 'f') return std::nullopt;
    unsigned number = 0;
    auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
    // The digits must fill the rest of the name, and the name[1] == '0' test refuses "f0", "f00"
    // and "f01". So each function key has exactly one spelling.
    if (error != std::errc{} || end != name.data() + name.size() || number < 1 || number > 12 || name[1] == '0')
        return std::nullopt;
    // For example, f1 gives 0x3A + 1 = 0x3B, so the word is 0x3B00. f12 gives 0x85 + 1 = 0x86, so
    // the word is 0x8600.
    const unsigned scan_code = number <= 10 ? 0x3A + number : 0x85 + (number - 11);
    return static_cast<uint16_t>(scan_code << 8);
}

uint16_t word_of(uint8_t scan_code, char character) {
    // The character goes through uint8_t so that a char with its top bit set cannot sign-extend
    // into the scan code byte.
    return static_cast<uint16_t>(scan_code << 8 | static_cast<uint8_t>(character));
}

std::optional<uint16_t> printable_key(char character) {
    // Only table characters match. A one-character name such as " " finds nothing and yields
    // empty, so a space must be written "space".
    for (const KeyCap& cap : UsKeyboard) {
        if (character == cap.plain || character == cap.shifted) return word_of(cap.scan_code, character);
    }
    return std::nullopt;
}

std::optional<uint16_t> hex_key_word(std::string_view name) {
    // "0x" or "0X" followed by one to four hex digits, so every accepted value fits in 16 bits.
    // "0x" alone is too short.
    if (name.size() < 3 || name.size() > 6 || name[0] != '0' || (name[1] != 'x' && name[1] != 'X'))
        return std::nullopt;
    std::string_view digits = name.substr(2);
    unsigned value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return static_cast<uint16_t>(value);
}

}  // namespace

std::optional<uint16_t> key_word_for(std::string_view name) {
    if (name == "esc") return EscWord;
    if (name == "enter") return EnterWord;
    if (name == "space") return SpaceWord;
    if (name == "tab") return TabWord;
    if (name == "up") return UpWord;
    if (name == "down") return DownWord;
    if (name == "left") return LeftWord;
    if (name == "right") return RightWord;
    // A one-character name never falls through to the function-key or hex checks. Names are
    // case-sensitive, so "Esc" reaches hex_key_word and is refused there.
    if (name.size() == 1) return printable_key(name[0]);
    if (std::optional<uint16_t> word = function_key(name)) return word;
    return hex_key_word(name);
}

}  // namespace tessera::headless
