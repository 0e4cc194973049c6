// A converted picture as the game sees it: shown by the kit's own PCX
// decoder, its palette loaded where the game's colour lookups search it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "kit/core/internal.h"
#include "kit/kit.h"
#include "test_host.h"

namespace own_picture_test {

struct Rgb6 {
    int r = 0, g = 0, b = 0;
};

class KitView {
public:
    // Shows the file on a fresh machine's screen; false when the kit refuses it.
    bool show(const std::vector<uint8_t>& pcx) {
        kit::core::start(host_, kit::core::Settings{}, 0, nullptr);
        if (kit::set_display_type(kit::DisplayVga320x200x256) != kit::Ok || kit::display_mode(1) != kit::Ok) return false;
        const auto size = static_cast<uint32_t>(pcx.size());
        if (kit::pcx_palette(kit::DisplayVga320x200x256, pcx.data(), size, palette_.data()) != kit::Ok) return false;
        if (kit::display_pcx(pcx.data(), size, 0, 0, 0) != kit::Ok) return false;
        if (kit::set_palette(kit::PaletteVga256, palette_.data()) != kit::Ok) return false;
        const uint8_t* screen = kit::core::screen_pixels();
        pixels_.assign(screen, screen + kit::ScreenWidth * kit::ScreenHeight);
        return true;
    }

    int index_at(int x, int y) const { return pixels_[static_cast<size_t>(y) * kit::ScreenWidth + x]; }
    Rgb6 entry(int index) const {
        return {palette_[index * 3], palette_[index * 3 + 1], palette_[index * 3 + 2]};
    }
    Rgb6 colour_at(int x, int y) const { return entry(index_at(x, y)); }
    // The game's lookup of a colour in this palette (loaded again: the kit
    // has one palette, and another view may have loaded its own since).
    int look_up(int r, int g, int b) const {
        kit::set_palette(kit::PaletteVga256, palette_.data());
        return kit::colour_lookup(kit::PaletteVga256, r, g, b);
    }

private:
    test::TestHost host_;
    std::array<uint8_t, 768> palette_{};
    std::vector<uint8_t> pixels_;
};

// Within `steps` palette steps on every channel.
inline bool near(Rgb6 a, Rgb6 b, int steps) {
    return std::abs(a.r - b.r) <= steps && std::abs(a.g - b.g) <= steps && std::abs(a.b - b.b) <= steps;
}
inline Rgb6 six_bit(int r8, int g8, int b8) { return {(r8 * 63 + 127) / 255, (g8 * 63 + 127) / 255, (b8 * 63 + 127) / 255}; }

// An area of one colour (8-bit) as the converter should keep it: every pixel
// within two palette steps (error diffusion mixes neighbouring entries) and
// the area's mean within one step of the colour itself (the palette has a
// few entries near it, not all around it). Columns x1..x2-1,
// rows y1..y2-1.
inline ::testing::AssertionResult keeps_colour(const KitView& view, int x1, int y1, int x2, int y2, int r8, int g8,
                                               int b8) {
    const Rgb6 want = six_bit(r8, g8, b8);
    double sum[3] = {0, 0, 0};
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            const Rgb6 got = view.colour_at(x, y);
            if (!near(got, want, 2))
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is (" << got.r << ", " << got.g
                                                     << ", " << got.b << ")";
            sum[0] += got.r, sum[1] += got.g, sum[2] += got.b;
        }
    const double count = double(x2 - x1) * (y2 - y1);
    const double exact[3] = {r8 * 63.0 / 255, g8 * 63.0 / 255, b8 * 63.0 / 255};
    for (int c = 0; c < 3; ++c)
        if (std::abs(sum[c] / count - exact[c]) > 1.0)
            return ::testing::AssertionFailure() << "channel " << c << " averages " << sum[c] / count << " for "
                                                 << exact[c];
    return ::testing::AssertionSuccess();
}

}  // namespace own_picture_test
