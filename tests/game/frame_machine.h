// A fresh machine for the tests of the application frame, the boxes, the
// pictures and the sound queue: the kit started on a TestHost, the globals the
// start-up would set, and ways to look at the screen and the palette.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "app/startup.h"
#include "kit/host.h"
#include "kit/kit.h"
#include "shared/globals.h"
#include "test_host.h"

namespace frame_test {

using Palette = std::array<uint8_t, 768>;

// Starts the machine with no command-line argument and puts it in the
// game's graphics mode, with the display globals of the start-up.
inline void Start_Graphics(test::TestHost& host, const kit::core::Settings& settings = {}) {
    static const char* const argv[] = {"tessera"};
    kit::core::start(host, settings, 1, argv);
    Reset_Game_Globals();
    kit::set_display_type(DisplayType);
    kit::display_mode(1);
}

inline uint8_t Pixel(int x, int y) { return kit::core::frame().screen[y * kit::ScreenWidth + x]; }

inline std::vector<uint8_t> Screen() {
    const uint8_t* pixels = kit::core::frame().screen;
    return {pixels, pixels + kit::ScreenWidth * kit::ScreenHeight};
}

inline Palette Hardware_Palette() {
    Palette dac{};
    const uint8_t* source = kit::core::frame().dac;
    std::copy(source, source + dac.size(), dac.begin());
    return dac;
}

struct Entry {
    int index;
    uint8_t red, green, blue;
};

// Every entry magenta (63, 0, 63), far from the greys of the interface, except
// the given ones.
inline Palette Palette_With(std::initializer_list<Entry> entries) {
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        palette[i * 3] = 63;
        palette[i * 3 + 1] = 0;
        palette[i * 3 + 2] = 63;
    }
    for (const Entry& e : entries) {
        palette[e.index * 3] = e.red;
        palette[e.index * 3 + 1] = e.green;
        palette[e.index * 3 + 2] = e.blue;
    }
    return palette;
}

// Fills the whole screen with one index, so that untouched pixels show.
inline void Fill_Screen(int index) {
    kit::set_fill_style(0, index, 0);
    kit::draw_box(0, 0, kit::ScreenWidth - 1, kit::ScreenHeight - 1, kit::BoxFill);
}

}  // namespace frame_test
