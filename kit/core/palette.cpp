// The two palettes: the hardware DAC that decides what is seen, and the kit's
// copy that colour lookup searches.
#include <array>
#include <cstring>

#include "kit/core/clock.h"
#include "kit/core/graphics.h"
#include "kit/core/internal.h"

namespace kit::core {
namespace {

constexpr int PaletteBytes = 256 * 3;
using Palette = std::array<uint8_t, PaletteBytes>;

// The VGA card's power-on 256-colour palette: the 16 text colours, 16 greys,
// then 24 hues at three saturations and three brightnesses, then black.
Palette make_default_vga_palette() {
    Palette p{};
    static constexpr uint8_t text_colours[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static constexpr uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Levels from the weakest to the strongest component of each hue band.
    static constexpr uint8_t levels[9][5] = {
        {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    // The hue wheel blue -> magenta -> red -> yellow -> green -> cyan, as
    // level numbers of red, green and blue.
    static constexpr uint8_t wheel[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
    int entry = 0;
    for (const auto& colour : text_colours) {
        for (int c = 0; c < 3; ++c) p[entry * 3 + c] = colour[c];
        ++entry;
    }
    for (uint8_t grey : greys) {
        for (int c = 0; c < 3; ++c) p[entry * 3 + c] = grey;
        ++entry;
    }
    for (const auto& band : levels) {
        for (const auto& hue : wheel) {
            for (int c = 0; c < 3; ++c) p[entry * 3 + c] = band[hue[c]];
            ++entry;
        }
    }
    return p;  // entries 248..255 stay black
}

const Palette default_palette = make_default_vga_palette();

struct PaletteState {
    Palette dac = default_palette;
    Palette kit_copy = default_palette;
};
PaletteState palettes;

bool known_palette_type(int16_t type) { return type == PaletteVga256; }

}  // namespace

namespace gfx {

const uint8_t* default_vga_palette() { return default_palette.data(); }

void load_dac(const uint8_t* palette, int first, int count) {
    for (int i = first * 3; i < (first + count) * 3; ++i) palettes.dac[i] = palette[i] & 0x3F;
    mark_frame_changed();
}

void program_dac(const uint8_t* palette, int first, int count) {
    wait_retrace();
    load_dac(palette, first, count);
}

void reset_palette() { palettes = PaletteState{}; }

}  // namespace gfx

const uint8_t* dac_palette() { return palettes.dac.data(); }

}  // namespace kit::core

namespace kit {

int colour_lookup(int16_t palette_type, int r, int g, int b) {
    core::charge(core::CallNs);
    if (!core::known_palette_type(palette_type)) return ErrArgument;
    // The DAC has 6-bit components, so only their low bits can be asked for.
    const int want[3] = {r & 0x3F, g & 0x3F, b & 0x3F};
    int best = 0;
    int best_distance = INT32_MAX;
    for (int entry = 0; entry < 256; ++entry) {
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
            int d = core::palettes.kit_copy[entry * 3 + c] - want[c];
            distance += d * d;
        }
        if (distance < best_distance) {  // strictly less: the lowest index wins a tie
            best_distance = distance;
            best = entry;
        }
    }
    return best;
}

int set_palette(int16_t palette_type, const uint8_t* palette) {
    core::charge(core::CallNs);
    if (!core::known_palette_type(palette_type) || palette == nullptr) return ErrArgument;
    core::note_activity();
    for (int i = 0; i < core::PaletteBytes; ++i) core::palettes.kit_copy[i] = palette[i] & 0x3F;
    return Ok;
}

int write_dac_palette(const uint8_t* palette) {
    core::charge(core::CallNs);
    if (palette == nullptr) return ErrArgument;
    core::note_activity();
    core::gfx::program_dac(palette, 0, 256);
    return Ok;
}

int read_dac_palette(uint8_t* palette) {
    core::charge(core::CallNs);
    if (palette == nullptr) return ErrArgument;
    std::memcpy(palette, core::palettes.dac.data(), core::PaletteBytes);
    return Ok;
}

}  // namespace kit
