// The machine with a test palette and a test picture on the screen, and the
// menu globals as start-up leaves them before the bar is drawn, for the tests
// of the saved areas, the menu bar, the drop-down menus and the event loop.
#pragma once

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/startup.h"
#include "media/pictures.h"
#include "media/sound_queue.h"
#include "kit/host.h"
#include "kit/kit.h"
#include "puzzle/board.h"
#include "shared/globals.h"
#include "test_host.h"
#include "widgets/boxes.h"
#include "widgets/drop_menus.h"
#include "widgets/menu_bar.h"
#include "widgets/saved_areas.h"

namespace menu_test {

// Entries of the test palette that are exactly the interface's colours: the
// box shades of DefaultBoxColour, black and white. The test picture uses
// none of them, so each of these on the screen was drawn by a widget.
constexpr int Black = 0;
constexpr int Dark = 1;   // (17, 17, 17)
constexpr int Base = 2;   // (25, 25, 25)
constexpr int Light = 3;  // (33, 33, 33)
constexpr int White = 4;

using Screen = std::vector<uint8_t>;

inline Screen Screen_Now() {
    const uint8_t* pixels = kit::core::frame().screen;
    return Screen(pixels, pixels + kit::ScreenWidth * kit::ScreenHeight);
}
inline uint8_t Pixel(const Screen& screen, int x, int y) { return screen[y * kit::ScreenWidth + x]; }
inline uint8_t Pixel_Now(int x, int y) { return kit::core::frame().screen[y * kit::ScreenWidth + x]; }

// Every pixel differs from its neighbours, so a restore that is off by one
// pixel in any direction shows.
inline uint8_t Picture_Pixel(int x, int y) { return static_cast<uint8_t>(10 + (x * 7 + y * 13) % 240); }

// A game that polls for ever without the host ever being asked to idle.
struct Runaway {
    int64_t clock_ns;
};

// The unit-test host, with a look at the screen each time the clock moves
// (every kit call that costs time), so that tests can see the order in which
// things are drawn; and a bound on clock time, so that a loop that never
// lets the host sleep ends the test instead of hanging it.
class WatchingHost : public test::TestHost {
public:
    std::function<void()> watcher;
    int64_t runaway_after_ns = INT64_MAX;
    int idles = 0;

    void service() override {
        if (watcher) watcher();
        if (kit::core::clock_ns() > runaway_after_ns) throw Runaway{kit::core::clock_ns()};
        TestHost::service();
    }
    void idle(int64_t deadline_ns) override {
        ++idles;
        TestHost::idle(deadline_ns);
    }
    // Called the moment a sound starts, to see what the game was doing then.
    std::function<void()> on_sound_started;
    void sound_started(const uint8_t* samples, uint32_t count, uint32_t rate, uint32_t image_size) override {
        TestHost::sound_started(samples, count, rate, image_size);
        if (on_sound_started) on_sound_started();
    }
};

class MenuTest : public ::testing::Test {
protected:
    WatchingHost host;
    kit::core::Settings settings;

    void SetUp() override {
        settings.sound_present = false;
        Start_Machine();
    }

    // Starts (or restarts) the machine with `settings`: graphics mode, the
    // mouse, the test palette and picture, the globals at their start values.
    void Start_Machine() {
        kit::core::start(host, settings, 0, nullptr);
        Reset_Game_Globals();
        kit::set_display_type(DisplayType);
        kit::display_mode(1);
        kit::select_kit_cursor(1);
        kit::mouse_init();
        kit::cursor_show(1);

        Set_Test_Palette();
        BlackIndex = Black;
        GreyIndex = Base;
        WhiteIndex = White;


        Paint_Test_Picture();
    }

    static void Set_Test_Palette() {
        // Everything but the five interface entries is a strong red-yellow,
        // far from every grey.
        for (int i = 0; i < 256; ++i) {
            PaletteBuffer[i * 3 + 0] = 63;
            PaletteBuffer[i * 3 + 1] = static_cast<uint8_t>(i % 64);
            PaletteBuffer[i * 3 + 2] = 0;
        }
        const uint8_t greys[] = {0, 17, 25, 33, 63};
        for (int i = 0; i < 5; ++i)
            for (int c = 0; c < 3; ++c) PaletteBuffer[i * 3 + c] = greys[i];
        kit::set_palette(PaletteType, PaletteBuffer.data());
        kit::write_dac_palette(PaletteBuffer.data());
    }

    static void Paint_Test_Picture() {
        for (int y = 0; y < kit::ScreenHeight; ++y)
            for (int x = 0; x < kit::ScreenWidth; ++x) {
                kit::set_fill_style(0, Picture_Pixel(x, y), 0);
                kit::draw_box(x, y, x, y, kit::BoxFill);
            }
    }

    // The bar and menus as start-up builds and shows them.
    static void Build_And_Show_Menu_Bar() {
        Create_Menu_Bar();
        Create_Drop_Menus();
        Show_Menu_Bar();
    }

    static const MenuButton& Button(uint8_t key) {
        for (const MenuButton* b = ButtonList; b != nullptr; b = b->Next)
            if (b->Key == key) return *b;
        ADD_FAILURE() << "no button " << int(key);
        return *ButtonList;
    }
    static const DropMenu& Menu(uint8_t key) {
        for (const DropMenu* m = MenuList; m != nullptr; m = m->Next)
            if (m->Key == key) return *m;
        ADD_FAILURE() << "no menu " << int(key);
        return *MenuList;
    }

};

}  // namespace menu_test
