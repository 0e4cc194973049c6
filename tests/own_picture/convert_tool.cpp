// own_picture_convert INPUT OUTPUT: the player's picture converter on one
// file, for the tests that make pictures and read the result with another
// decoder. Exit 0 with OUTPUT written, or 1 with the one-line error.
#include <cstdio>
#include <span>

#include "companion/own_picture/convert_file.h"
#include "kit/files/whole_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: own_picture_convert INPUT OUTPUT\n");
        return 2;
    }
    // A little more than the largest file a test makes.
    const tessera::files::ReadFile input = tessera::files::read_file(argv[1], size_t{1} << 30);
    if (!input.found || !input.error.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], input.found ? input.error.c_str() : "not found");
        return 2;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.bytes.data());
    const tessera::own_picture::ConvertResult result =
        tessera::own_picture::convert_picture_file(std::span<const uint8_t>(bytes, input.bytes.size()));
    if (!result.error.empty()) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    const std::string written = tessera::files::replace_file(
        argv[2], std::string_view(reinterpret_cast<const char*>(result.pcx.data()), result.pcx.size()));
    if (!written.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[2], written.c_str());
        return 2;
    }
    return 0;
}
