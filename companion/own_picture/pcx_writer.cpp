#include "companion/own_picture/pcx_writer.h"

#include <cstddef>

namespace tessera::own_picture {
namespace {

constexpr int HeaderSize = 128;
constexpr uint8_t PaletteMarker = 12;
constexpr int MaxRun = 63;        // the count lives in the low six bits
constexpr uint8_t RunFlag = 0xC0;  // data bytes at or above it go as a run

void put_word(std::vector<uint8_t>& out, size_t at, int value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::vector<uint8_t> encode_pcx(const std::vector<uint8_t>& indices, const Palette& palette) {
    std::vector<uint8_t> out(HeaderSize, 0);
    out[0] = 10;  // ZSoft
    out[1] = 5;   // version 5: with a 256-colour palette
    out[2] = 1;   // run-length encoded
    out[3] = 8;   // bits a pixel
    put_word(out, 8, ScreenWidth - 1);
    put_word(out, 10, ScreenHeight - 1);
    put_word(out, 12, ScreenWidth);  // resolution: the screen's
    put_word(out, 14, ScreenHeight);
    out[65] = 1;  // colour planes
    put_word(out, 66, ScreenWidth);  // bytes a line
    put_word(out, 68, 1);            // palette info: colour
    out.reserve(HeaderSize + ScreenPixels + 1 + 768);
    for (int y = 0; y < ScreenHeight; ++y) {
        const uint8_t* line = &indices[static_cast<size_t>(y) * ScreenWidth];
        for (int x = 0; x < ScreenWidth;) {
            const uint8_t value = line[x];
            int run = 1;
            while (x + run < ScreenWidth && run < MaxRun && line[x + run] == value) ++run;
            if (run > 1 || value >= RunFlag) out.push_back(static_cast<uint8_t>(RunFlag | run));
            out.push_back(value);
            x += run;
        }
    }
    out.push_back(PaletteMarker);
    for (const Rgb6& c : palette) {
        out.push_back(static_cast<uint8_t>(c.r * 4));
        out.push_back(static_cast<uint8_t>(c.g * 4));
        out.push_back(static_cast<uint8_t>(c.b * 4));
    }
    return out;
}

}  // namespace tessera::own_picture
