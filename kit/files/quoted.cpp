#include "kit/files/quoted.h"

namespace tessera::files {
namespace {

constexpr size_t LongestQuoted = 200;

}  // namespace

std::string quoted(std::string_view text) {
    constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    size_t shown = 0;
    for (const char c : text) {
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
            out += c;
        }
        ++shown;
    }
    return out;
}

}  // namespace tessera::files
