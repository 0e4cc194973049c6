// The machine in graphics mode, for the graphics unit tests, with small
// helpers to read and paint the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kit/core/internal.h"
#include "kit/kit.h"
#include "test_host.h"

namespace graphics_test {

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { restart(kit::core::Settings{}); }

    void restart(const kit::core::Settings& settings) {
        kit::core::start(host, settings, 0, nullptr);
        ASSERT_EQ(kit::set_display_type(kit::DisplayVga320x200x256), kit::Ok);
        ASSERT_EQ(kit::display_mode(1), kit::Ok);
    }

    static uint8_t pixel(int x, int y) { return kit::core::screen_pixels()[y * kit::ScreenWidth + x]; }

    static std::vector<uint8_t> screen_copy() {
        const uint8_t* p = kit::core::screen_pixels();
        return {p, p + kit::ScreenWidth * kit::ScreenHeight};
    }

    // A screen whose every pixel differs from its neighbours': (x + 3y) mod 251.
    static void paint_gradient() {
        for (int y = 0; y < kit::ScreenHeight; ++y) {
            for (int x = 0; x < kit::ScreenWidth; ++x) {
                kit::set_fill_style(0, (x + 3 * y) % 251, 0);
                kit::draw_box(x, y, x, y, kit::BoxFill);
            }
        }
    }
    static uint8_t gradient(int x, int y) { return static_cast<uint8_t>((x + 3 * y) % 251); }

    test::TestHost host;
};

}  // namespace graphics_test
