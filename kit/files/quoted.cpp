/*
 * Makes outside text fit a one-line message in two ways. quoted escapes single bytes and cuts
 * after LongestQuoted input bytes. shown_name walks whole UTF-8 characters through utf8_character,
 * turning invalid bytes and control characters into U+FFFD and cutting after `longest` characters.
 */
#include "kit/files/quoted.h"

namespace tessera::files {
namespace {

constexpr size_t LongestQuoted = 200;
constexpr std::string_view Replacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr std::string_view Ellipsis = "\xE2\x80\xA6";     // U+2026

// The length of the valid UTF-8 character at the start of `text` and its
// code point, or 0 when it does not start with one (a stray continuation
// byte, a sequence cut short, an overlong form, a surrogate, past U+10FFFF).
size_t utf8_character(std::string_view text, char32_t& code) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, lowest = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short is refused before any byte past the end of text is read.
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        // Each continuation byte must be 10xxxxxx, and its low six bits are appended: E2 80 A6
        // gives 0x2026.
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms fall below lowest: E0 80 80 gives 0, which is under 0x800. F4 90 80 80 gives
    // 0x110000, which is refused.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// C1 controls are tested as code points, so they are caught as the UTF-8 pairs C2 80 to C2 9F.
bool control_character(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

}  // namespace

std::string shown_name(std::string_view name, size_t longest) {
    std::string shown;
    size_t characters = 0;
    while (!name.empty()) {
        // The test comes before each character, so the ellipsis appears only when text remains
        // past `longest`.
        if (characters == longest) {
            shown += Ellipsis;
            break;
        }
        char32_t code = 0;
        const size_t length = utf8_character(name, code);
        if (length == 0 || control_character(code))
            shown += Replacement;
        else
            shown += name.substr(0, length);
        // A refused lead skips one byte, so each bad byte becomes its own U+FFFD.
        name.remove_prefix(length == 0 ? 1 : length);
        ++characters;
    }
    return shown;
}

std::string quoted(std::string_view text) {
    constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    size_t shown = 0;
    for (const char c : text) {
        // "..." is added only when bytes remain after the 200th.
        if (shown == LongestQuoted) {
            out += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            // Bytes from 0x80 upward pass through unchanged.
            out += c;
        }
        ++shown;
    }
    return out;
}

}  // namespace tessera::files
